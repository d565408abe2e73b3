// Whether the totals of the checking account hold an import as a whole: the
// entries Imp_Apply would add and mark cleared, planned before it writes any.
#include <cstdlib>

#include "store/fileio.h"
#include "store/import.h"

bool Imp_Totals_Fit(const Totals_T &Totals, const std::vector<Imp_Row_T> &Rows, const std::vector<Entry_T> &Entries,
                    AccountRef_T Account)
{
    Totals_Plan_T Plan = Totals_Plan(Totals);
    for (const Imp_Row_T &R : Rows) {
        if (R.Action == IMP_CLEAR && R.Match >= 0 && static_cast<size_t>(R.Match) < Entries.size()) {
            const Entry_T &E = Entries[static_cast<size_t>(R.Match)];
            if (E.Cleared || E.Void)
                continue;
            const Register_T Reg = E.Id.Reg;
            const int32_t A = static_cast<int32_t>(E.Cents);
            Totals_Plan_Entry(Plan, Reg, A, 0, "D");
            Totals_Plan_Entry(Plan, Reg, A, INFO_CLEARED, "I");
        } else if (R.Action == IMP_ADD) {
            // A check whose number is taken comes in as a withdrawal, which
            // counts the same.
            if (Account.Type != 'C') {
                // An asset's entry is the statement's amount, a liability's
                // that amount with the sign turned.
                const int64_t Stored = Account.Type == 'L' ? -R.Txn.Cents : R.Txn.Cents;
                Totals_Plan_Entry(Plan, Register_T::AssetLiab, static_cast<int32_t>(Stored), INFO_CLEARED, "I");
                continue;
            }
            const int64_t Stored = R.Txn.Kind == IMP_OTHER ? R.Txn.Cents : std::llabs(R.Txn.Cents);
            Totals_Plan_Entry(Plan, Imp_Register_Of_Kind(R.Txn.Kind), static_cast<int32_t>(Stored), INFO_CLEARED, "I");
        }
    }
    return Totals_Plan_Fits(Plan);
}
