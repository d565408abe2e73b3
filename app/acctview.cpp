// The account register: every entry of the current checking account (its
// checks, deposits, other withdrawals and other entries), or of the asset or
// liability account shown, in one list by date with the amount in and out,
// the cleared mark, the payee or description and the balance after each
// line.  The list walks the registers through the ledger's merged walk, a
// page at a time, so it opens and scrolls alike at any size.  Enter, Ins
// and F4 work through the entry's own register and its form; F7 narrows
// the list with the filter line, Ctrl-F finds.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/filterline.h"
#include "app/shell.h"
#include "forms/forms.h"
#include "ledger/acctwalk.h"
#include "ledger/filter.h"
#include "screen/winio.h"
#include "services/layout.h"
#include "services/messages.h"
#include "store/fileio.h"
#include "store/reconcile.h"
#include "types/dates.h"
#include "ui/ui.h"
#include "working/dataio.h"
#include "working/register_view.h"
#include "working/view.h"

namespace {

// Shows one account's entries from all its registers as a single scrolling list, and changes them
// through the registers' own windows. Account_Register runs the key loop. The movement functions
// keep a page of lines in View_T, fetched through Next_Shown and Prev_Shown, which step over what
// the filter leaves out. To change an entry the list is closed, the entry is found in its register
// and handed to the usual editing functions, and Reopen then builds walk, filter sum and page
// anew. Filters and the last search text outlive the view.
constexpr int HELP_ACCOUNT_VIEW = 260;
constexpr int HELP_ADD_WHICH = 263;

// The filter of each account's register, kept for the run.
std::map<std::pair<char, int>, Filter_T> ViewFilters;
std::string LastFind;

// While Lines is not empty, Cur is a valid index into it and Lines holds at most Rows entries,
// neighbours in the filtered walk. With no lines Cur is 0.
struct View_T {
    AccountRef_T Account{'C', 0};
    AcctWalk_T Walk;
    std::vector<AcctLine_T> Lines;  // the page shown, top first
    int Cur = 0;                    // the highlighted line of the page
    int Rows = 0;                   // lines of the list
    Filter_T Filter;
    // Counted by Reopen, and only while a filter is set. It must be renewed when the filter or the
    // entries change, since Takes_None relies on it.
    FilterSum_T Sum;
};

bool Window_Is_Empty(const ActiveWindow_T &A)
{
    // LastItem is the index of the last filled slot, so -1 means no slot and 0 means one.
    return *A.LastItem == -1;
}

// Hides the record form of the bound window (an open one only).
void Hide_WEMD(ActiveWindow_T &A)
{
    if (A.WEMDWCords == nullptr || A.WEMDWCords->WIsOpen != 1)
        return;
    // WHIDE_ is given no window, so the form is made the active one first.
    WACTIV(*A.WEMDWindowHandle);
    WHIDE_(0, 1);
}

const SettingsFileRec_T &S()
{
    return CurSettingsRecord;
}

bool Takes(const View_T &V, const AcctLine_T &L)
{
    return Filter_Empty(V.Filter) || Filter_Match(V.Filter, L.Entry);
}

// A filter that takes nothing: the list is empty without a walk.
bool Takes_None(const View_T &V)
{
    // Without this shortcut a filter with no matches would send Go_Home or Go_End through every
    // entry of the account before giving up.
    return !Filter_Empty(V.Filter) && V.Sum.Count == 0;
}

// The next or previous line the filter takes.
bool Next_Shown(AllFiles_T &AF, const View_T &V, const AcctLine_T &From, AcctLine_T *Out)
{
    // Working on a copy lets a caller pass the same variable as From and Out. Out is written only
    // on success, so after false it still holds what it had.
    AcctLine_T L = From;
    for (;;) {
        AcctLine_T N;
        if (!Acct_Next(AF, V.Walk, L, &N))
            return false;
        if (Takes(V, N)) {
            *Out = N;
            return true;
        }
        L = N;
    }
}

// The mirror of Next_Shown, with the same rules for From and Out.
bool Prev_Shown(AllFiles_T &AF, const View_T &V, const AcctLine_T &From, AcctLine_T *Out)
{
    AcctLine_T L = From;
    for (;;) {
        AcctLine_T P;
        if (!Acct_Prev(AF, V.Walk, L, &P))
            return false;
        if (Takes(V, P)) {
            *Out = P;
            return true;
        }
        L = P;
    }
}

// The page around line L: L in the highlighted row Want (or as near as the
// ends allow).
void Fill_Around(AllFiles_T &AF, View_T &V, const AcctLine_T &L, int Want)
{
    // L must not be an element of V.Lines, because assign replaces them; the callers pass a local
    // copy.
    V.Lines.assign(1, L);
    V.Cur = 0;
    // Lines are put above L first, so that it reaches row Want. Each one pushes L down by one, and
    // Cur follows it.
    while (V.Cur < Want) {
        AcctLine_T P;
        if (!Prev_Shown(AF, V, V.Lines.front(), &P))
            break;
        V.Lines.insert(V.Lines.begin(), P);
        V.Cur++;
    }
    while (static_cast<int>(V.Lines.size()) < V.Rows) {
        AcctLine_T N;
        if (!Next_Shown(AF, V, V.Lines.back(), &N))
            break;
        V.Lines.push_back(N);
    }
    // When the list ends before the page is full, the rest comes from above. With 20 rows, Want 10
    // and 4 lines after L, the page has 15 lines at this point; 5 more go on top and Cur moves
    // from 10 to 15.
    while (static_cast<int>(V.Lines.size()) < V.Rows) {
        AcctLine_T P;
        if (!Prev_Shown(AF, V, V.Lines.front(), &P))
            break;
        V.Lines.insert(V.Lines.begin(), P);
        V.Cur++;
    }
}

void Go_End(AllFiles_T &AF, View_T &V)
{
    V.Lines.clear();
    V.Cur = 0;
    if (Takes_None(V))
        return;
    AcctLine_T L;
    if (!Acct_Last(AF, V.Walk, &L))
        return;
    // The last entry may be one the filter leaves out; then the nearest one before it that passes
    // becomes the bottom line.
    if (!Takes(V, L) && !Prev_Shown(AF, V, L, &L))
        return;
    Fill_Around(AF, V, L, V.Rows - 1);
}

void Go_Home(AllFiles_T &AF, View_T &V)
{
    V.Lines.clear();
    V.Cur = 0;
    if (Takes_None(V))
        return;
    AcctLine_T L;
    if (!Acct_First(AF, V.Walk, &L))
        return;
    if (!Takes(V, L) && !Next_Shown(AF, V, L, &L))
        return;
    // Row 0 is wanted, so the page fills downward from the first line.
    Fill_Around(AF, V, L, 0);
}

void Line_Down(AllFiles_T &AF, View_T &V)
{
    if (V.Lines.empty())
        return;
    if (V.Cur + 1 < static_cast<int>(V.Lines.size())) {
        V.Cur++;
        return;
    }
    // At the bottom of the page the list scrolls: the next line is added and the top one dropped
    // if the page was full. At the end of the list nothing changes.
    AcctLine_T N;
    if (!Next_Shown(AF, V, V.Lines.back(), &N))
        return;
    V.Lines.push_back(N);
    if (static_cast<int>(V.Lines.size()) > V.Rows)
        V.Lines.erase(V.Lines.begin());
    V.Cur = static_cast<int>(V.Lines.size()) - 1;
}

void Line_Up(AllFiles_T &AF, View_T &V)
{
    if (V.Lines.empty())
        return;
    if (V.Cur > 0) {
        V.Cur--;
        return;
    }
    AcctLine_T P;
    if (!Prev_Shown(AF, V, V.Lines.front(), &P))
        return;
    // Scrolling up works the other way round, with the new line on top and the bottom one dropped
    // when the page overflows.
    V.Lines.insert(V.Lines.begin(), P);
    if (static_cast<int>(V.Lines.size()) > V.Rows)
        V.Lines.pop_back();
    V.Cur = 0;
}

// Opens the walk again (after a change) with the highlight on entry Id
// where it still is, else at the end.
void Reopen(AllFiles_T &AF, View_T &V, const EntryId_T *Id)
{
    // The row is saved so that the entry comes back at the same height on the screen as before the
    // change.
    const int Row = V.Cur;
    Acct_Walk_Open(AF, V.Account, &V.Walk);
    // The sum needs the walk just opened and must be ready before Takes_None is asked.
    if (!Filter_Empty(V.Filter))
        V.Sum = Acct_Filter_Sum(AF, V.Walk, V.Filter);
    AcctLine_T L;
    if (Takes_None(V)) {
        V.Lines.clear();
        V.Cur = 0;
        return;
    }
    // An entry that is gone, or that the filter no longer takes, falls through to the end of the
    // list.
    if (Id != nullptr && Acct_Find(AF, V.Walk, *Id, &L) && Takes(V, L)) {
        Fill_Around(AF, V, L, Row);
        return;
    }
    Go_End(AF, V);
}

// ---- Drawing ------------------------------------------------------------------------

void Money(int64_t Cents, char *Out, size_t Size)
{
    // The sign is written apart from the digits, since whole units alone would lose it: -5 cents
    // gives 0 units and must read "-0.05".
    const int64_t A = Cents < 0 ? -Cents : Cents;
    std::snprintf(Out, Size, "%s%lld.%02lld", Cents < 0 ? "-" : "", static_cast<long long>(A / 100),
                  static_cast<long long>(A % 100));
}

const char *Kind(Register_T Reg)
{
    switch (Reg) {
    case Register_T::Checks: return "Chk";
    case Register_T::Deposits: return "Dep";
    case Register_T::Withdrawals: return "Wdl";
    case Register_T::OtherEntries: return "Oth";
    // Three blanks keep the column width for asset and liability entries.
    default: return "   ";
    }
}

// One line of the list, 78 columns.
std::string Line_Text(const AcctLine_T &L)
{
    const Entry_T &E = L.Entry;
    char Date[16];
    // The remainders bound the number of digits, so the date stays within its column.
    std::snprintf(Date, sizeof Date, "%02u/%02u/%04d", E.Month % 100u, E.Day % 100u, Full_Year(E.Year) % 10000);
    std::string Text;
    if (E.Id.Reg == Register_T::Checks)
        Text = std::to_string(E.CheckNo % 1000000u) + " " + (E.Payee.empty() ? E.Desc : E.Payee);
    else
        Text = E.Desc;
    // The format pads to 24 columns but does not cut, so a longer text would push the amounts to
    // the right.
    if (Text.size() > 24)
        Text.resize(24);
    char In[32] = "", Out[32] = "", Bal[32];
    // A void entry shows the word in place of an amount, and its line still carries a balance.
    if (E.Void)
        std::snprintf(Out, sizeof Out, "VOID");
    else if (L.Effect >= 0)
        Money(L.Effect, In, sizeof In);
    else
        Money(-L.Effect, Out, sizeof Out);
    Money(L.Balance, Bal, sizeof Bal);
    char Buf[256];
    std::snprintf(Buf, sizeof Buf, "%-10s %-3s %-24s %11s %11s %c %12s", Date, Kind(E.Id.Reg), Text.c_str(), In, Out,
                  E.Cleared ? 'Y' : ' ', Bal);
    return Buf;
}

struct Labels_T {
    const char *In, *Out, *Balance;
};

Labels_T Labels(char Type)
{
    if (Type == 'L')
        return {"Charge", "Payment", "Owed"};
    return {"In", "Out", "Balance"};
}

void Draw(AllFiles_T &AF, const View_T &V)
{
    WCLRWIN(S().WindowAttr);
    const Labels_T Lb = Labels(V.Account.Type);
    char Head[128];
    // The widths are those of Line_Text, which keeps the headings over their columns; a change to
    // one needs the same change in the other.
    std::snprintf(Head, sizeof Head, "%-10s %-3s %-24s %11s %11s %c %12s", "Date", "", "Payee / Description", Lb.In,
                  Lb.Out, 'C', Lb.Balance);
    WPRINTS(0, 0, S().TitleAttr, Head);
    for (int I = 0; I < static_cast<int>(V.Lines.size()); ++I)
        WPRINTS(1 + I, 0, I == V.Cur ? S().CurItemAttr : S().WindowAttr, Line_Text(V.Lines[size_t(I)]).c_str());
    if (V.Lines.empty())
        WPRINTS(1, 0, S().WindowAttr, Filter_Empty(V.Filter) ? "No entries." : "No entries match the filter.");
    char Bal[32], Clr[32], Line[160];
    // These two amounts are the whole account's, whatever the filter hides. The filtered count and
    // total are added after them.
    Money(V.Walk.EndBalance, Bal, sizeof Bal);
    Money(V.Walk.Cleared, Clr, sizeof Clr);
    std::snprintf(Line, sizeof Line, "%s %s  Cleared %s", Lb.Balance, Bal, Clr);
    std::string Status = Line;
    if (!Filter_Empty(V.Filter)) {
        char Tot[32];
        Money(V.Sum.Total, Tot, sizeof Tot);
        std::snprintf(Line, sizeof Line, "   Filter: %lld %s, total %s", static_cast<long long>(V.Sum.Count),
                      V.Sum.Count == 1 ? "entry" : "entries", Tot);
        Status += Line;
    }
    // The window has 80 columns, of which the border takes 2.
    if (Status.size() > 78)
        Status.resize(78);
    WPRINTS(V.Rows + 1, 0, S().StatusAttr, Status.c_str());
    WPRINTS(V.Rows + 2, 0, S().KeyDefAttr,
            "F1=Help Enter=Mod Ins F4=Cleared F7=Filter ^F=Find Home End PgUp PgDn Esc=Back");
    (void)AF;
}

// ---- Working through the registers ------------------------------------------------

// Makes the register window of Reg the active one with the highlight on
// the entry at Pos; false when the window does not show it (a cleared
// entry in reconcile mode).
// Makes register window W the active one, its record form raised as the
// key reader shows it.
void Activate(AllData_T &AD, AllFiles_T &AF, AllFmts_T &AFm, AllWindows_T &AW, ActiveWindow_T &A, int16_t W)
{
    // The old window is tidied up before Make_Active, because after that call A stands for the new
    // one. For the same reason the second test for an empty window is about W.
    Unhighlight_CurItem(A);
    if (!Window_Is_Empty(A))
        Hide_WEMD(A);
    Make_Active(AD, AW, A, W);
    Highlight_CurItem(A);
    if (!Window_Is_Empty(A)) {
        Raise_WEMD(AF, AFm, A);
        Display_WEMD_Record(AD, AF, AFm, A);
    }
    WACTIV(*A.WindowHandle);
}

// Brings the entry at Pos into its register's window and highlights it. The register is set to
// Pos, the window's slots are filled again, and the slots are searched for that position. The
// window is drawn either way, so a false result still leaves a usable register on screen.
bool Place_In_Register(AllData_T &AD, AllFiles_T &AF, AllFmts_T &AFm, AllWindows_T &AW, ActiveWindow_T &A,
                       Register_T Reg, uint32_t Pos)
{
    const int16_t W = Register_Window(Reg);
    Activate(AD, AF, AFm, AW, A, W);
    // Activate has just drawn a highlight, which must go before the slots under it change.
    Unhighlight_CurItem(A);
    Store_Reg_Set(AF, Reg, Pos);
    Fill_Line_Items(AD, AF, W, *A.CurItem);
    bool Found = false;
    for (int16_t Slot = 0; Slot <= *A.LastItem && !Found; ++Slot) {
        cbrpos_t P = 0;
        Visit_Window_Data(AD, W, [&](auto &D) {
            // The lambda is compiled for each kind of window data, and only register data has the
            // buffers read here.
            if constexpr (Is_Register_Data<decltype(D)>)
                P = Buffer_Of(D)[Slot]->CBCurPos;
        });
        if (P == Pos) {
            *A.CurItem = Slot;
            Found = true;
        }
    }
    Display_Act_Window(AD, A);
    Highlight_CurItem(A);
    if (!Window_Is_Empty(A)) {
        Raise_WEMD(AF, AFm, A);
        Display_WEMD_Record(AD, AF, AFm, A);
    }
    WACTIV(*A.WindowHandle);
    return Found;
}

// The position of the entry the active register window highlights.
EntryId_T Highlighted(AllData_T &AD, ActiveWindow_T &A)
{
    EntryId_T Id;
    Window_Register(A.WindowNo, &Id.Reg);
    // In an empty window CurItem points at no record, so only the register is filled in.
    if (*A.LastItem < 0)
        return Id;
    Visit_Window_Data(AD, A.WindowNo, [&](auto &D) {
        if constexpr (Is_Register_Data<decltype(D)>)
            Id.Pos = Buffer_Of(D)[*A.CurItem]->CBCurPos;
    });
    return Id;
}

// Asks which kind of entry Ins adds; false after Esc.
bool Ask_Kind(char Type, Register_T *Reg)
{
    // Asset and liability accounts have a single register, so there is nothing to ask.
    if (Type != 'C') {
        *Reg = Register_T::AssetLiab;
        return true;
    }
    static const char *const Lines[] = {
        "Add which kind of entry?",   "", "  C  a check",      "  D  a deposit", "  W  another withdrawal",
        "  O  another account entry", "", "Esc adds nothing.", nullptr,
    };
    // A key that is no choice shows the question again; only a letter from the list or Esc ends
    // it.
    for (;;) {
        HLPADD(HELP_ADD_WHICH);
        const uint16_t Key = Display_Message(" Add Entry ", Lines, 1);
        HLPPOP();
        // The character is in the low byte of the key, and either case is accepted.
        switch (std::toupper(Key & 0xFF)) {
        case 'C': *Reg = Register_T::Checks; return true;
        case 'D': *Reg = Register_T::Deposits; return true;
        case 'W': *Reg = Register_T::Withdrawals; return true;
        case 'O': *Reg = Register_T::OtherEntries; return true;
        default:
            if (Key == KC_ESC)
                return false;
        }
    }
}

void Open_View_Window(AllFiles_T &AF, const View_T &V)
{
    const int Bottom = GblLayout.ScrHgt - 1;
    if (WOPEN(0, 0, Bottom, 79, BOX_SINGLE, S().BorderAttr, S().WindowAttr) < 0)
        Abortm("Account_Register", 'T', "WOpen", "");
    char Title[80];
    // The name is asked for only when the account is found; otherwise the title ends in a blank
    // name.
    std::snprintf(Title, sizeof Title, " Account Register - %s ",
                  Locate_Account(AF, V.Account.No, V.Account.Type) >= 0
                      ? Get_Short_Account_Name(AF, V.Account.No, V.Account.Type)
                      : "");
    WTITLE(Title, TTL_CENTER, S().TitleAttr);
}

bool Find_Test(const AcctLine_T &L, const std::string &Text)
{
    const Entry_T &E = L.Entry;
    char Amount[32];
    Money(E.Cents, Amount, sizeof Amount);
    // Amounts are compared as Money writes them, without commas, so "12.34" finds an entry of 1234
    // cents. A check number counts for checks only.
    return Filter_Holds(E.Payee, Text) || Filter_Holds(E.Desc, Text) ||
           (E.Id.Reg == Register_T::Checks && Filter_Holds(std::to_string(E.CheckNo), Text)) ||
           Filter_Holds(Amount, Text);
}

const char *const NotFound[] = {"", "  The text or date was not found.  ", "", nullptr};

// Ctrl-F: a date MM/DD/YY or MM/DD/YYYY (in the order dates are shown in)
// goes to the first line on or after it, a text to the next line after the
// highlight that holds it (going round once).
void Find(AllData_T &AD, AllFiles_T &AF, View_T &V, bool Again)
{
    (void)AD;
    // Repeating a search before there has been one asks for the text like a first search. Esc or
    // an empty text leaves the last search as it was.
    if (!Again || LastFind.empty()) {
        char Text[31];
        Copy_Text(Text, LastFind.c_str(), sizeof Text);
        uint8_t Canceled = 0;
        Get_Find_Text(AF, &Canceled, Text);
        if (Canceled != 0 || Text[0] == '\0')
            return;
        LastFind = Text;
    }
    if (V.Lines.empty()) {
        Display_Message(" Not Found ", NotFound, 1);
        return;
    }
    const std::string &T = LastFind;
    FileDate_T D{};
    // Text that reads as a date is looked up as a date only, even if some description holds the
    // same characters.
    if (Date_Read_Shown(T, &D) == DateTyped_T::Ok) {
        AcctLine_T L;
        // The line found by date may be one the filter hides; the search then goes on to the next
        // one shown.
        if (Acct_At_Date(AF, V.Walk, D, &L) && (Takes(V, L) || Next_Shown(AF, V, L, &L))) {
            Fill_Around(AF, V, L, V.Cur);
            return;
        }
        Display_Message(" Not Found ", NotFound, 1);
        return;
    }
    const AcctLine_T Start = V.Lines[size_t(V.Cur)];
    AcctLine_T L = Start;
    for (bool Wrapped = false;;) {
        AcctLine_T N;
        if (!Next_Shown(AF, V, L, &N)) {
            if (Wrapped || !Acct_First(AF, V.Walk, &N))
                break;
            Wrapped = true;
            if (!Takes(V, N) && !Next_Shown(AF, V, N, &N))
                break;
        }
        if (N.Entry.Id.Reg == Start.Entry.Id.Reg && N.Entry.Id.Pos == Start.Entry.Id.Pos) {
            // When the highlighted line is the only match, the page stays as it is and no message
            // appears.
            if (Find_Test(N, T))
                return;
            break;
        }
        if (Find_Test(N, T)) {
            Fill_Around(AF, V, N, V.Cur);
            return;
        }
        L = N;
    }
    Display_Message(" Not Found ", NotFound, 1);
}

}  // namespace

AccountRef_T Account_View_Account(AllData_T &AllData, const ActiveWindow_T &ActiveWindow)
{
    // Any window but the asset and liability register leads to the current checking account.
    // WCData can stand for all four checking registers because Change_Account gives them the same
    // account.
    if (ActiveWindow.WindowNo == WIN_WAL)
        return {AllData.WALData.AccountType, AllData.WALData.Account};
    return {'C', AllData.WCData.Account};
}

void Account_Register(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                      ActiveWindow_T &ActiveWindow)
{
    View_T V;
    V.Account = Account_View_Account(AllData, ActiveWindow);
    if (Locate_Account(AllFiles, V.Account.No, V.Account.Type) < 0)
        return;
    // The heading, the status line, the key line and the two border rows take 5, so a screen of 25
    // rows lists 20 entries.
    V.Rows = GblLayout.ScrHgt - 5;
    V.Filter = ViewFilters[{V.Account.Type, V.Account.No}];
    // A register shown at full height goes back to its size first: the
    // view works through the registers at their normal size.
    if (ActiveWindow.WCords->WSize == WSIZE_EXPANDED)
        Size_To_Normal(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow);
    // Editing can make another register active, so the window to return to is noted here.
    const uint8_t WasWindow = ActiveWindow.WindowNo;
    if (!Window_Is_Empty(ActiveWindow))
        Hide_WEMD(ActiveWindow);
    Unhighlight_CurItem(ActiveWindow);

    // Opens the walk and fills the first page, which Draw needs; with no entry given the list
    // starts at its end.
    Reopen(AllFiles, V, nullptr);
    Open_View_Window(AllFiles, V);
    MOUPUSH(0);
    for (;;) {
        Draw(AllFiles, V);
        HLPADD(HELP_ACCOUNT_VIEW);
        unsigned Key = KEYGETC();
        HLPPOP();
        // Drops the marker in the low byte, so that such a key compares equal to the one known by
        // its upper byte alone.
        if ((Key & 0xFF) == KC_GREY)
            Key &= 0xFF00;
        if (Key == KC_ESC || Key == KC_F6)
            break;
        // One line less than the page, so one stays in sight: with 20 rows, PgDn from the bottom
        // line scrolls 19 and leaves that line at the top.
        const int Page = V.Rows - 1;
        switch (Key) {
        case KC_UP: Line_Up(AllFiles, V); continue;
        case KC_DOWN: Line_Down(AllFiles, V); continue;
        case KC_PGUP:
            // The first press only goes to the top of the page; scrolling starts when the
            // highlight is already there.
            if (V.Cur > 0) {
                V.Cur = 0;
            } else {
                for (int I = 0; I < Page; ++I)
                    Line_Up(AllFiles, V);
            }
            continue;
        case KC_PGDN:
            if (V.Cur + 1 < static_cast<int>(V.Lines.size())) {
                V.Cur = static_cast<int>(V.Lines.size()) - 1;
            } else {
                for (int I = 0; I < Page; ++I)
                    Line_Down(AllFiles, V);
            }
            continue;
        case KC_HOME: Go_Home(AllFiles, V); continue;
        case KC_END: Go_End(AllFiles, V); continue;
        case KC_F7: {
            // The user edits a copy, so giving up leaves the filter in force untouched.
            Filter_T F = V.Filter;
            if (Ask_Filter_Line(&F)) {
                V.Filter = F;
                ViewFilters[{V.Account.Type, V.Account.No}] = F;
                // Copied out of the page, because Reopen replaces the lines.
                const EntryId_T Id = V.Lines.empty() ? EntryId_T{} : V.Lines[size_t(V.Cur)].Entry.Id;
                Reopen(AllFiles, V, V.Lines.empty() ? nullptr : &Id);
            }
            continue;
        }
        case KEY_FIND:
        case KEY_FIND_AGAIN: Find(AllData, AllFiles, V, Key == KEY_FIND_AGAIN); continue;
        default: break;
        }
        if (Key != KC_ENTER && Key != KC_KP_ENTER && Key != KC_INS && Key != KC_F4)
            continue;
        // An empty list still allows Ins, which needs no line to work on.
        if (Key != KC_INS && V.Lines.empty())
            continue;
        if (Key == KC_INS && Reconcile_Mode()) {
            static const char *const Refused[] = {" Can not insert or delete in.", " reconsille mode.  Press any key ",
                                                  " to continue. ", nullptr};
            Display_Message(" Invalid Key Pressed ", Refused, 1);
            continue;
        }
        // Through the entry's own register: the view steps aside meanwhile.
        Register_T Reg = Register_T::AssetLiab;
        if (Key == KC_INS && !Ask_Kind(V.Account.Type, &Reg))
            continue;
        // The view and its mouse level are taken down before the registers are used and put back
        // at the end of the loop.
        WCLOSE();
        MOUPOP();
        EntryId_T Id{};
        bool Placed = true;
        if (Key == KC_INS) {
            Activate(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow, Register_Window(Reg));
            const int16_t WasLast = *ActiveWindow.LastItem;
            const EntryId_T Before = Highlighted(AllData, ActiveWindow);
            Insert_Record(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow);
            Id = Highlighted(AllData, ActiveWindow);
            // Nothing was added when both the last slot and the highlighted position are
            // unchanged. The last slot alone does not tell, as it can stay the same in a full
            // window. The view then goes back to the line it was on.
            if (*ActiveWindow.LastItem == WasLast && Id.Pos == Before.Pos && WasLast >= 0)
                Id = V.Lines.empty() ? EntryId_T{} : V.Lines[size_t(V.Cur)].Entry.Id;
        } else {
            const AcctLine_T L = V.Lines[size_t(V.Cur)];
            Placed =
                Place_In_Register(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow, L.Entry.Id.Reg, L.Entry.Id.Pos);
            if (Placed) {
                if (Key == KC_F4)
                    Modify_Cleared(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow);
                else
                    Modify_Record(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow);
                // After F4 the entry is followed by its own position, because in reconcile mode a
                // cleared entry can leave the register and the highlight would be on another.
                // After Enter the highlight tells where the changed entry is.
                Id = Key == KC_F4 ? L.Entry.Id : Highlighted(AllData, ActiveWindow);
            } else {
                Id = L.Entry.Id;
            }
        }
        if (!Window_Is_Empty(ActiveWindow))
            Hide_WEMD(ActiveWindow);
        Unhighlight_CurItem(ActiveWindow);
        if (!Placed) {
            static const char *const Hidden[] = {"The register does not show this entry in",
                                                 "reconcile mode (it is cleared).", "", "Press any key to continue.",
                                                 nullptr};
            Display_Message(" Entry Not Shown ", Hidden, 1);
        }
        // Position 0 stands for no entry, and the list then opens at its end.
        Reopen(AllFiles, V, Id.Pos != 0 ? &Id : nullptr);
        Open_View_Window(AllFiles, V);
        MOUPUSH(0);
    }
    MOUPOP();
    WCLOSE();
    // The register that was active when the view was opened gets its place back, after the form of
    // the present one is hidden.
    if (ActiveWindow.WindowNo != WasWindow) {
        if (!Window_Is_Empty(ActiveWindow))
            Hide_WEMD(ActiveWindow);
        Make_Active(AllData, AllWindows, ActiveWindow, WasWindow);
    }
    // The walk moved the registers' file cursors: every register is shown
    // again from the files.
    Refill_Line_Items(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow);
    Display_Status_Window(AllData, AllFmts, AllWindows);
    MainW_Print_Choices(AllWindows, ActiveWindow.WindowNo);
    // The highlight waits until the lines are filled again, since the refill changes what stands
    // under it.
    Highlight_CurItem(ActiveWindow);
    if (!Window_Is_Empty(ActiveWindow))
        Raise_WEMD(AllFiles, AllFmts, ActiveWindow);
}
