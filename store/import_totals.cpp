// Whether the totals of the checking account hold an import as a whole: the
// entries Imp_Apply would add and mark cleared, planned before it writes any.
#include <cstdlib>

#include "store/fileio.h"
#include "store/import.h"
#include "types/windows.h"

namespace {

int16_t Window_Of_Kind(char Kind)
{
    return Kind == IMP_CHECK ? WIN_WC : Kind == IMP_DEPOSIT ? WIN_WD : Kind == IMP_WITHDRAW ? WIN_WOW : WIN_WOE;
}

// The amount an entry of window W stores for Cents as a statement shows
// them (money out negative): checks and withdrawals keep their size.
int32_t Stored_Amount(int16_t W, int64_t Cents)
{
    const int64_t S = (W == WIN_WC || W == WIN_WOW) ? -Cents : Cents;
    return static_cast<int32_t>(S);
}

}  // namespace

bool Imp_Totals_Fit(const AllData_T &AllData, const std::vector<Imp_Row_T> &Rows,
                    const std::vector<Imp_Entry_T> &Entries)
{
    Totals_Plan_T Plan = Totals_Plan(AllData);
    for (const Imp_Row_T &R : Rows) {
        if (R.Action == IMP_CLEAR && R.Match >= 0 && static_cast<size_t>(R.Match) < Entries.size()) {
            const Imp_Entry_T &E = Entries[static_cast<size_t>(R.Match)];
            if (E.Cleared || E.Void)
                continue;
            const int32_t A = Stored_Amount(E.WindowNo, E.Cents);
            Totals_Plan_Entry(Plan, E.WindowNo, A, 0, "D");
            Totals_Plan_Entry(Plan, E.WindowNo, A, INFO_CLEARED, "I");
        } else if (R.Action == IMP_ADD) {
            // A check whose number is taken comes in as a withdrawal, which
            // counts the same.
            const int16_t W = Window_Of_Kind(R.Txn.Kind);
            const int64_t Stored = R.Txn.Kind == IMP_OTHER ? R.Txn.Cents : std::llabs(R.Txn.Cents);
            Totals_Plan_Entry(Plan, W, static_cast<int32_t>(Stored), INFO_CLEARED, "I");
        }
    }
    return Totals_Plan_Fits(Plan);
}
