// The spending, income and net worth tables against the same sums added up
// entry by entry through the ledger on a generated data set; the stored
// summary following every change, read back and checked; the budgets at the
// month and year ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <vector>

#include "analysis/budget.h"
#include "analysis/spending.h"
#include "bench/gendata.h"
#include "tests/ledger/genset.h"
#include "ledger/ledger.h"
#include "ledger/shares.h"
#include "store/splits.h"
#include "screen/notice.h"
#include "store/fileio.h"
#include "store/summary.h"
#include "tests/settingsfix.h"
#include "tests/store/livesets.h"
#include "tests/tempdir.h"
#include "types/dates.h"
#include "ui/ui.h"
#include "working/dataio.h"

namespace {

class AnalysisTest : public GenSetTest {
protected:
    void Start(bool Generate)
    {
        const GenCounts_T C = Small_Counts(600, 100, 120, 80);
        Start_With(Generate ? &C : nullptr);
    }

    // Every entry of the checking accounts, through the ledger.
    template <typename F>
    void Each_Checking(F Visit)
    {
        for (int I = 0; I < AF.NumAccounts; I++) {
            const AccountFileRec_T *A = AF.AllAccounts[I];
            if (A->AccountType != 'C')
                continue;
            for (Register_T R :
                 {Register_T::Checks, Register_T::Deposits, Register_T::Withdrawals, Register_T::OtherEntries}) {
                Query_T Q;
                Q.Account = {'C', A->Account};
                Q.Reg = R;
                for (const Entry_T &E : Ledger_Entries(AF, Q))
                    Visit(E);
            }
        }
    }

    // Spending by code and month and income by month, entry by entry.
    struct Sums_T {
        std::map<std::pair<char, int>, int64_t> Spend;
        std::map<int, int64_t> Income;
    };
    Sums_T By_Hand()
    {
        Sums_T S;
        Each_Checking([&](const Entry_T &E) {
            const int M = Full_Year(E.Year) * 12 + E.Month - 1;
            const int64_t C = E.Void ? 0 : E.Cents;
            // What an entry spends counts under the codes of its shares
            // (its split lines, else its first code; a withdrawal or a
            // charge without lines is uncoded).
            std::vector<CodeShare_T> Shares;
            Entry_Shares(AF, E, Shares);
            const bool Lines = !E.Void && Splits_Find(E) != nullptr;
            switch (E.Id.Reg) {
            case Register_T::Checks:
                for (const CodeShare_T &Sh : Shares)
                    S.Spend[{Sh.Code, M}] += Sh.Cents;
                break;
            case Register_T::Withdrawals:
                for (const CodeShare_T &Sh : Shares)
                    S.Spend[{Lines ? Sh.Code : char(0), M}] += Sh.Cents;
                break;
            case Register_T::Deposits: S.Income[M] += C; break;
            default:
                if (C < 0)
                    for (const CodeShare_T &Sh : Shares)
                        S.Spend[{Lines ? Sh.Code : char(0), M}] -= Sh.Cents;
                else
                    S.Income[M] += C;
                break;
            }
        });
        return S;
    }

    void Expect_Table_Matches(const Sums_T &S, Period_T Per, int From, int To)
    {
        const SpendTable_T T = Spending_Table(AF, Per, From, To);
        ASSERT_GT(T.Periods, 0);
        for (int P = 0; P < T.Periods; P++) {
            const int M0 = Period_First_Month(Per, T.FirstPeriod + P), M1 = M0 + Period_Months(Per) - 1;
            int64_t Income = 0, Spending = 0;
            for (const SpendRow_T &R : T.Rows) {
                int64_t Want = 0;
                for (int M = M0; M <= M1; M++) {
                    auto It = S.Spend.find({R.Code, M});
                    Want += It == S.Spend.end() ? 0 : It->second;
                }
                EXPECT_EQ(R.Cents[static_cast<size_t>(P)], Want) << "code " << R.Code << " period " << P;
                Spending += Want;
            }
            for (int M = M0; M <= M1; M++)
                Income += S.Income.count(M) ? S.Income.at(M) : 0;
            EXPECT_EQ(T.Spending[static_cast<size_t>(P)], Spending);
            EXPECT_EQ(T.Income[static_cast<size_t>(P)], Income);
        }
    }
};

TEST_F(AnalysisTest, SpendingAndIncomeByCodeAndPeriodAreTheEntriesAddedUp)
{
    Start(true);
    int First = 0, Last = 0;
    ASSERT_TRUE(Spending_Span(AF, &First, &Last));
    EXPECT_EQ(First, 2020 * 12);
    EXPECT_EQ(Last, 2026 * 12 + 11);
    const Sums_T S = By_Hand();
    Expect_Table_Matches(S, Period_T::Month, Last - 11, Last);
    Expect_Table_Matches(S, Period_T::Quarter, First, Last);
    Expect_Table_Matches(S, Period_T::Year, First, Last);
    // The totals and the monthly average of the whole span.
    const SpendTable_T Y = Spending_Table(AF, Period_T::Year, First, Last);
    int64_t All = 0;
    for (const auto &[K, V] : S.Spend)
        All += V;
    EXPECT_EQ(Y.SpendingTotal, All);
    EXPECT_EQ(Y.Months, 84);
    EXPECT_EQ(Monthly_Average(Y.SpendingTotal, Y.Months), (All + 42) / 84);
    EXPECT_EQ(Y.Rows.back().Code, 0);  // uncoded last
}

TEST_F(AnalysisTest, AnEntryWithSplitLinesCountsUnderTheCodesOfItsLines)
{
    Start(true);
    const int M = 2026 * 12 + 5;
    // A check coded G split between G and L, a withdrawal split between C
    // and W, and a bank charge given the code L.
    Entry_T C;
    C.Id.Reg = Register_T::Checks, C.Account = {'C', 0};
    C.Year = 26, C.Month = 6, C.Day = 15, C.Cents = 10000, C.CheckNo = 900002, C.Codes = "G";
    Entry_T W = C;
    W.Id.Reg = Register_T::Withdrawals, W.CheckNo = 0, W.Codes = "", W.Cents = 3000;
    Entry_T B = W;
    B.Id.Reg = Register_T::OtherEntries, B.Cents = -500;
    for (Entry_T *E : {&C, &W, &B})
        ASSERT_EQ(Ledger_Insert(AD.Totals, AF, E, false), LedgerResult_T::Done);
    ASSERT_EQ(Splits_Set(AF, C, {{'G', 2500, ""}, {'L', 7500, "school"}}), SplitVerdict_T::Ok);
    ASSERT_EQ(Splits_Set(AF, W, {{'C', 1000, ""}, {'W', 2000, ""}}), SplitVerdict_T::Ok);
    ASSERT_EQ(Splits_Set(AF, B, {{'L', -500, ""}}), SplitVerdict_T::Ok);
    const Sums_T S = By_Hand();
    Expect_Table_Matches(S, Period_T::Month, M - 11, M);
    Expect_Table_Matches(S, Period_T::Year, M - 11, M);
    // And after a close, from the stored summary and the stored lines.
    Close();
    Reopen();
    Expect_Table_Matches(By_Hand(), Period_T::Month, M - 11, M);
}

TEST_F(AnalysisTest, NetWorthAtTheLastMonthIsTheAccountsBalances)
{
    Start(true);
    int First = 0, Last = 0;
    ASSERT_TRUE(Spending_Span(AF, &First, &Last));
    const std::vector<WorthRow_T> W = Net_Worth(AF, First, Last);
    ASSERT_EQ(W.size(), static_cast<size_t>(Last - First + 1));
    int64_t Checking = 0, Assets = 0, Liabilities = 0;
    for (int I = 0; I < AF.NumAccounts; I++) {
        const AccountFileRec_T *A = AF.AllAccounts[I];
        const LedgerTotals_T T = Ledger_Totals(AF, {static_cast<char>(A->AccountType), A->Account});
        if (A->AccountType == 'C')
            Checking += T.Total1;
        else if (A->AccountType == 'A')
            Assets += T.Total1;
        else if (A->AccountType == 'L')
            Liabilities += T.Total1;
    }
    EXPECT_EQ(W.back().Checking, Checking);
    EXPECT_EQ(W.back().Assets, Assets);
    EXPECT_EQ(W.back().Liabilities, Liabilities);
    EXPECT_EQ(W.back().Total(), Checking + Assets - Liabilities);
    EXPECT_NE(Assets, 0);
    EXPECT_NE(Liabilities, 0);
    // A range that starts later carries what came before into its first month.
    const std::vector<WorthRow_T> Late = Net_Worth(AF, Last - 2, Last);
    ASSERT_EQ(Late.size(), 3u);
    EXPECT_EQ(Late[0].Total(), W[W.size() - 3].Total());
}

TEST_F(AnalysisTest, TheSummaryFollowsEveryChangeIsReadBackAndChecked)
{
    Start(true);
    const Sums_T Before = By_Hand();
    const int M = 2026 * 12 + 5;
    auto Spent = [&](char Code) {
        for (const SpendRow_T &R : Spending_Table(AF, Period_T::Month, M, M).Rows)
            if (R.Code == Code)
                return R.Cents[0];
        return int64_t{-1};
    };
    const int64_t G0 = Spent('G');
    ASSERT_EQ(G0, Before.Spend.count({'G', M}) ? Before.Spend.at({'G', M}) : 0);
    Entry_T C;
    C.Id.Reg = Register_T::Checks;
    C.Account = {'C', 0};
    C.Year = 26, C.Month = 6, C.Day = 15;
    C.Cents = 12345;
    C.CheckNo = 900001;
    C.Codes = "GS";
    ASSERT_EQ(Ledger_Insert(AD.Totals, AF, &C, false), LedgerResult_T::Done);
    EXPECT_EQ(Spent('G'), G0 + 12345);
    // A new code, a new month: the cell moves.
    C.Codes = "L";
    const int64_t L0 = Spent('L');
    ASSERT_EQ(Ledger_Replace(AD.Totals, AF, &C, false), LedgerResult_T::Done);
    EXPECT_EQ(Spent('G'), G0);
    EXPECT_EQ(Spent('L'), L0 + 12345);
    // Read back from its file after a close, and whole by the check.
    Close();
    Reopen();
    EXPECT_EQ(Spent('L'), L0 + 12345);
    EXPECT_EQ(Summary_Check(AF.Checks, AF.Expenses, AF.Other), "ok");
    ASSERT_EQ(Ledger_Delete(AD.Totals, AF, C.Id, false), LedgerResult_T::Done);
    EXPECT_EQ(Spent('L'), L0);
    Close();
    Reopen();
    EXPECT_EQ(Spent('L'), L0);
    Expect_Table_Matches(By_Hand(), Period_T::Month, M - 11, M);
    EXPECT_EQ(Summary_Check(AF.Checks, AF.Expenses, AF.Other), "ok");
}

TEST_F(AnalysisTest, ASummaryOutOfStepIsFoundByTheCheckAndOneOfOtherFilesIsBuiltAgain)
{
    Start(true);
    (void)Summary_Get(AF);
    Entry_T C;
    C.Id.Reg = Register_T::Checks;
    C.Account = {'C', 1};
    C.Year = 25, C.Month = 1, C.Day = 2;
    C.Cents = 500;
    C.CheckNo = 900002;
    ASSERT_EQ(Ledger_Insert(AD.Totals, AF, &C, false), LedgerResult_T::Done);
    // The same record counts, one amount changed behind the summary's back:
    // the file is written again with a cell that lies.
    std::vector<uint8_t> Payload;
    ASSERT_EQ(Own_File_Read(SummaryFile, Payload), OWN_OK);
    Payload[16 + 9] ^= 1;  // the low byte of the first cell's cents
    Own_File_Write(AF, SummaryFile, Payload);
    EXPECT_NE(Summary_Check(AF.Checks, AF.Expenses, AF.Other).find("out of step"), std::string::npos);
    // A summary made for other record counts is made again from the entries.
    Payload[0] ^= 1;
    Own_File_Write(AF, SummaryFile, Payload);
    EXPECT_EQ(Summary_Check(AF.Checks, AF.Expenses, AF.Other), "ok");
    Summary_Forget();
    int First = 0, Last = 0;
    ASSERT_TRUE(Spending_Span(AF, &First, &Last));
    Expect_Table_Matches(By_Hand(), Period_T::Year, First, Last);
}

TEST_F(AnalysisTest, ASummaryMadeAnewIsWrittenAtTheClose)
{
    Start(true);
    Close();
    ASSERT_EQ(unlink(SummaryFile.Name), 0);
    Reopen();
    int First = 0, Last = 0;
    ASSERT_TRUE(Spending_Span(AF, &First, &Last));
    EXPECT_TRUE(Summary_Waiting());
    Close();
    std::vector<uint8_t> Payload;
    ASSERT_EQ(Own_File_Read(SummaryFile, Payload), OWN_OK);
    Reopen();
    EXPECT_FALSE(Summary_Waiting());
    EXPECT_EQ(Summary_Check(AF.Checks, AF.Expenses, AF.Other), "ok");
    // Read from the file, not made again: the same record counts.
    (void)Summary_Get(AF);
    EXPECT_FALSE(Summary_Waiting());
    Expect_Table_Matches(By_Hand(), Period_T::Year, First, Last);
}

TEST(Periods, MonthsQuartersAndYearsAtTheYearEnds)
{
    struct Case_T {
        FileDate_T Date;
        int Month, Quarter, Year;
        const char *Label;
    };
    const Case_T Cases[] = {
        {{31, 12, 25}, 2025 * 12 + 11, 2025 * 4 + 3, 2025, "Dec 25"},
        {{1, 1, 26}, 2026 * 12, 2026 * 4, 2026, "Jan 26"},
        {{31, 12, 99}, 1999 * 12 + 11, 1999 * 4 + 3, 1999, "Dec 99"},
        {{1, 1, 0}, 2000 * 12, 2000 * 4, 2000, "Jan 00"},
    };
    for (const Case_T &C : Cases) {
        const int M = Month_Index(C.Date);
        EXPECT_EQ(M, C.Month);
        EXPECT_EQ(Period_Of(Period_T::Quarter, M), C.Quarter);
        EXPECT_EQ(Period_Of(Period_T::Year, M), C.Year);
        EXPECT_EQ(Period_Label(Period_T::Month, M), C.Label);
    }
    EXPECT_EQ(Period_Label(Period_T::Quarter, 2025 * 4 + 3), "Q4 25");
    EXPECT_LT(Month_Index({31, 12, 99}), Month_Index({1, 1, 0}));
    const FileDate_T L = Month_Last_Day(2026 * 12 + 1);
    EXPECT_EQ(L.Month, 2);
    EXPECT_EQ(L.Year, 26);
}

TEST(Budgets, TheMonthsOwnAmountHoldsForItsMonthAloneAcrossTheYearEnd)
{
    std::vector<BudgetLine_T> Lines = {{'G', 0, 0, 40000}, {'G', 2025, 12, 60000}, {'L', 2026, 1, 100}};
    struct Case_T {
        char Code;
        int Month;
        bool Has;
        int64_t Cents;
    };
    const Case_T Cases[] = {
        {'G', 2025 * 12 + 10, true, 40000},  // November: every month's amount
        {'G', 2025 * 12 + 11, true, 60000},  // December: its own
        {'G', 2026 * 12 + 0, true, 40000},   // January of the next year: every month's again
        {'G', 2026 * 12 + 11, true, 40000},  // December of the next year: not last year's own
        {'L', 2026 * 12 + 0, true, 100},    {'L', 2026 * 12 + 1, false, 0}, {'S', 2026 * 12 + 0, false, 0},
    };
    for (const Case_T &C : Cases) {
        int64_t Cents = 0;
        EXPECT_EQ(Budget_For(Lines, C.Code, C.Month, &Cents), C.Has) << C.Code << " " << C.Month;
        if (C.Has) {
            EXPECT_EQ(Cents, C.Cents) << C.Code << " " << C.Month;
        }
    }
    std::vector<BudgetLine_T> Back;
    ASSERT_TRUE(Budget_Unpack(Budget_Pack(Lines), Back));
    ASSERT_EQ(Back.size(), Lines.size());
    EXPECT_EQ(Back[1].Year, 2025);
    EXPECT_EQ(Back[1].Cents, 60000);
    std::vector<uint8_t> Short = Budget_Pack(Lines);
    Short.pop_back();
    EXPECT_FALSE(Budget_Unpack(Short, Back));
}

TEST_F(AnalysisTest, TheMonthsBudgetAgainstItsSpendingAtTheMonthEnds)
{
    Start(true);
    // Spending of G in December 2025 and January 2026.
    auto G = [&](int M) {
        for (const SpendRow_T &R : Spending_Table(AF, Period_T::Month, M, M).Rows)
            if (R.Code == 'G')
                return R.Cents[0];
        return int64_t{0};
    };
    const int Dec = 2025 * 12 + 11, Jan = 2026 * 12;
    ASSERT_TRUE(Budget_Set(AF, 'G', 0, 0, G(Jan) + 1));
    ASSERT_TRUE(Budget_Set(AF, 'G', 2025, 12, G(Dec) - 1));
    auto Row = [&](int M) {
        for (const BudgetRow_T &R : Budget_Month(AF, M))
            if (R.Code == 'G')
                return R;
        return BudgetRow_T{};
    };
    EXPECT_TRUE(Row(Dec).Over());
    EXPECT_EQ(Row(Dec).Left(), -1);
    EXPECT_FALSE(Row(Jan).Over());
    EXPECT_EQ(Row(Jan).Left(), 1);
    // Removed: December has the monthly amount again; read after a reopen.
    ASSERT_TRUE(Budget_Set(AF, 'G', 2025, 12, -1));
    Close();
    Reopen();
    EXPECT_EQ(Row(Dec).Budget, G(Jan) + 1);
    EXPECT_EQ(Budget_Lines().size(), 1u);
}

}  // namespace
