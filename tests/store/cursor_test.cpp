// The file cursor within a window's group and the filling of the line-item
// buffers around it.
#include "types/dates.h"
#include "engine/cbfile/cbfile.h"
#include "tests/store/storefix.h"
#include "working/view.h"
#include "store/reconcile.h"
#include "tests/settingsfix.h"

namespace {

// Tests of the file cursor on a fresh data set, with account 0 chosen for deposits. A test adds
// records whose amounts serve as their names, moves the cursor with Move_File, lets
// Fill_Line_Items or Initialize_Line_Items load the window, and compares the result as text
// through Shown or Current.
class Cursor : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        Create_And_Open();
        // Five items a window is what the expected texts count on: twenty records overflow it and
        // have to be scrolled, three leave it partly empty.
        Set_Items(WIN_WD, 5);
        Set_Items(WIN_WC, 5);
        Set_Items(WIN_WE, 5);
        Set_Account(WIN_WD, 0, 'C');
    }

    // Deposits of account Acct numbered 1..N: dated N January-ish, amount k.00.
    std::vector<cbrpos_t> Deposits(int N, uint8_t Acct = 0)
    {
        // Date order equals amount order: N of 20 gives 010193 to 012093 with amounts 1.00 to
        // 20.00, and P[k - 1] is the position of the record with amount k.00.
        std::vector<cbrpos_t> P;
        for (int k = 1; k <= N; k++) {
            char Date[16], Amount[16];
            std::snprintf(Date, sizeof Date, "01%02d93", k % 100);
            std::snprintf(Amount, sizeof Amount, "%d.00", k % 100);
            P.push_back(Add_Other(WIN_WD, Acct, Date, Amount));
        }
        // Makes Acct the window's account, so that the moves that follow run in the group just
        // filled.
        Set_Account(WIN_WD, Acct, 'C');
        return P;
    }

    // Amounts of the filled items of a window, "|" then current item.
    std::string Shown(int16_t WindowNo)
    {
        // Last is an index, not a count: -1 means an empty window, for which the loop adds nothing
        // and the text is just "| cur 0" when the current item is 0.
        int16_t Cur, Last;
        Get_Cur_Last(AD, static_cast<uint8_t>(WindowNo), &Cur, &Last);
        std::string S;
        for (int i = 0; i <= Last; i++) {
            const char *A = WindowNo == WIN_WC   ? AD.WCData.WCDataItem[i]->Amount
                            : WindowNo == WIN_WE ? AD.WEData.WEDataItem[i]->Amount
                                                 : OItem(WindowNo, i)->Amount;
            S += std::string(A) + " ";
        }
        return S + "| cur " + std::to_string(Cur);
    }

    // Amount of the data file's current record, "" when none.
    std::string Current(int16_t WindowNo)
    {
        if (On_Fnull(AF, WindowNo))
            return "";
        // Item 0 serves as scratch space here, so the read overwrites what the window showed
        // there; a test that needs the window afterwards has to fill it again.
        Read_Record(AD, AF, WindowNo, 0);
        return WindowNo == WIN_WC   ? AD.WCData.WCDataItem[0]->Amount
               : WindowNo == WIN_WE ? AD.WEData.WEDataItem[0]->Amount
                                    : OItem(WindowNo, 0)->Amount;
    }

    // Goes to the first record and then K - 1 steps on, so the group must hold at least K records.
    // ASSERT can be used only in a function returning void, so a failed move is reported here
    // rather than handed back.
    void Cursor_On(int16_t WindowNo, int K)  // K-th record of the group, from 1
    {
        ASSERT_EQ(Move_File(AD, AF, WindowNo, DIR_FIRST), 1);
        for (int i = 1; i < K; i++)
            ASSERT_EQ(Move_File(AD, AF, WindowNo, DIR_NEXT), 1);
    }
};

TEST_F(Cursor, EmptyGroupFailsEveryMoveAndLeavesTheWindowEmpty)
{
    for (int16_t Dir : {DIR_FIRST, DIR_LAST, DIR_NEXT, DIR_PREV}) {
        EXPECT_EQ(Move_File(AD, AF, WIN_WD, Dir), 0) << Dir;
        // A failed move does not leave the cursor where it was: no record is current afterwards.
        EXPECT_EQ(On_Fnull(AF, WIN_WD), 1);
    }
    // Leftover values of a fuller window, which the fill has to bring down to current item 0 and
    // last item -1.
    Set_Cur_Last(AD, WIN_WD, 3, 4);
    Fill_Line_Items(AD, AF, WIN_WD, 0);
    EXPECT_EQ(Shown(WIN_WD), "| cur 0");
    EXPECT_EQ(AD.WDData.LastItem, -1);

    // Entries of other groups do not make the group non-empty.
    Add_Other(WIN_WOW, 0, "010593", "1.00");
    // This one shares the window but not the account, the one before it the account but not the
    // window; a group needs both to match.
    Add_Other(WIN_WD, 1, "010593", "2.00");
    Set_Account(WIN_WD, 0, 'C');
    for (int16_t Dir : {DIR_FIRST, DIR_LAST})
        EXPECT_EQ(Move_File(AD, AF, WIN_WD, Dir), 0) << Dir;
    Initialize_Line_Items(AD, AF, WIN_WD, 0, 'C');
    EXPECT_EQ(Shown(WIN_WD), "| cur 0");
}

TEST_F(Cursor, FillingTable)
{
    struct Case {
        const char *Name;
        int Records;
        int CursorOn;  // 0: DIR_LAST through Initialize_Line_Items
        // The item meant for the cursor's record; the fill departs from it when there are too few
        // records above or below.
        int16_t Start;
        const char *Want;
    };
    // With the cursor on record 10 and start 2, records 8 and 9 go above it and 11 and 12 below.
    // On record 2 with start 3 just one record exists above, so everything moves up and item 0
    // holds record 1. On record 20 with start 0 nothing follows, so the free items are filled with
    // 16 to 19 from above.
    const Case Cases[] = {
        {"three in five from the last", 3, 0, 0, "1.00 2.00 3.00 | cur 0"},
        {"twenty, tenth, start 2", 20, 10, 2, "8.00 9.00 10.00 11.00 12.00 | cur 0"},
        {"twenty, second, start 3: shifted up", 20, 2, 3, "1.00 2.00 3.00 4.00 5.00 | cur 0"},
        {"twenty from the last", 20, 0, 0, "16.00 17.00 18.00 19.00 20.00 | cur 0"},
        {"twenty, last, start 0: filled from above", 20, 20, 0, "16.00 17.00 18.00 19.00 20.00 | cur 0"},
        {"five, third, start 4", 5, 3, 4, "1.00 2.00 3.00 4.00 5.00 | cur 0"},
        {"one", 1, 0, 0, "1.00 | cur 0"},
    };
    for (const Case &C : Cases) {
        // Each case needs a set holding its own records alone, and the files are closed before
        // their directory is removed.
        Close();
        std::filesystem::remove_all("DATA.DIR");
        Create_And_Open();
        Deposits(C.Records);
        if (C.CursorOn == 0) {
            Initialize_Line_Items(AD, AF, WIN_WD, 0, 'C');
        } else {
            // The fill keeps the current item when it can, so it is set to 0 here for the "cur 0"
            // each case expects.
            Set_Cur_Last(AD, WIN_WD, 0, -1);
            Cursor_On(WIN_WD, C.CursorOn);
            Fill_Line_Items(AD, AF, WIN_WD, C.Start);
        }
        EXPECT_EQ(Shown(WIN_WD), C.Want) << C.Name;
    }
}

TEST_F(Cursor, StartRecordAfterTheShiftSitsAboveTheStartItem)
{
    auto P = Deposits(20);
    Cursor_On(WIN_WD, 2);
    Fill_Line_Items(AD, AF, WIN_WD, 3);
    // Record 2 was asked for at item 3, but with only record 1 above it the shift leaves it at
    // item 1. The stored position shows that the item still refers to the same record.
    EXPECT_EQ(OItem(WIN_WD, 1)->CBCurPos, P[1]);
    // The current item is kept, lowered to the last item when beyond it.
    Close();
    std::filesystem::remove_all("DATA.DIR");
    Create_And_Open();
    Deposits(2);
    // Current item 4 cannot stand with two records: the last item is 1, so the current one is
    // lowered to 1.
    Set_Cur_Last(AD, WIN_WD, 4, 4);
    Move_File(AD, AF, WIN_WD, DIR_LAST);
    Fill_Line_Items(AD, AF, WIN_WD, 0);
    EXPECT_EQ(Shown(WIN_WD), "1.00 2.00 | cur 1");
}

TEST_F(Cursor, LastMoveReachesTheLastDayOfTheRange)
{
    Add_Other(WIN_WD, 0, "010193", "1.00");
    Add_Other(WIN_WD, 0, "123199", "2.00");
    Add_Other(WIN_WD, 1, "010189", "3.00");  // next group up
    Set_Account(WIN_WD, 0, 'C');
    // The entry of account 1 has the earliest date but sorts after all of account 0, so a search
    // running past the end of the group would give 3.00.
    ASSERT_EQ(Move_File(AD, AF, WIN_WD, DIR_LAST), 1);
    EXPECT_EQ(Current(WIN_WD), "2.00");
}

TEST_F(Cursor, DatesBeforeThe1990sBelongToTheirGroup)
{
    Add_Other(WIN_WD, 0, "010193", "1.00");
    Add_Other(WIN_WD, 0, "061505", "2.00");   // 15 June 2005, after 1993
    Add_Other(WIN_WD, 0, "000000", "3.00");   // month and day 0
    Add_Other(WIN_WOE, 0, "123199", "4.00");  // the group below
    Set_Account(WIN_WD, 0, 'C');
    ASSERT_EQ(Move_File(AD, AF, WIN_WD, DIR_FIRST), 1);
    // The zero date sorts before 1993, although year 00 with a real month and day counts as 2000
    // and comes after 1999.
    EXPECT_EQ(Current(WIN_WD), "3.00");
    Initialize_Line_Items(AD, AF, WIN_WD, 0, 'C');
    EXPECT_EQ(Shown(WIN_WD), "3.00 1.00 2.00 | cur 0");
}

// The highest check number of account 1 and the lowest of account 2 meet at the border between the
// groups. Stepping over it from either side must fail and leave no record current, not slip into
// the other account.
TEST_F(Cursor, ChecksOfTwoAccountsNeverInterleave)
{
    Add_Check(1, "5", "010593", "1.00");
    Add_Check(1, "900000", "010593", "2.00");
    Add_Check(2, "1", "010593", "3.00");
    Set_Account(WIN_WC, 1, 'C');
    ASSERT_EQ(Move_File(AD, AF, WIN_WC, DIR_LAST), 1);
    EXPECT_EQ(Current(WIN_WC), "2.00");
    EXPECT_EQ(Move_File(AD, AF, WIN_WC, DIR_NEXT), 0);
    EXPECT_EQ(On_Fnull(AF, WIN_WC), 1);
    Set_Account(WIN_WC, 2, 'C');
    ASSERT_EQ(Move_File(AD, AF, WIN_WC, DIR_FIRST), 1);
    EXPECT_EQ(Current(WIN_WC), "3.00");
    EXPECT_EQ(Move_File(AD, AF, WIN_WC, DIR_PREV), 0);
    EXPECT_EQ(On_Fnull(AF, WIN_WC), 1);
}

TEST_F(Cursor, ReconcileModeSkipsClearedEntries)
{
    Add_Check(0, "1", "010593", "1.00", "Y");
    Add_Check(0, "2", "010593", "2.00", "Y");
    Set_Account(WIN_WC, 0, 'C');
    // With the mode on, moves and fills pass over entries marked "Y", so a group of cleared checks
    // alone behaves like an empty one.
    GblRun.Reconcile.Mode = 1;
    EXPECT_EQ(Move_File(AD, AF, WIN_WC, DIR_FIRST), 0);
    Initialize_Line_Items(AD, AF, WIN_WC, 0, 'C');
    EXPECT_EQ(Shown(WIN_WC), "| cur 0");
    GblRun.Reconcile.Mode = 0;

    Add_Check(0, "3", "010593", "3.00");
    Add_Check(0, "4", "010593", "4.00", "Y");
    Add_Check(0, "5", "010593", "5.00");
    GblRun.Reconcile.Mode = 1;
    Initialize_Line_Items(AD, AF, WIN_WC, 0, 'C');
    EXPECT_EQ(Shown(WIN_WC), "3.00 5.00 | cur 0");

    // Marking check 3 cleared: the cursor moves on to the next uncleared.
    WCDataItem_T *It = AD.WCData.WCDataItem[0];
    std::strcpy(It->Cleared, "Y");
    Write_Record(AD, AF, WIN_WC, 0, "R");
    // The record just written is now hidden by the mode, so the cursor cannot rest on it. It looks
    // forward first and finds check 5, since check 4 is cleared.
    Move_Fhere(AD, AF, WIN_WC, 0);
    EXPECT_EQ(Current(WIN_WC), "5.00");
    // Marking check 5 as well: nothing after it, nothing before it shown.
    Initialize_Line_Items(AD, AF, WIN_WC, 0, 'C');
    ASSERT_EQ(Shown(WIN_WC), "5.00 | cur 0");
    std::strcpy(AD.WCData.WCDataItem[0]->Cleared, "Y");
    Write_Record(AD, AF, WIN_WC, 0, "R");
    Move_Fhere(AD, AF, WIN_WC, 0);
    // Check 5 was the last and checks 1 to 4 are all cleared, so neither direction offers a
    // record.
    EXPECT_EQ(On_Fnull(AF, WIN_WC), 1);

    // With an uncleared one before it only, the cursor goes back to it.
    GblRun.Reconcile.Mode = 0;
    Add_Check(0, "6", "010593", "6.00");
    Add_Check(0, "7", "010593", "7.00");
    GblRun.Reconcile.Mode = 1;
    Initialize_Line_Items(AD, AF, WIN_WC, 0, 'C');
    ASSERT_EQ(Shown(WIN_WC), "6.00 7.00 | cur 0");
    // Item 1 is check 7, the last of the group; with nothing after it the search turns back to
    // check 6.
    std::strcpy(AD.WCData.WCDataItem[1]->Cleared, "Y");
    Write_Record(AD, AF, WIN_WC, 1, "R");
    Move_Fhere(AD, AF, WIN_WC, 1);
    EXPECT_EQ(Current(WIN_WC), "6.00");
}

TEST_F(Cursor, ExpensesOutsideTheDateRangeAreNeverShown)
{
    // These dates are day, month, year, while the texts given to Add_Expense put the month first:
    // {1, 2, 93} is "020193", 1 February.
    Settings_Owned().MinExpDate = {1, 2, 93};
    Settings_Owned().MaxExpDate = {28, 2, 93};
    Add_Expense(0, "013193", "1.00");  // one day before the range
    Add_Expense(0, "020193", "2.00");
    Add_Expense(0, "021593", "3.00", "Y");
    Add_Expense(0, "022893", "4.00");
    Add_Expense(0, "030193", "5.00");  // one day after
    Set_Account(WIN_WE, 0, 'E');
    ASSERT_EQ(Move_File(AD, AF, WIN_WE, DIR_FIRST), 1);
    EXPECT_EQ(Current(WIN_WE), "2.00");
    // The expense of 31 January is in the file just before this one, yet the range ends the group
    // for moves as well as for the display.
    EXPECT_EQ(Move_File(AD, AF, WIN_WE, DIR_PREV), 0);
    ASSERT_EQ(Move_File(AD, AF, WIN_WE, DIR_LAST), 1);
    EXPECT_EQ(Current(WIN_WE), "4.00");
    EXPECT_EQ(Move_File(AD, AF, WIN_WE, DIR_NEXT), 0);
    Initialize_Line_Items(AD, AF, WIN_WE, 0, 'E');
    EXPECT_EQ(Shown(WIN_WE), "2.00 3.00 4.00 | cur 0");
    GblRun.Reconcile.Mode = 1;  // paid ones are skipped in reconcile mode
    Initialize_Line_Items(AD, AF, WIN_WE, 0, 'E');
    EXPECT_EQ(Shown(WIN_WE), "2.00 4.00 | cur 0");

    // Both ends belong to the range: 1 and 28 February are in, 31 January and 1 March are out.
    ExpensesFileRecKey_T K{{1, 2, 93}, 9};
    EXPECT_EQ(Date_In_Range(&K, AF), 1);
    K.Date = {28, 2, 93};
    EXPECT_EQ(Date_In_Range(&K, AF), 1);
    K.Date = {31, 1, 93};
    EXPECT_EQ(Date_In_Range(&K, AF), 0);
    K.Date = {1, 3, 93};
    EXPECT_EQ(Date_In_Range(&K, AF), 0);
}

TEST_F(Cursor, DefaultRangeShowsExpensesOfEveryYear)
{
    // A new set's range: every year of its window, in the order of years.
    Settings_Owned().MinExpDate = Date_Window_Start();
    Settings_Owned().MaxExpDate = Date_Window_End();
    Add_Expense(0, "010100", "1.00");
    Add_Expense(0, "072526", "2.00");
    Add_Expense(0, "123199", "3.00");
    Initialize_Line_Items(AD, AF, WIN_WE, 0, 'E');
    // As bare two-digit years 00 and 26 would come before 99; in the order of full years 1999
    // comes first, then 2000 and 2026.
    EXPECT_EQ(Shown(WIN_WE), "3.00 1.00 2.00 | cur 0");
}

TEST_F(Cursor, CheckOnFile)
{
    Add_Check(3, "1001", "010593", "1.00");
    Add_Check(4, "1002", "010593", "1.00");
    uint8_t Acct = 3;
    ActiveWindow_T Act{};
    // Act points at Acct, so the later assignments to Acct change the account being searched
    // without touching Act.
    Act.Account = &Acct;
    Act.WindowNo = WIN_WC;
    EXPECT_EQ(Check_On_File(AF, Act, 1001), 1);
    EXPECT_EQ(Check_On_File(AF, Act, 1002), 0);
    EXPECT_EQ(Check_On_File(AF, Act, 1000), 0);
    Acct = 4;
    EXPECT_EQ(Check_On_File(AF, Act, 1001), 0);
    EXPECT_EQ(Check_On_File(AF, Act, 1002), 1);
    // An account without any checks gives a plain 0, like a number that is not on file.
    Acct = 200;
    EXPECT_EQ(Check_On_File(AF, Act, 1001), 0);
}

TEST_F(Cursor, TableMoves)
{
    // At the last entry DIR_NEXT fails and leaves no entry current.
    ASSERT_EQ(Move_File(AD, AF, WIN_WA, DIR_LAST), 1);
    // The table entries count from 0, so the last of the six accounts is 5.
    EXPECT_EQ(AF.CurAccount, 5);
    EXPECT_EQ(Move_File(AD, AF, WIN_WA, DIR_NEXT), 0);
    EXPECT_EQ(AF.CurAccount, TABLE_NULL);
    EXPECT_EQ(On_Fnull(AF, WIN_WA), 1);
    // From none, DIR_NEXT gives the first, DIR_PREV stays inside the table.
    EXPECT_EQ(Move_File(AD, AF, WIN_WA, DIR_PREV), 0);
    EXPECT_EQ(AF.CurAccount, TABLE_NULL);
    EXPECT_EQ(Move_File(AD, AF, WIN_WA, DIR_NEXT), 1);
    EXPECT_EQ(AF.CurAccount, 0);
    // Stepping back from entry 0 fails; it does not wrap round to the last entry.
    EXPECT_EQ(Move_File(AD, AF, WIN_WA, DIR_PREV), 0);

    // The filled accounts window shows the whole table in order.
    Initialize_Line_Items(AD, AF, WIN_WA, 0, 0);
    int16_t Cur, Last;
    Get_Cur_Last(AD, WIN_WA, &Cur, &Last);
    // The window shows no more than it has items for, so the last item is the smaller of its size
    // and the six accounts, less one.
    int16_t N = std::min<int16_t>(WA_ITEMS, 6);
    EXPECT_EQ(Last, N - 1);
    EXPECT_STREQ(AD.WAData.WADataItem[Last]->ShortDesc, "Entertainment");

    // An empty table fails at once.
    for (const char *P = "CGILSW"; *P; P++) {
        ExpCodeFileRec_T E{};
        E.ExpCode = *P;
        Update_Accounts_And_ExpCodes(AD.Totals, AF, nullptr, &E, "D");
    }
    EXPECT_EQ(Move_File(AD, AF, WIN_WEC, DIR_NEXT), 0);
    EXPECT_EQ(Move_File(AD, AF, WIN_WEC, DIR_FIRST), 0);
    Initialize_Line_Items(AD, AF, WIN_WEC, 0, 0);
    Get_Cur_Last(AD, WIN_WEC, &Cur, &Last);
    EXPECT_EQ(Last, -1);
}

TEST_F(Cursor, InitializeDataStructuresFillsEveryWindowFromTheSettings)
{
    Add_Other(WIN_WAL, 1, "010593", "1.00");  // asset 1: not current
    Add_Other(WIN_WAL, 0, "010593", "2.00");
    Add_Other(WIN_WOE, 0, "010593", "3.00");
    Add_Other(WIN_WD, 0, "010593", "4.00");
    Add_Other(WIN_WOW, 0, "010593", "5.00");
    Add_Check(0, "100", "010593", "6.00");
    // The same check number in another account: 66.00 in the window would mean the wrong account
    // was loaded.
    Add_Check(1, "100", "010593", "66.00");
    Add_Expense(0, "010593", "7.00");
    // Has to be set before the call below, which takes the checks window's account from the
    // settings.
    Settings_Owned().DefChkAcct = 0;
    Initialize_Data_Structures(AD, AF);
    EXPECT_EQ(Shown(WIN_WAL), "2.00 | cur 0");
    EXPECT_EQ(Shown(WIN_WOE), "3.00 | cur 0");
    EXPECT_EQ(Shown(WIN_WD), "4.00 | cur 0");
    EXPECT_EQ(Shown(WIN_WOW), "5.00 | cur 0");
    EXPECT_EQ(Shown(WIN_WC), "6.00 | cur 0");
    EXPECT_EQ(Shown(WIN_WE), "7.00 | cur 0");
    EXPECT_EQ(AD.WALData.AccountType, 'A');
    EXPECT_EQ(AD.WEData.AccountType, 'E');
    // The test adds no accounts or expense codes, so these two windows are filled from the tables
    // the new set came with.
    EXPECT_GE(AD.WAData.LastItem, 0);
    EXPECT_GE(AD.WECData.LastItem, 0);
}

}  // namespace
