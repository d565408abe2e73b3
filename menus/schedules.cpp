// The windows of the schedules: their list (Ins, Enter, Del), a schedule
// made from the highlighted entry, the list of what is due with what to do
// with each row, the days it looks ahead, and the balance ahead of an
// account.
#include "menus/schedules.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "forms/schedform.h"
#include "menus/menu.h"
#include "menus/scroll.h"
#include "schedule/schedule.h"
#include "screen/winio.h"
#include "store/fileio.h"
#include "store/prefs.h"
#include "store/regfile.h"
#include "store/splits.h"
#include "store/undo.h"
#include "types/filerecs.h"
#include "ui/ui.h"

namespace {

// Help categories of the windows.
constexpr int HELP_LIST = 356;
constexpr int HELP_DUE = 358;
constexpr int HELP_AHEAD = 359;

// The sign is set aside before the division, since -5 / 100 is 0 and would lose it. With -1205 the
// amount splits into 12 and 05 and prints as "-12.05"; 5 prints as "0.05".
std::string Money(int64_t Cents)
{
    const bool Neg = Cents < 0;
    const uint64_t A = Neg ? static_cast<uint64_t>(-Cents) : static_cast<uint64_t>(Cents);
    char B[32];
    std::snprintf(B, sizeof B, "%s%llu.%02llu", Neg ? "-" : "", static_cast<unsigned long long>(A / 100),
                  static_cast<unsigned long long>(A % 100));
    return B;
}

// The names are three characters wide because the lists join this text into their lines without
// padding it. A value that none of the cases name gives an empty text.
const char *Kind(Register_T R)
{
    switch (R) {
    case Register_T::Checks: return "Chk";
    case Register_T::Deposits: return "Dep";
    case Register_T::Withdrawals: return "Wdl";
    case Register_T::OtherEntries: return "Oth";
    case Register_T::Expenses: return "Exp";
    case Register_T::AssetLiab: return "A/L";
    }
    return "";
}

// Gives exactly W characters. The cut has to come before the padding: W - S.size() is unsigned and
// would wrap to a huge count for a longer text.
std::string Fit(std::string S, size_t W)
{
    if (S.size() > W)
        S.resize(W);
    return S + std::string(W - S.size(), ' ');
}

// A text longer than W is returned whole, so a large amount pushes the columns after it to the
// right rather than losing digits.
std::string Right(const std::string &S, size_t W)
{
    return S.size() >= W ? S : std::string(W - S.size(), ' ') + S;
}

// The payee names the entry; the description stands in when no payee was given.
std::string What(const Entry_T &E)
{
    return !E.Payee.empty() ? E.Payee : E.Desc;
}

// The type letter and the number joined, so type 'C' and number 2 give "C2".
std::string Acct(AccountRef_T A)
{
    return std::string(1, A.Type) + std::to_string(A.No);
}

// A window over the whole screen below the status lines, with Title and
// the keys on its bottom border; closed when it goes out of scope.
struct ListWindow_T {
    // Lines inside the borders, the heading included. The lists work out their page size and their
    // last drawn line from it.
    int Rows = 0;
    ListWindow_T(const char *Title, const char *Keys, int Help)
    {
        // On a screen of 25 lines Bottom is 23: the borders lie on rows 2 and 23, and Rows comes
        // to 23 - 2 - 1 = 20.
        const int Bottom = _VidCtl.vdep - 2;
        if (WOPEN(2, 0, Bottom, 79, BOX_DOUBLE, CurSettingsRecord.BorderAttr, CurSettingsRecord.WindowAttr) < 0)
            Abortm("ListWindow_T", 'T', "WOpen", Title);
        WTITLE(Title, TTL_CENTER, CurSettingsRecord.TitleAttr);
        WMESSAGE(Keys, WMSG_BOTTOM, 1, CurSettingsRecord.TitleAttr);
        HLPADD(Help);
        Rows = Bottom - 2 - 1;
    }
    // Closed on the way out, not while an exception passes: the screen of
    // a run cut short stays as it was, as the other windows leave it.
    ~ListWindow_T()
    {
        // Only a normal end of the scope takes the help category and the window off again, undoing
        // the constructor's HLPADD and WOPEN.
        if (std::uncaught_exceptions() != 0)
            return;
        HLPPOP();
        WCLOSE();
    }
};

// Why is passed on as a bare pointer, so its string must live until Display_Message returns; a
// temporary in the call does. The nullptr ends the list of lines.
void Show_Refusal(const char *Title, const std::string &Why)
{
    const char *const Lines[] = {Why.c_str(), " Press any key to continue ", nullptr};
    Display_Message(Title, Lines, 1);
}

// Only the character in the low byte is looked at, so Esc, Enter and the cursor keys count as No.
bool Ask_Yes(const char *Title, const char *Question)
{
    const char *const Lines[] = {Question, " Y = Yes, any other key = No ", nullptr};
    const unsigned Key = Display_Message(Title, Lines, 1) & 0xFF;
    return Key == 'Y' || Key == 'y';
}

// Writes All as the complete list of schedules, so callers pass a full copy with their change made
// in it, not just the changed schedule. Label names the step for undo. False means that nothing
// was stored and, where the write itself was turned down, that a window has said so.
bool Store_Schedules(Running_T &R, const std::vector<Schedule_T> &All, const char *Label)
{
    if (Store_Refuse_Change())
        return false;
    // Declared outside the block because Op must be closed before the result is acted on: the
    // refusal window waits for a key, and the store operation should not stay open meanwhile.
    bool Written;
    {
        // One step of undo, named for its message.
        const Store_Op_T Op(R.AllFiles);
        // Set while Op is open, so that the label belongs to this step.
        Undo_Label(Label);
        Written = Schedules_Write(R.AllFiles, All);
    }
    if (!Written) {
        Show_Refusal(" Schedules Not Written ", "The schedules file could not be read at the start");
        return false;
    }
    return true;
}

// A new schedule, with the checks register's account and today.
Schedule_T Fresh_Schedule(Running_T &R)
{
    // Only the register, the account and the first date are filled in; the other fields keep the
    // defaults of Schedule_T for the form to show.
    Schedule_T S;
    S.Entry.Id.Reg = Register_T::Checks;
    S.Entry.Account = {'C', R.AllData.WCData.Account};
    S.First = Sched_Today();
    return S;
}

}  // namespace

bool Schedule_Add(Running_T &R, Schedule_T S)
{
    // Asked before the form opens, so that nobody fills in a form whose result cannot be stored.
    // Store_Schedules asks again before it writes.
    if (Store_Refuse_Change())
        return false;
    if (!Schedule_Form(R.AllFiles, " New Schedule ", S))
        return false;
    // The list is copied after the form has closed and S goes at its end; SCHEDULES_LIST relies on
    // that place to put the cursor on the new schedule.
    std::vector<Schedule_T> All = Schedules_All();
    // A new schedule must not carry the id of an existing one, whatever S held when it was passed
    // in.
    S.Id = 0;
    All.push_back(S);
    return Store_Schedules(R, All, "schedule added");
}

// Each turn of the loop shows the list until a key ends it, then acts on that key outside
// Scroll_Keys and starts over with the list as it is now stored. Forms and questions therefore
// open on top of the list window, which stays open until Esc.
uint8_t SCHEDULES_LIST(Running_T &R)
{
    int Pos = 0;
    ListWindow_T W(" Schedules ", " Ins=New Enter=Change Del=Delete Esc=Back ", HELP_LIST);
    // One line of the window is the heading, so a page is one less than Rows; the floor of 1 keeps
    // PgUp and PgDn moving on a very small screen.
    const int Page = std::max(1, W.Rows - 1);
    for (;;) {
        const std::vector<Schedule_T> &All = Schedules_All();
        // An empty list also gives 0, so that Pos stays a valid position for Scroll_Keys; the code
        // below tests for emptiness before it uses Pos as an index.
        const int Last = std::max(0, static_cast<int>(All.size()) - 1);
        // After a deletion the cursor may stand past the end. With five schedules and Pos 4,
        // deleting the last gives Last 3 and moves Pos to 3.
        Pos = std::min(Pos, Last);
        unsigned Chosen = 0;
        Scroll_Keys(
            &Pos, Last, Page,
            [&] {
                WCLRWIN(-1);
                WPRINTS(0, 1, CurSettingsRecord.TitleAttr,
                        "Next Date   Kind Acct       Amount  Rule                      Payee/Description");
                if (All.empty())
                    WPRINTS(2, 1, CurSettingsRecord.WindowAttr, "No schedules yet: Ins makes one.");
                // The list scrolls only when the cursor would leave the window. With Rows 20 there
                // are 19 lines for schedules: Pos 18 still gives Top 0, Pos 19 gives Top 1 and
                // stands on the bottom line.
                const int Top = std::max(0, Pos - (W.Rows - 2));
                for (int I = Top; I < static_cast<int>(All.size()) && I - Top < W.Rows - 1; ++I) {
                    const Schedule_T &S = All[static_cast<size_t>(I)];
                    FileDate_T N;
                    // "ended" is padded to ten characters, the width of a date, to keep the later
                    // columns in place.
                    const std::string Next = Sched_Next(S, &N) ? Sched_Date_Text(N) : "ended     ";
                    const std::string Line = Next + "  " + Kind(S.Entry.Id.Reg) + "  " + Fit(Acct(S.Entry.Account), 4) +
                                             Right(S.Ask ? "ask" : Money(S.Entry.Cents), 13) + "  " +
                                             Fit(Sched_Rule_Text(S), 25) + " " + Fit(What(S.Entry), 20);
                    WPRINTS(1 + I - Top, 1, I == Pos ? CurSettingsRecord.CurItemAttr : CurSettingsRecord.WindowAttr,
                            Fit(Line, 76).c_str());
                }
            },
            [&](unsigned Key) {
                if (Key == KC_INS || Key == KC_ENTER || Key == KC_KP_ENTER || Key == KC_DEL) {
                    // Only noted here; returning true ends Scroll_Keys and the action follows
                    // below.
                    Chosen = Key;
                    return true;
                }
                return false;
            });
        // Chosen is still 0 only when Esc ended the list.
        if (Chosen == 0)
            return STATUS_KEEP;
        // Changes are made in a copy, so that Esc in the form or a refused write leaves the stored
        // list as it was.
        std::vector<Schedule_T> Copy = Schedules_All();
        if (Chosen == KC_INS) {
            if (Schedule_Add(R, Fresh_Schedule(R)))
                Pos = static_cast<int>(Schedules_All().size()) - 1;
        } else if (Copy.empty()) {
            // Enter and Del have no schedule to act on in an empty list, so it is simply shown
            // again.
            continue;
        } else if (Chosen == KC_DEL) {
            if (Store_Refuse_Change() || !Ask_Yes(" Delete Schedule ", " Delete the highlighted schedule? "))
                continue;
            Copy.erase(Copy.begin() + Pos);
            Store_Schedules(R, Copy, "schedule deleted");
        } else {
            if (Store_Refuse_Change())
                continue;
            // A reference into Copy: what the form changes is already in the list that
            // Store_Schedules writes.
            Schedule_T &S = Copy[static_cast<size_t>(Pos)];
            if (Schedule_Form(R.AllFiles, " Change Schedule ", S))
                Store_Schedules(R, Copy, "schedule changed");
        }
    }
}

uint8_t Schedule_From_Highlighted(Running_T &R, const Entry_T &E)
{
    // Split lines are looked up only for a register that can have them; otherwise the schedule is
    // made from the entry alone.
    const SplitLines_T *Lines = Split_Register(E.Id.Reg) ? Splits_Find(E) : nullptr;
    Schedule_Add(R, Sched_From_Entry(E, Lines));
    return STATUS_NONE;
}

namespace {

// The texts are all five characters wide, blanks for Later, so that the date column does not move
// when a choice changes.
const char *Action_Text(DueAction_T A)
{
    switch (A) {
    case DueAction_T::Enter: return "Enter";
    case DueAction_T::Skip: return "Skip ";
    case DueAction_T::Later: return "     ";
    }
    return "";
}

}  // namespace

// Works in two steps: the window only collects a choice per row in Rows, and Sched_Enter carries
// them out after F10. Leaving with Esc drops the choices, edited entries included, and writes
// nothing.
uint8_t Due_List(Running_T &R, bool AtStart)
{
    std::vector<DueChoice_T> Rows;
    // The rows start as Later, so a row the person does not touch is neither entered nor skipped.
    for (const Due_T &D : Sched_Due(Schedules_All(), Sched_Due_Through()))
        Rows.push_back(DueChoice_T{D, DueAction_T::Later, nullptr});
    if (Rows.empty()) {
        // At the start of the program an empty list passes silently; a person who asked for it
        // gets an answer.
        if (!AtStart)
            Show_Refusal(" What Is Due ", "Nothing is due up to " + Sched_Date_Text(Sched_Due_Through()));
        return STATUS_KEEP;
    }
    int Pos = 0;
    // Set by F10 alone, which tells it apart from Esc once Scroll_Keys has returned.
    bool Go = false;
    {
        // The block around W closes the list before Sched_Enter runs and before a refusal is
        // shown.
        ListWindow_T W(" What Is Due ", " E=Enter S=Skip L=Later Enter=Edit A=All F10=Do Esc=Leave ", HELP_DUE);
        const int Last = static_cast<int>(Rows.size()) - 1;
        const int Page = std::max(1, W.Rows - 1);
        Scroll_Keys(
            &Pos, Last, Page,
            [&] {
                WCLRWIN(-1);
                WPRINTS(0, 1, CurSettingsRecord.TitleAttr,
                        "To Do  Date        Kind Acct       Amount  Check   Payee/Description");
                const int Top = std::max(0, Pos - (W.Rows - 2));
                for (int I = Top; I <= Last && I - Top < W.Rows - 1; ++I) {
                    const DueChoice_T &C = Rows[static_cast<size_t>(I)];
                    const Entry_T &E = C.Due.Entry;
                    // Only checks have a number here. A CheckNo of 0 means that none is set yet
                    // and shows as "next".
                    const std::string No = E.Id.Reg != Register_T::Checks ? ""
                                           : E.CheckNo != 0               ? std::to_string(E.CheckNo)
                                                                          : "next";
                    // The amount column shows "ask" only while the amount is still open: the
                    // schedule asks for it, there are no split lines, and the row is still Later.
                    // After Edit it shows the amount typed.
                    const std::string Line =
                        std::string(Action_Text(C.Action)) + "  " + Sched_Date_Text(C.Due.Date) + "  " +
                        Kind(E.Id.Reg) + "  " + Fit(Acct(E.Account), 4) +
                        Right(C.Due.Ask && C.Lines == nullptr && C.Action == DueAction_T::Later ? "ask"
                                                                                                : Money(E.Cents),
                              13) +
                        "  " + Fit(No, 6) + "  " + Fit(What(E), 30);
                    WPRINTS(1 + I - Top, 1, I == Pos ? CurSettingsRecord.CurItemAttr : CurSettingsRecord.WindowAttr,
                            Fit(Line, 76).c_str());
                }
            },
            [&](unsigned Key) {
                DueChoice_T &C = Rows[static_cast<size_t>(Pos)];
                const unsigned Ch = Key & 0xFF;
                // The form works on a copy, which goes back into the row only when the form is
                // accepted. Ask is then cleared, because the amount is known, and the row is
                // marked Enter. C stays bound to this row although Pos moves on.
                auto Edit = [&]() {
                    Entry_T E = C.Due.Entry;
                    if (Due_Entry_Form(R.AllFiles, E, C.Due.Ask)) {
                        C.Due.Entry = E;
                        C.Due.Ask = false;
                        C.Action = DueAction_T::Enter;
                        Pos = std::min(Pos + 1, Last);
                    }
                };
                if (Key == KC_F10) {
                    Go = true;
                    return true;
                }
                if (Key == KC_ENTER || Key == KC_KP_ENTER)
                    Edit();
                else if (Ch == 'e' || Ch == 'E') {
                    if (C.Due.Ask) {
                        Edit();  // the amount is asked each time
                    } else {
                        C.Action = DueAction_T::Enter;
                        Pos = std::min(Pos + 1, Last);
                    }
                } else if (Ch == 's' || Ch == 'S') {
                    C.Action = DueAction_T::Skip;
                    Pos = std::min(Pos + 1, Last);
                } else if (Ch == 'l' || Ch == 'L') {
                    C.Action = DueAction_T::Later;
                    Pos = std::min(Pos + 1, Last);
                } else if (Ch == 'a' || Ch == 'A') {
                    // Rows marked Skip keep their mark, and rows whose amount must be asked stay
                    // Later, since they need the form one by one.
                    for (DueChoice_T &X : Rows)
                        if (!X.Due.Ask && X.Action == DueAction_T::Later)
                            X.Action = DueAction_T::Enter;
                }
                return false;
            });
    }
    if (!Go)
        return STATUS_KEEP;
    if (Store_Refuse_Change())
        return STATUS_KEEP;
    const DueOutcome_T O = Sched_Enter(R.AllData.Totals, R.AllFiles, Rows);
    if (!O.Refused.empty())
        Show_Refusal(" What Is Due ", O.Refused);
    // The menu is told to refill only when at least one entry was written or skipped.
    return O.Entered + O.Skipped > 0 ? STATUS_REFILL : STATUS_KEEP;
}

uint8_t WHAT_IS_DUE(Running_T &R)
{
    return Due_List(R, false);
}

uint8_t DUE_DAYS(Running_T &R)
{
    if (Store_Refuse_Change())
        return STATUS_KEEP;
    // A stored value outside the range is brought within 0 to DUE_DAYS_MAX before the form shows
    // it.
    int Days = std::clamp(Pref_Get_Int(DUE_DAYS_PREF, 0), 0, DUE_DAYS_MAX);
    if (Due_Days_Form(R.AllFiles, &Days))
        Pref_Set_Int(R.AllFiles, DUE_DAYS_PREF, Days);
    return STATUS_KEEP;
}

std::vector<AccountRef_T> Ahead_Accounts(Running_T &R)
{
    // The checking account in use comes first, so the list has at least one element; BALANCE_AHEAD
    // needs that for its first index and for the remainder on Tab. Accounts from the schedules are
    // added only when their type and number are not there yet.
    std::vector<AccountRef_T> Out{{'C', R.AllData.WCData.Account}};
    for (AccountRef_T A : Sched_Accounts(Schedules_All()))
        if (std::none_of(Out.begin(), Out.end(), [&](AccountRef_T B) { return A.Type == B.Type && A.No == B.No; }))
            Out.push_back(A);
    return Out;
}

FileDate_T Ahead_To(int Horizon)
{
    const FileDate_T Today = Sched_Today();
    FileDate_T T = Today;
    if (Horizon == 0)
        return Sched_Month_End(Today);
    // When the date cannot be worked out, T is set back to today, so the view looks no further
    // than today.
    if (!Sched_Add_Days(Today, Horizon, &T))
        T = Today;
    return T;
}

// The outer loop computes the balances for one account and one horizon, and Scroll_Keys shows
// them. A key that changes either one ends Scroll_Keys with Again set, and the loop computes anew;
// Esc leaves Again false and closes the view.
uint8_t BALANCE_AHEAD(Running_T &R)
{
    const std::vector<AccountRef_T> Accounts = Ahead_Accounts(R);
    size_t Which = 0;
    int Horizon = 0;  // 0 the end of this month, else days
    int Pos = 0;
    ListWindow_T W(" Balance Ahead ", " M=Month End 3=30 Days 9=90 Days Tab=Next Account Esc=Back ", HELP_AHEAD);
    for (;;) {
        const AccountRef_T A = Accounts[Which];
        int64_t T1 = 0, T2 = 0;
        // T1 is the balance the look ahead starts from; T2 is only there because the call fills
        // both.
        Store_Account_Totals(R.AllFiles, A, &T1, &T2);
        const FileDate_T To = Ahead_To(Horizon);
        const Ahead_T Ahead = Sched_Ahead(Schedules_All(), A, T1, To);
        const int Last = std::max(0, static_cast<int>(Ahead.Rows.size()) - 1);
        Pos = std::min(Pos, Last);
        bool Again = false;
        Scroll_Keys(
            &Pos, Last, std::max(1, W.Rows - 3),
            [&] {
                WCLRWIN(-1);
                const std::string Head = "Account " + Acct(A) + "  now " + Money(Ahead.Start) + "  on " +
                                         Sched_Date_Text(To) + " " + Money(Ahead.End) +
                                         (Ahead.Lowest < 0 ? "  BELOW ZERO: lowest " + Money(Ahead.Lowest) : "");
                WPRINTS(0, 1, Ahead.Lowest < 0 ? CurSettingsRecord.ErrMsgAttr : CurSettingsRecord.TitleAttr,
                        Fit(Head, 76).c_str());
                WPRINTS(1, 1, CurSettingsRecord.TitleAttr,
                        "Date        Kind  Payee/Description               Amount       Balance");
                if (Ahead.Rows.empty())
                    WPRINTS(2, 1, CurSettingsRecord.WindowAttr, "Nothing scheduled up to that day.");
                // Two heading lines are taken from Rows. With Rows 20 there are 18 lines for
                // entries, so Top leaves 0 when Pos reaches 18.
                const int Top = std::max(0, Pos - (W.Rows - 3));
                for (int I = Top; I <= Last && I < static_cast<int>(Ahead.Rows.size()) && I - Top < W.Rows - 2; ++I) {
                    const AheadRow_T &X = Ahead.Rows[static_cast<size_t>(I)];
                    const bool Below = X.Balance < 0;
                    // Below zero: a mark of its own, so that it stands out
                    // in monochrome as well.
                    const std::string Line = Sched_Date_Text(X.Date) + "  " + Kind(X.Entry.Id.Reg) + "   " +
                                             Fit(What(X.Entry), 26) + Right(Money(X.Change), 12) +
                                             Right(Money(X.Balance), 14) + (Below ? " <0" : "");
                    WPRINTS(2 + I - Top, 1,
                            Below ? CurSettingsRecord.ErrMsgAttr
                                  : (I == Pos ? CurSettingsRecord.CurItemAttr : CurSettingsRecord.WindowAttr),
                            Fit(Line, 76).c_str());
                }
            },
            [&](unsigned Key) {
                const unsigned Ch = Key & 0xFF;
                if (Ch == 'm' || Ch == 'M')
                    Horizon = 0;
                else if (Ch == '3')
                    Horizon = 30;
                else if (Ch == '9')
                    Horizon = 90;
                else if (Key == KC_TAB)
                    Which = (Which + 1) % Accounts.size();
                else
                    return false;
                Again = true;
                return true;
            });
        if (!Again)
            return STATUS_KEEP;
    }
}
