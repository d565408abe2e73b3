// The field validators and their messages in the error row, and the form
// table itself: every field fits the text buffer it is bound to.
#include <cstdio>
#include <regex>

#include "types/dates.h"
#include "types/regional.h"
#include "tests/forms/formfix.h"
#include "tests/locale.h"
#include "tests/settingsfix.h"

namespace {

struct Case_T {
    int16_t WindowNo;   // window whose form holds the field
    int16_t Tag;        // the field
    const char *Typed;  // the work buffer as the user left it (padded to the width)
    const char *Mesg;   // nullptr: accepted
    const char *Kept;   // accepted: the text the buffer holds afterwards (trailing blanks dropped)
};

std::ostream &operator<<(std::ostream &Os, const Case_T &C)
{
    return Os << "window " << C.WindowNo << " tag " << C.Tag << " \"" << C.Typed << "\"";
}

const char *BadAmount = "Bad Characters In Amount";
const char *BadCheck = "Bad Characters In Check No";
const char *BadDate = "Invalid Date";
const char *OutOfRange = "Date Out Of Current Range";

const Case_T Cases[] = {
    // Amounts: two decimals stored, the checks' rules, the range.
    {WIN_WD, 1, "12", nullptr, "12.00"},
    {WIN_WD, 1, "12.5", nullptr, "12.50"},
    {WIN_WD, 1, "12.345", "Only 2 Decimal Places", nullptr},
    {WIN_WD, 1, "12.34 5", BadAmount, nullptr},
    {WIN_WD, 1, "-5", nullptr, "-5.00"},
    {WIN_WC, 22, "-5", "Amount Must Be >= 0", nullptr},
    {WIN_WC, 22, "  void  ", nullptr, "VOID"},
    {WIN_WC, 22, "Void", nullptr, "VOID"},
    {WIN_WD, 1, "void", BadAmount, nullptr},
    {WIN_WE, 41, "VOID", BadAmount, nullptr},
    {WIN_WAL, 1, "VOID", BadAmount, nullptr},
    {WIN_WD, 1, "99999.99", nullptr, "99999.99"},
    {WIN_WD, 1, "-9999.99", nullptr, "-9999.99"},
    {WIN_WD, 1, "100000", nullptr, "100000.00"},
    {WIN_WD, 1, "-10000", nullptr, "-10000.00"},
    {WIN_WAL, 1, "9999999.99", nullptr, "9999999.99"},
    {WIN_WAL, 1, "-9999999.99", nullptr, "-9999999.99"},
    {WIN_WD, 1, "21474836.47", nullptr, "21474836.47"},
    {WIN_WD, 1, "-21474836.47", nullptr, "-21474836.47"},
    {WIN_WD, 1, "21474836.48", "Amount out of range", nullptr},
    {WIN_WD, 1, "-21474836.48", "Amount out of range", nullptr},
    {WIN_WD, 1, "99999.99", nullptr, "99999.99"},
    {WIN_WC, 22, "99999.99", nullptr, "99999.99"},
    {WIN_WC, 22, "100000000", "Amount out of range", nullptr},
    {WIN_WE, 41, "-9999.99", nullptr, "-9999.99"},
    {WIN_WOW, 1, "9999.999", "Only 2 Decimal Places", nullptr},
    {WIN_WD, 1, "", BadAmount, nullptr},
    {WIN_WC, 22, "", BadAmount, nullptr},
    {WIN_WD, 1, "1e5", BadAmount, nullptr},
    {WIN_WD, 1, "1,000", BadAmount, nullptr},
    {WIN_WD, 1, "12-3", BadAmount, nullptr},
    {WIN_WD, 1, "1.2.3", BadAmount, nullptr},
    {WIN_WD, 1, ".", BadAmount, nullptr},
    {WIN_WD, 1, "-", BadAmount, nullptr},
    {WIN_WD, 1, "5.", nullptr, "5.00"},
    {WIN_WD, 1, ".5", nullptr, "0.50"},
    {WIN_WD, 1, "-0", nullptr, "0.00"},
    {WIN_WD, 1, " 1.234", "Only 2 Decimal Places", nullptr},
    {WIN_WC, 22, " 12.5 ", nullptr, "12.50"},
    {WIN_WOE, 1, "0", nullptr, "0.00"},
    // Check numbers: on file in the checks form, off file in the expenses form.
    {WIN_WC, 20, "101", "Check Already On File", nullptr},
    {WIN_WC, 20, "102", nullptr, "102"},
    {WIN_WC, 20, "555", nullptr, "555"},
    {WIN_WC, 20, "000101", "Check Already On File", nullptr},
    {WIN_WC, 20, "", BadCheck, nullptr},
    {WIN_WC, 20, "0", "Check No Must Be > 0", nullptr},
    {WIN_WC, 20, "12a", BadCheck, nullptr},
    {WIN_WC, 20, "12 34", BadCheck, nullptr},
    {WIN_WC, 20, "-5", BadCheck, nullptr},
    {WIN_WC, 20, "1.5", BadCheck, nullptr},
    {WIN_WE, 43, "", nullptr, ""},
    {WIN_WE, 43, "   ", nullptr, ""},
    {WIN_WE, 43, "101", nullptr, "101"},
    {WIN_WE, 43, "999", "Check Not On File", nullptr},
    {WIN_WE, 43, "0", "Check No Must Be > 0", nullptr},
    {WIN_WE, 43, "1 2", BadCheck, nullptr},
    {WIN_WE, 43, "x", BadCheck, nullptr},
    // Expense codes: a letter another code has is refused.
    {WIN_WEC, 70, "G", "Expense Code Already On File", nullptr},
    {WIN_WEC, 70, "W", "Expense Code Already On File", nullptr},
    {WIN_WEC, 70, "Q", nullptr, "Q"},
    {WIN_WEC, 70, "7", nullptr, "7"},
    // Dates: six digits, month at most 12, day at most 31; the expense range.
    {WIN_WD, 0, "130193", BadDate, nullptr},
    {WIN_WD, 0, "013293", BadDate, nullptr},
    {WIN_WD, 0, "023193", nullptr, "023193"},
    {WIN_WD, 0, "000093", nullptr, "000093"},
    {WIN_WD, 0, "0101", BadDate, nullptr},
    {WIN_WD, 0, "", BadDate, nullptr},
    {WIN_WD, 0, "01 193", BadDate, nullptr},
    {WIN_WD, 0, "123199", nullptr, "123199"},
    {WIN_WD, 0, "061526", nullptr, "061526"},
    {WIN_WC, 21, "123100", nullptr, "123100"},
    {WIN_WC, 21, "121393", nullptr, "121393"},
    {WIN_WE, 40, "063093", nullptr, "063093"},
    {WIN_WE, 40, "010193", nullptr, "010193"},
    {WIN_WE, 40, "123193", nullptr, "123193"},
    {WIN_WE, 40, "010194", OutOfRange, nullptr},
    {WIN_WE, 40, "123192", OutOfRange, nullptr},
    {WIN_WE, 40, "061526", OutOfRange, nullptr},
    {WIN_WE, 40, "130193", BadDate, nullptr},
    {WIN_WD, 0, "010194", nullptr, "010194"},
    {WIN_WAL, 0, "123192", nullptr, "123192"},
};

// Fields of the listed forms have no validation: anything is accepted.
const Case_T Unchecked[] = {
    {WIN_WD, 2, "N", nullptr, "N"},
    {WIN_WD, 3, "anything at all 12.345", nullptr, "anything at all 12.345"},
    {WIN_WC, 23, "AB", nullptr, "AB"},
    {WIN_WC, 24, "Gas & Light", nullptr, "Gas & Light"},
    {WIN_WE, 44, "VOID", nullptr, "VOID"},
    {WIN_WA, 61, "x", nullptr, "x"},
    {WIN_WEC, 71, "12.345", nullptr, "12.345"},
};

class Validators : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        // Check 101 of checking account 0 (the one shown) and 555 of account 1.
        Store_Check(0, "101", "010593", "10.00");
        Store_Check(1, "555", "010693", "20.00");
    }

    // The positions of a date field: six as the registers hold a date,
    // eight as the forms do.
    int DatePlaces = 6;

    // Runs the validation of field Tag as the kit does while the field is
    // left: the form is grown to its prompt size, the field is the current
    // one, and its work buffer holds the typed text padded to Width.
    void Run(const Case_T &C)
    {
        SCOPED_TRACE(testing::PrintToString(C));
        ActiveWindow_T B = Bind(C.WindowNo);
        ASSERT_EQ(WACTIV(*B.WEMDWindowHandle), 0);
        ActWinPtr = &B;
        AllFilesPtr = &AF;
        Figure_Spacing(GblKeyDefs, 3, 36, &GblKeyCols);
        Adjust_Window_Size(1);

        const int Width = 30;
        std::vector<char> Work(Width + ENT_WBUF_ROOM, '\0');
        std::snprintf(Work.data(), Work.size(), "%-*s", Width, C.Typed);
        if (C.Tag == 0 || C.Tag == 21 || C.Tag == 40)
            Work[size_t(DatePlaces)] = '\0';  // a date field's positions
        else if (C.Tag == 20 || C.Tag == 43)
            Work[6] = '\0';
        else if (C.Tag == 1 || C.Tag == 22 || C.Tag == 41)
            Work[sizeof PIC_AMOUNT - 1] = '\0';  // an amount field has twelve
        entfld_t Fld{};
        Fld.tag = C.Tag;
        Fld.wbuf = Work.data();
        Fld.width = static_cast<int>(std::strlen(Work.data()));
        _EntCtl.fld = &Fld;

        int16_t R = Validate_Fun(Work.data());
        _EntCtl.fld = nullptr;

        const int Lines = B.WEMDWCords->Bottom - B.WEMDWCords->Top - 1;
        // The message stands two rows below the normal text area, or in the
        // prompt row of a form too low on the screen to grow by three rows
        // inside the frame (the expense codes).
        const int Below = B.WEMDWCords->Bottom + 3 <= GblLayout.ScrHgt - 2 ? 2 : 1;
        const std::string ErrRow = Screen_Text(Form_Row(B, Lines + Below), Form_Col(B, 2), 40);
        if (C.Mesg == nullptr) {
            EXPECT_EQ(R, 0);
            std::string Kept = Work.data();
            while (!Kept.empty() && Kept.back() == ' ')
                Kept.pop_back();
            EXPECT_EQ(Kept, C.Kept);
            EXPECT_EQ(B.WEMDWCords->WSize, 1) << "no error row for an accepted field";
        } else {
            EXPECT_EQ(R, 1);
            EXPECT_EQ(B.WEMDWCords->WSize, 2);
            // The message, in the error colour.
            EXPECT_EQ(ErrRow.rfind(C.Mesg, 0), 0u) << ErrRow;
            EXPECT_EQ(ui_screen_attr(Form_Row(B, Lines + Below), Form_Col(B, 2)), CurSettingsRecord.ErrMsgAttr);
            // Its own message only, not the remains of an earlier one.
            EXPECT_EQ(
                Screen_Text(Form_Row(B, Lines + Below), Form_Col(B, 2), B.WEMDWCords->Right - B.WEMDWCords->Left - 3),
                C.Mesg);
        }
        // Leaving the field takes the error row away again.
        After_Fun();
        EXPECT_EQ(B.WEMDWCords->WSize, 1);
        Adjust_Window_Size(0);
        std::free(GblKeyCols);
        GblKeyCols = nullptr;
        WACTIV(*B.WindowHandle);
    }
};

TEST_F(Validators, EveryCaseGivesItsMessageOrStoresItsText)
{
    for (const Case_T &C : Cases)
        Run(C);
}

// A date field of eight places takes six digits or eight and is left
// holding the date with its full year; a full year the set cannot hold is
// refused with the years it can.
TEST_F(Validators, EightPlacesTakeSixDigitsOrEightAndKeepTheFullYear)
{
    DatePlaces = 8;
    const int First = Date_Window_First();
    const std::string Outside = "Year Must Be " + std::to_string(First) + " To " + std::to_string(First + 99);
    const std::string Before = "0315" + std::to_string(First - 1), After = "0315" + std::to_string(First + 100);
    const Case_T Cases[] = {
        {WIN_WD, 0, "031593", nullptr, "03151993"},
        {WIN_WD, 0, "03151993", nullptr, "03151993"},
        {WIN_WC, 21, "123100", nullptr, "12312000"},
        {WIN_WE, 40, "12311993", nullptr, "12311993"},
        {WIN_WE, 40, "01011994", OutOfRange, nullptr},
        {WIN_WE, 40, "13011993", BadDate, nullptr},
        {WIN_WD, 0, "0315199", BadDate, nullptr},
        {WIN_WD, 0, "0315", BadDate, nullptr},
        {WIN_WD, 0, Before.c_str(), Outside.c_str(), nullptr},
        {WIN_WD, 0, After.c_str(), Outside.c_str(), nullptr},
        {WIN_WE, 40, After.c_str(), Outside.c_str(), nullptr},
    };
    for (const Case_T &C : Cases)
        Run(C);
}

TEST_F(Validators, FieldsWithoutValidationAcceptAnything)
{
    for (const Case_T &C : Unchecked)
        Run(C);
}

// In a locale whose decimal sign is a comma the amounts keep their point:
// typed, checked, stored, shown in the register and in the status window.
// A comma typed as the decimal mark is taken as one there, and only there;
// a thousands separator never is.
TEST_F(Validators, AmountsKeepTheirPointInACommaLocale)
{
    const Case_T InC[] = {
        {WIN_WD, 1, "12,50", BadAmount, nullptr},
        {WIN_WD, 1, "1,234", BadAmount, nullptr},
    };
    unsetenv("LC_ALL");
    setenv("LC_NUMERIC", "C", 1);
    for (const Case_T &C : InC)
        Run(C);
    testlocale::Comma_Locale Loc;
    if (!Loc.Ok)
        GTEST_SKIP() << Loc.Why;
    setenv("LC_NUMERIC", "de_DE.UTF-8", 1);
    ASSERT_EQ(Locale_Decimal_Mark(), ',');
    const Case_T Amounts[] = {
        {WIN_WD, 1, "12.50", nullptr, "12.50"},
        {WIN_WD, 1, "12", nullptr, "12.00"},
        {WIN_WD, 1, "-0.5", nullptr, "-0.50"},
        {WIN_WC, 22, "99999.99", nullptr, "99999.99"},
        {WIN_WD, 1, "12,50", nullptr, "12.50"},
        {WIN_WD, 1, "-0,5", nullptr, "-0.50"},
        {WIN_WD, 1, "1.234", "Only 2 Decimal Places", nullptr},
        {WIN_WD, 1, "1,234", "Only 2 Decimal Places", nullptr},
        {WIN_WD, 1, "1.234,50", BadAmount, nullptr},
        {WIN_WD, 1, "1,234.50", BadAmount, nullptr},
        {WIN_WD, 1, "1,2,3", BadAmount, nullptr},
    };
    for (const Case_T &C : Amounts)
        Run(C);
    unsetenv("LC_NUMERIC");

    Store_Deposit("010593", "12.00", "");
    ASSERT_EQ(AD.WDData.LastItem, 0);
    EXPECT_STREQ(AD.WDData.WODataItem[0]->Amount, "12.00");
    Display_Status_Window(AD, Fmts, AW);
    std::string Status = Screen_Text(0, 0) + Screen_Text(1, 0);
    EXPECT_TRUE(
        std::regex_search(Status, std::regex("Balance +-?[0-9]+\\.[0-9][0-9],  Cleared +-?[0-9]+\\.[0-9][0-9],")))
        << Status;
    char Text[16];
    Cents_To_Text(-1250, Text, sizeof Text);
    EXPECT_STREQ(Text, "-12.50");
    EXPECT_EQ(Text_To_Cents("12.50"), 1250);
}

TEST_F(Validators, AnAcceptedOrRewrittenFieldIsMarkedChanged)
{
    ActiveWindow_T B = Bind(WIN_WD);
    WACTIV(*B.WEMDWindowHandle);
    ActWinPtr = &B;
    AllFilesPtr = &AF;
    char Work[8 + ENT_WBUF_ROOM] = "12      ";
    entfld_t Fld{};
    Fld.tag = 1;
    Fld.wbuf = Work;
    Fld.width = 8;
    const char *Mesg = nullptr;
    EXPECT_EQ(Validate_Amount(&Fld, &Mesg), 0);
    EXPECT_EQ(Fld.changed, 1);
    EXPECT_STREQ(Work, "12.00");
    // The routines report without showing anything themselves.
    std::snprintf(Work, sizeof Work, "12.345  ");
    Fld.changed = 0;
    EXPECT_EQ(Validate_Amount(&Fld, &Mesg), 1);
    EXPECT_STREQ(Mesg, "Only 2 Decimal Places");
    EXPECT_EQ(B.WEMDWCords->WSize, 0);
    WACTIV(*B.WindowHandle);
}

TEST_F(Validators, AnErrorRowGoesAwayWhenTheFieldIsLeftAndTheHintsStayOnTheBorder)
{
    ActiveWindow_T B = Bind(WIN_WD);
    WACTIV(*B.WEMDWindowHandle);
    ActWinPtr = &B;
    AllFilesPtr = &AF;
    Figure_Spacing(GblKeyDefs, 3, WEMDO_WIDTH, &GblKeyCols);
    ASSERT_EQ(GblKeyCols[0], 6);
    ASSERT_EQ(GblKeyCols[1], 22);
    const WCords_T &C = *B.WEMDWCords;
    Adjust_Window_Size(1);
    // Two rows more; the hints on the new bottom border at columns 6 and 22.
    const int Bottom = C.Bottom + 2;
    EXPECT_EQ(Screen_Text(Bottom, C.Left + 6, 12), " ESC=Cancel");
    EXPECT_EQ(Screen_Text(Bottom, C.Left + 22, 9), " F1=Help");
    EXPECT_EQ(ui_screen_attr(Bottom, C.Left + 7), CurSettingsRecord.KeyDefAttr);

    char Work[6 + ENT_WBUF_ROOM] = "130193";
    entfld_t Fld{};
    Fld.tag = 0;
    Fld.wbuf = Work;
    Fld.width = 6;
    _EntCtl.fld = &Fld;
    EXPECT_EQ(Validate_Fun(Work), 1);
    _EntCtl.fld = nullptr;
    const int Lines = C.Bottom - C.Top - 1;
    EXPECT_EQ(Screen_Text(Form_Row(B, Lines + 2), Form_Col(B, 2), 20), "Invalid Date");
    EXPECT_EQ(Screen_Text(C.Bottom + 3, C.Left + 6, 12), " ESC=Cancel");
    After_Fun();
    // Back to the prompt size: the row of the message is the border again.
    EXPECT_EQ(Screen_Text(C.Bottom + 2, C.Left + 6, 12), " ESC=Cancel");
    EXPECT_EQ(Screen_Text(C.Bottom + 3, C.Left + 2, 20).find("Invalid Date"), std::string::npos);
    Adjust_Window_Size(0);
    EXPECT_EQ(Screen_Text(C.Bottom, C.Left + 6, 12).find("ESC"), std::string::npos);
    WACTIV(*B.WindowHandle);
}

TEST_F(Validators, ThePromptOfTheFieldStandsBelowTheForm)
{
    struct P_T {
        int16_t Tag;
        const char *Text;
    } const Prompts[] = {
        {0, "Enter the Transaction Date"},
        {1, "Enter the Amount"},
        {2, "Has it Cleared the Bank"},
        {3, "Description of Transaction"},
        {20, "Enter Check Number"},
        {21, "Enter Date Check Was Written"},
        {22, "Enter Amount of Check or 'VOID'"},
        {23, "Expense Codes"},
        {24, "Who Was Check to"},
        {25, "Has Check Cleared Bank Yet"},
        {26, "Descripton of Transaction"},
        {40, "Date of the Expense or Income"},
        {41, "Amount of the Expense or Income"},
        {42, "Expense Paid or Income received"},
        {43, "Check Number Used to Pay Expense"},
        {44, "Descripton of Expense or Income"},
        {60, "A-Asset, L-Lib, E-Exp, C-Checking"},
        {61, "Name Account is In"},
        {62, "Short Description of Account"},
        {63, "Long Descripition of Account"},
        {64, "Expense Code for Account"},
        {80, "Low Date For Expenses"},
        {81, "High Date For Expenses"},
        {85, "Low Date For Expenses"},
        {86, "High Date For Expenses"},
        {87, "New Start Date"},
        {65, "Prompt Needed"},
        {99, "Prompt Needed"},
    };
    for (const P_T &P : Prompts)
        EXPECT_STREQ(Prompt_Text(P.Tag), P.Text) << P.Tag;
    // The expense-code fields have prompts of their own.
    EXPECT_STRNE(Prompt_Text(70), "Prompt Needed");
    EXPECT_STRNE(Prompt_Text(71), "Prompt Needed");
    EXPECT_STRNE(Prompt_Text(70), Prompt_Text(71));

    ActiveWindow_T B = Bind(WIN_WA);
    WACTIV(*B.WEMDWindowHandle);
    ActWinPtr = &B;
    Adjust_Window_Size(1);
    entfld_t Fld{};
    Fld.tag = 60;
    Display_Prompt(&Fld);
    const int Lines = B.WEMDWCords->Bottom - B.WEMDWCords->Top - 1;
    EXPECT_EQ(Screen_Text(Form_Row(B, Lines + 1), Form_Col(B, 0), 38), "  A-Asset, L-Lib, E-Exp, C-Checking");
    EXPECT_EQ(ui_screen_attr(Form_Row(B, Lines + 1), Form_Col(B, 2)), CurSettingsRecord.PromptAttr);
    EXPECT_EQ(Screen_Text(Form_Row(B, Lines), Form_Col(B, 0), 38), "");
    // A shorter prompt leaves nothing of the longer one.
    Fld.tag = 61;
    Display_Prompt(&Fld);
    EXPECT_EQ(Screen_Text(Form_Row(B, Lines + 1), Form_Col(B, 0), 38), "  Name Account is In");
    Adjust_Window_Size(0);
    WACTIV(*B.WindowHandle);
}

// The number of input positions of a picture, counted as the kit does.
int Positions(const char *Pic)
{
    int N = 0;
    for (const char *p = Pic; *p; ++p) {
        if (*p == '\'') {
            while (p[1] && p[1] != '\'')
                ++p;
            ++p;
        } else if (*p == '<') {
            while (*p && *p != '>')
                ++p;
            ++N;
        } else if (std::strchr("#*UY", *p)) {
            ++N;
        }
    }
    return N;
}

TEST(FormTable, EveryFieldFitsTheTextItIsBoundTo)
{
    const AllFmts_T &F = *Get_All_Formats();
    struct Bound_T {
        const Fmt_T &Fmt;
        size_t Size;
    } const Fields[] = {
        {F.WEMDO_Fmt.Date, DATE_FIELD_ROOM},
        {F.WEMDO_Fmt.Amount, sizeof(WODataItem_T::Amount)},
        {F.WEMDO_Fmt.Cleared, sizeof(WODataItem_T::Cleared)},
        {F.WEMDO_Fmt.Desc1, sizeof(WODataItem_T::Desc1)},
        {F.WEMDC_Fmt.CheckNo, sizeof(WCDataItem_T::CheckNo)},
        {F.WEMDC_Fmt.Date, DATE_FIELD_ROOM},
        {F.WEMDC_Fmt.Amount, sizeof(WCDataItem_T::Amount)},
        {F.WEMDC_Fmt.ExpCodes, sizeof(WCDataItem_T::ExpCodes)},
        {F.WEMDC_Fmt.Payee, sizeof(WCDataItem_T::Payee)},
        {F.WEMDC_Fmt.Cleared, sizeof(WCDataItem_T::Cleared)},
        {F.WEMDC_Fmt.Desc1, sizeof(WCDataItem_T::Desc1)},
        {F.WEMDE_Fmt.Date, DATE_FIELD_ROOM},
        {F.WEMDE_Fmt.Amount, sizeof(WEDataItem_T::Amount)},
        {F.WEMDE_Fmt.Paid, sizeof(WEDataItem_T::Paid)},
        {F.WEMDE_Fmt.CheckNo, sizeof(WEDataItem_T::CheckNo)},
        {F.WEMDE_Fmt.Desc1, sizeof(WEDataItem_T::Desc1)},
        {F.WEMDA_Fmt.AccountType, sizeof(WADataItem_T::AccountType)},
        {F.WEMDA_Fmt.Owner, sizeof(WADataItem_T::Owner)},
        {F.WEMDA_Fmt.ShortDesc, sizeof(WADataItem_T::ShortDesc)},
        {F.WEMDA_Fmt.LongDesc, sizeof(WADataItem_T::LongDesc)},
        {F.WEMDA_Fmt.ExpCode, sizeof(WADataItem_T::ExpCode)},
        {F.WEMDA_Fmt.Total1, sizeof(WADataItem_T::Total1)},
        {F.WEMDA_Fmt.Total2, sizeof(WADataItem_T::Total2)},
        {F.WEMDEC_Fmt.ExpCode, sizeof(WECDataItem_T::ExpCode)},
        {F.WEMDEC_Fmt.ExpCodeDesc, sizeof(WECDataItem_T::ExpCodeDesc)},
        {F.WEMDR_Fmt.LowDate, DATE_FIELD_ROOM},
        {F.WEMDR_Fmt.HighDate, DATE_FIELD_ROOM},
        {F.WEMDCR_Fmt.LowDate, DATE_FIELD_ROOM},
        {F.WEMDCR_Fmt.HighDate, DATE_FIELD_ROOM},
        {F.WEMDCR_Fmt.NewDate, DATE_FIELD_ROOM},
    };
    for (const Bound_T &B : Fields) {
        // The field's positions and the terminating 0 fit the text, so
        // nothing is ever written beyond it.
        EXPECT_LE(static_cast<size_t>(Positions(B.Fmt.Format)) + 1, B.Size) << "tag " << B.Fmt.TagId;
        if (B.Fmt.FeatureMask != 0) {
            EXPECT_EQ(B.Fmt.F_validate, &Validate_Fun) << B.Fmt.TagId;
            EXPECT_EQ(B.Fmt.F_before, &Prompt_Fun) << B.Fmt.TagId;
            EXPECT_EQ(B.Fmt.F_after, &After_Fun) << B.Fmt.TagId;
        }
    }
    // The dates show as MM/DD/YYYY, the year's eight places taking six
    // digits too; every date field of the forms has them.
    EXPECT_STREQ(F.WEMDO_Fmt.Date.Format, "<01>#'/'<0123>#'/'####");
    for (const Fmt_T *D : {&F.WEMDO_Fmt.Date, &F.WEMDC_Fmt.Date, &F.WEMDE_Fmt.Date, &F.WEMDR_Fmt.LowDate,
                           &F.WEMDR_Fmt.HighDate, &F.WEMDCR_Fmt.LowDate, &F.WEMDCR_Fmt.HighDate, &F.WEMDCR_Fmt.NewDate})
        EXPECT_EQ(Positions(D->Format), 8) << D->TagId;
    EXPECT_EQ(F.WEMDO_Fmt.Fields, 4);
    EXPECT_EQ(F.WEMDC_Fmt.Fields, 7);
    EXPECT_EQ(F.WEMDE_Fmt.Fields, 5);
    EXPECT_EQ(F.WEMDA_Fmt.Fields, 5);
    EXPECT_EQ(F.WEMDEC_Fmt.Fields, 2);
    EXPECT_EQ(F.WEMDR_Fmt.Fields, 2);
    EXPECT_EQ(F.WEMDCR_Fmt.Fields, 3);
}

}  // namespace

namespace {

// A rejected field grows its form by three rows; on every screen size each
// record form must have those rows above the bottom of the screen, or the
// resize would fail.
TEST(FormTable, EveryRecordFormHasRoomForItsPromptAndErrorRows)
{
    const SettingsFileRec_T Saved = CurSettingsRecord;
    for (int Rows : {25, 43, 50}) {
        Settings_Seed(ColorDefaultSettings);
        GblLayout.ScrHgt = static_cast<uint8_t>(Rows);
        AllWindows_T AW{};
        Set_WSizes(WIN_ALL, 0);
        Set_WCords(AW, WIN_ALL, 0);
        const WCords_T *Forms[] = {&AW.WEMDALc, &AW.WEMDOEc, &AW.WEMDDc, &AW.WEMDOWc,
                                   &AW.WEMDCc,  &AW.WEMDEc,  &AW.WEMDAc, &AW.WEMDECc};
        for (int i = 0; i < 8; ++i)
            EXPECT_LE(Forms[i]->Bottom + 3, Rows - 1) << "form " << 31 + i << " on " << Rows << " lines";
    }
    Settings_Seed(Saved);
    Set_WSizes(WIN_ALL, 0);
}

}  // namespace
