// Account totals: entry-by-entry bookkeeping through record writes and
// deletes, recomputation from the data files (reconcile mode on and off, the
// expense date range), verification and repair of every account, and the
// recomputation at start-up after a run that did not close its files.
#include <cctype>
#include <climits>

#include "app/shell.h"
#include "tests/childrun.h"
#include "tests/store/storefix.h"
#include "working/view.h"
#include "screen/notice.h"
#include "store/reconcile.h"
#include "tests/settingsfix.h"
#include "store/settings.h"

namespace {

using childrun::Has;
using childrun::Outcome;
using childrun::Run_In_Child;
using childrun::Run_Program;

// The five totals in the order of Totals_T.
struct Five_T {
    // All five are in cents, so 100.00 is 10000. They have the 32-bit width of the totals they are
    // compared with, so a wrapped total compares as it is stored.
    int32_t Balance, Cleared, AssLib, TotExp, UPaid;
    // Lets one EXPECT_EQ check all five totals, so a change that also touched a total of another
    // kind fails too.
    bool operator==(const Five_T &) const = default;
};

// Found by the test library through the namespace of Five_T, so a failed comparison prints the
// five numbers instead of raw bytes.
std::ostream &operator<<(std::ostream &Os, const Five_T &F)
{
    return Os << "{" << F.Balance << ", " << F.Cleared << ", " << F.AssLib << ", " << F.TotExp << ", " << F.UPaid
              << "}";
}

// One account of the master file as it is on disk.
struct DiskAcct_T {
    // When false, both totals are 0 and mean nothing; check this before trusting a zero.
    bool Found;
    int32_t Total1, Total2;
};

// Reads the master file afresh on every call, so it sees what has reached the disk and not what
// the running program holds in memory. Number and type must both match, because the same number is
// used once per type: account 0 exists as 'C', 'E' and 'A'.
DiskAcct_T Disk_Account(uint8_t Acct, char Tp)
{
    std::string M = File_Bytes("DATA.DIR/MASTER.DAT");
    // The count byte must lie inside the file before it is read; a shorter file counts as not
    // holding the account.
    if (M.size() < static_cast<size_t>(TABLES_OFFSET) + 1)
        return {false, 0, 0};
    // The cast keeps a count above 127 from turning negative and then into a huge unsigned number.
    unsigned Count = static_cast<unsigned char>(M[TABLES_OFFSET]);
    for (unsigned i = 0; i < Count; i++) {
        // The records follow the count byte without gaps, so the third one (i = 2) starts at
        // TABLES_OFFSET + 1 + 2 * ACCOUNT_REC_LEN.
        size_t Off = TABLES_OFFSET + 1 + i * ACCOUNT_REC_LEN;
        // A table cut short ends the search, so the unpacking never reads past the bytes loaded.
        if (Off + ACCOUNT_REC_LEN > M.size())
            break;
        AccountFileRec_T R;
        Unpack_Account(reinterpret_cast<const unsigned char *>(M.data() + Off), &R);
        if (R.Account == Acct && R.AccountType == static_cast<uint8_t>(Tp))
            return {true, R.Total1, R.Total2};
    }
    return {false, 0, 0};
}

// Rewrites the totals of one account (and the proper-close byte) in the
// master file of a closed data set, byte by byte at their offsets.
void Patch_Master(uint8_t Acct, char Tp, int32_t Total1, int32_t Total2)
{
    std::string M = File_Bytes("DATA.DIR/MASTER.DAT");
    unsigned Count = static_cast<unsigned char>(M[TABLES_OFFSET]);
    bool Done = false;
    for (unsigned i = 0; i < Count; i++) {
        size_t Off = TABLES_OFFSET + 1 + i * ACCOUNT_REC_LEN;
        // The first two bytes of a record are the account number and its type letter, compared
        // here without unpacking so that the remaining bytes of the record stay untouched.
        if (static_cast<unsigned char>(M[Off]) == Acct && M[Off + 1] == Tp) {
            for (int b = 0; b < 4; b++) {
                // Lowest byte first: 4200 is 0x1068 and is stored as 68 10 00 00. Total1 takes
                // bytes 82 to 85 of the record and Total2 bytes 86 to 89. The unsigned cast makes
                // the shifts take the plain bit pattern of a negative total.
                M[Off + 82 + b] = static_cast<char>((static_cast<uint32_t>(Total1) >> (8 * b)) & 0xFF);
                M[Off + 86 + b] = static_cast<char>((static_cast<uint32_t>(Total2) >> (8 * b)) & 0xFF);
            }
            Done = true;
        }
    }
    // Stands before the write, so when no account matches the function returns here and the file
    // stays as it was. It leaves only this function; the calling test goes on with a failure
    // recorded.
    ASSERT_TRUE(Done);
    // The whole file is written back at its old length. The stream closes when the function
    // returns, so the next reader sees the complete file.
    std::ofstream Out("DATA.DIR/MASTER.DAT", std::ios::binary | std::ios::trunc);
    Out.write(M.data(), static_cast<std::streamsize>(M.size()));
}

// Byte 9 of the master file tells the next start how the last run ended: 1 after a proper close, 0
// while the set is open or after a run that was abandoned. Use it on a closed set only, since an
// open or a close writes this byte as well.
void Patch_Closed_Properly(uint8_t Value)
{
    std::string M = File_Bytes("DATA.DIR/MASTER.DAT");
    M[9] = static_cast<char>(Value);
    std::ofstream Out("DATA.DIR/MASTER.DAT", std::ios::binary | std::ios::trunc);
    Out.write(M.data(), static_cast<std::streamsize>(M.size()));
}

const unsigned Key_T = 0x1454, Key_E = 0x1245;  // main menu: Terminate, Exit Now

class Totals : public StoreTest {
protected:
    // Reads through the pointers, so the result follows whatever AD.Totals points at: the current
    // accounts, or a test's own array.
    Five_T Now()
    {
        const Totals_T &T = AD.Totals;
        return {*T.Balance, *T.Cleared, *T.AssLib, *T.TotExpenses, *T.UPaidExpenses};
    }

    // The current accounts' totals as the master file holds them.
    Five_T On_Disk()
    {
        const SettingsFileRec_T &S = CurSettingsRecord;
        DiskAcct_T C = Disk_Account(S.DefChkAcct, S.DefChkAcctType);
        DiskAcct_T A = Disk_Account(S.DefAssLibAcct, S.DefAssLibAcctType);
        DiskAcct_T E = Disk_Account(S.DefExpAcct, S.DefExpAcctType);
        // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
        // An account not found therefore shows up as zeros along with this failure.
        EXPECT_TRUE(C.Found && A.Found && E.Found);
        // The two stored totals mean different things by type: balance and cleared for checking,
        // all and unpaid for expenses. The second total of an asset account has no place among the
        // five, so tests that care about it call Disk_Account.
        return {C.Total1, C.Total2, A.Total1, E.Total1, E.Total2};
    }

    // Makes the account current for its kind and points the totals at it.
    void Make_Current(uint8_t Acct, char Tp)
    {
        // A type other than 'C' or 'E' is taken as the asset and liability kind. Entries written
        // afterwards are booked to the current accounts, so a test that wants right totals for
        // account 1 makes it current first and goes back to account 0 afterwards.
        SettingsFileRec_T &S = Settings_Owned();
        if (Tp == 'C')
            S.DefChkAcct = Acct, S.DefChkAcctType = Tp;
        else if (Tp == 'E')
            S.DefExpAcct = Acct, S.DefExpAcctType = Tp;
        else
            S.DefAssLibAcct = Acct, S.DefAssLibAcctType = Tp;
        Reset_Totals_Pointers(AD.Totals, AF);
    }

    // Runs Verify_All_Totals with Keys more keys answering its message
    // windows; the number of keys it read.
    size_t Verify(size_t Keys)
    {
        ui_script_keys(std::vector<unsigned>(Keys, KC_SPACE));
        // Counted after the new keys are added, so keys left from an earlier call are included.
        // Verify(4) that reads three leaves one, and a following Verify(0) starts from one and can
        // return 1. Passing more keys than expected shows that no further message came.
        const size_t Had = ui_script_left();
        Verify_All_Totals(AD.Totals, AF);
        return Had - ui_script_left();
    }

    // The screen while verification waits on its first message window.
    std::string Verify_Screen_At_First_Message()
    {
        // The child gets no keys, so it stops at the first window that waits for one and its
        // screen is handed back. Being a separate process, it leaves the totals in this one as
        // they were, and a test can verify again afterwards.
        Outcome R = Run_In_Child([this] {
            Verify_All_Totals(AD.Totals, AF);
            return 0;
        });
        // -1 says the keys ran out, which means a message did wait; a verification that finished
        // would give 0.
        EXPECT_EQ(R.Status, -1);
        return R.Screen;
    }
};

// ---- Update_Totals on its own -------------------------------------------------------

struct OneEntry_T {
    const char *Name;
    int16_t WindowNo;
    // Amounts come as entered, without the sign of their kind: a withdrawal of 5.00 is 500 here
    // and the window decides that it lowers the balance.
    int32_t Amount;
    // INFO_CLEARED means paid for an expense. INFO_HASDESC appears in some cases to show that
    // other flags do not affect the totals.
    Info_T Info;
    // "I" books the entry in and "D" takes it out, with the opposite sign.
    const char *Flag;
    Five_T Want;  // starting from all zero
};

// A deposit or other entry raises the balance, a check or withdrawal lowers it, and the cleared
// balance follows only with INFO_CLEARED. A cleared withdrawal of 5.00 gives -500 in both, and
// +500 in both when taken out. Assets ignore the cleared flag, and an expense counts as unpaid
// unless it is set.
const OneEntry_T OneEntryCases[] = {
    {"deposit in", WIN_WD, 10000, 0, "I", {10000, 0, 0, 0, 0}},
    {"cleared deposit in", WIN_WD, 10000, INFO_CLEARED, "I", {10000, 10000, 0, 0, 0}},
    {"cleared deposit out", WIN_WD, 10000, INFO_CLEARED, "D", {-10000, -10000, 0, 0, 0}},
    {"other entry in", WIN_WOE, 1234, INFO_HASDESC, "I", {1234, 0, 0, 0, 0}},
    {"other withdrawal in", WIN_WOW, 500, INFO_CLEARED, "I", {-500, -500, 0, 0, 0}},
    {"cleared withdrawal out", WIN_WOW, 500, INFO_CLEARED | INFO_HASDESC, "D", {500, 500, 0, 0, 0}},
    {"check in", WIN_WC, 3000, 0, "I", {-3000, 0, 0, 0, 0}},
    {"cleared check out", WIN_WC, 3000, INFO_CLEARED, "D", {3000, 3000, 0, 0, 0}},
    {"void check in", WIN_WC, -1, INFO_CLEARED, "I", {0, 0, 0, 0, 0}},
    {"void check out", WIN_WC, -1, 0, "D", {0, 0, 0, 0, 0}},
    {"asset in", WIN_WAL, 77700, INFO_CLEARED, "I", {0, 0, 77700, 0, 0}},
    {"asset out", WIN_WAL, 77700, 0, "D", {0, 0, -77700, 0, 0}},
    {"unpaid expense in", WIN_WE, 2000, 0, "I", {0, 0, 0, 2000, 2000}},
    {"paid expense in", WIN_WE, 2000, INFO_CLEARED, "I", {0, 0, 0, 2000, 0}},
    {"unpaid expense out", WIN_WE, 2000, INFO_HASDESC, "D", {0, 0, 0, -2000, -2000}},
    {"income in", WIN_WE, -5000, 0, "I", {0, 0, 0, -5000, -5000}},
    // -1 is a void mark only in checks; elsewhere it is one cent.
    {"expense of -0.01 in", WIN_WE, -1, 0, "I", {0, 0, 0, -1, -1}},
    {"deposit of -0.01 in", WIN_WD, -1, INFO_CLEARED, "I", {-1, -1, 0, 0, 0}},
};

TEST_F(Totals, OneEntryChangesTheTotalsOfItsKind)
{
    int32_t V[5];
    // The pointers are set to a local array in the order of Totals_T, so Update_Totals is tested
    // with no data set open.
    AD.Totals = {&V[0], &V[1], &V[2], &V[3], &V[4]};
    for (const OneEntry_T &C : OneEntryCases) {
        // Update_Totals adds to what is there, so each case needs its own start from zero.
        for (int32_t &X : V)
            X = 0;
        Update_Totals(AD.Totals, C.WindowNo, C.Amount, C.Info, C.Flag);
        EXPECT_EQ(Now(), C.Want) << C.Name;
    }
}

TEST_F(Totals, AnEntryTakenOutUndoesItsInsertionEvenPastTheThirtyTwoBitRange)
{
    // Each total starts at an end of the range, so even an amount of 1 crosses it: a deposit of
    // 0.01 takes INT32_MAX round to INT32_MIN, and taking it out must come back. Arithmetic that
    // stopped at the limit would fail, because the two insertions would be lost and the two
    // removals would not.
    int32_t V[5] = {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX};
    AD.Totals = {&V[0], &V[1], &V[2], &V[3], &V[4]};
    const Five_T Start = Now();
    for (int16_t W : {WIN_WD, WIN_WC, WIN_WAL, WIN_WE}) {
        // INT32_MIN is the amount whose negation does not fit in 32 bits, which matters for
        // checks, where the sign is turned.
        for (int32_t Amount : {1, INT32_MAX, INT32_MIN, 99999999}) {
            // Two insertions, uncleared and cleared, are taken out in reverse order with the same
            // flags. The flag has to match for the cleared and unpaid totals to cancel as well.
            Update_Totals(AD.Totals, W, Amount, 0, "I");
            Update_Totals(AD.Totals, W, Amount, INFO_CLEARED, "I");
            Update_Totals(AD.Totals, W, Amount, INFO_CLEARED, "D");
            Update_Totals(AD.Totals, W, Amount, 0, "D");
            EXPECT_EQ(Now(), Start) << W << " " << Amount;
        }
    }
}

// ---- Entries written and deleted through the record store ------------------------------

// One step: insert a new entry, or replace or delete the entry that the
// window's last step wrote.
struct Step_T {
    char Op;  // 'I', 'R', 'D'
    int16_t WindowNo;
    const char *Amount;  // for 'I' and 'R'
    const char *Mark;    // "Y" cleared / paid, "N" not
};

struct EntryCase_T {
    const char *Name;
    // Run in order on a new, empty data set; Want holds the totals after the last step only.
    std::vector<Step_T> Steps;
    Five_T Want;
};

const EntryCase_T EntryCases[] = {
    {"uncleared deposit and cleared check",
     {{'I', WIN_WD, "100.00", "N"}, {'I', WIN_WC, "30.00", "Y"}},
     {7000, -3000, 0, 0, 0}},
    {"void check inserted", {{'I', WIN_WC, "VOID", "N"}}, {0, 0, 0, 0, 0}},
    {"cleared void check inserted", {{'I', WIN_WC, "VOID", "Y"}}, {0, 0, 0, 0, 0}},
    {"void check replaced by 10.00", {{'I', WIN_WC, "VOID", "N"}, {'R', WIN_WC, "10.00", "N"}}, {-1000, 0, 0, 0, 0}},
    {"check of 10.00 replaced by VOID", {{'I', WIN_WC, "10.00", "Y"}, {'R', WIN_WC, "VOID", "Y"}}, {0, 0, 0, 0, 0}},
    {"void check marked cleared", {{'I', WIN_WC, "VOID", "N"}, {'R', WIN_WC, "VOID", "Y"}}, {0, 0, 0, 0, 0}},
    {"void check deleted",
     {{'I', WIN_WD, "50.00", "Y"}, {'I', WIN_WC, "VOID", "Y"}, {'D', WIN_WC, nullptr, nullptr}},
     {5000, 5000, 0, 0, 0}},
    {"check deleted", {{'I', WIN_WC, "12.34", "N"}, {'D', WIN_WC, nullptr, nullptr}}, {0, 0, 0, 0, 0}},
    {"check marked cleared", {{'I', WIN_WC, "12.34", "N"}, {'R', WIN_WC, "12.34", "Y"}}, {-1234, -1234, 0, 0, 0}},
    {"cleared withdrawal of 5.00 deleted",
     {{'I', WIN_WD, "20.00", "Y"}, {'I', WIN_WOW, "5.00", "Y"}, {'D', WIN_WOW, nullptr, nullptr}},
     {2000, 2000, 0, 0, 0}},
    {"cleared withdrawal of 5.00 before its deletion",
     {{'I', WIN_WD, "20.00", "Y"}, {'I', WIN_WOW, "5.00", "Y"}},
     {1500, 1500, 0, 0, 0}},
    {"other account entry", {{'I', WIN_WOE, "12.34", "Y"}, {'I', WIN_WOE, "-2.00", "N"}}, {1034, 1234, 0, 0, 0}},
    {"deposit amount changed", {{'I', WIN_WD, "10.00", "Y"}, {'R', WIN_WD, "15.50", "Y"}}, {1550, 1550, 0, 0, 0}},
    {"asset entries", {{'I', WIN_WAL, "777.00", "N"}, {'I', WIN_WAL, "-77.00", "Y"}}, {0, 0, 70000, 0, 0}},
    {"asset entry deleted", {{'I', WIN_WAL, "777.00", "Y"}, {'D', WIN_WAL, nullptr, nullptr}}, {0, 0, 0, 0, 0}},
    {"expense of 20.00 marked paid", {{'I', WIN_WE, "20.00", "Y"}}, {0, 0, 0, 2000, 0}},
    {"paid expense of 20.00 unmarked",
     {{'I', WIN_WE, "20.00", "Y"}, {'R', WIN_WE, "20.00", "N"}},
     {0, 0, 0, 2000, 2000}},
    {"unpaid expense of 5.00 marked paid", {{'I', WIN_WE, "5.00", "N"}, {'R', WIN_WE, "5.00", "Y"}}, {0, 0, 0, 500, 0}},
    {"income and expense", {{'I', WIN_WE, "-50.00", "N"}, {'I', WIN_WE, "80.00", "N"}}, {0, 0, 0, 3000, 3000}},
    {"expense deleted", {{'I', WIN_WE, "80.00", "N"}, {'D', WIN_WE, nullptr, nullptr}}, {0, 0, 0, 0, 0}},
};

// Keeps a copy of the last entry written in each window, so that a later step can name its target
// by window alone. The copies go from Run to Run within one case.
class EntryTotals : public Totals, public testing::WithParamInterface<EntryCase_T> {
protected:
    int NextCheck = 1001;
    // Indexed by the window number itself, so a window numbered 5 or higher needs a larger array.
    WODataItem_T LastOther[5];
    WCDataItem_T LastCheck;
    WEDataItem_T LastExpense;

    // An insertion goes through the fixture's Add helpers; a replacement or deletion puts the
    // remembered item into slot 0 and calls the record store on that slot. 'R' and 'D' therefore
    // need an earlier 'I' in the same window.
    void Run(const Step_T &S)
    {
        if (S.Op == 'I') {
            if (S.WindowNo == WIN_WC) {
                Add_Check(0, std::to_string(NextCheck++).c_str(), "031593", S.Amount, S.Mark);
                // The new entry is picked up from the last slot. The whole item is copied after
                // the write, so a later step starts from exactly what the store left there and not
                // just from the typed fields.
                LastCheck = *AD.WCData.WCDataItem[WC_ITEMS - 1];
            } else if (S.WindowNo == WIN_WE) {
                Add_Expense(0, "031593", S.Amount, S.Mark);
                LastExpense = *AD.WEData.WEDataItem[WE_ITEMS - 1];
            } else {
                Add_Other(S.WindowNo, 0, "031593", S.Amount, S.Mark);
                LastOther[S.WindowNo] = *OItem(S.WindowNo, Items(S.WindowNo) - 1);
            }
            return;
        }
        // Replace or delete the window's last entry through item 0.
        if (S.WindowNo == WIN_WC) {
            WCDataItem_T *It = AD.WCData.WCDataItem[0];
            *It = LastCheck;
            // For 'D' the item stays as it was last written, since Amount and Mark are null in
            // those steps.
            if (S.Op == 'R') {
                std::snprintf(It->Amount, sizeof It->Amount, "%s", S.Amount);
                std::snprintf(It->Cleared, sizeof It->Cleared, "%s", S.Mark);
            }
        } else if (S.WindowNo == WIN_WE) {
            WEDataItem_T *It = AD.WEData.WEDataItem[0];
            *It = LastExpense;
            if (S.Op == 'R') {
                std::snprintf(It->Amount, sizeof It->Amount, "%s", S.Amount);
                // Expenses keep their mark in Paid, where checks and the other windows have
                // Cleared.
                std::snprintf(It->Paid, sizeof It->Paid, "%s", S.Mark);
            }
        } else {
            WODataItem_T *It = OItem(S.WindowNo, 0);
            *It = LastOther[S.WindowNo];
            if (S.Op == 'R') {
                std::snprintf(It->Amount, sizeof It->Amount, "%s", S.Amount);
                std::snprintf(It->Cleared, sizeof It->Cleared, "%s", S.Mark);
            }
        }
        if (S.Op == 'R') {
            // After the write the copy is taken again from slot 0, so a second replacement would
            // start from the replaced entry and not from the one first inserted.
            Write_Record(AD, AF, S.WindowNo, 0, "R");
            if (S.WindowNo == WIN_WC)
                LastCheck = *AD.WCData.WCDataItem[0];
            else if (S.WindowNo == WIN_WE)
                LastExpense = *AD.WEData.WEDataItem[0];
            else
                LastOther[S.WindowNo] = *OItem(S.WindowNo, 0);
        } else {
            // The copy is not cleared here, so a window needs a new 'I' before any further 'R' or
            // 'D'.
            Delete_Record(AD, AF, S.WindowNo, 0);
        }
    }
};

// Checks one sequence in four ways that must agree: the running totals after each step, the master
// file on disk, a recomputation from the entries, and the totals read after a close and a new
// open.
TEST_P(EntryTotals, FollowEveryWriteAndDeleteAndAgreeWithTheFiles)
{
    const EntryCase_T &C = GetParam();
    Create_And_Open();
    Compute_All_Totals(AD, AF);
    ASSERT_EQ(Now(), (Five_T{0, 0, 0, 0, 0}));

    for (const Step_T &S : C.Steps) {
        Run(S);
        // Whatever a step changed is in the master file when it returns.
        EXPECT_EQ(On_Disk(), Now()) << "after step " << S.Op << " in window " << S.WindowNo;
    }
    EXPECT_EQ(Now(), C.Want);

    // Recomputed from the files, with reconcile mode on and off, the totals
    // are the same; verification finds nothing to repair.
    for (uint8_t Mode : {1, 0}) {
        // Reconcile mode is tried both ways because it must not change what counts. The order 1, 0
        // also leaves it off for the rest of the test.
        GblRun.Reconcile.Mode = Mode;
        Compute_All_Totals(AD, AF);
        EXPECT_EQ(Now(), C.Want) << "reconcile mode " << int(Mode);
        auto Before = Data_Set_Snapshot();
        // A single key read is the completion message. A wrong total would bring a repair message
        // instead, and the snapshot comparison below would show the write.
        EXPECT_EQ(Verify(1), 1u) << "reconcile mode " << int(Mode);
        EXPECT_EQ(Now(), C.Want) << "reconcile mode " << int(Mode);
        EXPECT_TRUE(Data_Set_Snapshot() == Before) << "verification wrote to the data set";
    }
    EXPECT_EQ(GblRun.Reconcile.Mode, 0);

    // After a proper close and a new open the totals are still there.
    Close();
    // Starts at a value that is not success, so the check for 1 proves that the open set it.
    int16_t Ok = -1;
    Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
    Open = true;
    EXPECT_EQ(Ok, 1);
    EXPECT_EQ(Now(), C.Want);
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, EntryTotals, testing::ValuesIn(EntryCases),
                         [](const testing::TestParamInfo<EntryCase_T> &I) {
                             // The test library accepts only letters, digits and underscores in
                             // these names, so "check of 10.00 replaced by VOID" becomes
                             // "check_of_10_00_replaced_by_VOID". Names must stay distinct after
                             // this replacement.
                             std::string N;
                             for (const char *p = I.param.Name; *p; ++p)
                                 N += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return N;
                         });

// ---- Recomputation ---------------------------------------------------------------------

TEST_F(Totals, ComputeAllTotalsCountsOnlyTheCurrentAccountsAndLeavesTheCursorsNull)
{
    Create_And_Open();
    Add_Other(WIN_WD, 0, "010193", "100.00", "Y");
    Add_Other(WIN_WD, 1, "010193", "999.00", "Y");  // another checking account
    Add_Other(WIN_WOE, 0, "010293", "3.00", "N");
    Add_Other(WIN_WOW, 0, "010393", "1.00", "Y");
    Add_Check(0, "1001", "010493", "10.00", "N");
    Add_Check(0, "1002", "010593", "VOID", "Y");
    Add_Check(1, "1003", "010593", "7.00", "Y");  // another checking account
    Add_Other(WIN_WAL, 0, "010693", "250.00", "N");
    Add_Other(WIN_WAL, 1, "010693", "444.00", "N");  // another asset account
    Add_Expense(0, "010793", "40.00", "Y");
    Add_Expense(0, "010893", "2.50", "N");
    Add_Expense(1, "010893", "88.00", "N");  // another expense account
    Initialize_Data_Structures(AD, AF);      // the registers show the current accounts

    // Wrong totals in memory are replaced, not added to.
    *AD.Totals.Balance = 123;
    *AD.Totals.Cleared = -5;
    *AD.Totals.AssLib = 77;
    *AD.Totals.TotExpenses = 1;
    *AD.Totals.UPaidExpenses = 2;
    GblRun.Reconcile.Mode = 1;
    Compute_All_Totals(AD, AF);
    // Balance: 100.00 + 3.00 - 1.00 - 10.00 = 92.00, with the VOID check adding nothing. Cleared:
    // 100.00 - 1.00. Expenses: 40.00 + 2.50, of which 2.50 is unpaid. The entries of account 1
    // appear in none of them.
    const Five_T Want{10000 + 300 - 100 - 1000, 10000 - 100, 25000, 4250, 250};
    EXPECT_EQ(Now(), Want);
    EXPECT_EQ(GblRun.Reconcile.Mode, 1);
    EXPECT_EQ(On_Disk(), Want);  // committed at once
    for (int16_t W : {WIN_WAL, WIN_WOE, WIN_WD, WIN_WOW, WIN_WC, WIN_WE})
        EXPECT_EQ(On_Fnull(AF, W), 1) << W;
    // The working window is gone.
    EXPECT_FALSE(Has(ui_screen_text(), "Computing Totals"));
    EXPECT_FALSE(Has(ui_screen_text(), "Working"));
}

TEST_F(Totals, ComputeTotalsAddsToTheTotalsAsTheyStand)
{
    Create_And_Open();
    Add_Check(0, "1001", "010493", "10.00", "Y");
    Add_Check(0, "1002", "010493", "5.00", "N");
    *AD.Totals.Balance = 100;
    *AD.Totals.Cleared = 100;
    // Unlike Compute_All_Totals, this does one window and does not start from zero: 100 - 1000 -
    // 500 gives -1400, and the cleared 100 - 1000 gives -900. A caller that wants the plain sum
    // zeroes the totals first.
    Compute_Totals(AD, AF, WIN_WC);
    EXPECT_EQ(*AD.Totals.Balance, 100 - 1500);
    EXPECT_EQ(*AD.Totals.Cleared, 100 - 1000);
}

struct RangeCase_T {
    const char *Name;
    // Day, month, two-digit year. Both ends belong to the range: 28 Feb to 28 Feb still finds the
    // 8.00 of that day. February holds 2.00 + 4.00 + 8.00, of which the 2.00 is paid, hence 1400
    // and 1200. A low date after the high one selects nothing.
    FileDate_T Min, Max;
    int32_t TotExp, UPaid;
};

// Expenses of 1.00 on 31 Jan, 2.00 on 1 Feb (paid), 4.00 on 15 Feb,
// 8.00 on 28 Feb, 16.00 on 1 Mar (paid), 32.00 on 1 Jan 94.
const RangeCase_T RangeCases[] = {
    {"February", {1, 2, 93}, {28, 2, 93}, 1400, 1200},
    {"from the day after the first", {1, 2, 93}, {31, 12, 99}, 6200, 4400},
    {"up to the day before the last", {1, 1, 80}, {31, 12, 93}, 3100, 1300},
    {"one day", {28, 2, 93}, {28, 2, 93}, 800, 800},
    {"a day with no expense", {2, 2, 93}, {14, 2, 93}, 0, 0},
    {"low date after high date", {1, 3, 93}, {1, 2, 93}, 0, 0},
    {"everything", {1, 1, 80}, {31, 12, 99}, 6300, 4500},
};

TEST_F(Totals, ExpensesCountOnlyInsideTheDateRange)
{
    Create_And_Open();
    // Entry dates are typed month first, so "013193" is 31 January 1993, while the range dates are
    // written day first.
    Add_Expense(0, "013193", "1.00", "N");
    Add_Expense(0, "020193", "2.00", "Y");
    Add_Expense(0, "021593", "4.00", "N");
    Add_Expense(0, "022893", "8.00", "N");
    Add_Expense(0, "030193", "16.00", "Y");
    Add_Expense(0, "010194", "32.00", "N");
    Add_Expense(1, "021593", "64.00", "N");  // another expense account
    Initialize_Data_Structures(AD, AF);
    for (const RangeCase_T &C : RangeCases) {
        // The range is changed only in the settings in memory, and the next computation must
        // already use it.
        Settings_Owned().MinExpDate = C.Min;
        Settings_Owned().MaxExpDate = C.Max;
        for (uint8_t Mode : {0, 1}) {
            GblRun.Reconcile.Mode = Mode;
            *AD.Totals.TotExpenses = 0;
            *AD.Totals.UPaidExpenses = 0;
            // Works because both expense totals were zeroed just above; without that each pass
            // would add to the one before.
            Compute_Totals(AD, AF, WIN_WE);
            EXPECT_EQ(*AD.Totals.TotExpenses, C.TotExp) << C.Name << " reconcile " << int(Mode);
            EXPECT_EQ(*AD.Totals.UPaidExpenses, C.UPaid) << C.Name << " reconcile " << int(Mode);
        }
        GblRun.Reconcile.Mode = 0;
    }
}

// ---- Verification ----------------------------------------------------------------------

TEST_F(Totals, VerificationOfRightTotalsShowsOnlyCompletedAndWritesNothing)
{
    Create_And_Open();
    Add_Check(0, "1001", "010493", "10.00", "Y");
    Add_Expense(0, "010793", "40.00", "N");
    Add_Other(WIN_WAL, 0, "010693", "250.00", "N");
    // Account 1 is made current so that its deposit is booked to its own totals. Written while
    // account 0 is current, it would leave both accounts wrong and verification would report them.
    Make_Current(1, 'C');
    Add_Other(WIN_WD, 1, "010193", "999.00", "Y");
    Make_Current(0, 'C');
    Initialize_Data_Structures(AD, AF);

    std::string S = Verify_Screen_At_First_Message();
    EXPECT_TRUE(Has(S, " Verification Completed ")) << S;
    EXPECT_TRUE(Has(S, " All accounts verifyed and totals correct. ")) << S;
    EXPECT_TRUE(Has(S, " Press any key to continue... ")) << S;
    EXPECT_FALSE(Has(S, "Account Validation Error")) << S;

    // Verification goes through all accounts, so the active window and the accounts shown in the
    // registers are noted here and must be the same afterwards.
    const int Active = WHANDLE();
    const uint8_t WCAcct = AD.WCData.Account, WEAcct = AD.WEData.Account, WALAcct = AD.WALData.Account;
    auto Before = Data_Set_Snapshot();
    const Five_T Was = Now();
    EXPECT_EQ(Verify(1), 1u);
    EXPECT_TRUE(Data_Set_Snapshot() == Before);
    EXPECT_EQ(Now(), Was);
    EXPECT_EQ(WHANDLE(), Active);
    EXPECT_EQ(AD.WCData.Account, WCAcct);
    EXPECT_EQ(AD.WEData.Account, WEAcct);
    EXPECT_EQ(AD.WALData.Account, WALAcct);
    EXPECT_FALSE(Has(ui_screen_text(), "Verifying Totals"));
}

TEST_F(Totals, VerificationRepairsWrongTotalsAndWritesThem)
{
    Create_And_Open();
    Add_Check(0, "1001", "010493", "10.00", "Y");
    Add_Other(WIN_WD, 0, "010193", "100.00", "N");
    Add_Expense(0, "010793", "40.00", "N");
    Make_Current(1, 'E');
    Add_Expense(1, "010893", "3.00", "Y");
    Add_Expense(1, "010993", "5.00", "N");
    Make_Current(0, 'E');
    Make_Current(1, 'A');
    Add_Other(WIN_WAL, 1, "010693", "250.00", "N");
    Make_Current(0, 'A');
    Close();

    // Deliberately wrong totals: the current checking account and a
    // non-current expense and asset account.
    Patch_Master(0, 'C', 5, 6);
    // The entries of this account are right (3.00 paid and 5.00 unpaid), so the repair must bring
    // back 800 and 500 from the files.
    Patch_Master(1, 'E', 0, 0);
    // Total1 is right and only Total2 is wrong, which must still count as a mismatch and be set to
    // 0.
    Patch_Master(1, 'A', 25000, 9);
    int16_t Ok = -1;
    Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
    Open = true;
    Initialize_Data_Structures(AD, AF);

    // The first account of the table that does not verify, as the message
    // shows it.
    struct Wrong_T {
        uint8_t Acct;
        char Tp;
        // The texts as they stand on the screen, with four decimals: a stored total of 5 cents
        // reads 0.0500. The new checking totals are 100.00 - 10.00 = 90.00, and -10.00 cleared.
        const char *Name, *Old, *New;
    };
    const Wrong_T Wrong[] = {
        {0, 'C', "John Doe's Checking Account", " Old Total1: 0.0500, Old Total2: 0.0600 ",
         " New Total1: 90.0000, New Total2: -10.0000 "},
        {1, 'E', "Families Entertainment Exp Acct", " Old Total1: 0.0000, Old Total2: 0.0000 ",
         " New Total1: 8.0000, New Total2: 5.0000 "},
        {1, 'A', "Jane Doe's Savings Account", " Old Total1: 250.0000, Old Total2: 0.0900 ",
         " New Total1: 250.0000, New Total2: 0.0000 "},
    };
    const Wrong_T *First = nullptr;
    // Searches in the order of the account table, so the expected first message does not depend on
    // where the three accounts stand in it.
    for (int i = 0; i < AF.NumAccounts && First == nullptr; i++)
        for (const Wrong_T &W : Wrong)
            if (AF.AllAccounts[i]->Account == W.Acct && AF.AllAccounts[i]->AccountType == static_cast<uint8_t>(W.Tp))
                First = &W;
    ASSERT_NE(First, nullptr);
    std::string S = Verify_Screen_At_First_Message();
    EXPECT_TRUE(Has(S, " Account Validation Error ")) << S;
    for (const char *Line :
         {" Totals for the below account did not verify. ", First->Name, First->Old, First->New,
          " This is probiable due to a data file error. ", " Recommend starting over from last good backup. ",
          " Account totals will be fixed.  ", " Press any key to continue... "})
        EXPECT_TRUE(Has(S, Line)) << Line << "\n" << S;

    // Three accounts differ: three messages, no completion message.
    const int Active = WHANDLE();
    // Four keys are offered and three read, one for each wrong account. A completion message would
    // have taken the fourth, which stays in the script for the last check of this test.
    EXPECT_EQ(Verify(4), 3u);
    EXPECT_EQ(WHANDLE(), Active);
    EXPECT_EQ(Now(), (Five_T{9000, -1000, 0, 4000, 4000}));
    // Written before verification returns.
    EXPECT_EQ(On_Disk(), Now());
    // These two are not current, so Now and On_Disk do not cover them.
    DiskAcct_T E1 = Disk_Account(1, 'E'), A1 = Disk_Account(1, 'A');
    EXPECT_EQ(E1.Total1, 800);
    EXPECT_EQ(E1.Total2, 500);
    EXPECT_EQ(A1.Total1, 25000);
    EXPECT_EQ(A1.Total2, 0);

    // The repaired totals are what the next run reads, even when this run
    // ends without closing its files.
    Free_Internal_Files(AF);
    // The memory was freed without a close, so these totals can only come from what verification
    // itself wrote to the master file.
    Read_Accounts_And_ExpCodes(AD.Totals, AF);
    EXPECT_EQ(Now(), (Five_T{9000, -1000, 0, 4000, 4000}));
    EXPECT_EQ(Verify(0), 1u);  // now all verify: the key left over answers the completion
}

TEST_F(Totals, VerificationAfterARangeChangeRecomputesTheExpenseAccountsOverTheNewRange)
{
    Create_And_Open();
    Add_Expense(0, "011593", "10.00", "N");
    Add_Expense(0, "021593", "20.00", "Y");
    EXPECT_EQ(Now().TotExp, 3000);
    // The stored expense total covered both entries. The new range leaves out the 10.00 of 15
    // January, so a total that was right before is now a mismatch.
    Settings_Owned().MinExpDate = {1, 2, 93};
    Settings_Owned().MaxExpDate = {28, 2, 93};
    Settings_Write(AF);
    // The one message read is the repair of expense account 0; no completion message follows it,
    // so the second key stays unread.
    EXPECT_EQ(Verify(2), 1u);
    EXPECT_EQ(Now().TotExp, 2000);
    EXPECT_EQ(Now().UPaid, 0);
    DiskAcct_T E0 = Disk_Account(0, 'E');
    EXPECT_EQ(E0.Total1, 2000);
    EXPECT_EQ(E0.Total2, 0);
}

TEST_F(Totals, VerificationOfAnAccountOfUnknownTypeIsFatal)
{
    Create_And_Open();
    // Changed in memory only; the child inherits this table when it starts.
    AF.AllAccounts[0]->AccountType = 'X';
    // The fatal-error window waits for a key; the child's script has none.
    Outcome R = Run_In_Child([this] {
        Verify_All_Totals(AD.Totals, AF);
        return 0;
    });
    EXPECT_EQ(R.Status, -1);
    EXPECT_TRUE(Has(R.Screen, "Fatal Error")) << R.Screen;
    EXPECT_TRUE(Has(R.Screen, "Verify Totals")) << R.Screen;
    // The change was made in this process and not in the child, so it has to be put back here
    // before the table is used again.
    AF.AllAccounts[0]->AccountType = 'A';
}

TEST_F(Totals, TheStatusLineShowsTheTotalsThatVerificationRepaired)
{
    Create_And_Open();
    Add_Other(WIN_WD, 0, "030193", "1487.66", "Y");
    Close();
    // The program run below brings up its own screen, so this one is ended first and set up again
    // after the run.
    UIEND();
    Patch_Master(0, 'C', 4200, 4200);  // closed properly: no recomputation at start-up

    // Two notices, then the menu: Options, Verify Account Totals, one key
    // for the message; the main screen then waits.
    std::vector<unsigned> Keys = {KC_SPACE, KC_SPACE};
    for (unsigned K : ui_text_keys("OV"))
        Keys.push_back(K);
    Keys.push_back(KC_SPACE);
    Outcome R = Run_Program(Keys);
    EXPECT_EQ(R.Status, -1);
    EXPECT_TRUE(Has(R.Screen, "Checking Balance    1487.66,  Cleared    1487.66")) << R.Screen;
    EXPECT_FALSE(Has(R.Screen, "Account Validation Error")) << R.Screen;
    // The repair must be in the file too, although the run was abandoned and never closed the set.
    EXPECT_EQ(Disk_Account(0, 'C').Total1, 148766);

    // Restores the screen, notices and settings that the test had before UIEND, so that the
    // fixture can finish as usual.
    ui_use_headless(25, 0);
    ASSERT_EQ(UIINIT(), 0);
    Screen_Install_Notices();
    Settings_Seed(MonoDefaultSettings);
}

// ---- Start-up ----------------------------------------------------------------------

struct StartCase_T {
    const char *Name;
    // Written to byte 9 of the master file, in place of what the close just put there.
    uint8_t ClosedProperly;
    bool Recomputed;
};

const StartCase_T StartCases[] = {
    {"after an improper close", 0, true},
    {"after a proper close", 1, false},
};

TEST_F(Totals, StartUpRecomputesTheCurrentAccountsOnlyAfterAnImproperClose)
{
    for (const StartCase_T &C : StartCases) {
        SCOPED_TRACE(C.Name);
        Create_And_Open();
        Add_Other(WIN_WD, 0, "030193", "1500.00", "Y");
        Add_Check(0, "1001", "031593", "12.34", "N");
        Add_Other(WIN_WAL, 0, "030393", "777.00");
        Add_Expense(0, "030493", "31.41", "Y");
        Make_Current(1, 'C');
        Add_Other(WIN_WD, 1, "030193", "5.00", "Y");
        Make_Current(0, 'C');
        Close();
        Settings_Seed(MonoDefaultSettings);
        UIEND();

        // Every patched total gets a different small value, so a total left alone can be told from
        // a recomputed one and from another account's.
        Patch_Master(0, 'C', 1, 2);
        Patch_Master(0, 'A', 3, 0);
        Patch_Master(0, 'E', 4, 5);
        Patch_Master(1, 'C', 6, 7);  // not current: only verification repairs it
        Patch_Closed_Properly(C.ClosedProperly);

        // A run that is abandoned after the main screen is drawn.
        Outcome R = Run_Program({KC_SPACE, KC_SPACE});
        // The two keys answer the notices and then the script runs out, so the run ends without
        // closing the set.
        EXPECT_EQ(R.Status, -1);
        DiskAcct_T C0 = Disk_Account(0, 'C'), A0 = Disk_Account(0, 'A'), E0 = Disk_Account(0, 'E'),
                   C1 = Disk_Account(1, 'C');
        if (C.Recomputed) {
            EXPECT_EQ(C0.Total1, 150000 - 1234);
            EXPECT_EQ(C0.Total2, 150000);
            EXPECT_EQ(A0.Total1, 77700);
            EXPECT_EQ(E0.Total1, 3141);
            EXPECT_EQ(E0.Total2, 0);
        } else {
            EXPECT_EQ(C0.Total1, 1);
            EXPECT_EQ(C0.Total2, 2);
            EXPECT_EQ(A0.Total1, 3);
            EXPECT_EQ(E0.Total1, 4);
            EXPECT_EQ(E0.Total2, 5);
        }
        // The same in both cases: start-up recomputes current accounts only, so the wrong totals
        // of account 1 remain.
        EXPECT_EQ(C1.Total1, 6);
        EXPECT_EQ(C1.Total2, 7);

        // The abandoned run left the set open on disk: the next run
        // recomputes in either case, ends properly and keeps the totals.
        EXPECT_EQ(File_Bytes("DATA.DIR/MASTER.DAT")[9], 0);
        // The abandoned run left byte 9 at 0, so this start recomputes even in the case that began
        // with a proper close: there the checking total goes from 1 to 148766. The last two keys
        // leave through the menu, which closes the set and writes 1.
        EXPECT_EQ(Run_Program({KC_SPACE, KC_SPACE, Key_T, Key_E}).Status, 0);
        EXPECT_EQ(File_Bytes("DATA.DIR/MASTER.DAT")[9], 1);
        DiskAcct_T After = Disk_Account(0, 'C');
        EXPECT_EQ(After.Total1, 150000 - 1234);
        EXPECT_EQ(After.Total2, 150000);
        EXPECT_EQ(Disk_Account(1, 'C').Total1, 6);

        // The next case creates its data set anew, so the old directory must go, and the screen
        // ended above must be running again.
        std::filesystem::remove_all("DATA.DIR");
        ui_use_headless(25, 0);
        ASSERT_EQ(UIINIT(), 0);
        Screen_Install_Notices();
        Settings_Seed(MonoDefaultSettings);
    }
}

}  // namespace
