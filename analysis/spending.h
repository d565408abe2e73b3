// Where the money goes: the checking accounts' spending and income by
// expense code and period, and what the household is worth month by month,
// read from the stored summary of the registers (store/summary.h) and, for
// one cell, from the ledger.
//   Spending: checks (under their expense code) and other withdrawals, and
//   an account's other checking entries of a month when they add up to a
//   charge.  Income: deposits, and the other checking entries of a month
//   that add up to a gain.  Expense accounts are not counted (they hold the
//   same money as the checks that paid them).
#ifndef PENWICK_ANALYSIS_SPENDING_H
#define PENWICK_ANALYSIS_SPENDING_H

#include <cstdint>
#include <string>
#include <vector>

#include "types/entry.h"

struct AllFiles_T;

enum class Period_T : uint8_t { Month, Quarter, Year };

// A month as a number that orders months: full year * 12 + month - 1.
int Month_Index(const FileDate_T &D);
int Month_Index_Of(int FullYear, int Month);
// The period holding month index M, as a number that orders periods, and
// back: the first month index of period P.
int Period_Of(Period_T Per, int M);
int Period_First_Month(Period_T Per, int P);
int Period_Months(Period_T Per);
// "Jan 25", "Q1 25", "2025": the period's heading (Width 6 at most).
std::string Period_Label(Period_T Per, int P);
// The first and last day of month index M as stored dates.
FileDate_T Month_First_Day(int M);
FileDate_T Month_Last_Day(int M);

// One row of the table: an expense code (0: uncoded) with its description,
// and its amount per period (spending, positive).
struct SpendRow_T {
    char Code = 0;
    std::string Desc;
    std::vector<int64_t> Cents;  // one per period
    int64_t Total = 0;
};

struct SpendTable_T {
    Period_T Per = Period_T::Month;
    int FirstPeriod = 0, Periods = 0;       // Period_Of numbers FirstPeriod .. +Periods-1
    int Months = 0;                         // months the periods span (for the monthly average)
    std::vector<SpendRow_T> Rows;           // every expense code of the table, then uncoded
    std::vector<int64_t> Income, Spending;  // per period
    int64_t IncomeTotal = 0, SpendingTotal = 0;
};

// The table of the periods holding month indexes FromMonth to ToMonth.
SpendTable_T Spending_Table(AllFiles_T &AllFiles, Period_T Per, int FromMonth, int ToMonth);
// The monthly average of a total over the table's months (rounded to the cent).
int64_t Monthly_Average(int64_t Total, int Months);

// The months (indexes) that hold any checking entry; false when none.
bool Spending_Span(AllFiles_T &AllFiles, int *FirstMonth, int *LastMonth);

// The entries of one cell: Code's spending entries (Code -1: the income
// entries) of the checking accounts in months FromMonth to ToMonth, in
// date order.
std::vector<Entry_T> Cell_Entries(AllFiles_T &AllFiles, int Code, int FromMonth, int ToMonth);

// What the household is worth at the end of one month.
struct WorthRow_T {
    int Month = 0;  // month index
    int64_t Checking = 0, Assets = 0, Liabilities = 0;
    int64_t Total() const { return Checking + Assets - Liabilities; }
};
std::vector<WorthRow_T> Net_Worth(AllFiles_T &AllFiles, int FromMonth, int ToMonth);

// Amount as "1,234.56" / "-12.00".
std::string Money_Text(int64_t Cents, bool Commas = true);

#endif
