// The dates a rule gives at the month ends and over leap years, its end
// date and count, what is done and what is due, and the file's payload.
#include <gtest/gtest.h>

#include "schedule/schedule.h"
#include "types/dates.h"

namespace {

// Only the last two digits of the year are kept, so 1999 is stored as 99 and 2024 as 24. The
// century is worked out again when the date is turned into text. The braces fill the struct in the
// order day, month, year.
FileDate_T D(int Y, int M, int Dd)
{
    return FileDate_T{static_cast<uint8_t>(Dd), static_cast<uint8_t>(M), static_cast<uint8_t>(Y % 100)};
}

// The expected dates are compared as MM/DD/YYYY text, so a failure prints readable dates instead
// of raw bytes.
std::string Text(const FileDate_T &X)
{
    return Sched_Date_Text(X);
}

// Fills the fields the tests share and leaves End, Count, Through and Extra at the defaults of
// Schedule_T, which here must mean no end, no count and nothing done yet. A MonthDay of 0 takes
// the day of the month from First.
Schedule_T Rule(SchedUnit_T Unit, int Every, FileDate_T First, uint8_t MonthDay = 0)
{
    Schedule_T S;
    S.Id = 1;
    S.Entry.Id.Reg = Register_T::Deposits;
    S.Entry.Account = {'C', 0};
    S.Entry.Cents = 100000;
    S.Entry.Payee = "Pay";
    S.Unit = Unit;
    S.Every = static_cast<uint16_t>(Every);
    S.First = First;
    S.MonthDay = MonthDay;
    return S;
}

// Asks for occurrences 0 to N-1 and stops at the first one Sched_Nth refuses. A result shorter
// than N therefore means that the rule has ended.
std::vector<std::string> First_Dates(const Schedule_T &S, int N)
{
    std::vector<std::string> Out;
    for (int K = 0; K < N; ++K) {
        FileDate_T X;
        if (!Sched_Nth(S, static_cast<uint32_t>(K), &X))
            break;
        Out.push_back(Text(X));
    }
    return Out;
}

// Want holds the expected dates and, by its size, also sets how many dates the test asks for.
struct RuleCase_T {
    const char *Name;
    Schedule_T S;
    std::vector<std::string> Want;
};

TEST(ScheduleRules, DatesAtMonthEndsLeapYearsEndsAndCounts)
{
    Schedule_T Counted = Rule(SchedUnit_T::Months, 1, D(2024, 1, 15));
    Counted.Count = 3;
    // The end date counts as an occurrence: February 20 plus 14 days is March 5 in a leap year,
    // and 14 more is March 19, the end itself.
    Schedule_T Ended = Rule(SchedUnit_T::Weeks, 2, D(2024, 2, 20));
    Ended.End = D(2024, 3, 19);
    Schedule_T EndsOnOne = Rule(SchedUnit_T::Days, 10, D(2024, 12, 25));
    EndsOnOne.End = D(2025, 1, 4);
    // Month and year steps must be counted from the first date, not from the occurrence before.
    // Starting on January 31, February is cut to the 29th but March goes back to the 31st;
    // stepping from February 29 would stay on the 29th. In the same way the yearly leap day falls
    // on the 28th for three years and is the 29th again in 2028.
    const RuleCase_T Cases[] = {
        {"the 31st in 30-day months and February",
         Rule(SchedUnit_T::Months, 1, D(2024, 1, 31)),
         {"01/31/2024", "02/29/2024", "03/31/2024", "04/30/2024", "05/31/2024", "06/30/2024"}},
        {"the 31st in a year without a leap day",
         Rule(SchedUnit_T::Months, 1, D(2023, 1, 31)),
         {"01/31/2023", "02/28/2023", "03/31/2023"}},
        {"the 30th keeps the 30th after February",
         Rule(SchedUnit_T::Months, 1, D(2023, 12, 30)),
         {"12/30/2023", "01/30/2024", "02/29/2024", "03/30/2024"}},
        {"the last day of each month",
         Rule(SchedUnit_T::Months, 1, D(2023, 11, 30), SCHED_LAST_DAY),
         {"11/30/2023", "12/31/2023", "01/31/2024", "02/29/2024", "03/31/2024", "04/30/2024"}},
        {"the last day across 2100, not a leap year",
         Rule(SchedUnit_T::Months, 1, D(1999, 1, 31), SCHED_LAST_DAY),
         {"01/31/1999", "02/28/1999", "03/31/1999"}},
        {"every three months on the 31st",
         Rule(SchedUnit_T::Months, 3, D(2024, 8, 31)),
         {"08/31/2024", "11/30/2024", "02/28/2025", "05/31/2025"}},
        {"a day of the month before the first date's starts next month",
         Rule(SchedUnit_T::Months, 1, D(2024, 1, 20), 5),
         {"02/05/2024", "03/05/2024"}},
        {"a leap day yearly",
         Rule(SchedUnit_T::Years, 1, D(2024, 2, 29)),
         {"02/29/2024", "02/28/2025", "02/28/2026", "02/28/2027", "02/29/2028"}},
        {"weekly over a year's end",
         Rule(SchedUnit_T::Weeks, 1, D(2024, 12, 24)),
         {"12/24/2024", "12/31/2024", "01/07/2025"}},
        {"every 2 weeks to an end date", Ended, {"02/20/2024", "03/05/2024", "03/19/2024"}},
        {"an end date on an occurrence", EndsOnOne, {"12/25/2024", "01/04/2025"}},
        {"three times", Counted, {"01/15/2024", "02/15/2024", "03/15/2024"}},
        {"across the century",
         Rule(SchedUnit_T::Months, 1, D(1999, 11, 30)),
         {"11/30/1999", "12/30/1999", "01/30/2000", "02/29/2000"}},
    };
    // A rule with a count or an end date is asked for two dates more than expected, so one that
    // runs past its end gives too long a list and fails. Three expected dates mean five requests.
    // End.Month 0 stands for no end date.
    for (const RuleCase_T &C : Cases)
        EXPECT_EQ(First_Dates(C.S, static_cast<int>(C.Want.size()) + (C.S.Count || C.S.End.Month ? 2 : 0)), C.Want)
            << C.Name;
}

TEST(ScheduleRules, WhatIsDoneIsNotDueAndLeftForLaterStaysDue)
{
    Schedule_T S = Rule(SchedUnit_T::Months, 1, D(2024, 1, 31));
    // Captures S by reference, so each call sees the marks made since the last one.
    auto Due = [&](FileDate_T Through) {
        std::vector<std::string> Out;
        for (const Due_T &X : Sched_Due({S}, Through))
            Out.push_back(Text(X.Date));
        return Out;
    };
    EXPECT_EQ(Due(D(2024, 4, 30)), (std::vector<std::string>{"01/31/2024", "02/29/2024", "03/31/2024", "04/30/2024"}));
    // March entered, January and February left for later.
    Sched_Mark(S, D(2024, 3, 31));
    EXPECT_EQ(Due(D(2024, 4, 30)), (std::vector<std::string>{"01/31/2024", "02/29/2024", "04/30/2024"}));
    // Through can't move to March while January 31 is open, because dates up to it count as done
    // and the two earlier ones would drop off the due list. Month 0 means that no such date is
    // recorded yet.
    EXPECT_EQ(S.Through.Month, 0);
    // Marking January and then February closes the gap, and Through then also takes in March,
    // which was already marked.
    Sched_Mark(S, D(2024, 1, 31));
    Sched_Mark(S, D(2024, 2, 29));
    // Done in a row: the record shrinks to the last date.
    EXPECT_EQ(Text(S.Through), "03/31/2024");
    EXPECT_TRUE(S.Extra.empty());
    EXPECT_EQ(Due(D(2024, 4, 30)), (std::vector<std::string>{"04/30/2024"}));
    FileDate_T N;
    // An assertion, because N has no usable value if there is no next date.
    ASSERT_TRUE(Sched_Next(S, &N));
    EXPECT_EQ(Text(N), "04/30/2024");
    // Marking twice changes nothing.
    Sched_Mark(S, D(2024, 2, 29));
    EXPECT_EQ(Text(S.Through), "03/31/2024");
}

TEST(ScheduleRules, AScheduleChangedAfterSomeWereEnteredGoesOnFromWhatWasEntered)
{
    Schedule_T S = Rule(SchedUnit_T::Months, 1, D(2024, 1, 15));
    Sched_Mark(S, D(2024, 1, 15));
    Sched_Mark(S, D(2024, 2, 15));
    // Now on the last day, every month: February's last day was not
    // entered, but the change keeps what was done up to February 15.
    S.MonthDay = SCHED_LAST_DAY;
    std::vector<std::string> Got;
    for (const Due_T &X : Sched_Due({S}, D(2024, 4, 30)))
        Got.push_back(Text(X.Date));
    // January 31 isn't listed, as it lies before February 15, the last date entered. February 29
    // lies after it and is due.
    EXPECT_EQ(Got, (std::vector<std::string>{"02/29/2024", "03/31/2024", "04/30/2024"}));
    // Every two weeks from a new first date: nothing before it comes due.
    S.Unit = SchedUnit_T::Weeks;
    S.Every = 2;
    S.MonthDay = 0;
    // The new first date is later than anything entered, so the list starts on March 1 itself and
    // goes on in steps of 14 days.
    S.First = D(2024, 3, 1);
    Got.clear();
    for (const Due_T &X : Sched_Due({S}, D(2024, 3, 31)))
        Got.push_back(Text(X.Date));
    EXPECT_EQ(Got, (std::vector<std::string>{"03/01/2024", "03/15/2024", "03/29/2024"}));
    // A count reached ends it.
    S.Count = 2;
    Got.clear();
    for (const Due_T &X : Sched_Due({S}, D(2024, 12, 31)))
        Got.push_back(Text(X.Date));
    // The count runs from the new first date, so the two entries made in January and February use
    // up none of it. The limit of December 31 leaves the count as the one thing that can stop the
    // list.
    EXPECT_EQ(Got, (std::vector<std::string>{"03/01/2024", "03/15/2024"}));
}

TEST(ScheduleRules, TheDueListIsOldestFirstAcrossSchedules)
{
    Schedule_T A = Rule(SchedUnit_T::Months, 1, D(2024, 1, 10));
    Schedule_T B = Rule(SchedUnit_T::Weeks, 1, D(2024, 1, 1));
    // The ids must differ, since the id after the # is what shows which schedule a date came from.
    B.Id = 2;
    std::vector<std::string> Got;
    for (const Due_T &X : Sched_Due({A, B}, D(2024, 1, 15)))
        Got.push_back(Text(X.Date) + "#" + std::to_string(X.SchedId));
    EXPECT_EQ(Got, (std::vector<std::string>{"01/01/2024#2", "01/08/2024#2", "01/10/2024#1", "01/15/2024#2"}));
}

TEST(ScheduleFile, PackAndParseGiveBackEveryField)
{
    Schedule_T S = Rule(SchedUnit_T::Months, 2, D(2024, 1, 31), SCHED_LAST_DAY);
    S.Id = 7;
    S.Entry.Id.Reg = Register_T::Checks;
    S.Entry.Codes = "GS";
    // Every register reads back, the expenses' and the assets' too.
    for (Register_T R : {Register_T::Expenses, Register_T::AssetLiab, Register_T::OtherEntries}) {
        // A copy, so that S keeps its own register for the checks further down.
        Schedule_T X = S;
        X.Entry.Id.Reg = R;
        std::vector<Schedule_T> Out;
        uint32_t N = 0;
        ASSERT_TRUE(Schedules_Parse(Schedules_Pack(2, {X}), &N, Out)) << int(R);
        EXPECT_EQ(Out.at(0).Entry.Id.Reg, R);
    }
    S.Entry.Desc = "rent";
    S.Ask = true;
    S.End = D(2025, 1, 1);
    S.Count = 9;
    S.Through = D(2024, 3, 31);
    // July 31 is done while May 31, the occurrence between it and Through, is still open, so both
    // parts of the record have something to carry.
    S.Extra = {D(2024, 7, 31)};
    // The lines add up to the entry's 100000 cents and their letters match its codes. The second
    // has an empty description, so an empty text has to survive too.
    S.Lines = {{'G', 60000, "food"}, {'S', 40000, ""}};
    std::vector<Schedule_T> Back;
    uint32_t Next = 0;
    const std::vector<uint8_t> P = Schedules_Pack(8, {S});
    ASSERT_TRUE(Schedules_Parse(P, &Next, Back));
    ASSERT_EQ(Back.size(), 1u);
    EXPECT_EQ(Next, 8u);
    // Packing the parsed schedules again and comparing the bytes covers the packed fields at once,
    // with no list of them to keep up to date here.
    EXPECT_EQ(Schedules_Pack(8, Back), P);
    EXPECT_EQ(Back[0].Entry.Codes, "GS");
    EXPECT_EQ(Back[0].Lines.size(), 2u);
    // Every shorter payload is refused, and one with a byte too many.
    for (size_t N = 1; N < P.size(); ++N)
        EXPECT_FALSE(Schedules_Parse(std::vector<uint8_t>(P.begin(), P.begin() + static_cast<long>(N)), &Next, Back))
            << N;
    std::vector<uint8_t> Longer = P;
    Longer.push_back(0);
    EXPECT_FALSE(Schedules_Parse(Longer, &Next, Back));
}

}  // namespace
