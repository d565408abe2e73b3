// The editing commands through the key reader on the headless backend: Ins,
// Enter, F4 in reconcile mode and Del with its confirmation, and Esc in the
// forms.  After each the window, its highlight and record form, the status
// window and, after a restart, what the data files hold are checked.
#include "tests/app/appfix.h"
#include "working/view.h"
#include "store/reconcile.h"
#include "tests/settingsfix.h"

namespace {

using appfix::Range;
using appfix::Seeder;
using appfix::Session;
using appfix::TempDir;

std::vector<unsigned> Keys(std::initializer_list<unsigned> Head, const char *Typed = "")
{
    std::vector<unsigned> K(Head);
    std::vector<unsigned> T = ui_text_keys(Typed);
    K.insert(K.end(), T.begin(), T.end());
    return K;
}

std::vector<unsigned> operator+(std::vector<unsigned> A, const std::vector<unsigned> &B)
{
    A.insert(A.end(), B.begin(), B.end());
    return A;
}

const char *const DepositForm = " Deposits - John's Checking ";
const char *const ChecksForm = " Checks - John's Checking ";

// The keys of the delete confirmation: " Keep " is the first choice.
const std::vector<unsigned> ChooseDelete = {KC_DOWN, KC_ENTER};

// The text of the deposits register and the checking balance and cleared
// balance after a restart of the program.
std::string Deposits_After_Restart()
{
    Session Again(25, WIN_WD);
    return Again.Amounts(WIN_WD) + " | " + Again.Status_Value("Checking Balance") + " " + Again.Status_Value("Cleared");
}

// Every file of the data set, to show that nothing was written.
std::string Data_Set_Bytes()
{
    std::string All;
    for (const char *Name : {"DATA.DIR/MASTER.DAT", "DATA.DIR/QZRCKF.DAT", "DATA.DIR/QZROTF.DAT", "DATA.DIR/QZREXF.DAT",
                             "DATA.DIR/QZRDESC.DAT", "DATA.DIR/QZRCKI1.NDX", "DATA.DIR/QZROTI1.NDX",
                             "DATA.DIR/QZREXI1.NDX", "DATA.DIR/QZREXI2.NDX"}) {
        std::FILE *F = std::fopen(Name, "rb");
        if (F == nullptr)
            return "missing " + std::string(Name);
        char Buf[4096];
        size_t N;
        while ((N = std::fread(Buf, 1, sizeof Buf, F)) > 0)
            All.append(Buf, N);
        std::fclose(F);
    }
    return All;
}

// ---- Ins ------------------------------------------------------------------------------

TEST(Insert, IntoAnEmptyRegisterShowsTheEntryOnTheTopLine)
{
    {
        // While the entry is typed the record form is up.
        TempDir Dir;
        Session Sh(25, WIN_WD);
        EXPECT_EQ(Sh.Keys(Keys({KC_INS}, "010593")), 0u);
        EXPECT_TRUE(Session::Shows(DepositForm)) << ui_screen_text();
    }
    TempDir Dir;
    {
        Session Sh(25, WIN_WD);
        EXPECT_EQ(Sh.Keys(Keys({KC_INS}, "010593\r100.00\r\r\r")), 0u);
        EXPECT_EQ(Sh.Amounts(WIN_WD), "100.00");
        EXPECT_EQ(Sh.Highlighted(WIN_WD), 0);
        EXPECT_EQ(Sh.AD.WDData.LastItem, 0);
        // The form stays, showing the entry.
        EXPECT_TRUE(Session::Shows(DepositForm)) << ui_screen_text();
        EXPECT_TRUE(Session::Shows("01/05/93")) << ui_screen_text();
        EXPECT_EQ(WHANDLE(), Sh.AW.WD);
        EXPECT_EQ(Sh.Status_Value("Checking Balance"), "100.00");
        EXPECT_EQ(Sh.Status_Value("Cleared"), "0.00");
    }
    EXPECT_EQ(Deposits_After_Restart(), "100.00 | 100.00 0.00");
}

TEST(Insert, CancelledInAnEmptyRegisterLeavesItEmptyAndHidesTheForm)
{
    TempDir Dir;
    {
        Session Sh(25, WIN_WD);
        const std::string Before = Data_Set_Bytes();
        EXPECT_EQ(Sh.Keys(Keys({KC_INS}, "0105\x1b")), 0u);
        EXPECT_EQ(Sh.AD.WDData.LastItem, -1);
        EXPECT_EQ(Sh.Amounts(WIN_WD), "");
        EXPECT_FALSE(Session::Shows(DepositForm)) << ui_screen_text();
        EXPECT_EQ(WHANDLE(), Sh.AW.WD);
        EXPECT_EQ(Data_Set_Bytes(), Before);
        // The reader goes on in the window.
        EXPECT_EQ(Sh.Keys({KC_TAB}), unsigned(KC_TAB));
    }
    EXPECT_EQ(Deposits_After_Restart(), " | 0.00 0.00");
}

TEST(Insert, IntoAFullWindowShowsTheEntryOnTheBottomLineAfterThoseBeforeIt)
{
    TempDir Dir;
    {
        Seeder S;
        S.Numbered(WIN_WD, 30);
    }
    {
        Session Sh(25, WIN_WD);
        // 02/10/93 lies between entry 19 (02/09) and entry 20 (02/11).
        EXPECT_EQ(Sh.Keys(Keys({KC_HOME, KC_INS}, "021093\r77.00\r\r\r")), 0u);
        EXPECT_EQ(Sh.Amounts(WIN_WD), Range(9, 19) + " 77.00");
        EXPECT_EQ(Sh.Highlighted(WIN_WD), 11);
        EXPECT_TRUE(Session::Shows("02/10/93")) << ui_screen_text();
        // 1 + 2 + ... + 30 = 465, and 77.
        EXPECT_EQ(Sh.Status_Value("Checking Balance"), "542.00");
    }
    Session Again(25, WIN_WD);
    Again.Keys({KC_END, KC_PGUP, KC_PGUP});
    EXPECT_EQ(Again.Amounts(WIN_WD), Range(9, 19) + " 77.00");
    EXPECT_EQ(Again.Status_Value("Checking Balance"), "542.00");
}

TEST(Insert, NearTheFirstEntriesTheNewEntryIsHighlightedWhereItLands)
{
    TempDir Dir;
    {
        Seeder S;
        S.Numbered(WIN_WD, 30);
    }
    Session Sh(25, WIN_WD);
    // 01/02/93: only entry 1 comes before it.
    Sh.Keys(Keys({KC_INS}, "010293\r77.00\r\r\r"));
    EXPECT_EQ(Sh.Amounts(WIN_WD), "1.00 77.00 " + Range(2, 11));
    EXPECT_EQ(Sh.Highlighted(WIN_WD), 1);
}

TEST(Insert, IntoARegisterWithFewEntriesHighlightsTheNewOne)
{
    TempDir Dir;
    {
        Seeder S;
        S.Numbered(WIN_WD, 5);
    }
    Session Sh(25, WIN_WD);
    Sh.Keys(Keys({KC_INS}, "010493\r77.00\r\r\r"));
    EXPECT_EQ(Sh.Amounts(WIN_WD), "1.00 2.00 77.00 3.00 4.00 5.00");
    EXPECT_EQ(Sh.Highlighted(WIN_WD), 2);
}

TEST(Insert, ACheckIntoAnExpandedWindow)
{
    {
        // The record form comes up over the expanded window for the entry.
        TempDir Dir;
        Session Sh(25, WIN_WC);
        Sh.Keys(Keys({KC_F3, KC_INS}, "150"));
        EXPECT_TRUE(Session::Shows(ChecksForm)) << ui_screen_text();
    }
    TempDir Dir;
    {
        Seeder S;
        S.Numbered(WIN_WC, 3);
    }
    {
        Session Sh(25, WIN_WC);
        Sh.Keys({KC_F3});
        ASSERT_EQ(Sh.AW.WCc.WSize, WSIZE_EXPANDED);
        Sh.Keys(Keys({KC_INS}, "150\r061593\r42.10\rg\rGrocer\r\rweekly\r"));
        EXPECT_EQ(Sh.CheckNos(2), "101 102 103 150");
        EXPECT_EQ(Sh.Highlighted(WIN_WC, 2), 3);
        // And is hidden again: the expanded window covers it.
        EXPECT_FALSE(Session::Shows(ChecksForm)) << ui_screen_text();
        EXPECT_TRUE(Session::Shows("Grocer")) << ui_screen_text();
        EXPECT_TRUE(Session::Shows("weekly")) << ui_screen_text();
        EXPECT_EQ(Sh.Status_Value("Checking Balance"), "-48.10");
    }
    Session Again(25, WIN_WC);
    EXPECT_EQ(Again.CheckNos(), "101 102 103 150");
    const WCDataItem_T &C = *Again.AD.WCData.WCDataItem[3];
    EXPECT_STREQ(C.Date, "061593");
    EXPECT_STREQ(C.Amount, "42.10");
    EXPECT_STREQ(C.ExpCodes, "G");
    EXPECT_STREQ(C.Payee, "Grocer");
    EXPECT_STREQ(C.Cleared, "N");
    EXPECT_STREQ(C.Desc1, "weekly");
    EXPECT_EQ(Again.Status_Value("Checking Balance"), "-48.10");
}

TEST(Insert, EscInAFullWindowLeavesEverythingAsItWas)
{
    TempDir Dir;
    {
        Seeder S;
        S.Numbered(WIN_WD, 30);
    }
    Session Sh(25, WIN_WD);
    Sh.Keys({KC_HOME, KC_DOWN});
    const std::string Screen = ui_screen_text();
    const std::string Files = Data_Set_Bytes();
    Sh.Keys(Keys({KC_INS}, "021093\r77.00\x1b"));
    EXPECT_EQ(Sh.Amounts(WIN_WD), Range(1, 12));
    EXPECT_EQ(Sh.Highlighted(WIN_WD), 1);
    EXPECT_EQ(Data_Set_Bytes(), Files);
    // The last slot, which the form used, holds entry 12 again.
    EXPECT_STREQ(Sh.AD.WDData.WODataItem[11]->Amount, "12.00");
    // Before the next key the form shows the highlighted entry again.
    Sh.Keys({});
    EXPECT_EQ(ui_screen_text(), Screen);
}

// ---- Enter --------------------------------------------------------------------------

TEST(Modify, ADateChangeMovesTheEntryAndTheHighlightStaysOnItsLine)
{
    TempDir Dir;
    {
        Seeder S;
        S.Numbered(WIN_WD, 30);
    }
    {
        Session Sh(25, WIN_WD);
        // Entry 6 (01/11) on slot 5 goes to 01/24, between entries 12 and 13.
        Sh.Keys({KC_HOME, KC_DOWN, KC_DOWN, KC_DOWN, KC_DOWN, KC_DOWN});
        ASSERT_EQ(Sh.Highlighted(WIN_WD), 5);
        Sh.Keys(Keys({KC_ENTER}, "012493\r\r\r\r"));
        EXPECT_EQ(Sh.Amounts(WIN_WD), Range(8, 12) + " 6.00 " + Range(13, 18));
        EXPECT_EQ(Sh.Highlighted(WIN_WD), 5);
        EXPECT_TRUE(Session::Shows("01/24/93")) << ui_screen_text();
    }
    Session Again(25, WIN_WD);
    Again.Keys({KC_HOME});
    EXPECT_EQ(Again.Amounts(WIN_WD), "1.00 2.00 3.00 4.00 5.00 " + Range(7, 12) + " 6.00");
}

TEST(Modify, AnEntryMovedTowardsTheEndIsFollowedByTheHighlight)
{
    TempDir Dir;
    {
        Seeder S;
        S.Numbered(WIN_WD, 30);
    }
    Session Sh(25, WIN_WD);
    // Entry 19 on the top line moves after entry 29 (03/01): the window
    // cannot keep it on the top line and still be full.
    Sh.Keys(Keys({KC_ENTER}, "030293\r\r\r\r"));
    EXPECT_EQ(Sh.Amounts(WIN_WD), Range(20, 29) + " 19.00 30.00");
    EXPECT_EQ(Sh.Highlighted(WIN_WD), 10);
}

TEST(Modify, AnAmountChangeRedrawsTheLineInPlace)
{
    TempDir Dir;
    {
        Seeder S;
        S.Numbered(WIN_WD, 30);
    }
    {
        Session Sh(25, WIN_WD);
        Sh.Keys({KC_DOWN, KC_DOWN});
        // The date is kept (Enter), the amount typed over.
        Sh.Keys(Keys({KC_ENTER}, "\r123.45  \r\r\r"));
        EXPECT_EQ(Sh.Amounts(WIN_WD), Range(19, 20) + " 123.45 " + Range(22, 30));
        EXPECT_EQ(Sh.Highlighted(WIN_WD), 2);
        EXPECT_EQ(Sh.Status_Value("Checking Balance"), "567.45");
    }
    EXPECT_EQ(Deposits_After_Restart(), Range(19, 20) + " 123.45 " + Range(22, 30) + " | 567.45 0.00");
}

TEST(Modify, EscLeavesEverythingAsItWas)
{
    TempDir Dir;
    {
        Seeder S;
        S.Numbered(WIN_WD, 30);
    }
    {
        Session Sh(25, WIN_WD);
        Sh.Keys({KC_DOWN});
        const std::string Screen = ui_screen_text();
        const std::string Files = Data_Set_Bytes();
        Sh.Keys(Keys({KC_ENTER}, "030293\r999.99\x1b"));
        EXPECT_EQ(Sh.Amounts(WIN_WD), Range(19, 30));
        EXPECT_EQ(Sh.Highlighted(WIN_WD), 1);
        EXPECT_STREQ(Sh.AD.WDData.WODataItem[1]->Date, "021193");
        EXPECT_STREQ(Sh.AD.WDData.WODataItem[1]->Amount, "20.00");
        EXPECT_EQ(Data_Set_Bytes(), Files);
        Sh.Keys({});
        EXPECT_EQ(ui_screen_text(), Screen);
    }
    EXPECT_EQ(Deposits_After_Restart(), Range(19, 30) + " | 465.00 0.00");
}

TEST(Modify, InReconcileModeAnEntryMarkedClearedLeavesTheList)
{
    TempDir Dir;
    {
        Seeder S;
        S.Numbered(WIN_WD, 4);
    }
    Session Sh(25, WIN_WD);
    GblRun.Reconcile.Mode = 1;
    Refill_Line_Items(Sh.AD, Sh.AF, *Sh.Fmts, Sh.AW, Sh.Act);
    // Entry 2: date and amount kept, cleared typed over with Y.
    Sh.Keys(Keys({KC_HOME, KC_DOWN, KC_ENTER}, "\r\rY\r\r"));
    EXPECT_EQ(Sh.Amounts(WIN_WD), "1.00 3.00 4.00");
    EXPECT_EQ(Sh.Highlighted(WIN_WD), 1);
    EXPECT_EQ(Sh.Status_Value("Cleared"), "2.00");
}

// The expenses window is refilled after every change: an expense given a
// later date and marked paid moves to its place, keeps the highlight, and
// the paid and unpaid totals follow; a new expense starts unpaid.
TEST(Modify, AnExpenseMovedByItsDateAndMarkedPaid)
{
    TempDir Dir;
    {
        Seeder S;
        S.Numbered(WIN_WE, 5);
    }
    {
        Session Sh(25, WIN_WE);
        Sh.Keys({KC_HOME});
        ASSERT_EQ(Sh.Amounts(WIN_WE), Range(1, 5));
        ASSERT_EQ(Sh.Status_Value("Unpaid"), "15.00");
        // Entry 1 (01/01/93) goes to 01/10/93, after entry 5; amount kept,
        // paid typed over with Y, no check number, description kept.
        Sh.Keys(Keys({KC_ENTER}, "011093\r\ry\r\r\r"));
        EXPECT_EQ(Sh.Amounts(WIN_WE), Range(2, 5) + " 1.00");
        EXPECT_EQ(Sh.Highlighted(WIN_WE), 4);
        EXPECT_TRUE(Session::Shows(" 01/10/93     1.00 Y")) << ui_screen_text();
        EXPECT_EQ(Sh.Status_Value("Total Expenses"), "15.00");
        EXPECT_EQ(Sh.Status_Value("Paid"), "1.00");
        EXPECT_EQ(Sh.Status_Value("Unpaid"), "14.00");
        // Ins: a new expense between entries 2 and 3, unpaid unless Y is typed.
        Sh.Keys(Keys({KC_INS}, "010493\r7.50\r\r\r\r"));
        EXPECT_EQ(Sh.Amounts(WIN_WE), "2.00 7.50 " + Range(3, 5) + " 1.00");
        EXPECT_EQ(Sh.Highlighted(WIN_WE), 1);
        EXPECT_EQ(Sh.Status_Value("Total Expenses"), "22.50");
        EXPECT_EQ(Sh.Status_Value("Unpaid"), "21.50");
    }
    Session Again(25, WIN_WE);
    Again.Keys({KC_HOME});
    EXPECT_EQ(Again.Amounts(WIN_WE), "2.00 7.50 " + Range(3, 5) + " 1.00");
    EXPECT_STREQ(Again.AD.WEData.WEDataItem[5]->Date, "011093");
    EXPECT_STREQ(Again.AD.WEData.WEDataItem[5]->Paid, "Y");
    EXPECT_STREQ(Again.AD.WEData.WEDataItem[1]->Paid, "N");
    EXPECT_EQ(Again.Status_Value("Total Expenses"), "22.50");
    EXPECT_EQ(Again.Status_Value("Paid"), "1.00");
    EXPECT_EQ(Again.Status_Value("Unpaid"), "21.50");
}

TEST(Modify, InAnExpandedWindowTheFormComesUpAndGoesAgain)
{
    TempDir Dir;
    {
        Seeder S;
        S.Numbered(WIN_WD, 4);
    }
    Session Sh(25, WIN_WD);
    Sh.Keys(Keys({KC_F3, KC_END, KC_ENTER}, "\r9.99    \r\r\r"));
    EXPECT_EQ(Sh.AW.WDc.WSize, WSIZE_EXPANDED);
    EXPECT_EQ(Sh.Amounts(WIN_WD), "1.00 2.00 3.00 9.99");
    EXPECT_EQ(Sh.Highlighted(WIN_WD), 3);
    EXPECT_FALSE(Session::Shows(DepositForm)) << ui_screen_text();
    EXPECT_EQ(Sh.Status_Value("Checking Balance"), "15.99");
}

TEST(Modify, EnterInAnEmptyWindowDoesNothing)
{
    TempDir Dir;
    Session Sh(25, WIN_WD);
    const std::string Files = Data_Set_Bytes();
    EXPECT_EQ(Sh.Keys({KC_ENTER, KC_F4, KC_DEL, KC_TAB}), unsigned(KC_TAB));
    EXPECT_EQ(Data_Set_Bytes(), Files);
    EXPECT_FALSE(Session::Shows(DepositForm)) << ui_screen_text();
}

// ---- F4 in reconcile mode ------------------------------------------------------------------

TEST(MarkCleared, TheLastUnclearedEntryEmptiesTheWindowAndHidesTheForm)
{
    TempDir Dir;
    {
        Seeder S;
        S.Other(WIN_WD, "010193", "10.00", "Y");
        S.Other(WIN_WD, "010293", "20.00", "N");
    }
    {
        Session Sh(25, WIN_WD);
        GblRun.Reconcile.Mode = 1;
        Refill_Line_Items(Sh.AD, Sh.AF, *Sh.Fmts, Sh.AW, Sh.Act);
        Sh.Keys({});
        ASSERT_EQ(Sh.Amounts(WIN_WD), "20.00");
        ASSERT_TRUE(Session::Shows(DepositForm)) << ui_screen_text();
        EXPECT_EQ(Sh.Status_Value("Checking Balance"), "30.00");
        EXPECT_EQ(Sh.Status_Value("Cleared"), "10.00");
        Sh.Keys({KC_F4});
        EXPECT_EQ(Sh.Status_Value("Checking Balance"), "30.00");
        EXPECT_EQ(Sh.Status_Value("Cleared"), "30.00");
        EXPECT_EQ(Sh.AD.WDData.LastItem, -1);
        EXPECT_EQ(Sh.Amounts(WIN_WD), "");
        EXPECT_FALSE(Session::Shows(DepositForm)) << ui_screen_text();
        EXPECT_EQ(WHANDLE(), Sh.AW.WD);
    }
    Session Again(25, WIN_WD);
    EXPECT_EQ(Again.Amounts(WIN_WD), "10.00 20.00");
    EXPECT_EQ(Again.Status_Value("Cleared"), "30.00");
    EXPECT_STREQ(Again.AD.WDData.WODataItem[1]->Cleared, "Y");
}

TEST(MarkCleared, TheNextEntryMovesUnderTheHighlight)
{
    TempDir Dir;
    {
        Seeder S;
        S.Numbered(WIN_WC, 5);
    }
    Session Sh(25, WIN_WC);
    GblRun.Reconcile.Mode = 1;
    Refill_Line_Items(Sh.AD, Sh.AF, *Sh.Fmts, Sh.AW, Sh.Act);
    Sh.Keys({KC_HOME, KC_DOWN, KC_F4, KC_F4});
    EXPECT_EQ(Sh.CheckNos(), "101 104 105");
    EXPECT_EQ(Sh.Highlighted(WIN_WC), 1);
    // Outside reconcile mode F4 does nothing.
    GblRun.Reconcile.Mode = 0;
    Refill_Line_Items(Sh.AD, Sh.AF, *Sh.Fmts, Sh.AW, Sh.Act);
    const std::string Files = Data_Set_Bytes();
    Sh.Keys({KC_HOME, KC_F4});
    EXPECT_EQ(Data_Set_Bytes(), Files);
    EXPECT_STREQ(Sh.AD.WCData.WCDataItem[0]->Cleared, "N");
    EXPECT_STREQ(Sh.AD.WCData.WCDataItem[1]->Cleared, "Y");
    EXPECT_STREQ(Sh.AD.WCData.WCDataItem[2]->Cleared, "Y");
}

// ---- Del -------------------------------------------------------------------------------

TEST(Delete, TheOnlyEntryEmptiesAndClearsTheWindow)
{
    TempDir Dir;
    {
        Seeder S;
        S.Other(WIN_WD, "010193", "10.00", "N", "only one");
    }
    {
        Session Sh(25, WIN_WD);
        Sh.Keys({});
        ASSERT_TRUE(Session::Shows(DepositForm)) << ui_screen_text();
        Sh.Keys(std::vector<unsigned>{KC_DEL} + ChooseDelete);
        EXPECT_EQ(Sh.AD.WDData.LastItem, -1);
        EXPECT_EQ(Sh.Amounts(WIN_WD), "");
        EXPECT_FALSE(Session::Shows(DepositForm)) << ui_screen_text();
        EXPECT_FALSE(Session::Shows("only one")) << ui_screen_text();
        EXPECT_EQ(WHANDLE(), Sh.AW.WD);
        EXPECT_EQ(Sh.Status_Value("Checking Balance"), "0.00");
        // The next key is read in the empty window; Ins brings the form back.
        Sh.Keys(Keys({KC_INS}, "010293\r5.00\r\r\r"));
        EXPECT_EQ(Sh.Amounts(WIN_WD), "5.00");
        EXPECT_TRUE(Session::Shows(DepositForm)) << ui_screen_text();
    }
    EXPECT_EQ(Deposits_After_Restart(), "5.00 | 5.00 0.00");
}

TEST(Delete, TheTopEntryOfAScrolledWindowStartsItWithTheFollowingEntry)
{
    TempDir Dir;
    {
        Seeder S;
        S.Numbered(WIN_WD, 30);
    }
    {
        Session Sh(25, WIN_WD);
        Sh.Keys({KC_HOME, KC_PGDN, KC_PGDN, KC_PGUP});
        ASSERT_EQ(Sh.Amounts(WIN_WD), Range(12, 23));
        Sh.Keys(std::vector<unsigned>{KC_DEL} + ChooseDelete);
        EXPECT_EQ(Sh.Amounts(WIN_WD), Range(13, 24));
        EXPECT_EQ(Sh.Highlighted(WIN_WD), 0);
        EXPECT_EQ(Sh.Status_Value("Checking Balance"), "453.00");
    }
    Session Again(25, WIN_WD);
    Again.Keys({KC_HOME, KC_PGDN, KC_PGDN});
    EXPECT_EQ(Again.Amounts(WIN_WD), Range(13, 24));
    EXPECT_EQ(Again.Status_Value("Checking Balance"), "453.00");
}

TEST(Delete, AnEntryInsideTheWindowKeepsTheHighlightLine)
{
    TempDir Dir;
    {
        Seeder S;
        S.Numbered(WIN_WD, 30);
    }
    Session Sh(25, WIN_WD);
    Sh.Keys({KC_HOME, KC_DOWN, KC_DOWN, KC_DOWN});
    Sh.Keys(std::vector<unsigned>{KC_DEL} + ChooseDelete);
    EXPECT_EQ(Sh.Amounts(WIN_WD), "1.00 2.00 3.00 " + Range(5, 13));
    EXPECT_EQ(Sh.Highlighted(WIN_WD), 3);
    // The last entry of a short register: the highlight drops to the new last.
    Sh.Keys({KC_END});
    Sh.Keys(std::vector<unsigned>{KC_DEL} + ChooseDelete);
    EXPECT_EQ(Sh.Amounts(WIN_WD), Range(18, 29));
    EXPECT_EQ(Sh.Highlighted(WIN_WD), 11);
}

TEST(Delete, KeepOrEscInTheConfirmationChangesNothing)
{
    for (const std::vector<unsigned> &Answer : {std::vector<unsigned>{KC_ESC}, std::vector<unsigned>{KC_ENTER}}) {
        TempDir Dir;
        {
            Seeder S;
            S.Numbered(WIN_WD, 3);
        }
        Session Sh(25, WIN_WD);
        Sh.Keys({KC_DOWN});
        const std::string Screen = ui_screen_text();
        const std::string Files = Data_Set_Bytes();
        Sh.Keys(std::vector<unsigned>{KC_DEL} + Answer);
        EXPECT_EQ(Data_Set_Bytes(), Files);
        EXPECT_EQ(Sh.Amounts(WIN_WD), Range(1, 3));
        Sh.Keys({});
        EXPECT_EQ(ui_screen_text(), Screen);
    }
}

// An account that still has entries is not deleted: a new account of its
// kind would get its number and show its entries with totals of zero.  The
// account rows of the seed table: 0 John's Savings (A0), 1 Jane's Savings
// (A1), 2 John's Checking (C0), 3 Jane's Checking (C1), 4 Main Expenses
// (E0), 5 Entertainment (E1); the registers show A0, C0 and E0.
struct AccountEntriesCase {
    const char *Name;
    int Row;
    void (*Seed)(Seeder &);
    bool Refused;
};

class DeleteAccount : public testing::TestWithParam<AccountEntriesCase> {};

TEST_P(DeleteAccount, WithEntriesItIsRefusedElseConfirmed)
{
    const AccountEntriesCase &C = GetParam();
    TempDir Dir;
    {
        Seeder S;
        C.Seed(S);
    }
    Session Sh(25, WIN_WA);
    // Expenses only of 1994 are in the range, and none of the seeded ones.
    Settings_Owned().MinExpDate = {1, 1, 94};
    Settings_Owned().MaxExpDate = {31, 12, 94};
    std::vector<unsigned> K = {KC_HOME};
    for (int I = 0; I < C.Row; ++I)
        K.push_back(KC_DOWN);
    K.push_back(KC_DEL);
    Sh.Keys(K);
    EXPECT_EQ(Session::Shows(" Account Has Entries "), C.Refused) << ui_screen_text();
    EXPECT_EQ(Session::Shows(" Delete "), !C.Refused) << ui_screen_text();
    // The run ended waiting in the message or the confirmation: again, with
    // its answer.
    Sh.Keys(K + (C.Refused ? std::vector<unsigned>{KC_SPACE} : ChooseDelete));
    EXPECT_EQ(Sh.AF.NumAccounts, C.Refused ? 6 : 5);
    // The registers still show their own entries only.
    EXPECT_EQ(Sh.AD.WCData.Account, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Accounts, DeleteAccount,
    testing::Values(
        AccountEntriesCase{"CheckingWithACheck", 3, [](Seeder &S) { S.Check("555", "010593", "10.00", "Y", 1); }, true},
        AccountEntriesCase{"CheckingWithADeposit", 3, [](Seeder &S) { S.Other(WIN_WD, "010593", "10.00", "N", "", 1); },
                           true},
        AccountEntriesCase{"SavingsWithAnEntry", 1, [](Seeder &S) { S.Other(WIN_WAL, "010593", "10.00", "N", "", 1); },
                           true},
        AccountEntriesCase{"ExpensesOutsideTheRange", 5, [](Seeder &S) { S.Expense("010593", "7.00", "Y", 1); }, true},
        AccountEntriesCase{"CheckingWhoseEntriesAreAnothers", 3,
                           [](Seeder &S) { S.Check("555", "010593", "10.00", "N", 0); }, false},
        AccountEntriesCase{"EmptyExpenses", 5, [](Seeder &) {}, false}),
    [](const testing::TestParamInfo<AccountEntriesCase> &I) { return std::string(I.param.Name); });

// The search sees cleared entries in reconcile mode too, and leaves the
// range and the mode as they were.
TEST(AccountHasEntries, IgnoresReconcileModeAndTheDateRange)
{
    TempDir Dir;
    {
        Seeder S;
        S.Check("555", "010593", "10.00", "Y", 1);
        S.Expense("010593", "7.00", "Y", 1);
    }
    Session Sh(25, WIN_WC);
    GblRun.Reconcile.Mode = 1;
    Settings_Owned().MinExpDate = {1, 1, 94};
    Settings_Owned().MaxExpDate = {31, 12, 94};
    EXPECT_EQ(Account_Has_Entries(Sh.AD, Sh.AF, 1, 'C'), 1);
    EXPECT_EQ(Account_Has_Entries(Sh.AD, Sh.AF, 1, 'E'), 1);
    EXPECT_EQ(Account_Has_Entries(Sh.AD, Sh.AF, 0, 'E'), 0);
    EXPECT_EQ(Account_Has_Entries(Sh.AD, Sh.AF, 1, 'A'), 0);
    EXPECT_EQ(GblRun.Reconcile.Mode, 1);
    EXPECT_EQ(CurSettingsRecord.MinExpDate.Year, 94);
    EXPECT_EQ(Sh.AD.WCData.Account, 0);
    EXPECT_EQ(Sh.AD.WEData.Account, 0);
}

}  // namespace
