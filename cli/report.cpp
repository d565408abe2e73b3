// penwick report spending|networth|budget: the views of where the money
// goes as text or CSV on standard output.
#include <algorithm>
#include <cstdio>
#include <string>

#include "analysis/budget.h"
#include "analysis/spending.h"
#include "cli/commands.h"
#include "cli/data.h"
#include "types/charset.h"

// Prints one of three reports, as an aligned table or as CSV. Cli_Report checks every argument
// before it opens the data, works out an inclusive range of month indexes and hands both to
// Spending, Worth or Budget. Those get their figures from the analysis functions and only lay them
// out, passing amounts through Money and descriptions through Utf8. Amounts stay whole cents until
// they are printed.
const CliOption_T Cli_Report_Options[] = {
    {"from", 0, "DATE", "the first month shown is the month of DATE (YYYY-MM-DD)"},
    {"to", 0, "DATE", "the last month shown is the month of DATE"},
    {"period", 0, "PERIOD", "month, quarter or year (spending; month by default)"},
    {"csv", 0, nullptr, "comma-separated values instead of a table"},
    {nullptr, 0, nullptr, nullptr},
};

const char Cli_Report_Details[] =
    "The spending report has a row per expense code and a column per period, with the total and the\n"
    "monthly average, then income, spending and their difference. Without dates the spending and\n"
    "net worth reports show the twelve months up to the last that holds an entry, the budget report\n"
    "the current month. A date stands for its month.";

namespace {

// A CSV field: quoted when it holds a comma, a quote or a line end.
std::string Csv(const std::string &S)
{
    // Plain fields go out unquoted. Otherwise the field is wrapped and inner quotes are doubled:
    // 5" pipe becomes "5"" pipe".
    if (S.find_first_of(",\"\r\n") == std::string::npos)
        return S;
    std::string Q = "\"";
    for (char C : S) {
        if (C == '"')
            Q += '"';
        Q += C;
    }
    return Q + "\"";
}

// CSV rows take this text without passing it through Csv, so what Money_Text gives for CSV must
// hold no comma.
std::string Money(int64_t Cents, bool AsCsv)
{
    return Money_Text(Cents, !AsCsv);
}

std::string Utf8(const std::string &S)
{
    return Cp437_To_Utf8(S);
}

void Spending(CliData_T &D, Period_T Per, int From, int To, bool AsCsv, CliIo_T &Io)
{
    const SpendTable_T T = Spending_Table(D.AllFiles, Per, From, To);
    // Prints one row in either format, so code rows and the sums below them share their columns. V
    // needs one amount per period to match the heading. The average is taken over T.Months, not
    // the number of columns, so it stays monthly when the columns are quarters or years.
    auto Line = [&](const std::string &Code, const std::string &Desc, const std::vector<int64_t> &V, int64_t Total) {
        if (AsCsv) {
            std::string L = Csv(Code) + "," + Csv(Desc);
            for (int64_t C : V)
                L += "," + Money(C, true);
            L += "," + Money(Total, true) + "," + Money(Monthly_Average(Total, T.Months), true);
            std::fprintf(Io.Out, "%s\n", L.c_str());
            return;
        }
        std::fprintf(Io.Out, "%-4s %-20.20s", Code.c_str(), Desc.c_str());
        for (int64_t C : V)
            std::fprintf(Io.Out, " %12s", Money(C, false).c_str());
        std::fprintf(Io.Out, " %13s %12s\n", Money(Total, false).c_str(),
                     Money(Monthly_Average(Total, T.Months), false).c_str());
    };
    if (AsCsv) {
        std::string H = "code,description";
        for (int P = 0; P < T.Periods; P++)
            H += "," + Period_Label(Per, T.FirstPeriod + P);
        std::fprintf(Io.Out, "%s,total,monthly average\n", H.c_str());
    } else {
        // From and To are month indexes whatever Per is, so the title labels them as months, while
        // the column labels count on from T.FirstPeriod in units of Per.
        std::fprintf(Io.Out, "Spending by code, %s to %s\n\n", Period_Label(Period_T::Month, From).c_str(),
                     Period_Label(Period_T::Month, To).c_str());
        std::fprintf(Io.Out, "%-4s %-20s", "Code", "Description");
        for (int P = 0; P < T.Periods; P++)
            std::fprintf(Io.Out, " %12s", Period_Label(Per, T.FirstPeriod + P).c_str());
        std::fprintf(Io.Out, " %13s %12s\n", "Total", "Month avg");
    }
    // A code of 0 must become an empty text: a NUL character at the start of a CSV line would end
    // it at once when it is printed with %s.
    for (const SpendRow_T &R : T.Rows)
        Line(R.Code == 0 ? "" : std::string(1, R.Code), Utf8(R.Desc), R.Cents, R.Total);
    if (!AsCsv)
        std::fprintf(Io.Out, "\n");
    // Income and Spending are subtracted period by period and must have the same length. An income
    // of 250000 cents and a spending of 180000 give a difference of 70000; a negative one means
    // more was spent than came in.
    std::vector<int64_t> Diff(T.Income.size());
    for (size_t I = 0; I < Diff.size(); I++)
        Diff[I] = T.Income[I] - T.Spending[I];
    Line("", "Income", T.Income, T.IncomeTotal);
    Line("", "Spending", T.Spending, T.SpendingTotal);
    Line("", "Difference", Diff, T.IncomeTotal - T.SpendingTotal);
}

void Worth(CliData_T &D, int From, int To, bool AsCsv, CliIo_T &Io)
{
    const std::vector<WorthRow_T> Rows = Net_Worth(D.AllFiles, From, To);
    if (AsCsv) {
        std::fprintf(Io.Out, "month,checking,assets,liabilities,total\n");
        for (const WorthRow_T &R : Rows)
            std::fprintf(Io.Out, "%s,%s,%s,%s,%s\n", Period_Label(Period_T::Month, R.Month).c_str(),
                         Money(R.Checking, true).c_str(), Money(R.Assets, true).c_str(),
                         Money(R.Liabilities, true).c_str(), Money(R.Total(), true).c_str());
        // The bar is for the table only, so CSV is finished before the scale is worked out.
        return;
    }
    // Starts at 1, not 0, so that the division for the bar holds when every total is zero.
    int64_t Max = 1;
    for (const WorthRow_T &R : Rows)
        Max = std::max(Max, R.Total() < 0 ? -R.Total() : R.Total());
    std::fprintf(Io.Out, "Net worth by month\n\n%-7s %14s %14s %14s %14s\n", "Month", "Checking", "Assets",
                 "Liabilities", "Total");
    for (const WorthRow_T &R : Rows) {
        const int64_t A = R.Total() < 0 ? -R.Total() : R.Total();
        // The month furthest from zero gets 20 marks and the others their share, rounded down.
        // With Max 500000, a total of -125000 gives 125000 * 20 / 500000 = 5 marks, drawn as '-'
        // because it is negative.
        const std::string Bar(static_cast<size_t>(A * 20 / Max), R.Total() < 0 ? '-' : '#');
        std::fprintf(Io.Out, "%-7s %14s %14s %14s %14s %s\n", Period_Label(Period_T::Month, R.Month).c_str(),
                     Money(R.Checking, false).c_str(), Money(R.Assets, false).c_str(),
                     Money(R.Liabilities, false).c_str(), Money(R.Total(), false).c_str(), Bar.c_str());
    }
}

void Budget(CliData_T &D, int From, int To, bool AsCsv, CliIo_T &Io)
{
    // CSV has one heading for the whole run, with the month in each row; the table repeats its
    // heading for each month, with a blank line between months.
    if (AsCsv)
        std::fprintf(Io.Out, "month,code,description,budget,actual,left,over\n");
    for (int M = From; M <= To; M++) {
        if (!AsCsv)
            std::fprintf(Io.Out, "%sBudget for %s\n\n%-4s %-20s %12s %12s %12s\n", M == From ? "" : "\n",
                         Period_Label(Period_T::Month, M).c_str(), "Code", "Description", "Budget", "Actual", "Left");
        for (const BudgetRow_T &R : Budget_Month(D.AllFiles, M)) {
            // A code with neither a budget nor any movement in the month is left out. Spending
            // without a budget is still shown.
            if (!R.HasBudget && R.Actual == 0)
                continue;
            const std::string Code = R.Code == 0 ? "" : std::string(1, R.Code);
            // Left empty rather than zero, so that having no budget can be told from a budget of
            // 0.
            const std::string B = R.HasBudget ? Money(R.Budget, AsCsv) : "";
            const std::string L = R.HasBudget ? Money(R.Left(), AsCsv) : "";
            if (AsCsv)
                std::fprintf(Io.Out, "%s,%s,%s,%s,%s,%s,%s\n", Period_Label(Period_T::Month, M).c_str(),
                             Csv(Code).c_str(), Csv(Utf8(R.Desc)).c_str(), B.c_str(), Money(R.Actual, true).c_str(),
                             L.c_str(), R.Over() ? "yes" : "no");
            else
                std::fprintf(Io.Out, "%-4s %-20.20s %12s %12s %12s%s\n", Code.c_str(), Utf8(R.Desc).c_str(), B.c_str(),
                             Money(R.Actual, false).c_str(), L.c_str(), R.Over() ? "  OVER" : "");
        }
    }
}

}  // namespace

int Cli_Report(const CliArgs_T &Args, CliIo_T &Io)
{
    const CliCommand_T &Cmd = *Cli_Find("report");
    // Relies on Cli_Parse having refused a call without words, so the command's MinWords must be
    // at least 1.
    const std::string &What = Args.Words[0];
    if (What != "spending" && What != "networth" && What != "budget")
        return Cli_Usage_Error(Cmd, Io, "no such report: '" + What + "' (spending, networth or budget)");
    // The period is checked for every report, though only the spending report uses it.
    Period_T Per = Period_T::Month;
    const std::string P = Args.Get("period", "month");
    if (P == "quarter")
        Per = Period_T::Quarter;
    else if (P == "year")
        Per = Period_T::Year;
    else if (P != "month")
        return Cli_Usage_Error(Cmd, Io, "no such period: '" + P + "' (month, quarter or year)");
    // These stay zero unless their option is given, so each later use is guarded by Has.
    FileDate_T FromD{}, ToD{};
    std::string Err;
    if (Args.Has("from") && !Cli_Date(Args.Get("from"), FromD, Err))
        return Cli_Usage_Error(Cmd, Io, Err);
    if (Args.Has("to") && !Cli_Date(Args.Get("to"), ToD, Err))
        return Cli_Usage_Error(Cmd, Io, Err);
    // Months are compared, not days: --from 2024-03-31 with --to 2024-03-01 is accepted as March
    // alone.
    if (Args.Has("from") && Args.Has("to") && Month_Index(ToD) < Month_Index(FromD))
        return Cli_Usage_Error(Cmd, Io, "--to " + Args.Get("to") + " lies before --from " + Args.Get("from"));

    CliData_T D;
    if (const int R = Cli_Open_Read(D, "report", Io); R != CLI_DONE)
        return R;
    // Declared after D, so it is destroyed first, while D still exists.
    CliDataHold_T Hold{D};
    // Without dates: the twelve months up to the last that holds an entry
    // (the budget: the current month).
    int First = 0, Last = 0;
    if (What == "budget") {
        First = Last = Current_Month();
    } else if (!Spending_Span(D.AllFiles, &First, &Last)) {
        First = Last = Current_Month();
    }
    // A lone --to 2024-12-31 gives January to December 2024, as To - 11 counts both ends; for the
    // budget it gives December alone.
    int To = Args.Has("to") ? Month_Index(ToD) : Last;
    int From = Args.Has("from") ? Month_Index(FromD) : To - (What == "budget" ? 0 : 11);
    // A --from later than the default end would make an empty range, so that one month is shown
    // instead. When both are given, their order was checked above.
    if (Args.Has("from") && !Args.Has("to") && To < From)
        To = From;
    const bool AsCsv = Args.Has("csv");
    if (What == "spending")
        Spending(D, Per, From, To, AsCsv, Io);
    else if (What == "networth")
        Worth(D, From, To, AsCsv, Io);
    else
        Budget(D, From, To, AsCsv, Io);
    // Output is buffered, so a write error such as a full disk may show only at this flush; it
    // turns the status into a failure.
    return std::fflush(Io.Out) == 0 ? CLI_DONE : CLI_FAILED;
}
