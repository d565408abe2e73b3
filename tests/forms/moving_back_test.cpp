// Record forms let a person go back: Shift-Tab and Up leave a refused field
// for the one before, its message goes, and completion still refuses the
// field until it is mended; a blank required field says why the form stays
// open; every form starts in overwrite.
#include "tests/forms/formfix.h"

namespace {

class MovingBack : public FormsTest {};

TEST_F(MovingBack, ARefusedFieldCanBeLeftBackwardsAndStillHoldsTheFormOpen)
{
    for (unsigned Back : {unsigned(KC_SHIFT_TAB), unsigned(KC_UP)}) {
        SCOPED_TRACE(Back);
        ActiveWindow_T B = Bind(WIN_WD);
        uint8_t Canceled = 9;
        const int16_t Slot = static_cast<int16_t>(WD_ITEMS - 1);
        std::memset(AD.WDData.WODataItem[Slot], 0, sizeof(WODataItem_T));
        // A bad amount, then back to the date to change it; forwards again
        // the amount is refused until it is mended.
        Script({Keys("031593"), {KC_ENTER}, Keys("12x"), {Back}});
        EXPECT_THROW(Input_Line_Item(AD, AF, Fmts, B, Slot, &Canceled), ui_script_end);
        const WCords_T &C = *B.WEMDWCords;
        const int Lines = C.Bottom - C.Top - 1;
        EXPECT_EQ(C.WSize, 1) << "no message row once the field is left";
        EXPECT_EQ(Screen_Text(Form_Row(B, Lines + 1), Form_Col(B, 0), 34), "  Enter the Transaction Date");
        WACTIV(*B.WindowHandle);

        B = Bind(WIN_WD);
        Script({Keys("031593"),
                {KC_ENTER},
                Keys("12x"),
                {Back},
                Keys("04"),
                {KC_ENTER, KC_ENTER, KC_ENTER, KC_ENTER},
                Keys("12.5 "),
                {KC_ENTER, KC_ENTER, KC_ENTER}});
        Input_Line_Item(AD, AF, Fmts, B, Slot, &Canceled);
        EXPECT_EQ(Canceled, 0);
        EXPECT_STREQ(AD.WDData.WODataItem[Slot]->Date, "041593");
        EXPECT_STREQ(AD.WDData.WODataItem[Slot]->Amount, "12.50");
        EXPECT_EQ(ui_script_left(), 0u);
        WACTIV(*B.WindowHandle);
    }
}

// A Cleared field left blank: completion is refused with a message in the
// form's error row.
TEST_F(MovingBack, ABlankRequiredFieldIsNamedInTheErrorRow)
{
    ActiveWindow_T B = Bind(WIN_WD);
    uint8_t Canceled = 9;
    const int16_t Slot = static_cast<int16_t>(WD_ITEMS - 1);
    std::memset(AD.WDData.WODataItem[Slot], 0, sizeof(WODataItem_T));
    Script({Keys("031593"), {KC_ENTER}, Keys("1"), {KC_ENTER}, {KC_DEL}, {KC_ENTER, KC_ENTER}});
    EXPECT_THROW(Input_Line_Item(AD, AF, Fmts, B, Slot, &Canceled), ui_script_end);
    const WCords_T &C = *B.WEMDWCords;
    const int Lines = C.Bottom - C.Top - 1;
    EXPECT_EQ(C.WSize, 2);
    EXPECT_EQ(Screen_Text(Form_Row(B, Lines + 2), Form_Col(B, 2), 34), ENT_MSG_REQUIRED);
    WACTIV(*B.WindowHandle);
}

// Ins in one form does not carry into the next: typing Y over the N of a
// Cleared field replaces it.
TEST_F(MovingBack, EveryFormStartsInOverwrite)
{
    Store_Deposit("020193", "45.00", "Rent");
    ActiveWindow_T B = Bind(WIN_WD);
    uint8_t Canceled = 9, ChgKey = 9;
    Script({{KC_INS, KC_ESC}});
    Modify_Line_Item(AD, AF, Fmts, B, &Canceled, &ChgKey);
    EXPECT_EQ(Canceled, 1);
    WACTIV(*B.WindowHandle);
    B = Bind(WIN_WD);
    Script({{KC_ENTER}, {KC_HOME}, Keys("7"), {KC_ENTER}, Keys("Y"), {KC_ENTER, KC_ENTER}});
    Modify_Line_Item(AD, AF, Fmts, B, &Canceled, &ChgKey);
    EXPECT_EQ(Canceled, 0);
    EXPECT_STREQ(AD.WDData.WODataItem[0]->Amount, "75.00");
    EXPECT_STREQ(AD.WDData.WODataItem[0]->Cleared, "Y");
    WACTIV(*B.WindowHandle);
}

}  // namespace
