// Another account shown in the registers of its kind, as chosen in the
// accounts window.
#include "tests/app/appfix.h"
#include "working/view.h"
#include "tests/settingsfix.h"

namespace {

using appfix::Range;
using appfix::Seeder;
using appfix::Session;
using appfix::TempDir;

// Two checking accounts, two expense accounts and two asset accounts, each
// with entries of its own.
void Seed_Accounts()
{
    Seeder S;
    S.Numbered(WIN_WD, 3, 0);
    S.Check("101", "010193", "1.00", "N", 0);
    S.Check("102", "010293", "2.00", "N", 0);
    S.Other(WIN_WD, "020193", "5.00", "N", "", 1);
    S.Other(WIN_WD, "020293", "6.00", "Y", "", 1);
    S.Check("501", "020393", "7.00", "Y", 1);
    S.Other(WIN_WOW, "020493", "1.50", "N", "", 1);
    S.Other(WIN_WOE, "020593", "2.50", "N", "", 1);
    S.Expense("010593", "10.00", "N", 0);
    S.Expense("010593", "20.00", "N", 1);
    S.Expense("010594", "30.00", "Y", 1);
    S.Other(WIN_WAL, "010193", "1000.00", "N", "", 0);
    {
        // An asset entry of account 1 'A'.
        S.AD.WALData.Account = 1;
        S.AD.WALData.AccountType = 'A';
        S.Make_Current(1, 'A');
        WODataItem_T *It = S.AD.WALData.WODataItem[0];
        std::memset(It, 0, sizeof *It);
        std::snprintf(It->Date, sizeof It->Date, "030193");
        std::snprintf(It->Amount, sizeof It->Amount, "250.00");
        std::snprintf(It->Cleared, sizeof It->Cleared, "N");
        Write_Record(S.AD, S.AF, WIN_WAL, 0, "I");
    }
}

// Highlights the account in the accounts window's buffer, as the user does
// before choosing it.
void Choose(Session &Sh, uint8_t Acct, char Type)
{
    for (int16_t I = 0; I <= Sh.AD.WAData.LastItem; ++I) {
        const WADataItem_T &A = *Sh.AD.WAData.WADataItem[I];
        if (A.Account == Acct && A.AccountType[0] == Type) {
            Sh.AD.WAData.CurItem = I;
            Change_Account(Sh.AD, Sh.AF, *Sh.Fmts, Sh.AW, Sh.Act);
            return;
        }
    }
    ADD_FAILURE() << "no account " << int(Acct) << Type;
}

TEST(ChangeAccount, ACheckingAccountChangesTheFourCheckingRegistersTogether)
{
    TempDir Dir;
    Seed_Accounts();
    {
        Session Sh(25, WIN_WC);
        ASSERT_EQ(Sh.CheckNos(), "101 102");
        ASSERT_EQ(Sh.Status_Value("Checking Balance"), "3.00");
        Choose(Sh, 1, 'C');
        EXPECT_EQ(CurSettingsRecord.DefChkAcct, 1);
        EXPECT_EQ(CurSettingsRecord.DefChkAcctType, 'C');
        EXPECT_EQ(Sh.CheckNos(), "501");
        EXPECT_EQ(Sh.Amounts(WIN_WD), "5.00 6.00");
        EXPECT_EQ(Sh.Amounts(WIN_WOW), "1.50");
        EXPECT_EQ(Sh.Amounts(WIN_WOE), "2.50");
        // The expenses and assets registers are left alone.
        EXPECT_EQ(Sh.Amounts(WIN_WE), "10.00");
        EXPECT_EQ(Sh.Amounts(WIN_WAL), "1000.00");
        // 5 + 6 - 7 - 1.50 + 2.50; cleared 6 - 7.
        EXPECT_EQ(Sh.Status_Value("Checking Balance"), "5.00");
        EXPECT_EQ(Sh.Status_Value("Cleared"), "-1.00");
        EXPECT_EQ(Sh.Status_Value("Ass/Lib"), "1000.00");
        EXPECT_EQ(Sh.Status_Value("Total Expenses"), "10.00");
        EXPECT_EQ(WHANDLE(), Sh.AW.WC);
        EXPECT_EQ(Sh.Highlighted(WIN_WC), 0);
        // The record form was closed and opens again naming the account
        // shown now.
        Sh.Keys({});
        EXPECT_TRUE(Session::Shows(" Checks - Jane's Checking ")) << ui_screen_text();
        EXPECT_FALSE(Session::Shows("John's Checking")) << ui_screen_text();
    }
    // The choice is in the master file.
    Session Again(25, WIN_WD);
    EXPECT_EQ(Again.Amounts(WIN_WD), "5.00 6.00");
    EXPECT_EQ(Again.CheckNos(), "501");
    EXPECT_EQ(Again.Status_Value("Checking Balance"), "5.00");
}

TEST(ChangeAccount, AnExpenseAccountIsRecomputedForTheDateRangeBeforeItIsShown)
{
    TempDir Dir;
    Seed_Accounts();
    Session Sh(25, WIN_WE);
    // Only 1993 is in the range; the stored totals of account 1 count both
    // of its expenses.
    Settings_Owned().MinExpDate = FileDate_T{1, 1, 93};
    Settings_Owned().MaxExpDate = FileDate_T{31, 12, 93};
    Choose(Sh, 1, 'E');
    EXPECT_EQ(CurSettingsRecord.DefExpAcct, 1);
    EXPECT_EQ(CurSettingsRecord.DefExpAcctType, 'E');
    EXPECT_EQ(Sh.Amounts(WIN_WE), "20.00");
    EXPECT_EQ(Sh.Status_Value("Total Expenses"), "20.00");
    EXPECT_EQ(Sh.Status_Value("Unpaid"), "20.00");
    EXPECT_EQ(Sh.Status_Value("Paid"), "0.00");
    // The checking registers are left alone.
    EXPECT_EQ(Sh.CheckNos(), "101 102");
    EXPECT_EQ(Sh.Amounts(WIN_WD), Range(1, 3));
    EXPECT_EQ(Sh.Highlighted(WIN_WE), 0);
}

TEST(ChangeAccount, AnAssetAccountChangesOnlyItsRegister)
{
    TempDir Dir;
    Seed_Accounts();
    Session Sh(25, WIN_WAL);
    Choose(Sh, 1, 'A');
    EXPECT_EQ(CurSettingsRecord.DefAssLibAcct, 1);
    EXPECT_EQ(CurSettingsRecord.DefAssLibAcctType, 'A');
    EXPECT_EQ(Sh.Amounts(WIN_WAL), "250.00");
    EXPECT_EQ(Sh.Status_Value("Ass/Lib"), "250.00");
    EXPECT_EQ(Sh.Status_Value("Checking Balance"), "3.00");
    EXPECT_EQ(Sh.Amounts(WIN_WE), "10.00");
    EXPECT_EQ(Sh.CheckNos(), "101 102");
}

}  // namespace
