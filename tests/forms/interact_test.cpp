// Form runs through the kit's headless backend: adding and changing entries
// in their record forms, cancelling, rejected fields, the account limit and
// the date-range form.
#include <ctime>
#include <fstream>

#include "store/complete.h"
#include "store/prefs.h"
#include "types/dates.h"

#include "tests/forms/formfix.h"

namespace {

// Short names for the kit's key codes, so that the scripts below read as the typing they stand
// for.
constexpr unsigned ENTER = KC_ENTER, TAB = KC_TAB, ESC = KC_ESC;

// Keys are queued before a form is called, because the headless backend reads them from the script
// and not from a keyboard. A script that runs out while a form still waits ends that form with
// ui_script_end.
class Interact : public FormsTest {
protected:
    // Both start at 9, a value the forms do not report, so a form that returns without setting
    // them fails the comparison with 0 or 1. They keep their last value between two runs in the
    // same test.
    uint8_t Canceled = 9, ChgKey = 9;

    // The pointer leads into the window's buffer, not to the stored record: it shows what a form
    // left in the item, whether or not that was written to the files.
    WODataItem_T *Deposit(int I) { return AD.WDData.WODataItem[I]; }
    WCDataItem_T *Check(int I) { return AD.WCData.WCDataItem[I]; }

    // The form is back at its normal size, the register active again and
    // every scripted key used.
    void Expect_Back(const ActiveWindow_T &B)
    {
        // WSize counts the rows a form has grown by: 1 while the prompt shows, 2 when a message
        // stands below it in the check form, 0 once it has shrunk back.
        EXPECT_EQ(B.WEMDWCords->WSize, 0);
        EXPECT_EQ(WHANDLE(), *B.WindowHandle);
        // Keys left over would mean that the form ended earlier than the script assumes, and they
        // would be fed to the next form run.
        EXPECT_EQ(ui_script_left(), 0u);
    }

    // Runs a form until the script runs out, leaving the screen as it was
    // at that key.
    template <typename F>
    void Run_Until_Keys_End(F Form)
    {
        // The exception leaves the form in the middle of its run, so its own closing steps are
        // skipped and the grown window stays on the screen for the checks that follow.
        EXPECT_THROW(Form(), ui_script_end);
    }
};

TEST_F(Interact, AddingADepositWritesTheFieldsIntoTheItem)
{
    ActiveWindow_T B = Bind(WIN_WD);
    const int16_t Slot = static_cast<int16_t>(WD_ITEMS - 1);
    std::snprintf(Deposit(Slot)->Desc1, sizeof Deposit(Slot)->Desc1, "left over");
    Script({Keys("031593"), {ENTER}, Keys("12.5"), {ENTER, ENTER}, Keys("Pay day"), {ENTER}});
    Input_Line_Item(AD, AF, Fmts, B, Slot, &Canceled);
    EXPECT_EQ(Canceled, 0);
    EXPECT_STREQ(Deposit(Slot)->Date, "031593");
    EXPECT_STREQ(Deposit(Slot)->Amount, "12.50");
    EXPECT_STREQ(Deposit(Slot)->Cleared, "N");
    EXPECT_STREQ(Deposit(Slot)->Desc1, "Pay day");
    Expect_Back(B);
    // The form keeps the labels and the typed values.
    EXPECT_EQ(Screen_Text(Form_Row(B, 0), Form_Col(B, 0), 34), "  Date           03/15/1993");
    EXPECT_EQ(Screen_Text(Form_Row(B, 1), Form_Col(B, 0), 34), "  Amount         12.50");
}

TEST_F(Interact, ThePromptAndTheKeyHintsShowWhileAFieldIsEdited)
{
    ActiveWindow_T B = Bind(WIN_WD);
    // Four digits leave the date unfinished, so the script ends inside the first field with the
    // prompt still up.
    Script({Keys("0315")});
    Run_Until_Keys_End([&] { Input_Line_Item(AD, AF, Fmts, B, 0, &Canceled); });
    const WCords_T &C = *B.WEMDWCords;
    // Top and Bottom keep the form's normal size while it is grown. Text row Lines therefore falls
    // on the old bottom border, which must now be blank; the prompt stands at Bottom + 1 and the
    // new border at Bottom + 2.
    const int Lines = C.Bottom - C.Top - 1;
    EXPECT_EQ(C.WSize, 1);
    EXPECT_EQ(Screen_Text(Form_Row(B, 0), Form_Col(B, 0), 34), "  Date           03/15/");
    EXPECT_EQ(Screen_Text(Form_Row(B, Lines), Form_Col(B, 0), 34), "");
    EXPECT_EQ(Screen_Text(Form_Row(B, Lines + 1), Form_Col(B, 0), 34), "  Enter the Transaction Date");
    EXPECT_EQ(Screen_Text(C.Bottom + 2, C.Left + 6, 12), " ESC=Cancel");
    EXPECT_EQ(Screen_Text(C.Bottom + 2, C.Left + 22, 9), " F1=Help");
}

TEST_F(Interact, EscLeavesTheEntryUnchanged)
{
    Store_Deposit("020193", "10.00", "Rent");
    ASSERT_EQ(AD.WDData.LastItem, 0);
    ActiveWindow_T B = Bind(WIN_WD);
    // Three fields are typed over before Esc, so each of them has a new value that must not reach
    // the item. The date and the amount have even been left with Tab, which accepts a field but
    // does not store it.
    Script({Keys("0301"), {TAB}, Keys("99"), {TAB}, Keys("y"), {ESC}});
    Modify_Line_Item(AD, AF, Fmts, B, &Canceled, &ChgKey);
    EXPECT_EQ(Canceled, 1);
    // A cancelled change also sets ChgKey, to 0, although a new month and day had been typed.
    EXPECT_EQ(ChgKey, 0);
    EXPECT_STREQ(Deposit(0)->Date, "020193");
    EXPECT_STREQ(Deposit(0)->Amount, "10.00");
    EXPECT_STREQ(Deposit(0)->Cleared, "N");
    EXPECT_STREQ(Deposit(0)->Desc1, "Rent");
    Expect_Back(B);
}

TEST_F(Interact, ChangingADepositReportsWhetherItsDateChanged)
{
    auto Keys_After = [](std::initializer_list<unsigned> Moves, const char *Typed) {
        std::vector<unsigned> K(Moves);
        const std::vector<unsigned> T = ui_text_keys(Typed);
        K.insert(K.end(), T.begin(), T.end());
        return K;
    };
    struct Case_T {
        std::vector<unsigned> Keys;
        const char *Date, *Amount;
        uint8_t ChgKey;
    };
    const Case_T Cases[] = {
        {ui_text_keys("030293\r\r\r\r"), "030293", "10.00", 1},
        {ui_text_keys("03021993\r\r\r\r"), "030293", "10.00", 1},
        // A key that moves first keeps the date to be edited.
        {Keys_After({KC_HOME}, "0302\r\r\r\r"), "030293", "10.00", 1},
        {Keys_After({KC_END, KC_LEFT, KC_LEFT}, "94\r\r\r\r"), "020194", "10.00", 1},
        {ui_text_keys("\t7\r\r\r"), "020193", "70.00", 0},
    };
    Store_Deposit("020193", "10.00", "Rent");
    for (const Case_T &C : Cases) {
        std::snprintf(Deposit(0)->Date, sizeof Deposit(0)->Date, "020193");
        std::snprintf(Deposit(0)->Amount, sizeof Deposit(0)->Amount, "10.00");
        ActiveWindow_T B = Bind(WIN_WD);
        Script({C.Keys});
        Modify_Line_Item(AD, AF, Fmts, B, &Canceled, &ChgKey);
        EXPECT_EQ(Canceled, 0);
        EXPECT_EQ(ChgKey, C.ChgKey) << C.Date;
        EXPECT_STREQ(Deposit(0)->Date, C.Date);
        EXPECT_STREQ(Deposit(0)->Amount, C.Amount);
        EXPECT_STREQ(Deposit(0)->Desc1, "Rent");
        Expect_Back(B);
    }
}

TEST_F(Interact, ARejectedFieldKeepsTheCursorOnItsFirstPosition)
{
    ActiveWindow_T B = Bind(WIN_WC);
    const int16_t Slot = static_cast<int16_t>(WC_ITEMS - 1);
    // "12a" is refused; the cursor is back on the first position, so the
    // next digits overwrite it.
    Script({Keys("12a"),
            {TAB},
            Keys("777"),
            {TAB},
            Keys("031593"),
            {TAB},
            Keys("5"),
            {TAB},
            Keys("g"),
            {TAB},
            Keys("Gas Company"),
            {TAB, TAB},
            Keys("Bill"),
            {ENTER}});
    // The lower-case "g" comes back as "G", and the second Tab after the payee passes the cleared
    // mark, which keeps its default "N".
    Input_Line_Item(AD, AF, Fmts, B, Slot, &Canceled);
    EXPECT_EQ(Canceled, 0);
    EXPECT_STREQ(Check(Slot)->CheckNo, "777");
    EXPECT_STREQ(Check(Slot)->Date, "031593");
    EXPECT_STREQ(Check(Slot)->Amount, "5.00");
    EXPECT_STREQ(Check(Slot)->ExpCodes, "G");
    EXPECT_STREQ(Check(Slot)->Payee, "Gas Company");
    EXPECT_STREQ(Check(Slot)->Cleared, "N");
    EXPECT_STREQ(Check(Slot)->Desc1, "Bill");
    Expect_Back(B);
}

TEST_F(Interact, ARejectedFieldShowsItsMessageUntilItIsCorrected)
{
    ActiveWindow_T B = Bind(WIN_WC);
    // Tab tries to leave the bad number and is refused; the Down after it must not get past the
    // field either.
    Script({Keys("12a"), {TAB}, {KC_DOWN}});
    Run_Until_Keys_End([&] { Input_Line_Item(AD, AF, Fmts, B, 0, &Canceled); });
    const WCords_T &C = *B.WEMDWCords;
    const int Lines = C.Bottom - C.Top - 1;
    // One row for the prompt and one for the message, which moves the bottom border to Bottom + 3.
    EXPECT_EQ(C.WSize, 2);
    // Still in the check number: its prompt and its message.
    EXPECT_EQ(Screen_Text(Form_Row(B, Lines + 1), Form_Col(B, 0), 34), "  Enter Check Number");
    EXPECT_EQ(Screen_Text(Form_Row(B, Lines + 2), Form_Col(B, 0), 34), "  Bad Characters In Check No");
    EXPECT_EQ(Screen_Text(C.Bottom + 3, C.Left + 6, 12), " ESC=Cancel");
}

TEST_F(Interact, MovingOnFromACorrectedFieldRemovesTheMessageRow)
{
    ActiveWindow_T B = Bind(WIN_WD);
    // Month 13 passes the typing check, since 1 can start a month, and is refused when Tab leaves
    // the field. The cursor is then on the first position, so a single "0" turns 131593 into
    // 031593 and the next Tab goes on to the amount.
    Script({Keys("131593"), {TAB}, Keys("0"), {TAB}});
    Run_Until_Keys_End([&] { Input_Line_Item(AD, AF, Fmts, B, 0, &Canceled); });
    const WCords_T &C = *B.WEMDWCords;
    const int Lines = C.Bottom - C.Top - 1;
    EXPECT_EQ(C.WSize, 1);
    EXPECT_EQ(Screen_Text(Form_Row(B, Lines + 1), Form_Col(B, 0), 34), "  Enter the Amount");
    EXPECT_EQ(Screen_Text(C.Bottom + 2, C.Left + 6, 12), " ESC=Cancel");
    // With the message the border stood at Bottom + 3. After shrinking by a row, nothing of the
    // message may remain there.
    EXPECT_EQ(Screen_Text(C.Bottom + 3, C.Left, 36).find("Invalid"), std::string::npos);
}

TEST_F(Interact, ChangingACheckStartsOnTheAmountAndNeverEntersTheCheckNumber)
{
    Store_Check(0, "101", "010593", "10.00");
    ASSERT_EQ(AD.WCData.LastItem, 0);
    ActiveWindow_T B = Bind(WIN_WC);
    // Typing lands in the amount; Shift-Tab twice goes past the date and
    // round to the description, skipping the check number.
    Script({Keys("99"), {KC_SHIFT_TAB, KC_SHIFT_TAB}, Keys("Z"), {ENTER}});
    Modify_Line_Item(AD, AF, Fmts, B, &Canceled, &ChgKey);
    EXPECT_EQ(Canceled, 0);
    EXPECT_EQ(ChgKey, 0);
    // A number read back from the store is padded with blanks to six characters, unlike one just
    // typed into the form, which the adding tests find without padding.
    EXPECT_STREQ(Check(0)->CheckNo, "101   ");
    // "99" overwrites the first two digits of 10.00 and the rest stays.
    EXPECT_STREQ(Check(0)->Amount, "99.00");
    EXPECT_STREQ(Check(0)->Date, "010593");
    EXPECT_STREQ(Check(0)->Desc1, "Z");
    Expect_Back(B);
}

TEST_F(Interact, AddingACheckWithANumberOnFileIsRefused)
{
    Store_Check(0, "101", "010593", "10.00");
    ActiveWindow_T B = Bind(WIN_WC);
    const int16_t Slot = static_cast<int16_t>(WC_ITEMS - 1);
    // The first Enter is refused because 101 is on file, and "102" then overwrites it. After the
    // amount, five Enters leave the amount, codes, payee, cleared mark and description in turn,
    // with nothing typed in the last four.
    Script({Keys("101"),
            {ENTER},
            Keys("102"),
            {ENTER},
            Keys("010693"),
            {ENTER},
            Keys(" void "),
            {ENTER, ENTER, ENTER, ENTER, ENTER}});
    Input_Line_Item(AD, AF, Fmts, B, Slot, &Canceled);
    EXPECT_EQ(Canceled, 0);
    EXPECT_STREQ(Check(Slot)->CheckNo, "102");
    // The word is accepted in place of a number, stripped of its blanks and put in capitals.
    EXPECT_STREQ(Check(Slot)->Amount, "VOID");
    Expect_Back(B);
}

TEST_F(Interact, AnExpenseWithoutACheckNumberIsAcceptedAndUnpaid)
{
    ActiveWindow_T B = Bind(WIN_WE);
    const int16_t Slot = static_cast<int16_t>(WE_ITEMS - 1);
    // The three Enters after the amount leave the amount, the paid mark with its default "N", and
    // the blank check number. A blank number passes, while one that is not on file is refused.
    Script({Keys("031593"), {ENTER}, Keys("25"), {ENTER, ENTER, ENTER}, Keys("Food"), {ENTER}});
    Input_Line_Item(AD, AF, Fmts, B, Slot, &Canceled);
    EXPECT_EQ(Canceled, 0);
    WEDataItem_T *E = AD.WEData.WEDataItem[Slot];
    EXPECT_STREQ(E->Date, "031593");
    EXPECT_STREQ(E->Amount, "25.00");
    EXPECT_STREQ(E->Paid, "N");
    EXPECT_STREQ(E->CheckNo, "");
    EXPECT_STREQ(E->Desc1, "Food");
    Expect_Back(B);
}

// The range is the one the fixture puts into CurSettingsRecord, 01/01/93 to 12/31/93. Its last day
// is still inside, so 123193 is taken where 010194 was not.
TEST_F(Interact, AnExpenseOutsideTheRangeOrWithAnUnknownCheckIsRefused)
{
    ActiveWindow_T B = Bind(WIN_WE);
    const int16_t Slot = static_cast<int16_t>(WE_ITEMS - 1);
    // 01/01/94 is after the range; check 999 is not on file and is blanked
    // out with Del.
    Script({Keys("010194"),
            {ENTER},
            Keys("123193"),
            {ENTER},
            Keys("25"),
            {ENTER},
            Keys("y"),
            {ENTER},
            Keys("999"),
            {ENTER},
            {KC_HOME, KC_DEL, KC_DEL, KC_DEL},
            {ENTER},
            {ENTER}});
    Input_Line_Item(AD, AF, Fmts, B, Slot, &Canceled);
    EXPECT_EQ(Canceled, 0);
    WEDataItem_T *E = AD.WEData.WEDataItem[Slot];
    EXPECT_STREQ(E->Date, "123193");
    // An expense may be marked paid with no check number: only a number that was entered has to be
    // on file.
    EXPECT_STREQ(E->Paid, "Y");
    EXPECT_STREQ(E->CheckNo, "");
    Expect_Back(B);
}

TEST_F(Interact, ABlankRequiredFieldKeepsTheFormOpen)
{
    ActiveWindow_T B = Bind(WIN_WD);
    const int16_t Slot = static_cast<int16_t>(WD_ITEMS - 1);
    // Enter on the date emptied with Ctrl-U is refused; the cleared mark is
    // blanked with Del, and completing the form goes back to it.
    Script({{ENT_KEY_CLEAR, ENTER},
            Keys("031593"),
            {ENTER},
            Keys("5"),
            {ENTER, KC_DEL, ENTER},
            Keys("d"),
            {ENTER},
            Keys("y"),
            {ENTER, ENTER}});
    Input_Line_Item(AD, AF, Fmts, B, Slot, &Canceled);
    EXPECT_EQ(Canceled, 0);
    EXPECT_STREQ(Deposit(Slot)->Date, "031593");
    EXPECT_STREQ(Deposit(Slot)->Amount, "5.00");
    EXPECT_STREQ(Deposit(Slot)->Cleared, "Y");
    EXPECT_STREQ(Deposit(Slot)->Desc1, "d");
    Expect_Back(B);
}

TEST_F(Interact, TheDatePictureRefusesFirstDigitsThatCannotStartAMonthOrDay)
{
    ActiveWindow_T B = Bind(WIN_WOE);
    const int16_t Slot = static_cast<int16_t>(WOE_ITEMS - 1);
    // "2" cannot start a month and "4" cannot start a day: both are refused
    // and the typing goes on at the same position.  Any year is taken.
    Script({Keys("20341526"), {ENTER}, Keys("-7.25"), {ENTER, ENTER, ENTER}});
    // Traced key by key, "20341526" loses its 2 and its 4, and the six digits left are 03, 15 and
    // 26.
    Input_Line_Item(AD, AF, Fmts, B, Slot, &Canceled);
    EXPECT_EQ(Canceled, 0);
    EXPECT_STREQ(AD.WOEData.WODataItem[Slot]->Date, "031526");
    EXPECT_STREQ(AD.WOEData.WODataItem[Slot]->Amount, "-7.25");
    Expect_Back(B);
}

TEST_F(Interact, OverlongInputAndUnknownKeysNeverGoPastAField)
{
    ActiveWindow_T B = Bind(WIN_WD);
    const int16_t Slot = static_cast<int16_t>(WD_ITEMS - 1);
    const std::string Long(60, 'x');
    ui_script_keys(Keys("031519939999"));
    ui_script_keys({KC_F5, KC_F9, KC_ALT_F1, KC_CTRL_HOME, 0x0001, 0x0E7F, KC_ENTER});
    ui_script_mouse(MOU_LCLICK, 0, 0);
    Script({Keys("12345678901234567"),
            {ENTER},
            {KC_HOME},
            Keys("1.5         "),
            {ENTER, ENTER},
            Keys(Long.c_str()),
            {ENTER}});
    Input_Line_Item(AD, AF, Fmts, B, Slot, &Canceled);
    EXPECT_EQ(Canceled, 0);
    EXPECT_STREQ(Deposit(Slot)->Date, "031593");
    EXPECT_STREQ(Deposit(Slot)->Amount, "1.50");
    EXPECT_EQ(std::string(Deposit(Slot)->Desc1), std::string(30, 'x'));
    Expect_Back(B);
}

TEST_F(Interact, AddingAnAccountTakesTheLowestFreeNumber)
{
    ActiveWindow_T B = Bind(WIN_WA);
    const int16_t Slot = static_cast<int16_t>(WA_ITEMS - 1);
    Script({Keys("a"), {ENTER}, Keys("  Jim Doe"), {ENTER}, Keys("Jim's Savings"), {ENTER, ENTER}, Keys("s"), {ENTER}});
    Input_Line_Item(AD, AF, Fmts, B, Slot, &Canceled);
    EXPECT_EQ(Canceled, 0);
    WADataItem_T *A = AD.WAData.WADataItem[Slot];
    EXPECT_STREQ(A->AccountType, "A");
    // Leading blanks typed before the owner are removed.
    EXPECT_STREQ(A->Owner, "Jim Doe");
    EXPECT_STREQ(A->ShortDesc, "Jim's Savings");
    EXPECT_STREQ(A->LongDesc, "");
    EXPECT_STREQ(A->ExpCode, "S");
    EXPECT_STREQ(A->Total1, "0.00");
    EXPECT_STREQ(A->Total2, "0.00");
    // The number is not typed: the form picks it while completing the entry, and it lands in the
    // item beside the zero totals.
    EXPECT_EQ(A->Account, 2);  // assets 0 and 1 are the sample accounts
    Expect_Back(B);
}

TEST_F(Interact, AddingAnAccountWhenNoNumberIsFreeIsCancelledWithTheLimitMessage)
{
    for (int No = 2; No <= 31; ++No) {
        AccountFileRec_T R{};
        R.Account = static_cast<uint8_t>(No);
        R.AccountType = 'C';
        std::snprintf(R.Owner, sizeof R.Owner, "Owner %d", No);
        std::snprintf(R.ShortDesc, sizeof R.ShortDesc, "Checking %d", No);
        ASSERT_EQ(Update_Accounts_And_ExpCodes(AD.Totals, AF, &R, nullptr, "I"), 1);
    }
    ActiveWindow_T B = Bind(WIN_WA);
    const int16_t Slot = static_cast<int16_t>(WA_ITEMS - 1);
    Script({Keys("c"), {ENTER}, Keys("Jim"), {ENTER}, Keys("More"), {ENTER, ENTER, ENTER}, {KC_SPACE}});
    Input_Line_Item(AD, AF, Fmts, B, Slot, &Canceled);
    EXPECT_EQ(Canceled, 1);
    EXPECT_EQ(ui_screen_text().find(" Account Limit Reached "), std::string::npos);
    Expect_Back(B);

    // The message window, shown after the form went back to normal size.
    Script({Keys("c"), {ENTER}, Keys("Jim"), {ENTER}, Keys("More"), {ENTER, ENTER, ENTER}});
    Run_Until_Keys_End([&] { Input_Line_Item(AD, AF, Fmts, B, Slot, &Canceled); });
    EXPECT_NE(ui_screen_text().find(" Account Limit Reached "), std::string::npos);
    EXPECT_EQ(B.WEMDWCords->WSize, 0);
}

TEST_F(Interact, ChangingAnAccountKeepsItsType)
{
    ASSERT_GE(AD.WAData.LastItem, 0);
    WADataItem_T *A = AD.WAData.WADataItem[0];
    // The type is copied because A points at the item being edited; keeping only the pointer would
    // compare the item with itself.
    const std::string Type = A->AccountType;
    const uint8_t No = A->Account;
    ActiveWindow_T B = Bind(WIN_WA);
    // Starts on the owner; Shift-Tab wraps to the expense code, not the type.
    Script({{KC_END}, Keys("!"), {KC_SHIFT_TAB}, Keys("q"), {ENTER}});
    Modify_Line_Item(AD, AF, Fmts, B, &Canceled, &ChgKey);
    EXPECT_EQ(Canceled, 0);
    EXPECT_EQ(ChgKey, 0);
    EXPECT_EQ(A->AccountType, Type);
    EXPECT_EQ(A->Account, No);
    EXPECT_STREQ(A->Owner, "John Doe!");
    EXPECT_STREQ(A->ExpCode, "Q");
    Expect_Back(B);
}

TEST_F(Interact, AnExpenseCodeIsEnteredInItsForm)
{
    ActiveWindow_T B = Bind(WIN_WEC);
    const int16_t Slot = static_cast<int16_t>(WEC_ITEMS - 1);
    // The second Enter meets an empty description and is refused. Had it been accepted, it would
    // have completed this two-field form and left "Extras" unread.
    Script({Keys("x"), {ENTER}, {ENTER}, Keys("Extras"), {ENTER}});
    Input_Line_Item(AD, AF, Fmts, B, Slot, &Canceled);
    EXPECT_EQ(Canceled, 0);
    EXPECT_STREQ(AD.WECData.WECDataItem[Slot]->ExpCode, "X");
    EXPECT_STREQ(AD.WECData.WECDataItem[Slot]->ExpCodeDesc, "Extras");
    Expect_Back(B);
}

TEST_F(Interact, AnExpenseCodeMayKeepItsLetterButNotTakeAnothersOne)
{
    ActiveWindow_T B = Bind(WIN_WEC);
    WECDataItem_T *E = AD.WECData.WECDataItem[0];
    ASSERT_STREQ(E->ExpCode, "C");
    // "G" is taken: the form stays on the letter with the message.
    Script({Keys("G"), {ENTER}});
    Run_Until_Keys_End([&] { Modify_Line_Item(AD, AF, Fmts, B, &Canceled, &ChgKey); });
    EXPECT_NE(ui_screen_text().find("Expense Code Already On File"), std::string::npos) << ui_screen_text();
    // The same refusal again, now followed by Esc: the form can be left from a refused field, and
    // the item keeps its own letter.
    Script({Keys("G"), {ENTER}, {ESC}});
    Modify_Line_Item(AD, AF, Fmts, B, &Canceled, &ChgKey);
    EXPECT_EQ(Canceled, 1);
    EXPECT_STREQ(E->ExpCode, "C");
    // Its own letter is accepted, as is a free one.
    Script({Keys("C"), {ENTER}, {KC_END}, Keys("s"), {ENTER}});
    Modify_Line_Item(AD, AF, Fmts, B, &Canceled, &ChgKey);
    EXPECT_EQ(Canceled, 0);
    EXPECT_STREQ(E->ExpCode, "C");
    EXPECT_STREQ(E->ExpCodeDesc, "Jane's Car Loans");
    Script({Keys("K"), {ENTER}, {ENTER}});
    Modify_Line_Item(AD, AF, Fmts, B, &Canceled, &ChgKey);
    EXPECT_EQ(Canceled, 0);
    EXPECT_STREQ(E->ExpCode, "K");
    Expect_Back(B);
}

TEST_F(Interact, TheExpenseCodeFormShowsItsErrorInsideTheFrame)
{
    // The form lies low on the screen: grown for the prompt and the error
    // it must leave the frame's bottom line with the key help alone.
    ActiveWindow_T B = Bind(WIN_WEC);
    const std::string KeyLine = Screen_Text(24, 0);
    Script({Keys("G"), {ENTER}});
    Run_Until_Keys_End([&] { Modify_Line_Item(AD, AF, Fmts, B, &Canceled, &ChgKey); });
    EXPECT_NE(ui_screen_text().find("Expense Code Already On File"), std::string::npos) << ui_screen_text();
    // The frame's bottom line shows the keys of the form.
    EXPECT_NE(Screen_Text(24, 0).find("Ctrl-U=Clear"), std::string::npos) << ui_screen_text();
    // The form's bottom border is the row above the frame's bottom line.
    const int Border = B.WEMDWCords->Bottom + 2;
    EXPECT_LE(Border, 23);
    EXPECT_NE(Screen_Text(Border, 0).find("ESC=Cancel"), std::string::npos) << ui_screen_text();
    // A valid letter afterwards: the prompt of the next field is back.
    Script({Keys("K"), {ENTER}, {ESC}});
    Modify_Line_Item(AD, AF, Fmts, B, &Canceled, &ChgKey);
    EXPECT_EQ(Canceled, 1);
    EXPECT_EQ(Screen_Text(24, 0), KeyLine) << ui_screen_text();
}

TEST_F(Interact, TheDateRangeFormGivesTwoDatesOrReportsCancelled)
{
    // The whole screen is kept as text, because the form opens its own window and must put back
    // what was beneath it on both ways out.
    const std::string Before = ui_screen_text();
    // Room for six digits and the closing null. The starting letters show that both dates are
    // really written.
    char Low[7] = "x", High[7] = "y";
    // An invalid month is refused; the form then takes the two dates.
    Script({Keys("130193"), {ENTER}, Keys("010193"), {ENTER}, Keys("123126"), {ENTER}});
    Get_Date_Range(AD, AF, Fmts, &Canceled, 9, 50, " Expenses Date Range ", Low, High);
    EXPECT_EQ(Canceled, 0);
    EXPECT_STREQ(Low, "010193");
    EXPECT_STREQ(High, "123126");
    EXPECT_EQ(ui_screen_text(), Before);
    EXPECT_EQ(ui_script_left(), 0u);

    Script({Keys("0101"), {ESC}});
    Get_Date_Range(AD, AF, Fmts, &Canceled, 9, 50, " Expenses Date Range ", Low, High);
    EXPECT_EQ(Canceled, 1);
    EXPECT_EQ(ui_screen_text(), Before);
}

TEST_F(Interact, TheDateRangeFormShowsItsLabelsPromptAndHints)
{
    char Low[7], High[7];
    Script({Keys("01")});
    Run_Until_Keys_End([&] { Get_Date_Range(AD, AF, Fmts, &Canceled, 9, 50, " Expenses Date Range ", Low, High); });
    EXPECT_NE(Screen_Text(9, 50, 28).find(" Expenses Date Range "), std::string::npos);
    // The form was opened at row 9, column 50, so its text starts one row and one column further
    // in. Below the two dates come a blank row, the prompt on row 13 and the border with the hints
    // on row 14.
    EXPECT_EQ(Screen_Text(10, 51, 26), "  Low Date :  01/  /");
    EXPECT_EQ(Screen_Text(11, 51, 26), "  High Date:    /  /");
    EXPECT_EQ(Screen_Text(12, 51, 26), "");
    EXPECT_EQ(Screen_Text(13, 51, 26), "  Low Date For Expenses");
    EXPECT_EQ(Screen_Text(14, 54, 12), " ESC=Cancel");
    EXPECT_EQ(Screen_Text(14, 66, 9), " F1=Help");
}

}  // namespace

namespace {

// F1 while a field is edited shows the help text of the field's category.
struct Help_T {
    int16_t WindowNo;
    const char *Keys;  // typed from the first field to reach the field
    int Category;      // help category of that field
};

// Lets the test library print a failing case in words; without it the parameter would be shown as
// raw bytes.
std::ostream &operator<<(std::ostream &Os, const Help_T &H)
{
    return Os << "window " << H.WindowNo << " category " << H.Category;
}

// The heading of a category in the help file (its @title line).
std::string Help_Heading(int Category)
{
    // A file that cannot be opened gives no lines, so the result is the empty string, the same as
    // for a category without a title.
    std::ifstream In(PENWICK_HELP_FILE);
    std::string Line;
    bool Inside = false;
    while (std::getline(In, Line)) {
        // Lines ending in CR LF keep their CR after getline, and it would become part of the
        // heading and spoil the search on the screen.
        if (!Line.empty() && Line.back() == '\r')
            Line.pop_back();
        // The number starts after the ten characters of "@category ". Each such line sets Inside
        // afresh, so a category with no title cannot borrow the title of the one after it.
        if (Line.rfind("@category ", 0) == 0)
            Inside = std::stoi(Line.substr(10)) == Category;
        else if (Inside && Line.rfind("@title ", 0) == 0)
            return Line.substr(7);
    }
    return "";
}

// Each case runs as a test of its own, with a new data set and screen from the fixture.
class FieldHelp : public FormsTest, public testing::WithParamInterface<Help_T> {};

TEST_P(FieldHelp, F1ShowsTheHelpOfTheFieldBeingEdited)
{
    const Help_T &H = GetParam();
    const std::string Heading = Help_Heading(H.Category);
    // Must come before the search: an empty heading would be found at column 0 of every row and
    // prove nothing.
    ASSERT_NE(Heading, "") << "the help file has no heading for category " << H.Category;
    // Of the colours given, 0x74 is used for the heading and differs from the 0x70 around it, so
    // the same words in another colour do not count as the heading.
    ASSERT_EQ(HLPDEF(PENWICK_HELP_FILE, KC_F1, 0x70, 0x70, 0x70, 0x74, 0x70, BOX_DOUBLE, nullptr), 0);
    ActiveWindow_T B = Bind(H.WindowNo);
    uint8_t Canceled = 9;
    ui_script_keys(ui_text_keys(H.Keys));
    // F1 is the last key, so the script runs out inside the help window and leaves it on the
    // screen.
    ui_script_keys({KC_F1});
    EXPECT_THROW(Input_Line_Item(AD, AF, Fmts, B, 0, &Canceled), ui_script_end);
    // The heading stands in the help window in the heading colour.
    bool Found = false;
    for (int Row = 0; Row < 25 && !Found; ++Row) {
        std::string Raw;
        for (int Col = 0; Col < 80; ++Col)
            Raw += static_cast<char>(ui_screen_char(Row, Col));
        // The row is searched as raw characters, one byte per column, so the position found is
        // also the screen column whose colour is read. In UTF-8 an accented letter or a border
        // character before it would shift the two apart.
        size_t At = Raw.find(Heading);
        Found = At != std::string::npos && ui_screen_attr(Row, static_cast<int>(At)) == 0x74;
    }
    EXPECT_TRUE(Found) << Heading << "\n" << ui_screen_text();
}

// Each Tab leaves one field, so "5\t031593\t5\t\t" in the checks window passes number, date,
// amount and codes and stops on the payee. Values typed on the way must be acceptable or the form
// would stay put: the expense date 063093 lies inside the 1993 range. Fields of the same kind
// share a category across windows, such as 34 for a check number.
const Help_T HelpCases[] = {
    {WIN_WD, "", 30},
    {WIN_WD, "031593\t", 31},
    {WIN_WD, "031593\t5\t", 32},
    {WIN_WOW, "031593\t5\t\t", 33},
    {WIN_WC, "", 34},
    {WIN_WC, "5\t", 30},
    {WIN_WC, "5\t031593\t5\t", 35},
    {WIN_WC, "5\t031593\t5\t\t", 36},
    {WIN_WE, "063093\t5\t", 37},
    {WIN_WE, "063093\t5\t\t", 34},
    {WIN_WA, "", 38},
    {WIN_WA, "a\t", 39},
    {WIN_WA, "a\t\t", 40},
    {WIN_WA, "a\t\t\t", 41},
    {WIN_WA, "a\t\t\t\t", 35},
    {WIN_WEC, "", 35},
    {WIN_WEC, "x\t", 33},
};

INSTANTIATE_TEST_SUITE_P(EveryField, FieldHelp, testing::ValuesIn(HelpCases),
                         [](const testing::TestParamInfo<Help_T> &I) {
                             // Test names must be unique and made of letters, digits and
                             // underscores, so a second case with the same window and category
                             // would clash.
                             return "Window" + std::to_string(I.param.WindowNo) + "Category" +
                                    std::to_string(I.param.Category);
                         });

}  // namespace

namespace {

// The key hints are spread over the bottom border of each form by its width.
TEST_F(Interact, TheKeyHintsAreSpreadOverEachFormsBorder)
{
    struct Case_T {
        int16_t WindowNo;
        int EscCol, HelpCol;  // from the left border
    } const Cases[] = {
        {WIN_WAL, 6, 22}, {WIN_WC, 6, 22}, {WIN_WE, 6, 22}, {WIN_WA, 7, 25}, {WIN_WEC, 10, 34},
    };
    for (const Case_T &C : Cases) {
        ActiveWindow_T B = Bind(C.WindowNo);
        ui_script_keys({ESC});
        Input_Line_Item(AD, AF, Fmts, B, 0, &Canceled);
        EXPECT_EQ(Canceled, 1);
        // Run again and stop while the form waits for its first key.
        Run_Until_Keys_End([&] { Input_Line_Item(AD, AF, Fmts, B, 0, &Canceled); });
        const WCords_T &W = *B.WEMDWCords;
        EXPECT_EQ(Screen_Text(W.Bottom + 2, W.Left + C.EscCol, 12), " ESC=Cancel") << C.WindowNo;
        EXPECT_EQ(Screen_Text(W.Bottom + 2, W.Left + C.HelpCol, 9), " F1=Help") << C.WindowNo;
        // Leave the form as the run would have (its binding ended with it).
        ActWinPtr = &B;
        Adjust_Window_Size(0);
        ActWinPtr = nullptr;
        WACTIV(*B.WindowHandle);
        CURPOP();
    }
}

// The window and files a form's field routines see are bound for the form's
// run alone: once it ends, on Esc or on a run cut short, they are what they
// were before, and no pointer to the caller's window is left behind.
TEST_F(Interact, AFormsBindingEndsWithTheForm)
{
    ActiveWindow_T B = Bind(WIN_WC);
    ASSERT_EQ(ActWinPtr, nullptr);
    ui_script_keys({ESC});
    Input_Line_Item(AD, AF, Fmts, B, 0, &Canceled);
    EXPECT_EQ(Canceled, 1);
    EXPECT_EQ(ActWinPtr, nullptr);
    EXPECT_EQ(AllFilesPtr, nullptr);
    Run_Until_Keys_End([&] { Input_Line_Item(AD, AF, Fmts, B, 0, &Canceled); });
    EXPECT_EQ(ActWinPtr, nullptr);
    EXPECT_EQ(AllFilesPtr, nullptr);
    ActWinPtr = &B;
    Adjust_Window_Size(0);
    ActWinPtr = nullptr;
    WACTIV(*B.WindowHandle);
    CURPOP();
}

}  // namespace

namespace {

// ---- Typing less ---------------------------------------------------------------------

// Today as a date field holds it.
std::string Today_Field()
{
    std::time_t Now = std::time(nullptr);
    std::tm T{};
    localtime_r(&Now, &T);
    FileDate_T D{};
    D.Year = static_cast<uint8_t>(T.tm_year % 100);
    D.Month = static_cast<uint8_t>(T.tm_mon + 1);
    D.Day = static_cast<uint8_t>(T.tm_mday);
    char Text[16] = "";
    Date_To_CXL(&D, Text);
    return Text;
}

TEST_F(Interact, ANewEntrysDateStartsAtTodayAndTheFirstDigitReplacesIt)
{
    Forget_Last_Date();
    ActiveWindow_T B = Bind(WIN_WD);
    const int16_t Slot = static_cast<int16_t>(WD_ITEMS - 1);
    // Enter keeps today's date.
    Script({{ENTER}, Keys("5"), {ENTER, ENTER, ENTER}});
    Input_Line_Item(AD, AF, Fmts, B, Slot, &Canceled);
    EXPECT_EQ(Canceled, 0);
    EXPECT_EQ(std::string(Deposit(Slot)->Date), Today_Field());
    // The first digit typed replaces the whole date; the cleared mark "N"
    // is replaced by the first letter typed too.
    Script({Keys("0315"), Keys("93"), {ENTER}, Keys("5"), {ENTER}, Keys("y"), {ENTER, ENTER}});
    Input_Line_Item(AD, AF, Fmts, B, Slot, &Canceled);
    EXPECT_EQ(Canceled, 0);
    EXPECT_STREQ(Deposit(Slot)->Date, "031593");
    EXPECT_STREQ(Deposit(Slot)->Cleared, "Y");
    // A key that moves first keeps the date to be edited.
    Script({{KC_END, KC_BACKSPACE}, Keys("4"), {ENTER}, Keys("5"), {ENTER, ENTER, ENTER}});
    Input_Line_Item(AD, AF, Fmts, B, Slot, &Canceled);
    EXPECT_EQ(std::string(Deposit(Slot)->Date), Today_Field().substr(0, 5) + "4");
    Expect_Back(B);
}

TEST_F(Interact, WithTheLastDatePreferenceANewEntryStartsAtTheDateTypedLast)
{
    Forget_Last_Date();
    ASSERT_TRUE(Pref_Set(AF, PREF_DATE_START, DATE_START_LAST));
    ActiveWindow_T B = Bind(WIN_WD);
    const int16_t Slot = static_cast<int16_t>(WD_ITEMS - 1);
    // Nothing typed yet in this run: today.
    Script({{ENTER}, Keys("5"), {ENTER, ENTER, ENTER}});
    Input_Line_Item(AD, AF, Fmts, B, Slot, &Canceled);
    EXPECT_EQ(std::string(Deposit(Slot)->Date), Today_Field());
    Script({Keys("031593"), {ENTER}, Keys("5"), {ENTER, ENTER, ENTER}});
    Input_Line_Item(AD, AF, Fmts, B, Slot, &Canceled);
    ActiveWindow_T O = Bind(WIN_WOW);
    Script({{ENTER}, Keys("7"), {ENTER, ENTER, ENTER}});
    Input_Line_Item(AD, AF, Fmts, O, static_cast<int16_t>(WOW_ITEMS - 1), &Canceled);
    EXPECT_STREQ(AD.WOWData.WODataItem[WOW_ITEMS - 1]->Date, "031593");
    Expect_Back(O);
}

TEST_F(Interact, TheLineUnderTheFormOffersTheCompletionAndTheKeyThatTakesIt)
{
    Complete_Forget();
    testentries::Write_Check(AD, AF, "101", "031593", "42.17", "G", "Fresh Market", "N", "");
    Initialize_Line_Items(AD, AF, WIN_WC, AD.WCData.Account, 'C');
    ActiveWindow_T B = Bind(WIN_WC);
    const int16_t Slot = static_cast<int16_t>(WC_ITEMS - 1);
    Script({{ENTER, ENTER, ENTER, ENTER}, Keys("Fr")});
    Run_Until_Keys_End([&] { Input_Line_Item(AD, AF, Fmts, B, Slot, &Canceled); });
    const std::string Screen = ui_screen_text();
    EXPECT_NE(Screen.find("Ctrl-E: Fresh Market"), std::string::npos) << Screen;
    // The key-help line shows the form's keys: completion here, the split
    // lines of a check.
    const std::string Keys_Row = Screen_Text(24, 0);
    for (const char *K : {"F1=Help", "ESC=Cancel", "Enter/Tab=Next", "Ctrl-U=Clear", "Ctrl-E=Complete", "F5=Split"})
        EXPECT_NE(Keys_Row.find(K), std::string::npos) << K << "\n" << Keys_Row;
    EXPECT_EQ(Keys_Row.find("F2=Menu"), std::string::npos) << Keys_Row;
    EXPECT_EQ(Keys_Row.find("F3=WSize"), std::string::npos) << Keys_Row;

    // Taken with Ctrl-E, the payee fills the amount and codes; the first
    // digit typed into the amount replaces what the completion put there.
    Script({{ENTER, ENTER, ENTER, ENTER},
            Keys("Fr"),
            {ENT_KEY_COMPLETE, KC_UP, KC_UP},
            Keys("9"),
            {ENTER, ENTER, ENTER, ENTER, ENTER}});
    Input_Line_Item(AD, AF, Fmts, B, Slot, &Canceled);
    EXPECT_EQ(Canceled, 0);
    EXPECT_STREQ(Check(Slot)->Payee, "Fresh Market");
    EXPECT_STREQ(Check(Slot)->Amount, "9.00");
    EXPECT_STREQ(Check(Slot)->ExpCodes, "G");
    // Back in the register, its own keys again.
    EXPECT_EQ(Screen_Text(24, 0).find("Ctrl-U=Clear"), std::string::npos) << Screen_Text(24, 0);
    Expect_Back(B);
}

TEST_F(Interact, AnOtherEntrysAmountSaysThatABankChargeIsNegative)
{
    struct Case {
        int16_t Window;
        bool Hint;
        bool Split;
    };
    for (const Case &C : {Case{WIN_WOE, true, true}, Case{WIN_WD, false, true}, Case{WIN_WAL, false, false}}) {
        SCOPED_TRACE(C.Window);
        ActiveWindow_T B = Bind(C.Window);
        Script({Keys("031593"), {ENTER}});
        Run_Until_Keys_End([&] { Input_Line_Item(AD, AF, Fmts, B, 0, &Canceled); });
        const std::string Screen = ui_screen_text();
        EXPECT_EQ(Screen.find("Bank Charge < 0") != std::string::npos, C.Hint) << Screen;
        EXPECT_EQ(Screen_Text(24, 0).find("F5=Split") != std::string::npos, C.Split) << Screen;
        Script({{ESC}});
        Input_Line_Item(AD, AF, Fmts, B, 0, &Canceled);
    }
}

}  // namespace

namespace {

TEST_F(Interact, TheStatementFormShowsEachPromptWhole)
{
    char Date[7] = "", Balance[12] = "";
    Script({{TAB}});
    Run_Until_Keys_End([&] { Get_Statement(AF, &Canceled, " Statement ", Date, Balance); });
    EXPECT_NE(ui_screen_text().find("Ending Balance Of The Statement"), std::string::npos) << ui_screen_text();
}

}  // namespace

namespace {

TEST_F(Interact, TheStatementFormsLastTextsGiveWayToTheFirstKey)
{
    char Date[7] = "031593", Balance[12] = "-12.50";
    Script({{TAB}, Keys("5"), {ENTER}});
    Get_Statement(AF, &Canceled, " Statement ", Date, Balance);
    EXPECT_EQ(Canceled, 0);
    EXPECT_STREQ(Date, "031593");
    EXPECT_STREQ(Balance, "5");
    // A key that moves first keeps the text to be edited.
    std::strcpy(Balance, "-12.50");
    Script({{TAB, KC_END, KC_BACKSPACE}, Keys("1"), {ENTER}});
    Get_Statement(AF, &Canceled, " Statement ", Date, Balance);
    EXPECT_STREQ(Balance, "-12.51");
}

}  // namespace

namespace {

// The date fields of the forms hold the full year: eight digits give it in
// each order dates are shown in, six still take the set's year of the two,
// and the form shows the date with its century.
TEST_F(Interact, EightDigitsOrSixTypeTheDateInEveryOrder)
{
    struct Case_T {
        DateOrder_T Order;
        const char *Typed, *Item, *Shown;
    };
    const Case_T Cases[] = {
        {DateOrder_T::MDY, "03151993", "031593", "03/15/1993"},
        {DateOrder_T::MDY, "031593", "031593", "03/15/1993"},
        {DateOrder_T::DMY, "15031993", "150393", "15/03/1993"},
        {DateOrder_T::DMY, "150393", "150393", "15/03/1993"},
        {DateOrder_T::YMD, "19930315", "930315", "1993/03/15"},
        {DateOrder_T::YMD, "930315", "930315", "1993/03/15"},
        // Six digits year first whose month's first digit the eight-digit
        // places would have refused there.
        {DateOrder_T::YMD, "991231", "991231", "1999/12/31"},
    };
    for (const Case_T &C : Cases) {
        Date_Set_Display_Order(C.Order);
        ActiveWindow_T B = Bind(WIN_WD);
        const int16_t Slot = static_cast<int16_t>(WD_ITEMS - 1);
        Script({Keys(C.Typed), {ENTER}, Keys("1"), {ENTER, ENTER}, Keys("Pay"), {ENTER}});
        Input_Line_Item(AD, AF, Fmts, B, Slot, &Canceled);
        EXPECT_EQ(Canceled, 0) << C.Typed;
        EXPECT_STREQ(Deposit(Slot)->Date, C.Item) << C.Typed;
        EXPECT_EQ(Screen_Text(Form_Row(B, 0), Form_Col(B, 0), 34), std::string("  Date           ") + C.Shown)
            << C.Typed;
        Expect_Back(B);
    }
    Date_Set_Display_Order(DateOrder_T::MDY);
}

TEST_F(Interact, AFullYearTheSetCannotHoldIsRefusedInTheErrorRow)
{
    const int First = Date_Window_First();
    // The first and the last year of the window are taken.
    for (const int Year : {First, First + 99}) {
        ActiveWindow_T B = Bind(WIN_WD);
        const int16_t Slot = static_cast<int16_t>(WD_ITEMS - 1);
        Script({Keys(("0315" + std::to_string(Year)).c_str()), {ENTER}, Keys("1"), {ENTER, ENTER, ENTER}});
        Input_Line_Item(AD, AF, Fmts, B, Slot, &Canceled);
        EXPECT_EQ(Canceled, 0);
        EXPECT_EQ(Deposit(Slot)->Date, "0315" + std::to_string(Year).substr(2));
        Expect_Back(B);
    }
    // The years either side are refused, and the cursor stays in the date.
    ActiveWindow_T B = Bind(WIN_WD);
    Script({Keys(("0315" + std::to_string(First - 1)).c_str()),
            {ENTER, ENT_KEY_CLEAR},
            Keys(("0315" + std::to_string(First + 100)).c_str()),
            {ENTER}});
    Run_Until_Keys_End([&] { Input_Line_Item(AD, AF, Fmts, B, 0, &Canceled); });
    const WCords_T &C = *B.WEMDWCords;
    const int Lines = C.Bottom - C.Top - 1;
    EXPECT_EQ(Screen_Text(Form_Row(B, 0), Form_Col(B, 0), 34), "  Date           03/15/" + std::to_string(First + 100));
    EXPECT_EQ(Screen_Text(Form_Row(B, Lines + 1), Form_Col(B, 0), 34), "  Enter the Transaction Date");
    EXPECT_EQ(Screen_Text(Form_Row(B, Lines + 2), Form_Col(B, 0), 34),
              "  Year Must Be " + std::to_string(First) + " To " + std::to_string(First + 99));
}

// A changed entry's form shows its date with the century.
TEST_F(Interact, AChangedEntrysFormShowsTheFullYear)
{
    Store_Deposit("020199", "10.00", "Rent");
    ActiveWindow_T B = Bind(WIN_WD);
    Script({{KC_DOWN}});
    Run_Until_Keys_End([&] { Modify_Line_Item(AD, AF, Fmts, B, &Canceled, &ChgKey); });
    EXPECT_EQ(Screen_Text(Form_Row(B, 0), Form_Col(B, 0), 34), "  Date           02/01/1999");
}

// The date range and the statement forms take eight digits as well and
// give six; the statement form shows the last date with its century.
TEST_F(Interact, TheDateRangeAndStatementFormsTakeTheFullYear)
{
    char Low[7] = "", High[7] = "";
    Script({Keys("01011999"), {ENTER}, Keys("123100"), {ENTER}});
    Get_Date_Range(AD, AF, Fmts, &Canceled, 9, 50, " Expenses Date Range ", Low, High);
    EXPECT_EQ(Canceled, 0);
    EXPECT_STREQ(Low, "010199");
    EXPECT_STREQ(High, "123100");

    char Date[7] = "013199", Balance[12] = "";
    Script({Keys("02282000"), {ENTER, ENTER}});
    Get_Statement(AF, &Canceled, " Statement ", Date, Balance);
    EXPECT_EQ(Canceled, 0);
    EXPECT_STREQ(Date, "022800");
    Script({{KC_DOWN}});
    Run_Until_Keys_End([&] { Get_Statement(AF, &Canceled, " Statement ", Date, Balance); });
    EXPECT_NE(ui_screen_text().find("Ending Date   : 02/28/2000"), std::string::npos) << ui_screen_text();
}

}  // namespace
