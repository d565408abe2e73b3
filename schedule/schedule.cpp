// The rules of the schedules, what is due, its entering and the balance
// ahead; see schedule.h.
#include "schedule/schedule.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "ledger/ledger.h"
#include "store/complete.h"
#include "store/fileio.h"
#include "store/prefs.h"
#include "store/regfile.h"
#include "store/splits.h"
#include "store/undo.h"
#include "types/dates.h"

namespace {

bool Leap(int Y)
{
    return (Y % 4 == 0 && Y % 100 != 0) || Y % 400 == 0;
}

// Days since 1 March of year 0 of the civil calendar, and back.
long Day_Number(int Y, int M, int D)
{
    // January and February count as months 10 and 11 of the year before, so a leap day is the last
    // day of its year and shifts no other month.
    if (M <= 2)
        Y--;
    // Years go in eras of 400, each exactly 146097 days long. The subtraction of 399 makes the
    // division round down for negative years.
    const long Era = (Y >= 0 ? Y : Y - 399) / 400;
    const long Yoe = Y - Era * 400;
    // From March on, five months in a row have 153 days, which this division spreads over them: 1
    // April gives (153 * 1 + 2) / 5 = 31.
    const long Doy = (153L * (M + (M > 2 ? -3 : 9)) + 2) / 5 + D - 1;
    const long Doe = Yoe * 365 + Yoe / 4 - Yoe / 100 + Doy;
    return Era * 146097 + Doe;
}

void From_Day_Number(long Z, int *Y, int *M, int *D)
{
    const long Era = (Z >= 0 ? Z : Z - 146096) / 146097;
    const long Doe = Z - Era * 146097;
    // Takes the leap days out before dividing by 365. The last day of an era, 146096, becomes
    // 146096 - 100 + 4 - 1 = 145999, which is year 399 and not 400.
    const long Yoe = (Doe - Doe / 1460 + Doe / 36524 - Doe / 146096) / 365;
    const long Doy = Doe - (365 * Yoe + Yoe / 4 - Yoe / 100);
    // The reverse of the 153-day formula in Day_Number; month 0 is March here.
    const long Mp = (5 * Doy + 2) / 153;
    *D = static_cast<int>(Doy - (153 * Mp + 2) / 5 + 1);
    *M = static_cast<int>(Mp < 10 ? Mp + 3 : Mp - 9);
    *Y = static_cast<int>(Yoe + Era * 400 + (*M <= 2 ? 1 : 0));
}

// The stored date of a year with its century; false when the files'
// two-digit years do not reach it.
bool Make_Date(int Y, int M, int D, FileDate_T *Out)
{
    if (Y < 0)
        return false;
    const uint8_t Stored = static_cast<uint8_t>(Y % 100);
    // Only two digits are stored, so the year must come back unchanged through Full_Year, or the
    // date would land in another century. Day and month are not checked here.
    if (Full_Year(Stored) != Y)
        return false;
    *Out = FileDate_T{static_cast<uint8_t>(D), static_cast<uint8_t>(M), Stored};
    return true;
}

bool Same_Date(const FileDate_T &A, const FileDate_T &B)
{
    return Date_Order(A) == Date_Order(B);
}

bool Has_Date(const FileDate_T &D)
{
    // Month 0 marks a date that is not set; End and Through are optional and are tested this way.
    return D.Month != 0;
}

// The most occurrences looked at for one schedule in one walk: a daily
// rule over the whole span the files hold.
constexpr uint32_t WALK_MAX = 40000;

}  // namespace

bool Sched_Real_Date(const FileDate_T &D)
{
    // The month and the two-digit year are checked before they are used to look up the length of
    // the month.
    return D.Month >= 1 && D.Month <= 12 && D.Day >= 1 && D.Year <= 99 &&
           D.Day <= Sched_Month_Days(Full_Year(D.Year), D.Month);
}

int Sched_Month_Days(int FullYear, int Month)
{
    static const int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A length of 0 makes every day of such a month fail the test in Sched_Real_Date.
    if (Month < 1 || Month > 12)
        return 0;
    return Month == 2 && Leap(FullYear) ? 29 : Days[Month - 1];
}

bool Sched_Add_Days(const FileDate_T &D, int N, FileDate_T *Out)
{
    int Y, M, Dd;
    // Going through the day number carries over month ends and leap years: 28 February 2024 plus 2
    // gives 1 March. On false, Out is left as it was.
    From_Day_Number(Day_Number(Full_Year(D.Year), D.Month, D.Day) + N, &Y, &M, &Dd);
    return Make_Date(Y, M, Dd, Out);
}

FileDate_T Sched_Month_End(const FileDate_T &D)
{
    FileDate_T E = D;
    E.Day = static_cast<uint8_t>(Sched_Month_Days(Full_Year(D.Year), D.Month));
    return E;
}

FileDate_T Sched_Today()
{
    if (const char *Env = std::getenv("PENWICK_TODAY")) {
        int Y = 0, M = 0, D = 0;
        char Rest = 0;
        FileDate_T T;
        // The extra %c must find nothing to read: "2024013x" gives four items instead of three and
        // is refused. A value that fails any of these tests is passed over and the clock is used.
        if (std::strlen(Env) == 8 && std::sscanf(Env, "%4d%2d%2d%c", &Y, &M, &D, &Rest) == 3 &&
            Make_Date(Y, M, D, &T) && Sched_Real_Date(T))
            return T;
    }
    const std::time_t Now = std::time(nullptr);
    std::tm Tm{};
    localtime_r(&Now, &Tm);
    FileDate_T T{static_cast<uint8_t>(Tm.tm_mday), static_cast<uint8_t>(Tm.tm_mon + 1),
                 static_cast<uint8_t>((Tm.tm_year + 1900) % 100)};
    return T;
}

std::string Sched_Date_Text(const FileDate_T &D)
{
    char B[16];
    std::snprintf(B, sizeof B, "%02u/%02u/%04d", D.Month, D.Day, Full_Year(D.Year));
    return B;
}

namespace {

// The J-th date of the rule counted from the first date's month (or day),
// without the end date or count.
bool Raw_Date(const Schedule_T &S, uint32_t J, FileDate_T *Out)
{
    // Each date is counted from First and not from the occurrence before it, so a short month does
    // not pull the later dates forward.
    const long Step = static_cast<long>(J) * S.Every;
    switch (S.Unit) {
    case SchedUnit_T::Days:
    case SchedUnit_T::Weeks: {
        const long N = S.Unit == SchedUnit_T::Weeks ? Step * 7 : Step;
        // The limit is tested first, so the cast to int cannot overflow.
        return N <= 80000 && Sched_Add_Days(S.First, static_cast<int>(N), Out);
    }
    case SchedUnit_T::Months:
    case SchedUnit_T::Years: {
        const long Months = S.Unit == SchedUnit_T::Years ? Step * 12 : Step;
        if (Months > 2400)
            return false;
        // Months are numbered through from year 0, so the carry into the next year comes from the
        // division. First 31 January 2024 plus one month is 24288 + 1 = 24289, that is year 2024,
        // month 2.
        const long Index = static_cast<long>(Full_Year(S.First.Year)) * 12 + (S.First.Month - 1) + Months;
        const int Y = static_cast<int>(Index / 12), M = static_cast<int>(Index % 12) + 1;
        const int Last = Sched_Month_Days(Y, M);
        int Want = S.MonthDay == 0 ? S.First.Day : S.MonthDay;
        // Day 31 becomes 29 in February 2024 and is 31 again in March, since Want is taken afresh
        // from the rule each time.
        if (S.MonthDay == SCHED_LAST_DAY || Want > Last)
            Want = Last;
        return Make_Date(Y, M, Want, Out);
    }
    }
    return false;
}

}  // namespace

bool Sched_Nth(const Schedule_T &S, uint32_t K, FileDate_T *Out)
{
    // Count is compared with K before any shift, so a rule whose first month is passed over still
    // gives its full number of dates.
    if (S.Every == 0 || !Sched_Real_Date(S.First) || (S.Count != 0 && K >= S.Count))
        return false;
    // A day of the month set apart from the first date's may fall before
    // it in the first month: the occurrences start on or after the first
    // date.
    FileDate_T D;
    if (!Raw_Date(S, 0, &D))
        return false;
    // With First 20 January and MonthDay 5, index 0 gives 5 January, too early; the shift makes
    // occurrence 0 fall on 5 February.
    const uint32_t Shift = Date_Before(D, S.First) ? 1 : 0;
    if (!Raw_Date(S, K + Shift, &D))
        return false;
    // An occurrence on the end date itself still counts. Dates rise with K, so callers may stop at
    // the first false.
    if (Has_Date(S.End) && Date_Before(S.End, D))
        return false;
    *Out = D;
    return true;
}

namespace {

// An index of occurrence from which the walk may start: every occurrence
// before it lies on or before Through, so it was done.  Estimated from the
// distance to Through, then stepped back until it holds.
uint32_t Start_Index(const Schedule_T &S)
{
    // Without a usable Through there is nothing to skip, and the walk starts at the first
    // occurrence.
    if (!Has_Date(S.Through) || S.Every == 0 || !Sched_Real_Date(S.First) || !Sched_Real_Date(S.Through))
        return 0;
    long Span = 0;
    switch (S.Unit) {
    case SchedUnit_T::Days:
    case SchedUnit_T::Weeks:
        Span = Day_Number(Full_Year(S.Through.Year), S.Through.Month, S.Through.Day) -
               Day_Number(Full_Year(S.First.Year), S.First.Month, S.First.Day);
        Span /= S.Unit == SchedUnit_T::Weeks ? 7L * S.Every : S.Every;
        break;
    case SchedUnit_T::Months:
    case SchedUnit_T::Years:
        // Whole months only; the days within the month are left out, which is one reason the
        // result is just an estimate.
        Span = (Full_Year(S.Through.Year) * 12L + S.Through.Month) - (Full_Year(S.First.Year) * 12L + S.First.Month);
        Span /= S.Unit == SchedUnit_T::Years ? 12L * S.Every : S.Every;
        break;
    }
    // One less than the estimate, and never below 0 when Through lies before First. Monthly from
    // 31 January with Through 31 March gives Span 2 and K 1; the caller then passes over the
    // February and March dates itself.
    long K = std::max(0L, Span - 1);
    FileDate_T D;
    // Testing K - 1 alone is enough because the dates rise. An index past the end date or count
    // also steps back, to just after the last occurrence there is.
    while (K > 0 && (!Sched_Nth(S, static_cast<uint32_t>(K - 1), &D) || Date_Before(S.Through, D)))
        K--;
    return static_cast<uint32_t>(K);
}

}  // namespace

bool Sched_Done(const Schedule_T &S, const FileDate_T &D)
{
    // Through covers every date up to and including itself; Extra holds the dates done out of turn
    // after it.
    if (Has_Date(S.Through) && !Date_Before(S.Through, D))
        return true;
    for (const FileDate_T &X : S.Extra)
        if (Same_Date(X, D))
            return true;
    return false;
}

bool Sched_Next(const Schedule_T &S, FileDate_T *Out)
{
    // K is the index of occurrence, while N only limits the length of the walk.
    for (uint32_t K = Start_Index(S), N = 0; N < WALK_MAX; ++K, ++N) {
        FileDate_T D;
        if (!Sched_Nth(S, K, &D))
            return false;
        // Dates up to Through are done: skip over them quickly.
        if (!Sched_Done(S, D)) {
            *Out = D;
            return true;
        }
    }
    return false;
}

namespace {

// The first occurrence after Through, whatever Extra holds.
bool After_Through(const Schedule_T &S, FileDate_T *Out)
{
    for (uint32_t K = Start_Index(S), N = 0; N < WALK_MAX; ++K, ++N) {
        FileDate_T D;
        if (!Sched_Nth(S, K, &D))
            return false;
        // Extra is left out on purpose: Sched_Mark compares this date with the front of Extra to
        // see whether Through can move on.
        if (!Has_Date(S.Through) || Date_Before(S.Through, D)) {
            *Out = D;
            return true;
        }
    }
    return false;
}

}  // namespace

void Sched_Mark(Schedule_T &S, const FileDate_T &D)
{
    // Keeps Extra free of duplicates and of dates that Through already covers.
    if (Sched_Done(S, D))
        return;
    S.Extra.push_back(D);
    std::sort(S.Extra.begin(), S.Extra.end(),
              [](const FileDate_T &A, const FileDate_T &B) { return Date_Before(A, B); });
    // Through moves over the dates done in a row from the first occurrence
    // not yet done.
    FileDate_T Next;
    // Weekly with Through 1 January: marking the 15th leaves it in Extra, as the 8th is still
    // open. Marking the 8th then moves Through to the 8th and on to the 15th, and Extra is empty.
    while (!S.Extra.empty() && After_Through(S, &Next) && Same_Date(Next, S.Extra.front())) {
        S.Through = Next;
        S.Extra.erase(S.Extra.begin());
    }
    if (S.Extra.size() > SCHED_MAX_EXTRA) {
        // Through takes the newest of the dates dropped, so these still count as done. Any
        // occurrence before it that was still open counts as done from then on too.
        S.Through = S.Extra[S.Extra.size() - SCHED_MAX_EXTRA - 1];
        S.Extra.erase(S.Extra.begin(), S.Extra.end() - SCHED_MAX_EXTRA);
    }
}

std::string Sched_Rule_Text(const Schedule_T &S)
{
    static const char *const Names[4][2] = {{"day", "days"}, {"week", "weeks"}, {"month", "months"}, {"year", "years"}};
    // The unit is the row index, so Names must keep the order of the values of SchedUnit_T.
    const int U = static_cast<int>(S.Unit);
    // The parts are joined by commas: every 2 months on the last day with a count of 6 reads
    // "every 2 months, last day, 6 times".
    std::string T =
        S.Every == 1 ? std::string("every ") + Names[U][0] : "every " + std::to_string(S.Every) + " " + Names[U][1];
    if (S.Unit == SchedUnit_T::Months) {
        if (S.MonthDay == SCHED_LAST_DAY)
            T += ", last day";
        else
            T += ", day " + std::to_string(S.MonthDay == 0 ? S.First.Day : S.MonthDay);
    }
    if (S.Count != 0)
        T += ", " + std::to_string(S.Count) + " times";
    if (Has_Date(S.End))
        T += ", to " + Sched_Date_Text(S.End);
    return T;
}

std::string Sched_Invalid(const Schedule_T &S)
{
    if (S.Every == 0 || S.Every > 999)
        return "Repeat Every 1 To 999";
    if (!Sched_Real_Date(S.First))
        return "First Date Not A Date";
    // First is known to be a real date by now, so the two can be compared. An end on the first
    // date is accepted.
    if (Has_Date(S.End) && (!Sched_Real_Date(S.End) || Date_Before(S.End, S.First)))
        return "End Date Before First Date";
    if (S.MonthDay > SCHED_LAST_DAY || (S.MonthDay > 31 && S.MonthDay != SCHED_LAST_DAY))
        return "Day Of Month 1 To 31 Or L";
    // An amount of 0 is accepted for a check, or when the amount is asked for at each entering.
    if (!S.Ask && S.Entry.Cents == 0 && S.Entry.Id.Reg != Register_T::Checks)
        return "Amount Needed";
    // Split lines need a fixed amount to add up to, so they cannot go with Ask.
    if (!S.Lines.empty() && (S.Ask || Split_Check(S.Entry.Cents, false, S.Lines) != SplitVerdict_T::Ok))
        return "Split Lines Do Not Add Up";
    return "";
}

std::vector<Due_T> Sched_Due(const std::vector<Schedule_T> &All, const FileDate_T &Through)
{
    std::vector<Due_T> Out;
    for (const Schedule_T &S : All) {
        for (uint32_t K = Start_Index(S), N = 0; N < WALK_MAX; ++K, ++N) {
            FileDate_T D;
            // The dates of one schedule rise, so the first one past Through ends its walk.
            if (!Sched_Nth(S, K, &D) || Date_Before(Through, D))
                break;
            // Not a break: a date done out of turn may have open ones after it.
            if (Sched_Done(S, D))
                continue;
            Due_T Due;
            Due.SchedId = S.Id;
            Due.Date = D;
            Due.Entry = S.Entry;
            // The occurrence is not on file yet, so it must not carry the position of a record;
            // the marks and check number below are cleared likewise.
            Due.Entry.Id.Pos = 0;
            Due.Entry.Year = D.Year, Due.Entry.Month = D.Month, Due.Entry.Day = D.Day;
            Due.Entry.Cleared = false;
            Due.Entry.Void = false;
            Due.Entry.CheckNo = 0;
            Due.Ask = S.Ask;
            Out.push_back(Due);
        }
    }
    std::stable_sort(Out.begin(), Out.end(), [](const Due_T &A, const Due_T &B) {
        const uint32_t OA = Date_Order(A.Date), OB = Date_Order(B.Date);
        return OA != OB ? OA < OB : A.SchedId < B.SchedId;
    });
    return Out;
}

FileDate_T Sched_Due_Through()
{
    const FileDate_T Today = Sched_Today();
    // A preference outside 0 to DUE_DAYS_MAX is brought to the nearer limit.
    const int Days = std::clamp(Pref_Get_Int(DUE_DAYS_PREF, 0), 0, DUE_DAYS_MAX);
    FileDate_T T = Today;
    // When the days ahead run past the years the files hold, the list stops at today.
    if (Days > 0 && !Sched_Add_Days(Today, Days, &T))
        T = Today;
    return T;
}

int64_t Sched_Effect(const Entry_T &E)
{
    int64_t D[2];
    Ledger_Entry_Effect(E, D);
    return D[0];
}

DueOutcome_T Sched_Enter(Totals_T &Totals, AllFiles_T &AllFiles, const std::vector<DueChoice_T> &Choices)
{
    DueOutcome_T Out;
    if (Store_Read_Only() != 0 || !Schedules_Writable()) {
        Out.Refused = "The schedules cannot be written now";
        return Out;
    }
    // A working copy: the marks are made here and written once, after the loop. Find hands out
    // pointers into it, so it must not grow or shrink meanwhile.
    std::vector<Schedule_T> All = Schedules_All();
    auto Find = [&](uint32_t Id) -> Schedule_T * {
        for (Schedule_T &S : All)
            if (S.Id == Id)
                return &S;
        return nullptr;
    };
    // When everything is left for later, the method returns before a data operation or an undo
    // step is begun.
    const bool Any = std::any_of(Choices.begin(), Choices.end(),
                                 [](const DueChoice_T &C) { return C.Action != DueAction_T::Later; });
    if (!Any)
        return Out;
    // Every entry, its lines, the totals and the record of what was done
    // are one transaction: a crash part way leaves none of it, and a
    // restore brings the entries back with the record of them.
    const Store_Op_T Op(AllFiles);
    Undo_Label("scheduled entries");
    for (const DueChoice_T &C : Choices) {
        if (C.Action == DueAction_T::Later)
            continue;
        Schedule_T *S = Find(C.Due.SchedId);
        // Sched_Mark updates the same copy, so an occurrence that is chosen twice is done only the
        // first time.
        if (S == nullptr || Sched_Done(*S, C.Due.Date))
            continue;  // already entered or skipped, or the schedule is gone
        if (C.Action == DueAction_T::Enter) {
            Entry_T E = C.Due.Entry;
            E.Id.Pos = 0;
            // The number is asked for within the loop, after the checks chosen before it were
            // inserted. A number already typed is kept.
            if (E.Id.Reg == Register_T::Checks && E.CheckNo == 0)
                E.CheckNo = Offered_Check_No(AllFiles, E.Account.No);
            const SplitLines_T *Lines = C.Lines != nullptr ? C.Lines : &S->Lines;
            // The amount may have been changed on the form; lines that no longer fit it are left
            // out and the entry goes in without them.
            const bool Split = Split_Register(E.Id.Reg) && !Lines->empty() &&
                               Split_Check(E.Cents, E.Void, *Lines) == SplitVerdict_T::Ok;
            // The lines are staged just for this insert and taken back straight after it, whatever
            // its result, so that they cannot go to the next entry.
            if (Split)
                Splits_Stage(*Lines);
            const LedgerResult_T R = Ledger_Insert(Totals, AllFiles, &E, false);
            if (Split)
                Splits_Unstage();
            // An entry that was not inserted is neither counted nor marked, so its occurrence
            // stays due.
            if (R != LedgerResult_T::Done)
                continue;
            // An expense counts in the totals only inside the date range.
            if (E.Id.Reg == Register_T::Expenses && (Date_Before(Entry_Date(E), CurSettingsRecord.MinExpDate) ||
                                                     Date_Before(CurSettingsRecord.MaxExpDate, Entry_Date(E)))) {
                int64_t D[2];
                Ledger_Entry_Effect(E, D);
                // Adds the opposite of the entry's effect, which takes it out of the account's
                // totals again; the entry itself stays on file.
                Store_Add_Account_Totals(AllFiles, E.Account, -D[0], -D[1]);
                Store_Commit_Totals(Totals, AllFiles);
            }
            Out.Entered++;
        } else
            Out.Skipped++;
        // Reached for entered and skipped occurrences alike; both are recorded the same way.
        Sched_Mark(*S, C.Due.Date);
    }
    // Still within the life of Op, so the record belongs to the same transaction as the entries.
    Schedules_Write(AllFiles, All);
    return Out;
}

Schedule_T Sched_From_Entry(const Entry_T &E, const SplitLines_T *Lines)
{
    Schedule_T S;
    S.Entry = E;
    S.Entry.Id.Pos = 0;
    S.Entry.Cleared = false;
    S.Entry.Void = false;
    // A check takes the next number each time; an expense is not paid by
    // the same check again.
    S.Entry.CheckNo = 0;
    S.First = Entry_Date(E);
    S.Unit = SchedUnit_T::Months;
    S.Every = 1;
    if (Lines != nullptr)
        S.Lines = *Lines;
    // The entry itself is the first occurrence, already entered.
    S.Through = S.First;
    return S;
}

std::vector<AccountRef_T> Sched_Accounts(const std::vector<Schedule_T> &All)
{
    std::vector<AccountRef_T> Out;
    for (const Schedule_T &S : All) {
        const AccountRef_T A = S.Entry.Account;
        if (A.Type == 'E')
            continue;
        // Each account is listed once, in the order of its first schedule.
        if (std::none_of(Out.begin(), Out.end(), [&](AccountRef_T B) { return B.Type == A.Type && B.No == A.No; }))
            Out.push_back(A);
    }
    return Out;
}

Ahead_T Sched_Ahead(const std::vector<Schedule_T> &All, AccountRef_T Account, int64_t Start, const FileDate_T &To)
{
    Ahead_T A;
    // Lowest begins at the balance now, so it stays there when nothing takes the balance below it.
    A.Start = A.End = A.Lowest = Start;
    std::vector<Schedule_T> Mine;
    for (const Schedule_T &S : All)
        if (S.Entry.Account.Type == Account.Type && S.Entry.Account.No == Account.No)
            Mine.push_back(S);
    int64_t Bal = Start;
    // Sched_Due gives the rows in date order, which the running balance depends on. From 10000
    // cents, -8000 and then +5000 give 2000 and 7000: Lowest is 2000 and End 7000.
    for (const Due_T &D : Sched_Due(Mine, To)) {
        AheadRow_T R;
        R.Date = D.Date;
        R.SchedId = D.SchedId;
        R.Entry = D.Entry;
        // A schedule that asks for its amount counts here with the amount kept in its entry.
        R.Change = Sched_Effect(D.Entry);
        Bal += R.Change;
        R.Balance = Bal;
        A.Lowest = std::min(A.Lowest, Bal);
        A.Rows.push_back(R);
    }
    A.End = Bal;
    return A;
}
