// The account register's walk: every register of an account merged in date
// order, the running balance against a sum by hand, the order of entries of
// one date, and the filter line's matches and totals.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/gendata.h"
#include "tests/ledger/genset.h"
#include "ledger/acctwalk.h"
#include "ledger/filter.h"
#include "ledger/ledger.h"
#include "screen/notice.h"
#include "screen/winio.h"
#include "store/fileio.h"
#include "store/regfile.h"
#include "tests/settingsfix.h"
#include "tests/store/livesets.h"
#include "tests/tempdir.h"
#include "types/dates.h"
#include "ui/ui.h"
#include "working/dataio.h"
#include "working/view.h"

namespace {

// Adds to GenSetTest an insert and two readers of a walk. Forward collects what Acct_Each hands
// out; Backward steps from Acct_Last with Acct_Prev. Both return the lines oldest first, so a test
// can compare them directly.
class AcctWalkTest : public GenSetTest {
protected:
    // With Generate the set has two accounts of each kind and 300 checks, 150 deposits, 150
    // withdrawals, 20 expenses, 60 other entries and 80 asset or liability entries. Without it a
    // null goes to Start_With, which makes an empty set.
    void Start(bool Generate)
    {
        const GenCounts_T C = Small_Counts(300, 20, 60, 80);
        Start_With(Generate ? &C : nullptr);
    }

    // Inserts one entry and returns it with the position the insert gave it, which the tests
    // compare lines by. Text becomes the payee of a check and the description of anything else.
    // The result is checked with EXPECT, since an ASSERT cannot be used in a function that returns
    // a value.
    Entry_T Put(Register_T Reg, AccountRef_T A, int Month, int Day, int Year, int64_t Cents, bool Cleared,
                const char *Text, uint32_t CheckNo = 0, const char *Codes = "")
    {
        Entry_T E;
        E.Id.Reg = Reg;
        E.Account = A;
        E.Month = static_cast<uint8_t>(Month), E.Day = static_cast<uint8_t>(Day), E.Year = static_cast<uint8_t>(Year);
        E.Cents = Cents;
        E.Cleared = Cleared;
        E.CheckNo = CheckNo;
        E.Codes = Codes;
        if (Reg == Register_T::Checks)
            E.Payee = Text;
        else
            E.Desc = Text;
        EXPECT_EQ(Ledger_Insert(AD.Totals, AF, &E), LedgerResult_T::Done);
        return E;
    }

    std::vector<AcctLine_T> Forward(const AcctWalk_T &W)
    {
        std::vector<AcctLine_T> Out;
        Acct_Each(AF, W, [&](const AcctLine_T &L) {
            Out.push_back(L);
            return true;
        });
        return Out;
    }

    std::vector<AcctLine_T> Backward(const AcctWalk_T &W)
    {
        std::vector<AcctLine_T> Out;
        AcctLine_T L;
        // Acct_Prev reads L while it fills P, so the two are kept apart until the step is done. An
        // account without lines fails at Acct_Last and gives an empty vector.
        for (bool Ok = Acct_Last(AF, W, &L); Ok;) {
            Out.push_back(L);
            AcctLine_T P;
            Ok = Acct_Prev(AF, W, L, &P);
            L = P;
        }
        std::reverse(Out.begin(), Out.end());
        return Out;
    }
};

// Puts register, position and balance of every line into one string, so that a single comparison
// covers a whole walk. A line of register 1 at position 12 with balance 500 reads "1:12=500 ".
std::string Ids(const std::vector<AcctLine_T> &Lines)
{
    std::string S;
    for (const AcctLine_T &L : Lines)
        S += std::to_string(static_cast<int>(L.Entry.Id.Reg)) + ":" + std::to_string(L.Entry.Id.Pos) + "=" +
             std::to_string(L.Balance) + " ";
    return S;
}

// Every entry of the account, sorted by hand as the register is to show
// them: date, then checks, deposits, withdrawals, other entries, each in
// its key order.
std::vector<Entry_T> By_Hand(AllFiles_T &AF, AccountRef_T A)
{
    // R, the place of a register in the list Account_Registers fills, becomes the second part of
    // the sort key. The order of that list is therefore the order expected within one date.
    Register_T Regs[4];
    const int N = Account_Registers(A.Type, Regs);
    std::vector<std::pair<std::pair<uint32_t, int>, Entry_T>> All;
    size_t Seq = 0;
    for (int R = 0; R < N; ++R) {
        Query_T Q;
        Q.Account = A;
        Q.Reg = Regs[R];
        for (const Entry_T &E : Ledger_Entries(AF, Q))
            All.push_back({{Date_Order(Entry_Date(E)), R}, E}), ++Seq;
    }
    // The sort has to be stable: entries that compare equal keep the order Ledger_Entries gave
    // them. Equal first parts mean the same date and the same register, so looking at the register
    // of X alone is enough before check numbers are compared.
    std::stable_sort(All.begin(), All.end(), [](const auto &X, const auto &Y) {
        if (X.first != Y.first)
            return X.first < Y.first;
        if (X.second.Id.Reg == Register_T::Checks)
            return X.second.CheckNo < Y.second.CheckNo;
        return false;  // the key order, kept by the stable sort
    });
    std::vector<Entry_T> Out;
    for (auto &P : All)
        Out.push_back(P.second);
    return Out;
}

// The expected balance is summed here from the effect of each entry, independently of the walk,
// and then held against every line, the kept end balance, the walk backward and the two ways of
// finding a line.
TEST_F(AcctWalkTest, TheMergedWalkIsEveryEntryInDateOrderWithTheBalanceAddedUpByHand)
{
    Start(true);
    for (AccountRef_T A : {AccountRef_T{'C', 0}, AccountRef_T{'C', 1}, AccountRef_T{'A', 0}}) {
        SCOPED_TRACE(std::string(1, A.Type) + std::to_string(A.No));
        AcctWalk_T W;
        Acct_Walk_Open(AF, A, &W);
        const std::vector<Entry_T> Hand = By_Hand(AF, A);
        // Keeps the loops below from passing on an account with hardly any entries. The size check
        // that follows is an ASSERT too, because Fwd is indexed up to the size of Hand.
        ASSERT_GT(Hand.size(), 10u);
        const std::vector<AcctLine_T> Fwd = Forward(W);
        ASSERT_EQ(Fwd.size(), Hand.size());
        int64_t Balance = 0;
        for (size_t I = 0; I < Hand.size(); ++I) {
            int64_t Eff[2];
            // The first of the two effects is the one that moves the running balance; the second
            // is not needed here.
            Ledger_Entry_Effect(Hand[I], Eff);
            Balance += Eff[0];
            EXPECT_EQ(static_cast<int>(Fwd[I].Entry.Id.Reg), static_cast<int>(Hand[I].Id.Reg)) << I;
            EXPECT_EQ(Fwd[I].Entry.Id.Pos, Hand[I].Id.Pos) << I;
            EXPECT_EQ(Fwd[I].Balance, Balance) << I;
        }
        // The kept total is where the walk ends, and the walk back from it
        // gives the same lines and balances.
        EXPECT_EQ(W.EndBalance, Balance);
        EXPECT_EQ(Ids(Backward(W)), Ids(Fwd));
        // A line found by its entry, or by a date, has the balance after it.
        AcctLine_T F;
        for (size_t I = 0; I < Fwd.size(); I += 7) {
            ASSERT_TRUE(Acct_Find(AF, W, Fwd[I].Entry.Id, &F)) << I;
            EXPECT_EQ(F.Balance, Fwd[I].Balance) << I;
            EXPECT_EQ(F.Entry.Id.Pos, Fwd[I].Entry.Id.Pos) << I;
        }
        const AcctLine_T &Mid = Fwd[Fwd.size() / 2];
        size_t First = 0;
        // Several entries can share the date of the middle line, and Acct_At_Date has to give the
        // first of them. The search ends at the latest at Mid itself, which is a line of Fwd.
        while (Fwd[First].Order != Mid.Order)
            ++First;
        ASSERT_TRUE(Acct_At_Date(AF, W, Entry_Date(Mid.Entry), &F));
        EXPECT_EQ(F.Entry.Id.Pos, Fwd[First].Entry.Id.Pos);
        EXPECT_EQ(F.Balance, Fwd[First].Balance);
    }
}

// The entries go in out of order on purpose. Check 105 is inserted before 101 but must come after
// it, and check 200 comes first despite its high number because its date, February 28, is earlier.
// The deposit of the other account must not show up at all.
TEST_F(AcctWalkTest, EntriesOfOneDateComeChecksDepositsWithdrawalsOtherEntries)
{
    Start(false);
    const AccountRef_T C{'C', 0}, Other{'C', 1};
    const Entry_T Oth = Put(Register_T::OtherEntries, C, 3, 2, 24, -450, false, "bank charge");
    const Entry_T Dep = Put(Register_T::Deposits, C, 3, 2, 24, 100000, true, "pay");
    const Entry_T Ck2 = Put(Register_T::Checks, C, 3, 2, 24, 2500, false, "Grocer", 105, "G");
    const Entry_T Wd = Put(Register_T::Withdrawals, C, 3, 2, 24, 4000, true, "atm");
    const Entry_T Ck1 = Put(Register_T::Checks, C, 3, 2, 24, 1250, true, "Fresh Market", 101);
    const Entry_T Early = Put(Register_T::Checks, C, 2, 28, 24, 999, false, "Late number", 200);
    const Entry_T Late = Put(Register_T::Deposits, C, 3, 3, 24, 50, false, "interest");
    Put(Register_T::Deposits, Other, 3, 2, 24, 777, false, "not this account");
    AcctWalk_T W;
    Acct_Walk_Open(AF, C, &W);
    const std::vector<AcctLine_T> L = Forward(W);
    ASSERT_EQ(L.size(), 7u);
    const Entry_T *Want[] = {&Early, &Ck1, &Ck2, &Dep, &Wd, &Oth, &Late};
    // By hand: -9.99, -12.50, -25.00, +1000.00, -40.00, -4.50, +0.50.
    const int64_t Balances[] = {-999, -2249, -4749, 95251, 91251, 90801, 90851};
    for (size_t I = 0; I < 7; ++I) {
        EXPECT_EQ(L[I].Entry.Id.Pos, Want[I]->Id.Pos) << I;
        EXPECT_EQ(static_cast<int>(L[I].Entry.Id.Reg), static_cast<int>(Want[I]->Id.Reg)) << I;
        EXPECT_EQ(L[I].Balance, Balances[I]) << I;
    }
    EXPECT_EQ(Ids(Backward(W)), Ids(L));
    EXPECT_EQ(W.EndBalance, 90851);
    // Only the three entries put in as cleared count: check 101, the deposit and the withdrawal,
    // together 94750.
    EXPECT_EQ(W.Cleared, -1250 + 100000 - 4000);
}

// These amounts enter the balance with their own sign. The fee of January 7 is inserted last but
// comes second: 3000, then 3250, then 2250 after the payment. The payment is the only entry not
// cleared, so the cleared balance is 3000 + 250.
TEST_F(AcctWalkTest, AnAssetOrLiabilityAccountWalksItsEntriesWithItsClearedBalance)
{
    Start(false);
    const AccountRef_T Card{'A', 1};
    Put(Register_T::AssetLiab, Card, 1, 5, 24, 3000, true, "charge");
    Put(Register_T::AssetLiab, Card, 1, 9, 24, -1000, false, "payment");
    Put(Register_T::AssetLiab, Card, 1, 7, 24, 250, true, "fee");
    AcctWalk_T W;
    Acct_Walk_Open(AF, Card, &W);
    const std::vector<AcctLine_T> L = Forward(W);
    ASSERT_EQ(L.size(), 3u);
    EXPECT_EQ(L[0].Balance, 3000);
    EXPECT_EQ(L[1].Entry.Desc, "fee");
    EXPECT_EQ(L[1].Balance, 3250);
    EXPECT_EQ(L[2].Balance, 2250);
    EXPECT_EQ(W.Cleared, 3250);
}

TEST_F(AcctWalkTest, TheFilterLineTakesTheEntriesItNamesWithTheirCountAndTotal)
{
    Start(false);
    const AccountRef_T C{'C', 0};
    Put(Register_T::Checks, C, 1, 3, 24, 2500, true, "Fresh Market", 101, "G");
    Put(Register_T::Checks, C, 1, 10, 24, 4200, false, "Fresh Market", 102, "GS");
    Put(Register_T::Checks, C, 2, 1, 24, 10000, false, "Landlord", 103, "L");
    Put(Register_T::Deposits, C, 1, 15, 24, 150000, true, "Salary january");
    Put(Register_T::Withdrawals, C, 1, 20, 24, 6000, false, "ATM market street");
    Put(Register_T::OtherEntries, C, 1, 31, 24, -450, true, "Bank charge");
    AcctWalk_T W;
    Acct_Walk_Open(AF, C, &W);
    // Amounts are compared as entered, not by their effect on the balance: the check of 100.00
    // meets ">=100" although it adds -10000 to the total, and "<0" finds only the bank charge
    // entered as -4.50. ">100" is strict and leaves that check out. Words must all match, in any
    // order and case, so "MARKET fresh" drops the withdrawal, which has only "market".
    struct Case_T {
        const char *Line;
        int64_t Count, Total;
    } Cases[] = {
        {"", 6, 150000 - 2500 - 4200 - 10000 - 6000 - 450},
        {"market", 3, -2500 - 4200 - 6000},
        {"MARKET fresh", 2, -6700},
        {"code:G", 2, -6700},
        {"c:S", 1, -4200},
        {"from:011024", 5, -4200 - 10000 + 150000 - 6000 - 450},
        {"from:01/10/24 to:01/31/2024", 4, -4200 + 150000 - 6000 - 450},
        {"from:01102024", 5, -4200 - 10000 + 150000 - 6000 - 450},
        {">100", 1, 150000},
        {">=100", 2, 150000 - 10000},
        {">99.99 <1500", 1, -10000},
        {"<0", 1, -450},
        {"=42", 1, -4200},
        {"cleared", 3, -2500 + 150000 - 450},
        {"open market", 2, -4200 - 6000},
        {"landlord open >99.99", 1, -10000},
        {"nothing like it", 0, 0},
    };
    for (const Case_T &K : Cases) {
        SCOPED_TRACE(K.Line);
        Filter_T F;
        std::string Err;
        ASSERT_TRUE(Filter_Parse(K.Line, &F, &Err)) << Err;
        EXPECT_EQ(Filter_Empty(F), K.Line[0] == '\0');
        const FilterSum_T S = Acct_Filter_Sum(AF, W, F);
        EXPECT_EQ(S.Count, K.Count);
        EXPECT_EQ(S.Total, K.Total);
    }
}

// The filter's dates follow the order dates are shown in; a full year the
// set cannot hold is refused with the years it can.
TEST(FilterLine, DatesInTheShownOrderAndTheWindowsYearsOnly)
{
    // Each accepted line names 10 January 2024; FileDate_T is written day, month, year. In the
    // last case day-first order makes 31 the month, so the line is refused and From is not looked
    // at.
    struct Case_T {
        DateOrder_T Order;
        const char *Line;
        bool Ok;
        FileDate_T From;
    } const Cases[] = {
        {DateOrder_T::MDY, "from:01/10/2024", true, {10, 1, 24}},
        {DateOrder_T::DMY, "from:10012024", true, {10, 1, 24}},
        {DateOrder_T::DMY, "from:10/01/24", true, {10, 1, 24}},
        {DateOrder_T::YMD, "from:2024-01-10", true, {10, 1, 24}},
        {DateOrder_T::YMD, "from:240110", true, {10, 1, 24}},
        {DateOrder_T::DMY, "from:01/31/24", false, {}},
    };
    for (const Case_T &C : Cases) {
        SCOPED_TRACE(C.Line);
        Date_Set_Display_Order(C.Order);
        Filter_T F;
        std::string Err;
        EXPECT_EQ(Filter_Parse(C.Line, &F, &Err), C.Ok) << Err;
        if (C.Ok) {
            EXPECT_TRUE(F.HasFrom);
            EXPECT_EQ(Date_Order(F.From), Date_Order(C.From));
        }
    }
    // The display order is shared by the whole program. It must be month first again for the lines
    // below, which write December 31 as 1231, and for other tests that type dates that way.
    Date_Set_Display_Order(DateOrder_T::MDY);
    const int First = Date_Window_First();
    // The two years lie just outside either end of a window of a hundred years, which runs from
    // First to First + 99.
    for (const int Year : {First - 1, First + 100}) {
        const std::string Line = "to:1231" + std::to_string(Year);
        Filter_T F;
        std::string Err;
        EXPECT_FALSE(Filter_Parse(Line, &F, &Err));
        EXPECT_EQ(Err, "\"" + Line + "\": " + Date_Outside_Message());
    }
}

TEST(FilterLine, WordsThatDoNotReadAreRefusedWithTheWord)
{
    for (const char *Bad : {"from:1324", "to:13/01/24", "code:", "code:GS", ">", "<12.345", ">abc", "=1.2.3"}) {
        SCOPED_TRACE(Bad);
        Filter_T F;
        // A word put in beforehand shows that a refused line leaves the filter as it was: the size
        // is still one afterwards.
        F.Words = {"kept"};
        std::string Err;
        EXPECT_FALSE(Filter_Parse(Bad, &F, &Err));
        EXPECT_NE(Err.find(Bad), std::string::npos) << Err;
        EXPECT_EQ(F.Words.size(), 1u);
    }
    Filter_T F;
    std::string Err;
    ASSERT_TRUE(Filter_Parse("  Café   paid  ", &F, &Err));
    // Runs of blanks separate words without making empty ones, and "paid" sets the cleared filter
    // instead of becoming a word to search for. Case is ignored for the C, but é and e stay
    // different letters.
    ASSERT_EQ(F.Words.size(), 1u);
    EXPECT_EQ(F.Words[0], "Café");
    EXPECT_EQ(F.Cleared, ClearedQuery_T::Yes);
    EXPECT_TRUE(Filter_Match_Text(F, "the café corner"));
    EXPECT_FALSE(Filter_Match_Text(F, "the cafe corner"));
}

}  // namespace
