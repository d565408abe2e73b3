// A kill at every step of the commits of a split entry: a child gives a
// check its split lines through the entry's write, changes the check (the
// lines follow it) and deletes it (the lines go), and is killed at the
// N-th step that changes a file, for every N.  After each kill the set
// opens, the data set check finds it sound, and the check and its lines are
// as before the operation under way or as after it, never a mixture.
#include <signal.h>

#include <filesystem>
#include <sstream>

#include "ledger/ledger.h"
#include "store/check.h"
#include "store/prefs.h"
#include "store/splits.h"
#include "tests/childrun.h"
#include "tests/engine/faults.h"
#include "tests/store/storefix.h"
#include "working/view.h"

namespace {

std::vector<std::string> Findings;
void Collect(const char *File, const char *What)
{
    if (std::string(What) != "ok")
        Findings.push_back(std::string(File) + ": " + What);
}

class SplitCrash : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        Create_And_Open();
        Add_Check(0, "101", "010293", "100.00", "N", "weekly shop", "Market", "GS");
        // Main Expenses keeps groceries, for the postings.
        for (unsigned I = 0; I < AF.NumAccounts; ++I)
            if (AF.AllAccounts[I]->AccountType == 'E' && AF.AllAccounts[I]->Account == 0)
                AF.AllAccounts[I]->ExpCode = 'G';
        Update_Accounts_And_ExpCodes(AD.Totals, AF, nullptr, nullptr, "");
        Close();
        std::filesystem::copy("DATA.DIR", "PRISTINE", std::filesystem::copy_options::recursive);
    }

    // The state of the set: the check's payee and its lines, "none" when
    // it is gone, and whether the file of the lines holds any other.
    static std::string State(AllFiles_T &AF)
    {
        std::vector<Entry_T> V = Ledger_Entries(AF, Query_T{});
        std::ostringstream S;
        Query_T Q;
        Q.Account = {'E', 0};
        Q.Reg = Register_T::Expenses;
        for (const Entry_T &X : Ledger_Entries(AF, Q))
            S << "posted " << int(X.Day) << " " << X.Cents << " ";
        if (V.empty())
            S << "none";
        for (const Entry_T &E : V) {
            S << E.Payee << ":";
            if (const SplitLines_T *L = Splits_Find(E))
                for (const SplitLine_T &X : *L)
                    S << X.Code << X.Cents << " ";
        }
        S << "| " << Splits_All().size();
        return S.str();
    }

    void Every_Step(bool Post);

    // The operations in the child, each reported done on Fd.
    int Child(long Trap, int Fd)
    {
        int16_t Ok;
        Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
        Set_Account(WIN_WC, 0, 'C');
        Initialize_Line_Items(AD, AF, WIN_WC, 0, 'C');
        Reset_Totals_Pointers(AD.Totals, AF);
        bjtrap(Trap);
        WCDataItem_T *It = AD.WCData.WCDataItem[0];
        // 1: the lines, given by the entry form, go with the check's write.
        Splits_Stage({{'G', 7000, "food"}, {'S', 3000, ""}});
        Write_Record(AD, AF, WIN_WC, 0, "R");
        if (write(Fd, "d", 1) != 1)
            return 3;
        // 2: the check changed: its lines follow it.
        Copy_Text(It->Payee, "Grocer", sizeof It->Payee);
        Write_Record(AD, AF, WIN_WC, 0, "R");
        if (write(Fd, "d", 1) != 1)
            return 3;
        // 3: the check deleted with its lines.
        Delete_Record(AD, AF, WIN_WC, 0);
        if (write(Fd, "d", 1) != 1)
            return 3;
        bjtrap(0);
        Close_Data_Files(AD.Totals, AD.Header, AF);
        return 0;
    }
};

// The three commits with the postings to the expense account on or off.
void SplitCrash::Every_Step(bool Post)
{
    const std::string Posted = Post ? "posted 2 7000 " : "";
    const std::string States[] = {"Market:| 0", Posted + "Market:G7000 S3000 | 1", Posted + "Grocer:G7000 S3000 | 1",
                                  "none| 0"};
    if (Post) {
        int16_t Ok;
        Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
        Pref_Set_Int(AF, SPLIT_POST_PREF, 1);
        Close_Data_Files(AD.Totals, AD.Header, AF);
        std::filesystem::remove_all("PRISTINE");
        std::filesystem::copy("DATA.DIR", "PRISTINE", std::filesystem::copy_options::recursive);
    }
    long Kills = 0;
    for (long Trap = 1; Trap < 500 && !HasFailure(); Trap++) {
        std::filesystem::remove_all("DATA.DIR");
        std::filesystem::copy("PRISTINE", "DATA.DIR", std::filesystem::copy_options::recursive);
        childrun::Ended_T E = childrun::Run_Child([&](int Fd) {
            try {
                return Child(Trap, Fd);
            } catch (const std::exception &X) {
                std::fprintf(stderr, "child: %s\n%s\n", X.what(), ui_screen_text().c_str());
                return 4;
            }
        });
        const bool Killed = E.Killed_By(SIGKILL);
        ASSERT_TRUE(Killed || E.Exited(0)) << "trap " << Trap << " status " << E.Wait;
        const size_t Done = E.Data.size();
        childrun::Ended_T R = childrun::Run_Child([&](int Fd) {
            int16_t Ok;
            try {
                Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
            } catch (const std::exception &X) {
                std::fprintf(stderr, "open: %s\n%s\n", X.what(), ui_screen_text().c_str());
                return 4;
            }
            const std::string S = State(AF);
            return childrun::Write_All(Fd, S.data(), S.size()) ? 0 : 3;
        });
        ASSERT_TRUE(R.Exited(0)) << "the set did not open after a kill at step " << Trap;
        ASSERT_LE(Done, 3u);
        const bool Before = R.Data == States[Done];
        const bool After = Done < 3 && R.Data == States[Done + 1];
        EXPECT_TRUE(Before || After) << "trap " << Trap << " done " << Done << ": " << R.Data;
        Findings.clear();
        EXPECT_EQ(Check_Data_Set(Collect), 0) << "trap " << Trap << "\n" << ::testing::PrintToString(Findings);
        if (!Killed)
            break;
        Kills++;
    }
    // Every step of the three commits was hit.
    EXPECT_GT(Kills, 6);
}

TEST_F(SplitCrash, AKillAtEveryStepLeavesTheCheckAndItsLinesTogether)
{
    Every_Step(false);
}

TEST_F(SplitCrash, AKillAtEveryStepLeavesTheCheckItsLinesAndTheirPostingsTogether)
{
    Every_Step(true);
}

}  // namespace
