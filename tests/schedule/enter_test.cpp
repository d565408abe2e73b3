// Entering what is due: each occurrence once, a check with the next
// number, many in one transaction and one step of undo, a kill at every
// step of it, a restore of an older backup, the data set check, and the
// balance ahead against a sum by hand.
#include <signal.h>

#include <filesystem>
#include <sstream>

#include "ledger/ledger.h"
#include "schedule/schedule.h"
#include "store/backup.h"
#include "store/check.h"
#include "store/regfile.h"
#include "store/prefs.h"
#include "store/splits.h"
#include "store/settings.h"
#include "store/undo.h"
#include "tests/childrun.h"
#include "tests/engine/faults.h"
#include "tests/store/storefix.h"
#include "working/undo_view.h"
#include "working/view.h"

namespace {

std::vector<std::string> Findings;
void Collect(const char *File, const char *What)
{
    if (std::string(What) != "ok")
        Findings.push_back(std::string(File) + ": " + What);
}

FileDate_T D(int Y, int M, int Dd)
{
    return FileDate_T{static_cast<uint8_t>(Dd), static_cast<uint8_t>(M), static_cast<uint8_t>(Y % 100)};
}

class ScheduleEnter : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        Create_And_Open();
        Add_Check(0, "101", "010124", "10.00", "N", "first");
        Show();
    }
    void TearDown() override
    {
        Undo_Arm(nullptr, {});
        StoreTest::TearDown();
    }
    void Create_Reopen()
    {
        int16_t Ok = -1;
        Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
        Open = true;
        Show();
    }
    void Show()
    {
        Initialize_Line_Items(AD, AF, WIN_WC, 0, 'C');
        Initialize_Line_Items(AD, AF, WIN_WD, 0, 'C');
        Initialize_Line_Items(AD, AF, WIN_WE, 0, 'E');
        Initialize_Line_Items(AD, AF, WIN_WAL, 0, 'A');
        Reset_Totals_Pointers(AD.Totals, AF);
    }

    // Rent by check on the 1st, pay on the last day, split groceries.
    void Make_Schedules()
    {
        Schedule_T Rent;
        Rent.Entry.Id.Reg = Register_T::Checks;
        Rent.Entry.Account = {'C', 0};
        Rent.Entry.Cents = 90000;
        Rent.Entry.Payee = "Landlord";
        Rent.First = D(2024, 1, 1);
        Schedule_T Pay;
        Pay.Entry.Id.Reg = Register_T::Deposits;
        Pay.Entry.Account = {'C', 0};
        Pay.Entry.Cents = 250000;
        Pay.Entry.Desc = "pay";
        Pay.First = D(2024, 1, 31);
        Pay.MonthDay = SCHED_LAST_DAY;
        Schedule_T Shop;
        Shop.Entry.Id.Reg = Register_T::Withdrawals;
        Shop.Entry.Account = {'C', 0};
        Shop.Entry.Cents = 10000;
        Shop.Entry.Desc = "market";
        Shop.Unit = SchedUnit_T::Weeks;
        Shop.Every = 2;
        Shop.First = D(2024, 1, 10);
        Shop.Count = 2;
        Shop.Lines = {{'G', 7000, "food"}, {'S', 3000, ""}};
        ASSERT_TRUE(Schedules_Write(AF, {Rent, Pay, Shop}));
    }

    std::vector<DueChoice_T> All_Of(const std::vector<Due_T> &Due, DueAction_T A = DueAction_T::Enter)
    {
        std::vector<DueChoice_T> C;
        for (const Due_T &X : Due)
            C.push_back(DueChoice_T{X, A, nullptr});
        return C;
    }

    // The entries of checking account 0, one a line: register, date,
    // amount, number.
    std::string Entries()
    {
        std::ostringstream S;
        for (Register_T R : {Register_T::Checks, Register_T::Deposits, Register_T::Withdrawals}) {
            Query_T Q;
            Q.Reg = R;
            for (const Entry_T &E : Ledger_Entries(AF, Q)) {
                S << int(R) << " " << Sched_Date_Text(Entry_Date(E)) << " " << E.Cents << " " << E.CheckNo;
                if (const SplitLines_T *L = Splits_Find(E))
                    S << " split" << L->size();
                S << "\n";
            }
        }
        return S.str();
    }
};

TEST_F(ScheduleEnter, EachOccurrenceIsEnteredOnceAndAChecksTakesTheNextNumber)
{
    Make_Schedules();
    const std::vector<Due_T> Due = Sched_Due(Schedules_All(), D(2024, 2, 29));
    // Rent 1/1 2/1, pay 1/31 2/29, shopping 1/10 1/24 (two times).
    ASSERT_EQ(Due.size(), 6u);
    EXPECT_EQ(Sched_Date_Text(Due[0].Date), "01/01/2024");
    const DueOutcome_T O = Sched_Enter(AD.Totals, AF, All_Of(Due));
    EXPECT_EQ(O.Entered, 6);
    const std::string After = Entries();
    EXPECT_NE(After.find("0 01/01/2024 90000 102"), std::string::npos) << After;
    EXPECT_NE(After.find("0 02/01/2024 90000 103"), std::string::npos) << After;
    EXPECT_NE(After.find("1 02/29/2024 250000 0"), std::string::npos) << After;
    EXPECT_NE(After.find("2 01/24/2024 10000 0 split2"), std::string::npos) << After;
    EXPECT_TRUE(Sched_Due(Schedules_All(), D(2024, 2, 29)).empty());
    // The same choices again (a second start that still held them) add nothing.
    EXPECT_EQ(Sched_Enter(AD.Totals, AF, All_Of(Due)).Entered, 0);
    EXPECT_EQ(Entries(), After);
    // The balance holds them: 2 x 2500 in, 2 x 900 and 2 x 100 and the 10 out.
    EXPECT_EQ(*AD.Totals.Balance, 500000 - 180000 - 20000 - 1000);
    // Closed and opened again (a second start), nothing is due.
    Close();
    Findings.clear();
    EXPECT_EQ(Check_Data_Set(Collect), 0) << ::testing::PrintToString(Findings);
    Create_Reopen();
    EXPECT_TRUE(Sched_Due(Schedules_All(), D(2024, 2, 29)).empty());
}

TEST_F(ScheduleEnter, SkippedAndLeftForLaterAndManyAtOnceAreOneStepOfUndo)
{
    Undo_Arm_View(AD, AF);
    Make_Schedules();
    const std::string Before = Entries();
    std::vector<DueChoice_T> C = All_Of(Sched_Due(Schedules_All(), D(2024, 1, 31)));
    ASSERT_EQ(C.size(), 4u);  // rent 1/1, shop 1/10, shop 1/24, pay 1/31
    C[1].Action = DueAction_T::Skip;
    C[2].Action = DueAction_T::Later;
    C[3].Due.Entry.Cents = 260000;  // edited on its form first
    const DueOutcome_T O = Sched_Enter(AD.Totals, AF, C);
    EXPECT_EQ(O.Entered, 2);
    EXPECT_EQ(O.Skipped, 1);
    const std::vector<Due_T> Left = Sched_Due(Schedules_All(), D(2024, 1, 31));
    ASSERT_EQ(Left.size(), 1u);
    EXPECT_EQ(Sched_Date_Text(Left[0].Date), "01/24/2024");
    EXPECT_NE(Entries().find("1 01/31/2024 260000"), std::string::npos);
    std::string What;
    Register_T W;
    uint32_t Pos;
    ASSERT_EQ(Undo_Undo(&What, &W, &Pos), UNDO_DONE) << What;
    EXPECT_EQ(What.find("scheduled entries") != std::string::npos, true) << What;
    // One step: the entries and the record of them both back as before.
    EXPECT_EQ(Entries(), Before);
    EXPECT_EQ(Sched_Due(Schedules_All(), D(2024, 1, 31)).size(), 4u);
    ASSERT_EQ(Undo_Redo(&What, &W, &Pos), UNDO_DONE) << What;
    EXPECT_EQ(Sched_Due(Schedules_All(), D(2024, 1, 31)).size(), 1u);
}

TEST_F(ScheduleEnter, ARestoreOfAnOlderBackupOffersWhatTheRestoredDataHasNotGot)
{
    Make_Schedules();
    std::vector<DueChoice_T> C = All_Of(Sched_Due(Schedules_All(), D(2024, 1, 10)));
    ASSERT_EQ(C.size(), 2u);
    Sched_Enter(AD.Totals, AF, C);
    std::string Path, Err;
    ASSERT_TRUE(Backup_Create(AF, BK_USER, &Path, &Err)) << Err;
    // The backup holds every file of our own the set has, as it is.
    Pref_Set_Int(AF, DUE_DAYS_PREF, 3);
    ASSERT_TRUE(Backup_Create(AF, BK_USER, &Path, &Err)) << Err;
    int Own = 0;
    for (const OwnFileInfo_T *O = OwnFiles; O->Name != nullptr; O++) {
        if (!std::filesystem::exists(O->Name))
            continue;
        Own++;
        EXPECT_EQ(File_Bytes(Path + "/" + O->Name), File_Bytes(O->Name)) << O->Name;
    }
    EXPECT_GE(Own, 3);  // the identity, the preferences, the schedules at least
    EXPECT_TRUE(std::filesystem::exists(Path + "/" + ScheduleFile.Name));
    const std::string AtBackup = Entries();
    Sched_Enter(AD.Totals, AF, All_Of(Sched_Due(Schedules_All(), D(2024, 2, 29))));
    EXPECT_TRUE(Sched_Due(Schedules_All(), D(2024, 2, 29)).empty());
    std::string Safety;
    ASSERT_TRUE(Backup_Restore(AD.Totals, AD.Header, AF, Path, &Safety, &Err)) << Err;
    Show();
    EXPECT_EQ(Entries(), AtBackup);
    // What the restored data has not got comes due again, once.
    const std::vector<Due_T> Again = Sched_Due(Schedules_All(), D(2024, 2, 29));
    ASSERT_EQ(Again.size(), 4u);
    EXPECT_EQ(Sched_Date_Text(Again[0].Date), "01/24/2024");
    EXPECT_EQ(Sched_Enter(AD.Totals, AF, All_Of(Again)).Entered, 4);
    EXPECT_TRUE(Sched_Due(Schedules_All(), D(2024, 2, 29)).empty());
}

TEST_F(ScheduleEnter, AScheduleMadeOrChangedIsOneStepOfUndo)
{
    Undo_Arm_View(AD, AF);
    Make_Schedules();
    ASSERT_EQ(Schedules_All().size(), 3u);
    std::vector<Schedule_T> Changed = Schedules_All();
    Changed[0].Entry.Cents = 95000;
    ASSERT_TRUE(Schedules_Write(AF, Changed));
    std::string What;
    Register_T W;
    uint32_t Pos;
    ASSERT_EQ(Undo_Undo(&What, &W, &Pos), UNDO_DONE) << What;
    EXPECT_EQ(Schedules_All()[0].Entry.Cents, 90000);
    ASSERT_EQ(Undo_Undo(&What, &W, &Pos), UNDO_DONE) << What;
    EXPECT_TRUE(Schedules_All().empty());
    // What the file holds follows: a new start reads the same.
    Close();
    Create_Reopen();
    EXPECT_TRUE(Schedules_All().empty());
}

TEST_F(ScheduleEnter, AnExpenseEnteredOutsideTheDateRangeLeavesTheTotalsAsAVerificationFindsThem)
{
    Schedule_T Power;
    Power.Entry.Id.Reg = Register_T::Expenses;
    Power.Entry.Account = {'E', 0};
    Power.Entry.Cents = 4000;
    Power.Entry.Desc = "power";
    Power.First = D(2024, 1, 20);
    ASSERT_TRUE(Schedules_Write(AF, {Power}));
    // The range: January 2024 only; the February occurrence lies outside.
    Settings_Use_Date_Range(D(2024, 1, 1), D(2024, 1, 31));
    Show();
    *AD.Totals.TotExpenses = 0;
    *AD.Totals.UPaidExpenses = 0;
    const DueOutcome_T O = Sched_Enter(AD.Totals, AF, All_Of(Sched_Due(Schedules_All(), D(2024, 2, 29))));
    EXPECT_EQ(O.Entered, 2) << O.Refused;
    int64_t T1 = 0, T2 = 0;
    ASSERT_TRUE(Store_Account_Totals(AF, {'E', 0}, &T1, &T2));
    EXPECT_EQ(T1, 4000);
    EXPECT_EQ(T2, 4000);
}

TEST_F(ScheduleEnter, TheBalanceAheadAgreesWithASumByHand)
{
    Make_Schedules();
    int64_t Now = 0, Cl = 0;
    ASSERT_TRUE(Store_Account_Totals(AF, {'C', 0}, &Now, &Cl));
    EXPECT_EQ(Now, -1000);
    const Ahead_T A = Sched_Ahead(Schedules_All(), {'C', 0}, Now, D(2024, 2, 15));
    // By hand: -10.00; 1/1 rent -900 = -910; 1/10 shop -100 = -1010;
    // 1/24 shop -100 = -1110; 1/31 pay +2500 = 1390; 2/1 rent -900 = 490.
    const int64_t Want[] = {-91000, -101000, -111000, 139000, 49000};
    ASSERT_EQ(A.Rows.size(), 5u);
    for (size_t I = 0; I < 5; ++I)
        EXPECT_EQ(A.Rows[I].Balance, Want[I]) << I;
    EXPECT_EQ(A.End, 49000);
    EXPECT_EQ(A.Lowest, -111000);
    // An account without schedules has no rows: its balance stays.
    EXPECT_TRUE(Sched_Ahead(Schedules_All(), {'C', 1}, 0, D(2024, 2, 15)).Rows.empty());
}

TEST_F(ScheduleEnter, TheDataSetCheckNamesASchedulesFault)
{
    Schedule_T S;
    S.Entry.Id.Reg = Register_T::Deposits;
    S.Entry.Account = {'C', 7};  // no such account
    S.Entry.Cents = 100;
    S.First = D(2024, 1, 1);
    ASSERT_TRUE(Schedules_Write(AF, {S}));
    Close();
    Findings.clear();
    EXPECT_EQ(Check_Data_Set(Collect), 1);
    EXPECT_NE(::testing::PrintToString(Findings).find("QZRSCHED.DAT: schedule 1: names account C7"), std::string::npos)
        << ::testing::PrintToString(Findings);
    // A damaged file is named as one.
    std::string B = File_Bytes(ScheduleFile.Name);
    B[B.size() - 1] ^= 0x55;
    Put_Bytes(ScheduleFile.Name, B);
    Findings.clear();
    EXPECT_EQ(Check_Data_Set(Collect), 1);
    EXPECT_NE(::testing::PrintToString(Findings).find("QZRSCHED.DAT"), std::string::npos);
    Create_Reopen();
    EXPECT_TRUE(Schedules_All().empty());
    EXPECT_FALSE(Schedules_Writable());
}

// A kill at every step of entering the due list: after each, the set
// opens sound and holds either none of the occurrences and none recorded,
// or all of them and all recorded; entering again then adds each once.
TEST_F(ScheduleEnter, AKillAtEveryStepLeavesTheEntriesAndTheirRecordTogether)
{
    Make_Schedules();
    Close();
    std::filesystem::copy("DATA.DIR", "PRISTINE", std::filesystem::copy_options::recursive);
    const FileDate_T Through = D(2024, 2, 29);
    auto State = [&]() { return std::to_string(Sched_Due(Schedules_All(), Through).size()) + "|" + Entries(); };
    std::string Start, Done;
    long Kills = 0;
    for (long Trap = 1; Trap < 800 && !HasFailure(); Trap++) {
        std::filesystem::remove_all("DATA.DIR");
        std::filesystem::copy("PRISTINE", "DATA.DIR", std::filesystem::copy_options::recursive);
        childrun::Ended_T E = childrun::Run_Child([&](int Fd) {
            int16_t Ok;
            Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
            Show();
            bjtrap(Trap);
            Sched_Enter(AD.Totals, AF, All_Of(Sched_Due(Schedules_All(), Through)));
            bjtrap(0);
            if (write(Fd, "d", 1) != 1)
                return 3;
            Close_Data_Files(AD.Totals, AD.Header, AF);
            return 0;
        });
        const bool Killed = E.Killed_By(SIGKILL);
        ASSERT_TRUE(Killed || E.Exited(0)) << "trap " << Trap << " status " << E.Wait;
        childrun::Ended_T R = childrun::Run_Child([&](int Fd) {
            int16_t Ok;
            Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
            std::string S = State();
            // Entering what is still due makes the set whole either way.
            Show();
            Sched_Enter(AD.Totals, AF, All_Of(Sched_Due(Schedules_All(), Through)));
            S += "#" + State();
            return childrun::Write_All(Fd, S.data(), S.size()) ? 0 : 3;
        });
        ASSERT_TRUE(R.Exited(0)) << "the set did not open after a kill at step " << Trap;
        const std::string Now = R.Data.substr(0, R.Data.find('#'));
        const std::string Whole = R.Data.substr(R.Data.find('#') + 1);
        if (Trap == 1)
            Start = Now;
        if (Done.empty())
            Done = Whole;
        EXPECT_TRUE(Now == Start || Now == Done) << "trap " << Trap << ": " << Now;
        EXPECT_EQ(Whole, Done) << "trap " << Trap;
        Findings.clear();
        EXPECT_EQ(Check_Data_Set(Collect), 0) << "trap " << Trap << "\n" << ::testing::PrintToString(Findings);
        if (!Killed)
            break;
        Kills++;
    }
    EXPECT_EQ(Start.substr(0, 2), "6|");
    EXPECT_EQ(Done.substr(0, 2), "0|");
    EXPECT_GT(Kills, 3);
}

}  // namespace
