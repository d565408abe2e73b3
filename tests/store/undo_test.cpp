// The run's history of changes: each kind of change undone and redone, the
// data and the totals checked after each and after a restart; a long random
// run of changes undone to the first state; a kill during an undo.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>

#include "tests/engine/faults.h"
#include "engine/blkfile/bjrnl.h"
#include "store/check.h"
#include "store/notice.h"
#include "store/undo.h"
#include "tests/store/dump.h"
#include "tests/store/storefix.h"
#include "working/view.h"
#include "tests/settingsfix.h"
#include "store/settings.h"
#include "working/undo_view.h"

namespace {

// Drops the messages of Check_Data_Set, so that the tests judge a set by its return value alone.
void Quiet(const char *, const char *) {}

// Fixture with a small data set on account 0, its registers loaded and the undo view armed; the
// tests compare State() before and after a step.
class Undo : public StoreTest {
protected:
    // The entries are added before the history is armed, so they are no steps of it: an undo right
    // after SetUp finds nothing, and the state made here is the floor that undoing can reach.
    void SetUp() override
    {
        StoreTest::SetUp();
        Create_And_Open();
        Add_Check(0, "101", "010293", "12.50", "N", "groceries");
        Add_Check(0, "102", "010393", "99.00");
        Add_Expense(0, "010593", "40.00", "N", "", "power");
        Add_Expense(0, "011093", "7.00");
        Add_Other(WIN_WD, 0, "010193", "1000.00", "N", "salary");
        Add_Other(WIN_WAL, 0, "010193", "250.00", "N", "house");
        Show_Registers();
        Undo_Arm_View(AD, AF);
    }

    void TearDown() override
    {
        // The view was armed with AD and AF, which belong to this fixture, so the history is
        // disarmed before the base class tears them down.
        Undo_Arm(nullptr, {});
        StoreTest::TearDown();
    }

    // Every register on its account 0, as the program starts.
    void Show_Registers()
    {
        Initialize_Line_Items(AD, AF, WIN_WC, 0, 'C');
        Initialize_Line_Items(AD, AF, WIN_WD, 0, 'C');
        Initialize_Line_Items(AD, AF, WIN_WE, 0, 'E');
        Initialize_Line_Items(AD, AF, WIN_WAL, 0, 'A');
        // State() reads the totals through pointers kept in AD.Totals, so these are set again once
        // the registers stand on their accounts.
        Reset_Totals_Pointers(AD.Totals, AF);
    }

    // The data and the four totals the status window shows.
    std::string State()
    {
        return dump::Data_Set(AF) + "status " + std::to_string(*AD.Totals.Balance) + " " +
               std::to_string(*AD.Totals.Cleared) + " " + std::to_string(*AD.Totals.AssLib) + " " +
               std::to_string(*AD.Totals.TotExpenses) + " " + std::to_string(*AD.Totals.UPaidExpenses);
    }

    // Closes and reopens the files within the same process. What State() shows afterwards was read
    // back from disk, while the history in memory lives on, so a redo is still possible after it.
    void Restart()
    {
        Close();
        int16_t Ok;
        Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
        Open = true;
        Show_Registers();
    }

    // One change as a command of the program makes it: in one bracket.
    void As_One(const std::function<void()> &Change)
    {
        // Everything written between the two calls becomes one step: three expenses added in one
        // bracket go with a single Undo_Undo.
        Store_Begin_Op();
        Change();
        Store_End_Op(AF);
    }

    AccountFileRec_T Account(uint8_t No, char Type, const char *Name)
    {
        // Starts from all zero, so fields not filled here have a fixed value and two runs give the
        // same record.
        AccountFileRec_T A{};
        A.Account = No;
        A.AccountType = static_cast<uint8_t>(Type);
        Copy_Text(A.Owner, "Sam", sizeof A.Owner);
        Copy_Text(A.ShortDesc, Name, sizeof A.ShortDesc);
        Copy_Text(A.LongDesc, Name, sizeof A.LongDesc);
        return A;
    }
};

struct Kind_T {
    // Compared whole with the text that both the undo and the redo give back, so it must match to
    // the letter.
    const char *Says;  // the message text of the step
    void (*Change)(Undo &T);
};

// Access for the table's plain functions.
struct Undo_Access : Undo {
    static void Add_Check_(Undo &T)
    {
        static_cast<Undo_Access &>(T).Add_Check(0, "1042", "020293", "5.00", "N", "rent");
    }
    static void Change_Check(Undo &T)
    {
        auto &U = static_cast<Undo_Access &>(T);
        WCDataItem_T *It = U.AD.WCData.WCDataItem[0];
        Copy_Text(It->Amount, "13.75", sizeof It->Amount);
        Copy_Text(It->Desc1, "", sizeof It->Desc1);
        Copy_Text(It->Payee, "Shop", sizeof It->Payee);
        Write_Record(U.AD, U.AF, WIN_WC, 0, "R");
    }
    static void Delete_Check(Undo &T)
    {
        auto &U = static_cast<Undo_Access &>(T);
        Delete_Record(U.AD, U.AF, WIN_WC, 0);
    }
    // Changes nothing but the mark, and the step is then called "marked cleared" and not
    // "changed".
    static void Clear_Check(Undo &T)
    {
        auto &U = static_cast<Undo_Access &>(T);
        Copy_Text(U.AD.WCData.WCDataItem[0]->Cleared, "Y", 2);
        Write_Record(U.AD, U.AF, WIN_WC, 0, "R");
    }
    static void Pay_Expense(Undo &T)
    {
        auto &U = static_cast<Undo_Access &>(T);
        Copy_Text(U.AD.WEData.WEDataItem[0]->Paid, "Y", 2);
        Write_Record(U.AD, U.AF, WIN_WE, 0, "R");
    }
    static void Delete_Deposit(Undo &T)
    {
        auto &U = static_cast<Undo_Access &>(T);
        Delete_Record(U.AD, U.AF, WIN_WD, 0);
    }
    static void Change_Asset(Undo &T)
    {
        auto &U = static_cast<Undo_Access &>(T);
        // The date itself changes from 01/01/93 to 03/03/93, and the text of the step names the
        // new one. The size 7 is six digits and the closing zero.
        Copy_Text(U.AD.WALData.WODataItem[0]->Date, "030393", 7);
        Copy_Text(U.AD.WALData.WODataItem[0]->Desc1, "house, new roof", 31);
        Write_Record(U.AD, U.AF, WIN_WAL, 0, "R");
    }
    static void Add_Account(Undo &T)
    {
        auto &U = static_cast<Undo_Access &>(T);
        AccountFileRec_T A = U.Account(2, 'C', "Sam's Checking");
        Update_Accounts_And_ExpCodes(U.AD.Totals, U.AF, &A, nullptr, "I");
    }
    static void Change_Account(Undo &T)
    {
        auto &U = static_cast<Undo_Access &>(T);
        int I = Locate_Account(U.AF, 1, 'E');
        // The entry is edited in place in the list in memory; the call below, with no record and
        // an empty action, then stores it.
        Copy_Text(U.AF.AllAccounts[I]->LongDesc, "Fun and games", sizeof U.AF.AllAccounts[I]->LongDesc);
        Update_Accounts_And_ExpCodes(U.AD.Totals, U.AF, nullptr, nullptr, "");
    }
    static void Delete_Account(Undo &T)
    {
        auto &U = static_cast<Undo_Access &>(T);
        // A copy, not a pointer into the list, since the call below takes that very entry out of
        // the list.
        AccountFileRec_T A = *U.AF.AllAccounts[Locate_Account(U.AF, 1, 'A')];
        Update_Accounts_And_ExpCodes(U.AD.Totals, U.AF, &A, nullptr, "D");
    }
    static void Add_Code(Undo &T)
    {
        auto &U = static_cast<Undo_Access &>(T);
        ExpCodeFileRec_T C{};
        C.ExpCode = 'Z';
        Copy_Text(C.ExpCodeDesc, "Zoo", sizeof C.ExpCodeDesc);
        Update_Accounts_And_ExpCodes(U.AD.Totals, U.AF, nullptr, &C, "I");
    }
    static void Move_Code(Undo &T)
    {
        // A new letter: the old entry goes and one of the new letter comes.
        auto &U = static_cast<Undo_Access &>(T);
        // Entry 0 is code C. The copy keeps its description and gets a new letter, so the delete
        // and the insert in one bracket read as one change, "C changed to Q".
        ExpCodeFileRec_T C = *U.AF.AllExpCodes[0];
        Update_Accounts_And_ExpCodes(U.AD.Totals, U.AF, nullptr, &C, "D");
        C.ExpCode = 'Q';
        Update_Accounts_And_ExpCodes(U.AD.Totals, U.AF, nullptr, &C, "I");
    }
    static void Delete_Code(Undo &T)
    {
        auto &U = static_cast<Undo_Access &>(T);
        ExpCodeFileRec_T C = *U.AF.AllExpCodes[1];
        Update_Accounts_And_ExpCodes(U.AD.Totals, U.AF, nullptr, &C, "D");
    }
    // A step that alters settings and not entries: the new range, the expense totals that follow
    // from it and the stored accounts all belong to one bracket.
    static void Date_Range(Undo &T)
    {
        auto &U = static_cast<Undo_Access &>(T);
        // The new range starts on 01/06/93, which leaves the expense of 01/05/93 before it and
        // that of 01/10/93 inside.
        CXL_To_Date(&Settings_Owned().MinExpDate, "010693");
        CXL_To_Date(&Settings_Owned().MaxExpDate, "123193");
        Settings_Write(U.AF);
        *U.AD.Totals.TotExpenses = 0;
        *U.AD.Totals.UPaidExpenses = 0;
        // Both expense totals were set to 0 just above, so that the sum starts afresh and nothing
        // counted under the old range stays in it.
        Compute_Totals(U.AD, U.AF, WIN_WE);
        Update_Accounts_And_ExpCodes(U.AD.Totals, U.AF, nullptr, nullptr, "");
    }
    static void Many(Undo &T)
    {
        auto &U = static_cast<Undo_Access &>(T);
        // Names the whole step; without a label the text would have to come from the single
        // entries. Two of the expenses below are exact duplicates, so the undo must take away both
        // and not stop at one.
        Undo_Label("month copy");
        U.Add_Expense(0, "020593", "40.00", "N", "", "power");
        U.Add_Expense(0, "021093", "7.00");
        U.Add_Expense(0, "021093", "7.00");
    }
};

const Kind_T Kinds[] = {
    {"check 1042 added", Undo_Access::Add_Check_},
    {"check 101 changed", Undo_Access::Change_Check},
    {"check 101 deleted", Undo_Access::Delete_Check},
    {"check 101 marked cleared", Undo_Access::Clear_Check},
    {"expense of 01/05/93 marked paid", Undo_Access::Pay_Expense},
    {"deposit of 01/01/93 deleted", Undo_Access::Delete_Deposit},
    {"asset/liability entry of 03/03/93 changed", Undo_Access::Change_Asset},
    {"account Sam's Checking added", Undo_Access::Add_Account},
    {"account Entertainment changed", Undo_Access::Change_Account},
    {"account Jane's Savings deleted", Undo_Access::Delete_Account},
    {"expense code Z added", Undo_Access::Add_Code},
    {"expense code C changed to Q", Undo_Access::Move_Code},
    {"expense code G deleted", Undo_Access::Delete_Code},
    {"expense date range changed", Undo_Access::Date_Range},
    {"month copy", Undo_Access::Many},
};

TEST_F(Undo, EachKindOfChangeIsUndoneAndRedoneAlsoAcrossARestart)
{
    for (const Kind_T &K : Kinds) {
        SCOPED_TRACE(K.Says);
        const std::string Before = State();
        As_One([&] { K.Change(*this); });
        Show_Registers();
        const std::string After = State();
        // A change without effect would let the compares below pass while proving nothing.
        ASSERT_NE(Before, After);
        ASSERT_EQ(Undo_Can_Undo(), 1);

        std::string What;
        Register_T W;
        uint32_t Pos;
        ASSERT_EQ(Undo_Undo(&What, &W, &Pos), UNDO_DONE) << What;
        EXPECT_EQ(What, K.Says);
        Show_Registers();
        EXPECT_EQ(State(), Before);
        // The state must hold in the files too, not just in the memory that the undo has updated.
        Restart();
        EXPECT_EQ(State(), Before);

        // Runs after the reopening, so the redo must work on records freshly read and not on what
        // the undo left in memory.
        ASSERT_EQ(Undo_Redo(&What, &W, &Pos), UNDO_DONE) << What;
        EXPECT_EQ(What, K.Says);
        Show_Registers();
        EXPECT_EQ(State(), After);
        Restart();
        EXPECT_EQ(State(), After);
        EXPECT_EQ(Undo_Can_Redo(), 0);
        Close();
        // The check runs on the closed set, which is why the files are opened again by hand
        // afterwards.
        EXPECT_EQ(Check_Data_Set(Quiet), 0);
        int16_t Ok;
        Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
        Open = true;
        Show_Registers();
        // Undone again for the next kind to start from the first state.
        ASSERT_EQ(Undo_Undo(&What, &W, &Pos), UNDO_DONE) << What;
        Show_Registers();
        // Stops the test here, since the next kinds would otherwise start from a wrong state and
        // fail for no reason of their own.
        ASSERT_EQ(State(), Before);
    }
}

TEST_F(Undo, NothingToUndoAndANewChangeDropsTheRedo)
{
    std::string What;
    Register_T W;
    uint32_t Pos;
    EXPECT_EQ(Undo_Undo(&What, &W, &Pos), UNDO_NONE);
    EXPECT_EQ(Undo_Redo(&What, &W, &Pos), UNDO_NONE);
    As_One([&] { Add_Check(0, "500", "050593", "1.00"); });
    ASSERT_EQ(Undo_Undo(&What, &W, &Pos), UNDO_DONE);
    EXPECT_EQ(Undo_Can_Redo(), 1);
    // The step of check 500 is undone and could be redone at this point; the new change puts
    // another step in its place, so that redo is gone.
    As_One([&] { Add_Check(0, "501", "050593", "2.00"); });
    EXPECT_EQ(Undo_Can_Redo(), 0);
    EXPECT_EQ(Undo_Redo(&What, &W, &Pos), UNDO_NONE);
}

TEST_F(Undo, AnAccountTheRegistersShowIsNotTakenAwayByAnUndo)
{
    As_One([&] {
        AccountFileRec_T A = Account(2, 'C', "Sam's Checking");
        Update_Accounts_And_ExpCodes(AD.Totals, AF, &A, nullptr, "I");
    });
    // Moves the check register onto the account just added, so undoing the step would remove an
    // account on show.
    Initialize_Line_Items(AD, AF, WIN_WC, 2, 'C');
    const std::string Before = State();
    std::string What;
    Register_T W;
    uint32_t Pos;
    // On a refusal the text holds the reason, not the name of the step.
    EXPECT_EQ(Undo_Undo(&What, &W, &Pos), UNDO_REFUSED);
    EXPECT_NE(What.find("shown in the registers"), std::string::npos) << What;
    EXPECT_EQ(State(), Before);
    Initialize_Line_Items(AD, AF, WIN_WC, 0, 'C');
    // The refused step was kept: the same undo goes through once the register is back on account
    // 0.
    EXPECT_EQ(Undo_Undo(&What, &W, &Pos), UNDO_DONE) << What;
}

TEST_F(Undo, ALongRandomRunUndoneWhollyGivesBackTheFirstRecords)
{
    // A fixed seed, so a failing run can be repeated.
    std::mt19937 Rng(15);
    auto Rand = [&](unsigned N) { return static_cast<unsigned>(Rng() % N); };
    const std::string First = State();
    int NextCheck = 1000;
    for (int i = 0; i < 300; i++) {
        static const int16_t Windows[] = {WIN_WC, WIN_WE, WIN_WD, WIN_WAL};
        const int16_t Win = Windows[Rand(4)];
        const uint8_t Acct = static_cast<uint8_t>(Rand(2));
        const char Type = Win == WIN_WE ? 'E' : Win == WIN_WAL ? 'A' : 'C';
        Initialize_Line_Items(AD, AF, Win, Acct, Type);
        // The totals follow the account shown, and the register has just moved, so the pointers
        // must move with it before a change adds to them.
        Reset_Totals_Pointers(AD.Totals, AF);
        int16_t Cur, LastItem;
        Get_Cur_Last(AD, static_cast<uint8_t>(Win), &Cur, &LastItem);
        const bool Empty = LastItem < 0;
        char Date[8], Amount[16];
        // Days stop at 28, so the date exists in every month; month 2 and day 7 give "020793".
        std::snprintf(Date, sizeof Date, "%02u%02u93", 1 + Rand(12), 1 + Rand(28));
        std::snprintf(Amount, sizeof Amount, "%u.%02u", Rand(500), Rand(100));
        const std::string Desc = Rand(2) ? "" : "note " + std::to_string(Rand(50));
        // 0 adds, 1 deletes, 2 changes, and 3 adds one time in three and changes otherwise. For a
        // register with lines that makes about 1/3 adds, 1/4 deletes and 5/12 changes.
        const unsigned Op = Empty ? 0 : Rand(4);
        As_One([&] {
            if (Op == 0 || (Op == 3 && Rand(3) == 0)) {
                if (Win == WIN_WC)
                    Add_Check(Acct, std::to_string(NextCheck++).c_str(), Date, Amount, Rand(2) ? "Y" : "N",
                              Desc.c_str());
                else if (Win == WIN_WE)
                    Add_Expense(Acct, Date, Amount, Rand(2) ? "Y" : "N", "", Desc.c_str());
                else
                    Add_Other(Win, Acct, Date, Amount, Rand(2) ? "Y" : "N", Desc.c_str());
            } else if (Op == 1) {
                Delete_Record(AD, AF, Win, 0);
            } else {
                char *A, *D, *M;
                if (Win == WIN_WC)
                    A = AD.WCData.WCDataItem[0]->Amount, D = AD.WCData.WCDataItem[0]->Desc1,
                    M = AD.WCData.WCDataItem[0]->Cleared;
                else if (Win == WIN_WE)
                    A = AD.WEData.WEDataItem[0]->Amount, D = AD.WEData.WEDataItem[0]->Desc1,
                    M = AD.WEData.WEDataItem[0]->Paid;
                else
                    A = OItem(Win, 0)->Amount, D = OItem(Win, 0)->Desc1, M = OItem(Win, 0)->Cleared;
                std::snprintf(A, 10, "%s", Amount);
                std::snprintf(D, 31, "%s", Desc.c_str());
                std::snprintf(M, 2, "%s", Rand(2) ? "Y" : "N");
                Write_Record(AD, AF, Win, 0, "R");
            }
        });
    }
    // The run leaves the registers on random accounts; they go back to account 0, where First was
    // taken.
    Show_Registers();
    const std::string Last = State();
    std::string What;
    Register_T W;
    uint32_t Pos;
    int Steps = 0;
    while (Undo_Undo(&What, &W, &Pos) == UNDO_DONE)
        Steps++;
    // One step for each bracket: none lost, none merged, and none of the entries of SetUp undone.
    EXPECT_EQ(Steps, 300);
    Show_Registers();
    EXPECT_EQ(State(), First);
    // Counts the same steps down again, so 0 afterwards means that every undone step could be
    // redone.
    while (Undo_Redo(&What, &W, &Pos) == UNDO_DONE)
        Steps--;
    EXPECT_EQ(Steps, 0);
    Show_Registers();
    EXPECT_EQ(State(), Last);
    Close();
    EXPECT_EQ(Check_Data_Set(Quiet), 0);
}

// A kill at every step of an undo of a month copy: the copies are all there
// or none, and the set is sound.
TEST_F(Undo, AKillDuringAnUndoLeavesTheStepWhollyUndoneOrNotAtAll)
{
    const std::string Before = State();
    As_One([&] {
        Undo_Label("month copy");
        Add_Expense(0, "020593", "40.00", "N", "", "power");
        Add_Expense(0, "021093", "7.00");
        Add_Check(0, "777", "021093", "7.00", "N", "x");
    });
    Show_Registers();
    const std::string After = State();
    // Every try starts from the set with the copies, closed; the history
    // stays in memory and goes with each child.
    Close();
    // The undo changes the files, so each try needs an untouched copy to start from.
    std::filesystem::copy("DATA.DIR", "pristine", std::filesystem::copy_options::recursive);
    int Kills = 0;
    // The trap moves one further with each try, until an undo ends before reaching it; the limit
    // keeps the loop finite if that never happens.
    for (long Trap = 1; Trap < 2000; Trap++) {
        std::filesystem::remove_all("DATA.DIR");
        std::filesystem::copy("pristine", "DATA.DIR", std::filesystem::copy_options::recursive);
        pid_t Pid = fork();
        if (Pid == 0) {
            int16_t Ok;
            Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
            Show_Registers();
            // Set after the files are open and lifted before they are closed, so that a kill falls
            // within the undo itself.
            bjtrap(Trap);
            std::string What;
            Register_T W;
            uint32_t Pos;
            UndoResult_T R = Undo_Undo(&What, &W, &Pos);
            bjtrap(0);
            Close_Data_Files(AD.Totals, AD.Header, AF);
            // Leaves without the teardown and the test framework's exit work, which belong to the
            // parent. Code 5 tells an undo that ended without being done from one that was killed.
            _exit(R == UNDO_DONE ? 0 : 5);
        }
        int St = 0;
        waitpid(Pid, &St, 0);
        const bool Killed = WIFSIGNALED(St) && WTERMSIG(St) == SIGKILL;
        // A child may end in two ways only: killed by the trap, or finished with the undo done. A
        // crash or a refusal fails the test.
        ASSERT_TRUE(Killed || (WIFEXITED(St) && WEXITSTATUS(St) == 0)) << "trap " << Trap;
        // The set as the next start finds it (totals added up again after a
        // run cut short), read in a child.
        int Q[2];
        ASSERT_EQ(pipe(Q), 0);
        // A second child opens the set, so the parent keeps its files closed and its history as it
        // was for the next try.
        pid_t Reader = fork();
        if (Reader == 0) {
            close(Q[0]);
            int16_t Ok;
            Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
            Show_Registers();
            if (Ok == 0)
                Compute_All_Totals(AD, AF);
            std::string S = State();
            Close_Data_Files(AD.Totals, AD.Header, AF);
            if (write(Q[1], S.data(), S.size()) != static_cast<ssize_t>(S.size()))
                _exit(3);
            _exit(0);
        }
        // The parent must close its own writing end, or the read below would never see the end of
        // the data.
        close(Q[1]);
        std::string Seen;
        char Buf[4096];
        ssize_t N;
        while ((N = read(Q[0], Buf, sizeof Buf)) > 0)
            Seen.append(Buf, static_cast<size_t>(N));
        close(Q[0]);
        // Waits after reading to the end; the other way round, a state larger than the pipe holds
        // would block the child in its write and the parent here.
        waitpid(Reader, &St, 0);
        ASSERT_TRUE(Seen == Before || Seen == After) << "trap " << Trap << "\n" << Seen;
        EXPECT_EQ(Check_Data_Set(Quiet), 0) << "trap " << Trap;
        // The first try without a kill means the trap lies beyond the last step of the undo, so
        // all points were tried and the entries must be gone.
        if (!Killed) {
            EXPECT_EQ(Seen, Before);
            break;
        }
        Kills++;
    }
    // Shows that the trap really struck; if it never did, the loop would end at once and the test
    // would pass for nothing.
    EXPECT_GT(Kills, 5);
}

}  // namespace

namespace {

// The working windows the store asked for, by title.
std::vector<std::string> WorkingTitles;
// Notes the title of each working window asked for and answers 0 to every notice, whatever its
// kind, so nothing waits for a user.
int Working_Hook(const StoreNotice_T &N)
{
    if (N.Kind == StoreNoticeKind_T::WorkingOpen)
        WorkingTitles.push_back(N.Title);
    return 0;
}

}  // namespace

// A step of many entries shows the working window while it is undone and
// redone; one of a few entries does not.
TEST_F(Undo, AnUndoOfManyEntriesShowsTheWorkingWindow)
{
    std::string What;
    Register_T W;
    uint32_t Pos;
    Store_Set_Notice_Hook(Working_Hook);
    WorkingTitles.clear();
    As_One([&] { Add_Check(0, "500", "050593", "1.00"); });
    ASSERT_EQ(Undo_Undo(&What, &W, &Pos), UNDO_DONE) << What;
    // A step of a single entry must ask for no window.
    EXPECT_TRUE(WorkingTitles.empty());
    As_One([&] {
        Undo_Label("month copy");
        // 250 entries under one label make one long step; every second one has a description, so
        // both forms of record are undone and redone.
        for (int I = 0; I < 250; ++I)
            Add_Expense(0, "020593", "7.00", "N", "", I % 2 ? "power" : "");
    });
    const std::string After = State();
    ASSERT_EQ(Undo_Undo(&What, &W, &Pos), UNDO_DONE) << What;
    EXPECT_EQ(What, "month copy");
    ASSERT_EQ(Undo_Redo(&What, &W, &Pos), UNDO_DONE) << What;
    Show_Registers();
    EXPECT_EQ(State(), After);
    // Puts the screen's own notices back in place of the hook of this test.
    Screen_Install_Notices();
    // The whole list is compared: one window for the undo and one for the redo, in that order, and
    // none for adding the entries.
    EXPECT_EQ(WorkingTitles, (std::vector<std::string>{"Undoing...", "Redoing..."}));
}
