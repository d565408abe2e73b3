// The spending, net worth and budget views, their charts, reports and CSV.
#include "menus/views.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "analysis/budget.h"
#include "forms/forms.h"
#include "menus/menu.h"
#include "menus/reports.h"
#include "menus/savefile.h"
#include "menus/scroll.h"
#include "services/messages.h"
#include "screen/winio.h"
#include "store/fileio.h"
#include "store/prefs.h"
#include "types/dates.h"
#include "ui/ui.h"

namespace {

// Help categories of the views' windows and forms.
constexpr int HELP_SPENDING = 160;
constexpr int HELP_CELL = 161;
constexpr int HELP_CHART = 162;
constexpr int HELP_BUDGET = 163;
constexpr int HELP_WORTH = 164;
constexpr int HELP_BUDGET_FORM = 165;
constexpr int HELP_CSV_FORM = 166;

// The entry chosen in a view the menu ran.
bool HaveChosen = false;
// Holds a valid entry only while HaveChosen is true: SPENDING_BY_CODE sets both, Views_Take_Chosen
// hands the entry out once.
Entry_T Chosen_Entry;

// Whole units with thousands commas ("-1,234"), the cents rounded.
std::string Whole(int64_t Cents)
{
    // Halves are rounded away from zero on both sides, so the sign does not change the size: 1250
    // gives 13 and -1250 gives -13, while 1249 gives 12. Adding 50 to a negative amount directly
    // would round it the other way.
    const int64_t U = Cents >= 0 ? (Cents + 50) / 100 : -((-Cents + 50) / 100);
    std::string T = Money_Text(U * 100);
    // U * 100 has no cents, so the last three characters are the point and two zeros, and are cut
    // off.
    return T.substr(0, T.size() - 3);
}

// Gives exactly W characters, cut at the right or padded with blanks, so that the columns joined
// after it stay in place.
std::string Fit(const std::string &S, size_t W)
{
    if (S.size() >= W)
        return S.substr(0, W);
    return S + std::string(W - S.size(), ' ');
}

// Also exactly W characters, but a longer text keeps its right end: an amount that is too wide
// loses its leading digits and the column does not move.
std::string Right(const std::string &S, size_t W)
{
    if (S.size() >= W)
        return S.substr(S.size() - W);
    return std::string(W - S.size(), ' ') + S;
}

int Bottom_Row()
{
    // Screen rows count from 0, so a screen of 25 lines gives 24. A full window has its borders on
    // rows 0 and 24 and thus Bottom_Row() - 1 = 23 lines inside.
    return _VidCtl.vdep - 1;
}

// Opens a window over the whole screen and adds its help category. Close_Full must follow on every
// way out, since nothing closes the window by itself; views opened from a view lie on top of it
// and are closed first.
void Open_Full(const char *Title, const char *Keys, int Help)
{
    if (WOPEN(0, 0, Bottom_Row(), 79, BOX_DOUBLE, CurSettingsRecord.BorderAttr, CurSettingsRecord.WindowAttr) < 0)
        Abortm("Views", 'T', "WOpen", Title);
    WTITLE(Title, TTL_CENTER, CurSettingsRecord.TitleAttr);
    WMESSAGE(Keys, WMSG_BOTTOM, 1, CurSettingsRecord.TitleAttr);
    HLPADD(Help);
}

void Close_Full()
{
    // Undoes Open_Full in reverse order: first the help category, then the window.
    HLPPOP();
    WCLOSE();
}

unsigned Get_Key()
{
    unsigned Key = KEYGETC();
    // A grey cursor key carries KC_GREY in its low byte. Clearing it leaves the code of the
    // ordinary key, so the views compare against one constant for both.
    if ((Key & 0xFF) == KC_GREY)
        Key &= 0xFF00;
    return Key;
}

// L must be a capital letter; the lower case one is derived from it. Only the character in the low
// byte of the key counts.
bool Is_Letter(unsigned Key, char L)
{
    const unsigned C = Key & 0xFF;
    return C == static_cast<unsigned>(L) || C == static_cast<unsigned>(L - 'A' + 'a');
}

std::string Reg_Name(Register_T Reg)
{
    switch (Reg) {
    case Register_T::Checks: return "Check";
    case Register_T::Deposits: return "Deposit";
    case Register_T::Withdrawals: return "Withdr";
    case Register_T::OtherEntries: return "Other";
    default: return "";
    }
}

// The report goes to the screen viewer or the printer, as the other reports.
void Print_Text(Running_T &R, const char *Title, const std::string &Text)
{
    // Line ends become carriage return and line feed, and a form feed closes the last page. The
    // same text then serves the viewer and the printer.
    std::string T;
    for (char C : Text) {
        if (C == '\n')
            T += '\r';
        T += C;
    }
    T += '\f';
    if (R.Run.ReportsToScreen) {
        View_Report(Title, T);
        return;
    }
    // Only the printer's copy goes through Printer_Text; the viewer above got T as it was.
    const std::string Out = Printer_Text(T);
    Printer_T Printer;
    // A failed opening ends the report here only for a command. When the printer is a plain file,
    // the code goes on to Save_User_File, which opens the file by its name and reports its own
    // failures.
    if (!Open_Printer(&Printer) && Printer.IsPipe) {
        Show_Wrapped_Message(" Printer Error ",
                             {"The printer could not be opened:", Printer.Name, "The report was not printed."}, 60);
        return;
    }
    if (Printer.IsPipe) {
        std::fwrite(Out.data(), 1, Out.size(), Printer.Stream);
        // Closing decides which message is shown: only after Close_Printer has succeeded is the
        // report said to have been sent.
        if (!Close_Printer(&Printer))
            Show_Wrapped_Message(" Printer Error ",
                                 {"The report could not be written to", Printer.Name, "The report is incomplete."}, 60);
        else
            Show_Wrapped_Message(" Report Printed ", {"The report was sent to the command", Printer.Name + 1}, 60);
        return;
    }
    std::string Full, Why;
    // True marks this as the printer file, so that the file of this run's last report can be
    // rewritten without the question. After SAVE_KEPT the person has already decided, and no
    // further message follows.
    const int S = Save_User_File(Printer.Name, Out, true, &Full, &Why);
    if (S == SAVE_KEPT)
        return;
    if (S != SAVE_WRITTEN)
        Show_Wrapped_Message(" Printer Error ",
                             {"The report could not be written to", Full, Why, "The report was not printed."}, 60);
    else
        Show_Wrapped_Message(" Report Printed ", {"The report was written to the file", Full}, 60);
}

// Asks for a file name and writes Csv there through the safe file writing.
void Export_Csv(Running_T &R, const std::string &Csv, const char *Suggest)
{
    static const char Image[] = "  File:\n";
    static constexpr Fmt_T Name{0,
                                8,
                                "******************************",
                                0x0A00 | ENT_FRESH,
                                TAG_VIEW_FILE,
                                Validate_Fun,
                                Prompt_Fun,
                                After_Fun,
                                HELP_CSV_FORM};
    // Room for 30 characters of the form's field and the terminator; snprintf cuts a longer
    // suggestion to fit.
    char Text[31];
    std::snprintf(Text, sizeof Text, "%s", Suggest);
    uint8_t Canceled = 0;
    Run_Small_Form(R.AllFiles, &Canceled, 9, 20, 40, 1, " Export To CSV File ", Image, 1, TAG_VIEW_FILE, "Export_Csv",
                   [&] { Add_Inp_Def(Name, Text, ENT_MODE_ADD); });
    // Blanks at the end are taken off, so that a field of blanks counts as empty and ends the
    // export just as Esc does.
    std::string File = Text;
    while (!File.empty() && File.back() == ' ')
        File.pop_back();
    if (Canceled != 0 || File.empty())
        return;
    std::string Full, Why;
    // False because this is not the printer file: replacing an existing file is then a question
    // for the person.
    const int S = Save_User_File(File, Csv, false, &Full, &Why);
    if (S == SAVE_KEPT)
        return;
    if (S == SAVE_WRITTEN)
        Show_Wrapped_Message(" Export Done ", {"The view was written to the file", Full}, 60);
    else
        Show_Wrapped_Message(" Export Failed ", {"The view could not be written to", Full, Why}, 60);
}

// A chart: a label, a bar and the amount per line, scrolled.
struct ChartLine_T {
    std::string Label;
    int64_t Cents;
};

// Draws the bars in proportion to the largest amount, whatever its sign. The position Scroll_Keys
// moves is the top line shown, not a cursor, since nothing can be chosen in a chart.
void Show_Chart(const std::string &Title, const std::vector<ChartLine_T> &Lines)
{
    Open_Full(Title.c_str(), " Up Down PgUp PgDn Home End scroll, Esc closes ", HELP_CHART);
    // Starting at 1 keeps the scale above zero when there are no lines or when the amounts are all
    // 0.
    int64_t Max = 1;
    for (const ChartLine_T &L : Lines)
        Max = std::max(Max, L.Cents < 0 ? -L.Cents : L.Cents);
    const int Rows = Bottom_Row() - 1;
    // The highest top line that still fills the window. With 23 rows, 40 lines give 17 and 10
    // lines give 0, so a short chart does not scroll.
    const int Last = std::max(0, static_cast<int>(Lines.size()) - Rows);
    int Top = 0;
    Scroll_Keys(&Top, Last, Rows, [&] {
        WCLRWIN(-1);
        for (int I = 0; I < Rows && Top + I < static_cast<int>(Lines.size()); ++I) {
            const ChartLine_T &L = Lines[static_cast<size_t>(Top + I)];
            // A negative amount is drawn with shade instead of blocks.
            std::string Bar = Bar_Text(L.Cents < 0 ? -L.Cents : L.Cents, Max, 50);
            if (L.Cents < 0)
                for (char &C : Bar)
                    if (C != ' ')
                        C = static_cast<char>(0xB1);
            const std::string Line = Fit(L.Label, 13) + " " + Right(Whole(L.Cents), 11) + " " + Bar;
            // The bar begins at column 26: 13 for the label, a blank, 11 for the amount and a
            // blank. WPRTBAR below must use the same column and the same width of 50.
            WPRINTS(I, 0, CurSettingsRecord.WindowAttr, Line.c_str());
            // The bar again, to an eighth of a cell where the terminal can.
            if (L.Cents > 0)
                WPRTBAR(I, 26, CurSettingsRecord.WindowAttr, Bar_Eighths(L.Cents, Max, 50), 50);
        }
    });
    Close_Full();
}

// The list of one cell's entries; true with *Chosen when Enter chose one.
bool Cell_List(Running_T &R, const std::string &Title, int Code, int From, int To, Entry_T *Chosen)
{
    // Code is a code character as a number from 0 to 255, or -1 for the income, as Spending_View
    // passes it. The entries are read before a window is opened, so the empty case has nothing to
    // close.
    const std::vector<Entry_T> Es = Cell_Entries(R.AllFiles, Code, From, To);
    if (Es.empty()) {
        Show_Wrapped_Message(" No Entries ", {"No entry counts in this cell."}, 50, true);
        return false;
    }
    Open_Full(Title.c_str(), " Enter shows the entry in its register, Esc goes back ", HELP_CELL);
    const int Rows = Bottom_Row() - 1;
    const int Last = static_cast<int>(Es.size()) - 1;
    int Cur = 0, Top = 0;
    bool Picked = false;
    Scroll_Keys(
        &Cur, Last, Rows,
        [&] {
            // Moves Top only as far as needed to keep the cursor in view. With 23 rows, Cur 22
            // allows Top 0, and Cur 23 raises it to 1; moving up past the top line pulls Top down
            // to Cur.
            Top = std::clamp(Top, std::max(0, Cur - Rows + 1), Cur);
            WCLRWIN(-1);
            for (int I = 0; I < Rows && Top + I <= Last; ++I) {
                const Entry_T &E = Es[static_cast<size_t>(Top + I)];
                char Head[64];
                std::snprintf(Head, sizeof Head, "%02d/%02d/%04d C%-3u %-7s %6s ", E.Month, E.Day, Full_Year(E.Year),
                              E.Account.No, Reg_Name(E.Id.Reg).c_str(),
                              E.Id.Reg == Register_T::Checks ? std::to_string(E.CheckNo).c_str() : "");
                // Payee and description share one column, and Fit cuts what does not go into its
                // 29 characters. A void entry shows VOID in place of its amount.
                std::string Text = E.Payee.empty() ? E.Desc : E.Payee + " " + E.Desc;
                const std::string Line =
                    std::string(Head) + Right(E.Void ? "VOID" : Money_Text(E.Cents), 12) + " " + Fit(Text, 29);
                WPRINTS(I, 0, Top + I == Cur ? CurSettingsRecord.CurItemAttr : CurSettingsRecord.WindowAttr,
                        Fit(Line, 78).c_str());
            }
        },
        [&](unsigned Key) {
            // Es lives only as long as this call, so the chosen entry is copied to the caller
            // before the list closes.
            if (Key == KC_ENTER || Key == KC_KP_ENTER) {
                *Chosen = Es[static_cast<size_t>(Cur)];
                Picked = true;
                return true;
            }
            return false;
        });
    Close_Full();
    return Picked;
}

// Asks for a budget amount (blank: none); false after Esc or a bad amount.
bool Ask_Amount(Running_T &R, const char *Title, int64_t *Cents, bool *Remove)
{
    static const char Image[] = "  Amount:\n";
    static constexpr Fmt_T Amount{
        0,          10,        "***********",   0x0A00 | ENT_FRESH, TAG_BUDGET_AMOUNT, Validate_Fun,
        Prompt_Fun, After_Fun, HELP_BUDGET_FORM};
    char Text[12] = "";
    if (*Cents >= 0)
        std::snprintf(Text, sizeof Text, "%s", Money_Text(*Cents, false).c_str());
    uint8_t Canceled = 0;
    Run_Small_Form(R.AllFiles, &Canceled, 9, 24, 32, 1, Title, Image, 1, TAG_BUDGET_AMOUNT, "Ask_Amount",
                   [&] { Add_Inp_Def(Amount, Text, ENT_MODE_ADD); });
    if (Canceled != 0)
        return false;
    // Blanks are removed wherever they stand, because they may pad the field on either side; a
    // field with nothing else left asks for the budget to be removed.
    std::string T = Text;
    T.erase(std::remove(T.begin(), T.end(), ' '), T.end());
    *Remove = T.empty();
    if (*Remove)
        return true;
    const bool Neg = !T.empty() && T[0] == '-';
    if (Neg)
        T.erase(0, 1);
    // The whole units and the cents are read apart, without floating point. "12.5" gives 1200 + 5
    // * 10 = 1250, ".75" gives 75, and "12.345" gives 1234 because only two decimals count.
    // Without a point Dot is npos and W takes the full text.
    const size_t Dot = T.find('.');
    const std::string W = T.substr(0, Dot), F = Dot == std::string::npos ? "" : T.substr(Dot + 1);
    // A lone point or a lone minus sign holds no number and is turned down.
    if (W.empty() && F.empty())
        return false;
    const int64_t V =
        (W.empty() ? 0 : std::atoll(W.c_str())) * 100 + (F.empty()       ? 0
                                                         : F.size() == 1 ? (F[0] - '0') * 10
                                                                         : std::atoi(F.substr(0, 2).c_str()));
    // A budget cannot be negative; a negative number is also what Budget_View uses to say that
    // there is none.
    if (Neg)
        return false;
    *Cents = V;
    return true;
}

// The budget of month M as a report and as CSV.
std::string Budget_Text(AllFiles_T &AllFiles, int M, bool AsCsv)
{
    // Both forms come from the rows of Budget_Month; AsCsv changes the heading and the layout of a
    // line. A code without a budget has empty budget and left fields in the CSV, and in the report
    // a dash and a blank.
    std::string S = AsCsv ? "month,code,description,budget,actual,left,over\n"
                          : "Budget for " + Period_Label(Period_T::Month, M) + "\n\n" + Fit("Code Description", 27) +
                                Right("Budget", 13) + Right("Actual", 13) + Right("Left", 13) + "\n";
    for (const BudgetRow_T &B : Budget_Month(AllFiles, M)) {
        const std::string Code = B.Code ? std::string(1, B.Code) : "";
        if (AsCsv) {
            // The descriptions are kept in code page 437 and the CSV is written as UTF-8. A
            // description with a comma or a quote is put in quotes and its own quotes are doubled:
            // 5" disk becomes "5"" disk".
            std::string D = ui_cp437_to_utf8(B.Desc);
            if (D.find_first_of(",\"") != std::string::npos) {
                std::string Q = "\"";
                for (char C : D)
                    Q += C == '"' ? std::string("\"\"") : std::string(1, C);
                D = Q + "\"";
            }
            S += Period_Label(Period_T::Month, M) + "," + Code + "," + D + "," +
                 (B.HasBudget ? Money_Text(B.Budget, false) : "") + "," + Money_Text(B.Actual, false) + "," +
                 (B.HasBudget ? Money_Text(B.Left(), false) : "") + "," + (B.Over() ? "yes" : "no") + "\n";
        } else {
            S += std::string(B.Over() ? "!" : " ") + Fit(Code, 4) + Fit(B.Desc, 22) +
                 Right(B.HasBudget ? Money_Text(B.Budget) : "-", 13) + Right(Money_Text(B.Actual), 13) +
                 Right(B.HasBudget ? Money_Text(B.Left()) : "", 13) + (B.Over() ? "  OVER" : "") + "\n";
        }
    }
    return S;
}

// The budget of month M: per code the budget, the spending and what is left.
void Budget_View(Running_T &R, int M)
{
    Open_Full(" Budget ", " Enter=Monthly  O=This month  Left Right=Month  S=Status  R=Print  X=CSV  Esc ",
              HELP_BUDGET);
    int Cur = 0;
    for (;;) {
        // Read again on each turn, so that a new month, or a budget just changed, shows at once.
        const std::vector<BudgetRow_T> Rows = Budget_Month(R.AllFiles, M);
        Cur = std::clamp(Cur, 0, static_cast<int>(Rows.size()) - 1);
        WCLRWIN(-1);
        WPRINTS(0, 0, CurSettingsRecord.TitleAttr,
                Fit("  Budget for " + Period_Label(Period_T::Month, M), 26)
                    .append(Right("Budget", 13) + Right("Actual", 13) + Right("Left", 13))
                    .c_str());
        int64_t TB = 0, TA = 0;
        for (size_t I = 0; I < Rows.size() && static_cast<int>(I) + 2 < Bottom_Row() - 2; ++I) {
            const BudgetRow_T &B = Rows[I];
            // Spending under codes without a budget stays out of both sums, so that the total
            // compares budgets only with the spending they were meant for.
            TB += B.HasBudget ? B.Budget : 0;
            TA += B.HasBudget ? B.Actual : 0;
            const std::string Line = std::string(B.Over() ? "! " : "  ") + (B.Code ? B.Code : ' ') + " " +
                                     Fit(B.Desc, 22) + Right(B.HasBudget ? Money_Text(B.Budget) : "-", 13) +
                                     Right(Money_Text(B.Actual), 13) +
                                     Right(B.HasBudget ? Money_Text(B.Left()) : "", 13) + (B.Over() ? "  OVER" : "");
            // The cursor's colour comes before the one for over budget, so the cursor stays
            // visible; the "!" and the word OVER still mark such a row.
            const int Attr = static_cast<int>(I) == Cur ? CurSettingsRecord.CurItemAttr
                             : B.Over()                 ? CurSettingsRecord.HighLightAttr
                                                        : CurSettingsRecord.WindowAttr;
            WPRINTS(static_cast<int>(I) + 2, 0, Attr, Fit(Line, 78).c_str());
        }
        const std::string Tot = "    Budgeted codes        " + Right(Money_Text(TB), 13) + Right(Money_Text(TA), 13) +
                                Right(Money_Text(TB - TA), 13) + (TA > TB ? "  OVER" : "");
        WPRINTS(Bottom_Row() - 2, 0, TA > TB ? CurSettingsRecord.HighLightAttr : CurSettingsRecord.WindowAttr,
                Fit(Tot, 78).c_str());
        const unsigned Key = Get_Key();
        if (Key == KC_ESC)
            break;
        if (Key == KC_UP)
            --Cur;
        else if (Key == KC_DOWN)
            ++Cur;
        else if (Key == KC_HOME)
            Cur = 0;
        else if (Key == KC_END)
            Cur = static_cast<int>(Rows.size()) - 1;
        else if (Key == KC_LEFT)
            --M;
        else if (Key == KC_RIGHT)
            ++M;
        else if (Is_Letter(Key, 'R'))
            Print_Text(R, " Budget ", Budget_Text(R.AllFiles, M, false));
        else if (Is_Letter(Key, 'X'))
            Export_Csv(R, Budget_Text(R.AllFiles, M, true), "budget.csv");
        else if (Is_Letter(Key, 'S')) {
            // Switches the preference that Views_Install_Status reads for the status window. The
            // message appears only when the preference could be stored.
            const bool On = Pref_Get_Int(BUDGET_STATUS_PREF, 0) != 1;
            if (Pref_Set_Int(R.AllFiles, BUDGET_STATUS_PREF, On ? 1 : 0))
                Show_Wrapped_Message(" Status Window ",
                                     {On ? "The status window shows the month's spending against its budget."
                                         : "The status window shows the expense totals again."},
                                     50, true);
        } else if ((Key == KC_ENTER || Key == KC_KP_ENTER || Is_Letter(Key, 'O')) && !Rows.empty()) {
            const BudgetRow_T &B = Rows[static_cast<size_t>(Cur)];
            // A row without a code has nothing a budget could be stored under.
            if (B.Code == 0)
                continue;
            const bool Own = Is_Letter(Key, 'O');
            // -1 stands for no budget, both for Ask_Amount, which then starts blank, and below for
            // Budget_Set when the budget is to be removed.
            int64_t Cents = B.HasBudget ? B.Budget : -1;
            bool Remove = false;
            if (!Ask_Amount(R, Own ? " Budget Of This Month " : " Monthly Budget ", &Cents, &Remove))
                continue;
            // Year 0 and month 0 set the monthly budget; O sets the budget of month M alone. M
            // 24305 gives the year 24305 / 12 = 2025 and the month 24305 % 12 + 1 = 6.
            if (!Budget_Set(R.AllFiles, B.Code, Own ? M / 12 : 0, Own ? M % 12 + 1 : 0, Remove ? -1 : Cents))
                Show_Wrapped_Message(" Not Changed ",
                                     {"The budgets cannot be changed now:", "the data set is open "
                                                                            "for reading only."},
                                     50, true);
        }
    }
    Close_Full();
}

// Column widths of the spending view inside its 78 characters. 78 - 15 - 10 - 8 leaves 45, so COLS
// is 45 / 9 = 5 periods. Widening one column can cost a period.
constexpr int LABEL_W = 15, CELL_W = 9, TOTAL_W = 10, AVG_W = 8;
constexpr int COLS = (78 - LABEL_W - TOTAL_W - AVG_W) / CELL_W;

const char *Period_Name(Period_T P)
{
    return P == Period_T::Month ? "month" : P == Period_T::Quarter ? "quarter" : "year";
}

}  // namespace

// Gives Width characters: full blocks, then a half block where one is due, then blanks. A value of
// zero or less, or a scale of zero or less, gives blanks only, so callers pass the size of a
// negative amount.
std::string Bar_Text(int64_t Value, int64_t Max, int Width)
{
    if (Max <= 0 || Value <= 0)
        return std::string(static_cast<size_t>(Width), ' ');
    // Counted in half cells and rounded to the nearest. Value 25 of 100 at Width 10 gives (25 * 20
    // + 50) / 100 = 5 halves: two full blocks and a half one. The limit of 2 * Width keeps a value
    // above Max within the bar.
    const int64_t Halves = std::min<int64_t>(2 * Width, (Value * 2 * Width + Max / 2) / Max);
    std::string B(static_cast<size_t>(Halves / 2), static_cast<char>(0xDB));
    if (Halves % 2)
        B += static_cast<char>(0xDD);
    // A small positive amount that rounds to nothing still gets a half block, to tell it from
    // zero.
    if (Halves == 0)
        B += static_cast<char>(0xDD);
    return Fit(B, static_cast<size_t>(Width));
}

// The length of the same bar in eighths of a cell, for WPRTBAR. Value 25 of 100 at Width 10 gives
// (25 * 80 + 50) / 100 = 20 eighths, the two and a half cells that Bar_Text draws.
int Bar_Eighths(int64_t Value, int64_t Max, int Width)
{
    if (Max <= 0 || Value <= 0)
        return 0;
    const int64_t Eighths = std::min<int64_t>(8 * Width, (Value * 8 * Width + Max / 2) / Max);
    // At least one eighth, for the same reason as the half block in Bar_Text.
    return static_cast<int>(std::max<int64_t>(1, Eighths));
}

std::string Spending_Report_Text(AllFiles_T &AllFiles, Period_T Per, int From, int To, bool LastYear)
{
    // Three periods a block, each block with the total and the monthly
    // average of the whole range, so that a line fits 80 columns.
    const int Shift = LastYear ? 12 : 0;
    // From and To name the range before the shift; LastYear moves both back by 12 months here. The
    // labels below come from the table's own periods and so show the earlier dates.
    const SpendTable_T T = Spending_Table(AllFiles, Per, From - Shift, To - Shift);
    // The difference is not part of the table and is worked out per period, income less spending.
    std::vector<int64_t> D(T.Income.size());
    for (size_t I = 0; I < D.size(); ++I)
        D[I] = T.Income[I] - T.Spending[I];
    std::string S =
        std::string("Spending by code, by ") + Period_Name(Per) + (LastYear ? ", a year earlier" : "") + "\n";
    // A line is 22 + 3 * 11 + 12 + 11 = 78 characters. A fourth period would take it to 89, past
    // the 80 columns.
    constexpr int PER_BLOCK = 3;
    for (int B = 0; B < T.Periods; B += PER_BLOCK) {
        // The last block may be short. Seven periods give blocks of 3, 3 and 1, and the last one
        // is padded with 2 * 11 blanks so that the total and the average stay in their columns.
        const int N = std::min(PER_BLOCK, T.Periods - B);
        S += "\n" + Fit("Code Description", 22);
        for (int P = B; P < B + N; ++P)
            S += Right(Period_Label(Per, T.FirstPeriod + P), 11);
        S += std::string(static_cast<size_t>(11 * (PER_BLOCK - N)), ' ') + Right("Total", 12) + Right("Avg/mo", 11) +
             "\n";
        // Prints one row of the present block. It takes B and N by reference, so it must be
        // defined inside the loop over the blocks. Total and average cover the whole range and
        // repeat in each block.
        auto Line = [&](const std::string &Label, const std::vector<int64_t> &V, int64_t Total) {
            S += Fit(Label, 22);
            for (int P = B; P < B + N; ++P)
                S += Right(Money_Text(V[static_cast<size_t>(P)]), 11);
            S += std::string(static_cast<size_t>(11 * (PER_BLOCK - N)), ' ') + Right(Money_Text(Total), 12) +
                 Right(Money_Text(Monthly_Average(Total, T.Months)), 11) + "\n";
        };
        for (const SpendRow_T &R : T.Rows)
            Line(std::string(1, R.Code ? R.Code : ' ') + "  " + R.Desc, R.Cents, R.Total);
        S += "\n";
        Line("   Income", T.Income, T.IncomeTotal);
        Line("   Spending", T.Spending, T.SpendingTotal);
        Line("   Difference", D, T.IncomeTotal - T.SpendingTotal);
    }
    return S;
}

// Unlike the report, one line holds the full range of periods, and there is no shift: From and To
// are the months to write.
std::string Spending_Csv(AllFiles_T &AllFiles, Period_T Per, int From, int To)
{
    const SpendTable_T T = Spending_Table(AllFiles, Per, From, To);
    // Quotes a field only when it needs it: one with a comma, a quote or a line end is put in
    // quotes, with its own quotes doubled. Other fields pass unchanged.
    auto Q = [](const std::string &F) {
        if (F.find_first_of(",\"\r\n") == std::string::npos)
            return F;
        std::string O = "\"";
        for (char C : F)
            O += C == '"' ? std::string("\"\"") : std::string(1, C);
        return O + "\"";
    };
    std::string S = "code,description";
    for (int P = 0; P < T.Periods; ++P)
        S += "," + Period_Label(Per, T.FirstPeriod + P);
    S += ",total,monthly average\n";
    auto Line = [&](const std::string &Code, const std::string &Desc, const std::vector<int64_t> &V, int64_t Tot) {
        S += Q(Code) + "," + Q(ui_cp437_to_utf8(Desc));
        for (int64_t C : V)
            S += "," + Money_Text(C, false);
        S += "," + Money_Text(Tot, false) + "," + Money_Text(Monthly_Average(Tot, T.Months), false) + "\n";
    };
    for (const SpendRow_T &R : T.Rows)
        Line(R.Code ? std::string(1, R.Code) : "", R.Desc, R.Cents, R.Total);
    std::vector<int64_t> D(T.Income.size());
    for (size_t I = 0; I < D.size(); ++I)
        D[I] = T.Income[I] - T.Spending[I];
    // The sums follow the codes with an empty code field, by which a reader of the file can tell
    // them from the code rows.
    Line("", "Income", T.Income, T.IncomeTotal);
    Line("", "Spending", T.Spending, T.SpendingTotal);
    Line("", "Difference", D, T.IncomeTotal - T.SpendingTotal);
    return S;
}

std::string Worth_Report_Text(AllFiles_T &AllFiles, int From, int To)
{
    const std::vector<WorthRow_T> Rows = Net_Worth(AllFiles, From, To);
    // The longest bar belongs to the month farthest from zero, above or below; the 1 avoids a
    // scale of zero when the totals are all 0.
    int64_t Max = 1;
    for (const WorthRow_T &W : Rows)
        Max = std::max(Max, W.Total() < 0 ? -W.Total() : W.Total());
    std::string S = "Net worth by month\n\n" + Fit("Month", 8) + Right("Checking", 14) + Right("Assets", 14) +
                    Right("Liabilities", 14) + Right("Total", 15) + "\n";
    for (const WorthRow_T &W : Rows) {
        // The bar is 12 cells wide because the columns take 8 + 3 * 14 + 15 = 65 characters and a
        // blank, which makes 78 in all. A month with a negative total has its blocks turned to
        // shade.
        std::string Bar = Bar_Text(W.Total() < 0 ? -W.Total() : W.Total(), Max, 12);
        if (W.Total() < 0)
            for (char &C : Bar)
                if (C != ' ')
                    C = static_cast<char>(0xB1);
        S += Fit(Period_Label(Period_T::Month, W.Month), 8) + Right(Money_Text(W.Checking), 14) +
             Right(Money_Text(W.Assets), 14) + Right(Money_Text(W.Liabilities), 14) + Right(Money_Text(W.Total()), 15) +
             " " + Bar + "\n";
    }
    return S;
}

std::string Worth_Csv(AllFiles_T &AllFiles, int From, int To)
{
    std::string S = "month,checking,assets,liabilities,total\n";
    for (const WorthRow_T &W : Net_Worth(AllFiles, From, To))
        S += Period_Label(Period_T::Month, W.Month) + "," + Money_Text(W.Checking, false) + "," +
             Money_Text(W.Assets, false) + "," + Money_Text(W.Liabilities, false) + "," + Money_Text(W.Total(), false) +
             "\n";
    return S;
}

// Each turn of the loop puts the cursor within bounds, reads the table for the columns shown,
// draws it and waits for a key. The keys only change the cursor, the period or the year and leave
// the checking to the next turn. True means that an entry was picked and stands in *Chosen;
// otherwise *Chosen is not written.
bool Spending_View(Running_T &R, Entry_T *Chosen)
{
    int FirstM = 0, LastM = 0;
    // Without entries to give a span, the view shows the current month rather than nothing.
    if (!Spending_Span(R.AllFiles, &FirstM, &LastM))
        FirstM = LastM = Current_Month();
    Period_T Per = Period_T::Month;
    bool LastYear = false;
    int Row = 0, TopRow = 0;
    // The column under the cursor, as a period number; the first shown.
    int CurP = Period_Of(Per, LastM), LeftP = CurP - COLS + 1;
    bool Picked = false;
    Open_Full(" Spending By Code ", " Enter P=Period Y=Last year C K=Chart B=Budget R=Print X=CSV Esc ", HELP_SPENDING);
    for (;;) {
        // Periods in a year: 12, 4 or 1. Going a year back is therefore a shift by this many
        // periods, whichever period is shown.
        const int PerYear = 12 / Period_Months(Per);
        const int Shift = LastYear ? PerYear : 0;
        const int FirstP = Period_Of(Per, FirstM) - (LastYear ? PerYear : 0), LastP = Period_Of(Per, LastM);
        // Brings the cursor back after a key that stepped past either end. The columns follow in
        // the next line, which keeps LeftP at most COLS - 1 before the cursor, so CurP - LeftP is
        // a valid column index below.
        CurP = std::clamp(CurP, FirstP, LastP);
        LeftP = std::clamp(LeftP, CurP - COLS + 1, CurP);
        // The columns start at the first period with entries when there
        // are fewer than the view shows.
        if (LastP - FirstP + 1 <= COLS)
            LeftP = FirstP;
        // The table covers exactly the COLS periods shown. ToM is the last month of the last
        // column: its first month plus the length of the period less 1, so plus 2 for quarters.
        const int FromM = Period_First_Month(Per, LeftP - Shift);
        const int ToM = Period_First_Month(Per, LeftP + COLS - 1 - Shift) + Period_Months(Per) - 1;
        const SpendTable_T T = Spending_Table(R.AllFiles, Per, FromM, ToM);
        // The total and the monthly average are those of the shown
        // periods that hold entries, from the first to the last month with any.
        const int SumFrom = std::max(FromM, Period_First_Month(Per, FirstP - Shift));
        const int SumTo = std::min(ToM, Period_First_Month(Per, LastP - Shift) + Period_Months(Per) - 1);
        // The larger of the two ends keeps the range from running backwards when no shown period
        // lies in the span.
        const SpendTable_T Sums = Spending_Table(R.AllFiles, Per, SumFrom, std::max(SumFrom, SumTo));
        // The rows of the two tables need not agree, since they cover different ranges, so the
        // total is looked up by code. A code missing from Sums has a total of 0, typed so that
        // both returns agree.
        auto Sum_Of = [&](char Code) {
            for (const SpendRow_T &SR : Sums.Rows)
                if (SR.Code == Code)
                    return SR.Total;
            return int64_t{0};
        };
        const int CodeRows = static_cast<int>(T.Rows.size());
        // Row runs over the codes and then over three sums: CodeRows is the income, CodeRows + 1
        // the spending, CodeRows + 2 the difference. The key handling below depends on this order.
        const int AllRows = CodeRows + 3;
        Row = std::clamp(Row, 0, AllRows - 1);
        const int Shown = Bottom_Row() - 1 - 2;  // the heading line and the blank line before the totals
        const int CodeShown = std::max(1, Shown - 3);
        // Only a cursor on a code scrolls the codes. On the sums, which are in view already, the
        // list stays where it is.
        if (Row < CodeRows)
            TopRow = std::clamp(TopRow, std::max(0, Row - CodeShown + 1), Row);
        TopRow = std::clamp(TopRow, 0, std::max(0, CodeRows - CodeShown));

        WCLRWIN(-1);
        std::string Head = Fit(LastYear ? "A year earlier" : "Code", LABEL_W);
        for (int C = 0; C < COLS; ++C)
            Head += Right(Period_Label(Per, LeftP + C - Shift), CELL_W);
        Head += Right("Total", TOTAL_W) + Right(Period_Months(Per) == 1 && COLS > 0 ? "Avg/mo" : "Avg/mo", AVG_W);
        WPRINTS(0, 0, CurSettingsRecord.TitleAttr, Head.c_str());
        const std::vector<BudgetLine_T> Budgets = Budget_Lines();
        // Draws a label, the COLS cells one by one, then the total and the average. The cells are
        // printed separately because only the one where cursor row and cursor column meet gets the
        // cursor's colour. RowNo is the row's number in the count of Row, not its place on the
        // screen.
        auto Draw_Row = [&](int ScreenRow, int RowNo, const std::string &Label, const std::vector<int64_t> &V,
                            int64_t Total, bool Over) {
            std::string L = Fit(Label, LABEL_W - 1) + (Over ? "!" : " ");
            WPRINTS(ScreenRow, 0, Over ? CurSettingsRecord.HighLightAttr : CurSettingsRecord.WindowAttr, L.c_str());
            for (int C = 0; C < COLS; ++C) {
                const std::string Cell = Right(Whole(V[static_cast<size_t>(C)]), CELL_W);
                const bool Here = RowNo == Row && LeftP + C == CurP;
                WPRINTS(ScreenRow, LABEL_W + C * CELL_W,
                        Here ? CurSettingsRecord.CurItemAttr : CurSettingsRecord.WindowAttr, Cell.c_str());
            }
            WPRINTS(ScreenRow, LABEL_W + COLS * CELL_W, CurSettingsRecord.WindowAttr,
                    (Right(Whole(Total), TOTAL_W) + Right(Whole(Monthly_Average(Total, Sums.Months)), AVG_W)).c_str());
        };
        // A code is over budget when the month under the cursor spent more
        // than its budget.
        const int CurM = Period_First_Month(Per, CurP - Shift);
        for (int I = 0; I < CodeShown && TopRow + I < CodeRows; ++I) {
            const SpendRow_T &SR = T.Rows[static_cast<size_t>(TopRow + I)];
            int64_t B = 0;
            bool Over = false;
            // Budgets are by month, so quarters and years are not checked, nor is the row without
            // a code. Spending exactly the budget is not over.
            if (Per == Period_T::Month && SR.Code != 0 && Budget_For(Budgets, SR.Code, CurM, &B))
                Over = SR.Cents[static_cast<size_t>(CurP - LeftP)] > B;
            Draw_Row(1 + I, TopRow + I, std::string(1, SR.Code ? SR.Code : ' ') + " " + SR.Desc, SR.Cents,
                     Sum_Of(SR.Code), Over);
        }
        std::vector<int64_t> D(T.Income.size());
        for (size_t I = 0; I < D.size(); ++I)
            D[I] = T.Income[I] - T.Spending[I];
        // The heading, the codes shown and a blank line come before the sums, so they move up when
        // there are few codes.
        const int TotRow = 1 + std::min(CodeShown, CodeRows) + 1;
        Draw_Row(TotRow, CodeRows, "  Income", T.Income, Sums.IncomeTotal, false);
        Draw_Row(TotRow + 1, CodeRows + 1, "  Spending", T.Spending, Sums.SpendingTotal, false);
        Draw_Row(TotRow + 2, CodeRows + 2, "  Difference", D, Sums.IncomeTotal - Sums.SpendingTotal, false);

        const unsigned Key = Get_Key();
        // The months of the cell under the cursor, with the shift of a year taken off: these are
        // what Enter lists and what B takes its month from.
        const int CellM0 = Period_First_Month(Per, CurP - Shift);
        const int CellM1 = CellM0 + Period_Months(Per) - 1;
        if (Key == KC_ESC)
            break;
        // The cursor keys go straight to the next turn, where the bounds are applied. The break of
        // the default case leaves only the switch, and the other keys are handled after it.
        switch (Key) {
        case KC_UP: --Row; continue;
        case KC_DOWN: ++Row; continue;
        case KC_LEFT: --CurP; continue;
        case KC_RIGHT: ++CurP; continue;
        // Both move by a year, so the cursor keeps its column as long as the bounds allow it.
        case KC_PGUP: CurP -= PerYear, LeftP -= PerYear; continue;
        case KC_PGDN: CurP += PerYear, LeftP += PerYear; continue;
        case KC_HOME: CurP = FirstP, LeftP = FirstP; continue;
        case KC_END: CurP = LastP, LeftP = LastP - COLS + 1; continue;
        default: break;
        }
        if (Key == KC_ENTER || Key == KC_KP_ENTER) {
            // The code rows and income list their entries; the sums do not.
            if (Row > CodeRows)
                continue;
            // The code goes through unsigned char because a char above 127 may be negative, and
            // one of them would then equal -1, which asks for the income.
            const int Code = Row < CodeRows ? static_cast<unsigned char>(T.Rows[static_cast<size_t>(Row)].Code) : -1;
            const std::string Title = " " + (Row < CodeRows ? T.Rows[static_cast<size_t>(Row)].Desc : "Income") + ", " +
                                      Period_Label(Per, CurP - Shift) + " ";
            if (Cell_List(R, Title, Code, CellM0, CellM1, Chosen)) {
                Picked = true;
                break;
            }
        } else if (Is_Letter(Key, 'P')) {
            // Taken before Per changes, since CurP counts periods of the old length. The cursor
            // lands on the period holding the old one's first month, so going from months through
            // quarters and years back to months ends on the first month of that year.
            const int M = Period_First_Month(Per, CurP);
            Per = Per == Period_T::Month     ? Period_T::Quarter
                  : Per == Period_T::Quarter ? Period_T::Year
                                             : Period_T::Month;
            CurP = Period_Of(Per, M);
            LeftP = CurP - COLS + 1;
        } else if (Is_Letter(Key, 'Y')) {
            LastYear = !LastYear;
        } else if (Is_Letter(Key, 'C')) {
            // The row under the cursor, a bar per period.
            const SpendTable_T A =
                Spending_Table(R.AllFiles, Per, Period_First_Month(Per, FirstP), Period_First_Month(Per, LastP));
            std::vector<ChartLine_T> Lines;
            for (int P = 0; P < A.Periods; ++P) {
                int64_t V = 0;
                if (Row < CodeRows) {
                    // Matched by code, not by row number, because this table covers another range
                    // than the one on the screen and its rows may differ. A code it does not hold
                    // gives a bar of 0.
                    for (const SpendRow_T &SR : A.Rows)
                        if (SR.Code == T.Rows[static_cast<size_t>(Row)].Code)
                            V = SR.Cents[static_cast<size_t>(P)];
                } else if (Row == CodeRows) {
                    V = A.Income[static_cast<size_t>(P)];
                } else if (Row == CodeRows + 1) {
                    V = A.Spending[static_cast<size_t>(P)];
                } else {
                    V = A.Income[static_cast<size_t>(P)] - A.Spending[static_cast<size_t>(P)];
                }
                Lines.push_back({Period_Label(Per, A.FirstPeriod + P), V});
            }
            const std::string Name = Row < CodeRows        ? T.Rows[static_cast<size_t>(Row)].Desc
                                     : Row == CodeRows     ? std::string("Income")
                                     : Row == CodeRows + 1 ? std::string("Spending")
                                                           : std::string("Difference");
            Show_Chart(" " + Name + " by " + Period_Name(Per) + " ", Lines);
        } else if (Is_Letter(Key, 'K')) {
            // The period under the cursor, a bar per code.
            std::vector<ChartLine_T> Lines;
            // The bounds set at the top of the loop make this the column under the cursor.
            const size_t C = static_cast<size_t>(CurP - LeftP);
            for (const SpendRow_T &SR : T.Rows)
                Lines.push_back({std::string(1, SR.Code ? SR.Code : ' ') + " " + SR.Desc, SR.Cents[C]});
            Show_Chart(" Spending by code, " + Period_Label(Per, CurP - Shift) + " ", Lines);
        } else if (Is_Letter(Key, 'B')) {
            // A budget belongs to a month, so from a view by quarter or year the budget opens at
            // the current month instead of the cursor's cell.
            Budget_View(R, Per == Period_T::Month ? CellM0 : Current_Month());
        } else if (Is_Letter(Key, 'R')) {
            Print_Text(R, " Spending By Code ",
                       Spending_Report_Text(R.AllFiles, Per, FromM + Shift, ToM + Shift, LastYear));
        } else if (Is_Letter(Key, 'X')) {
            // FromM and ToM already include the shift, so the file holds the periods on the
            // screen, a year earlier when Y is on.
            Export_Csv(R, Spending_Csv(R.AllFiles, Per, FromM, ToM), "spending.csv");
        }
    }
    // The way out for Esc and for a picked entry alike, so the window is closed once in both
    // cases.
    Close_Full();
    return Picked;
}

void Net_Worth_View(Running_T &R)
{
    int FirstM = 0, LastM = 0;
    if (!Spending_Span(R.AllFiles, &FirstM, &LastM))
        FirstM = LastM = Current_Month();
    // Read once, before the window opens: the keys of this view change no entries, so the rows
    // stay true while it is shown.
    const std::vector<WorthRow_T> Rows = Net_Worth(R.AllFiles, FirstM, LastM);
    Open_Full(" Net Worth ", " Up Down PgUp PgDn Home End  R=Print  X=CSV  Esc closes ", HELP_WORTH);
    int64_t Max = 1;
    for (const WorthRow_T &W : Rows)
        Max = std::max(Max, W.Total() < 0 ? -W.Total() : W.Total());
    // One line fewer than the chart has, for the heading. As in Show_Chart the position is the top
    // line, not a cursor.
    const int Lines = Bottom_Row() - 2;
    const int Last = std::max(0, static_cast<int>(Rows.size()) - Lines);
    // Starts at the last page, so that the end of the span is in view first; Home leads to its
    // beginning.
    int Top = Last;
    Scroll_Keys(
        &Top, Last, Lines,
        [&] {
            WCLRWIN(-1);
            WPRINTS(0, 0, CurSettingsRecord.TitleAttr,
                    (Fit("Month", 7) + Right("Checking", 12) + Right("Assets", 12) + Right("Liabilities", 12) +
                     Right("Total", 13) + "  Bar of the total")
                        .c_str());
            for (int I = 0; I < Lines && Top + I < static_cast<int>(Rows.size()); ++I) {
                const WorthRow_T &W = Rows[static_cast<size_t>(Top + I)];
                std::string Bar = Bar_Text(W.Total() < 0 ? -W.Total() : W.Total(), Max, 20);
                if (W.Total() < 0)
                    for (char &C : Bar)
                        if (C != ' ')
                            C = static_cast<char>(0xB1);
                const std::string L = Fit(Period_Label(Period_T::Month, W.Month), 7) + Right(Whole(W.Checking), 12) +
                                      Right(Whole(W.Assets), 12) + Right(Whole(W.Liabilities), 12) +
                                      Right(Whole(W.Total()), 13) + "  " + Bar;
                WPRINTS(1 + I, 0, CurSettingsRecord.WindowAttr, Fit(L, 78).c_str());
                // The bar again, to an eighth of a cell where the terminal can.
                if (W.Total() > 0)
                    WPRTBAR(1 + I, 58, CurSettingsRecord.WindowAttr, Bar_Eighths(W.Total(), Max, 20), 20);
            }
        },
        [&](unsigned Key) {
            // The report and the CSV cover the full span from FirstM to LastM, not just the lines
            // in view. Returning false keeps the view open afterwards.
            if (Is_Letter(Key, 'R'))
                Print_Text(R, " Net Worth ", Worth_Report_Text(R.AllFiles, FirstM, LastM));
            else if (Is_Letter(Key, 'X'))
                Export_Csv(R, Worth_Csv(R.AllFiles, FirstM, LastM), "networth.csv");
            return false;
        });
    Close_Full();
}

// The entry picked in the view is put aside here, and the status differs from the one after Esc.
// Views_Take_Chosen then collects the entry, since a menu routine can return only a status.
uint8_t SPENDING_BY_CODE(Running_T &R)
{
    Entry_T E;
    if (Spending_View(R, &E)) {
        HaveChosen = true;
        Chosen_Entry = E;
        return STATUS_NONE;
    }
    return STATUS_KEEP;
}

uint8_t NET_WORTH(Running_T &R)
{
    Net_Worth_View(R);
    return STATUS_KEEP;
}

void Views_Install_Status(AllFiles_T &AllFiles)
{
    // The function given to Status_Second_Line captures nothing and finds the files through this
    // static pointer. The object AllFiles refers to must therefore outlive the use of the status
    // window. A second call replaces the pointer.
    static AllFiles_T *Files = nullptr;
    Files = &AllFiles;
    Status_Second_Line = [] {
        // The preference is read at each call, so the S key of Budget_View takes effect without
        // installing this again. An empty text stands for no budget line.
        return Pref_Get_Int(BUDGET_STATUS_PREF, 0) == 1 ? Budget_Status_Text(*Files) : std::string();
    };
}

// Hands out the entry that SPENDING_BY_CODE put aside, once: the mark is cleared, so a second call
// returns false. *Chosen is left as it was when there is none.
bool Views_Take_Chosen(Entry_T *Chosen)
{
    if (!HaveChosen)
        return false;
    HaveChosen = false;
    *Chosen = Chosen_Entry;
    return true;
}
