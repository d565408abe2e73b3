// The arithmetic of split lines: the remainder the last line takes, exact
// in cents whatever the parts (thirds, tenths), the verdicts on lines that
// cannot belong to an entry, and amounts as a person reads them.
#include <gtest/gtest.h>

#include "types/splits.h"

namespace {

TEST(SplitArithmetic, TheLastLineTakesWhatTheOthersLeaveExactly)
{
    struct Case_T {
        int64_t Amount;
        SplitLines_T Before;
        int64_t Rest;
    } const Cases[] = {
        {10000, {{'G', 3333, ""}, {'S', 3333, ""}}, 3334},  // thirds: the cent left over goes last
        {30, {{'G', 10, ""}, {'S', 10, ""}}, 10},           // 0.10 + 0.10 + 0.10, no rounding
        {10000, {{'G', 12000, ""}}, -2000},                 // more than the amount: a negative rest
        {-450, {{'L', -600, ""}}, 150},                     // a bank charge with a refund in it
        {0, {{'G', 500, ""}}, -500},                        // an entry of 0.00 divided both ways
        {10000, {}, 10000},                                 // one line takes all
    };
    for (const Case_T &C : Cases) {
        EXPECT_EQ(Split_Remainder(C.Amount, C.Before), C.Rest) << C.Amount;
        SplitLines_T All = C.Before;
        All.push_back({'I', C.Rest, ""});
        int64_t Diff = -1;
        EXPECT_EQ(Split_Check(C.Amount, false, All, &Diff), SplitVerdict_T::Ok) << C.Amount;
        EXPECT_EQ(Diff, 0);
    }
}

TEST(SplitArithmetic, LinesThatCannotBelongToTheEntryAreRefusedWithTheDifference)
{
    struct Case_T {
        int64_t Amount;
        bool Void;
        SplitLines_T Lines;
        SplitVerdict_T Says;
        int64_t Diff;
    } const Cases[] = {
        {10000, false, {{'G', 7000, ""}, {'S', 2000, ""}}, SplitVerdict_T::Differ, 1000},
        {10000, false, {{'G', 7000, ""}, {'S', 4000, ""}}, SplitVerdict_T::Differ, -1000},
        {0, true, {{'G', 100, ""}}, SplitVerdict_T::Void, -100},
        {10000, false, {{' ', 10000, ""}}, SplitVerdict_T::NoCode, 0},
        {10000, false, {{'G', 10000, ""}, {'S', 0, ""}}, SplitVerdict_T::ZeroLine, 0},
        {10000, false, {{'G', 10000, std::string(SPLIT_MEMO_MAX + 1, 'm')}}, SplitVerdict_T::LongMemo, 0},
        {900, false, SplitLines_T(SPLIT_MAX_LINES + 1, SplitLine_T{'G', 100, ""}), SplitVerdict_T::TooMany, 0},
        {0, true, {}, SplitVerdict_T::Ok, 0},  // no lines: always fine, a void check too
    };
    for (const Case_T &C : Cases) {
        int64_t Diff = 12345;
        EXPECT_EQ(Split_Check(C.Amount, C.Void, C.Lines, &Diff), C.Says) << Split_Verdict_Text(C.Says);
        EXPECT_EQ(Diff, C.Diff) << Split_Verdict_Text(C.Says);
        EXPECT_EQ(std::string(Split_Verdict_Text(C.Says)).empty(), C.Says == SplitVerdict_T::Ok);
    }
}

TEST(SplitArithmetic, AmountsReadAsAPersonWritesThem)
{
    EXPECT_EQ(Split_Money_Text(0), "0.00");
    EXPECT_EQ(Split_Money_Text(5), "0.05");
    EXPECT_EQ(Split_Money_Text(-1050), "-10.50");
    EXPECT_EQ(Split_Money_Text(123456789), "1234567.89");
    EXPECT_EQ(Split_Money_Text(INT64_MIN + 1), "-92233720368547758.07");
}

TEST(SplitArithmetic, OnlyTheFourRegistersOfACheckingAccountHaveLines)
{
    EXPECT_TRUE(Split_Register(Register_T::Checks));
    EXPECT_TRUE(Split_Register(Register_T::Deposits));
    EXPECT_TRUE(Split_Register(Register_T::Withdrawals));
    EXPECT_TRUE(Split_Register(Register_T::OtherEntries));
    EXPECT_FALSE(Split_Register(Register_T::Expenses));
    EXPECT_FALSE(Split_Register(Register_T::AssetLiab));
}

}  // namespace
