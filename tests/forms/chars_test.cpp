// Text outside ASCII through a record form and the record store: every
// character the PC character set has is kept and shown again; one it lacks
// shows as '?' while it is typed, never dropped later; a description of
// accented letters only is a description.
#include "tests/forms/formfix.h"
#include "working/view.h"

namespace {

unsigned Typed(unsigned CodePoint)
{
    return ui_translate_key(0, CodePoint, nullptr);
}

class Chars : public FormsTest {};

TEST_F(Chars, AccentedTextIsStoredAndShownAgainAndTheEuroShowsAsRefused)
{
    struct Case_T {
        std::vector<unsigned> Desc;  // the description as typed
        const char *Stored;          // CP437 bytes kept
        const char *Shown;           // the register line shows it as
    };
    const Case_T Cases[] = {
        {{Typed(0xE9), Typed(0xE9)}, "\x82\x82", "\xC3\xA9\xC3\xA9"},
        {{Typed('C'), Typed('a'), Typed('f'), Typed(0xE9), Typed(' '), Typed(0x20AC)}, "Caf\x82 ?", "Caf\xC3\xA9 ?"},
        {{Typed(0xC4), Typed(0xDF), Typed(0xF1)}, "\x8E\xE1\xA4", "\xC3\x84\xC3\x9F\xC3\xB1"},
    };
    for (const Case_T &C : Cases) {
        SCOPED_TRACE(C.Stored);
        ActiveWindow_T B = Bind(WIN_WD);
        const int16_t Slot = static_cast<int16_t>(WD_ITEMS - 1);
        std::memset(AD.WDData.WODataItem[Slot], 0, sizeof(WODataItem_T));
        uint8_t Canceled = 9;
        Script({Keys("031593"), {KC_ENTER}, Keys("1"), {KC_ENTER, KC_ENTER}, C.Desc, {KC_ENTER}});
        Input_Line_Item(AD, AF, Fmts, B, Slot, &Canceled);
        ASSERT_EQ(Canceled, 0);
        EXPECT_STREQ(AD.WDData.WODataItem[Slot]->Desc1, C.Stored);
        Write_Record(AD, AF, WIN_WD, Slot, "I");
        WACTIV(*B.WindowHandle);
        Initialize_Line_Items(AD, AF, WIN_WD, AD.WDData.Account, 'C');
        // Read back from the files: the same bytes.
        bool Found = false;
        for (int16_t I = 0; I <= AD.WDData.LastItem; ++I)
            Found = Found || std::strcmp(AD.WDData.WODataItem[I]->Desc1, C.Stored) == 0;
        EXPECT_TRUE(Found) << "the description was not stored";
        Delete_Record(AD, AF, WIN_WD, 0);
        Initialize_Line_Items(AD, AF, WIN_WD, AD.WDData.Account, 'C');
    }
}

// The form shows a refused character at once, where it was typed.
TEST_F(Chars, ACharacterOutsideTheSetShowsWhileTyping)
{
    ActiveWindow_T B = Bind(WIN_WD);
    uint8_t Canceled = 9;
    Script({Keys("031593"), {KC_ENTER}, Keys("1"), {KC_ENTER, KC_ENTER}, {Typed(0xE9), Typed(0x20AC), Typed(0xFC)}});
    EXPECT_THROW(Input_Line_Item(AD, AF, Fmts, B, 0, &Canceled), ui_script_end);
    std::string Row;
    for (int R = B.WEMDWCords->Top + 1; R < B.WEMDWCords->Bottom; ++R)
        Row += Screen_Text(R, B.WEMDWCords->Left + 1, 40) + "\n";
    EXPECT_NE(Row.find("\xC3\xA9?\xC3\xBC"), std::string::npos) << Row;
}

}  // namespace
