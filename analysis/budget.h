// Budgets: a monthly amount per expense code, and optionally another
// amount for one month, kept in DATA.DIR/QZRBUDGT.DAT and changed through
// the journal as a step of undo.
//   payload: u16 count; per amount: u8 code, u16 full year (0: every
//   month), u8 month (0: every month), u32 low and u32 high half of the
//   cents (two's complement).
#ifndef PENWICK_ANALYSIS_BUDGET_H
#define PENWICK_ANALYSIS_BUDGET_H

#include <cstdint>
#include <string>
#include <vector>

#include "store/ownfile.h"

struct AllFiles_T;

inline constexpr OwnFileInfo_T BudgetFile = {"DATA.DIR/QZRBUDGT.DAT", 21, 1};

struct BudgetLine_T {
    char Code = 0;
    int Year = 0;   // full year; 0 with Month 0: the amount of every month
    int Month = 0;  // 1 to 12; 0: every month
    int64_t Cents = 0;
};

// The amounts stored (none when the file is absent or cannot be read).
std::vector<BudgetLine_T> Budget_Lines();
// The budget of Code for month index M: that month's own amount when one
// is set, else the code's monthly amount; false when the code has neither.
bool Budget_For(const std::vector<BudgetLine_T> &Lines, char Code, int M, int64_t *Cents);
// Sets the amount of Code (Year 0 and Month 0: every month); a negative
// Cents removes it.  Written in a data operation of its own, a step of
// undo.  False (nothing written) when the set is open for reading only.
bool Budget_Set(AllFiles_T &AllFiles, char Code, int Year, int Month, int64_t Cents);

// The payload of Lines and back (false: not whole).
std::vector<uint8_t> Budget_Pack(const std::vector<BudgetLine_T> &Lines);
bool Budget_Unpack(const std::vector<uint8_t> &B, std::vector<BudgetLine_T> &Lines);

// The month's budget against what was spent: per code that has a budget
// (and uncoded spending, without one), the budget, the spending, and what
// is left.
struct BudgetRow_T {
    char Code = 0;
    std::string Desc;
    bool HasBudget = false;
    int64_t Budget = 0, Actual = 0;
    int64_t Left() const { return Budget - Actual; }
    bool Over() const { return HasBudget && Actual > Budget; }
};
std::vector<BudgetRow_T> Budget_Month(AllFiles_T &AllFiles, int M);

// The current month as a month index (the system's clock).
int Current_Month();

// The text for the status window: "Budget MMM YY: spent X of Y" (empty
// when no code has a budget).
std::string Budget_Status_Text(AllFiles_T &AllFiles);
// The preference that shows it ("budget.status", 0 or 1; 0 by default).
inline constexpr const char *BUDGET_STATUS_PREF = "budget.status";

#endif
