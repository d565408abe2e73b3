// The matching plan of a statement against the entries already there.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "statements/plan.h"

namespace {

// An entry by its amount and day number.
struct Key_T {
    int64_t Cents;
    long Day;
    size_t Index;
    bool operator<(const Key_T &B) const
    {
        return Cents != B.Cents ? Cents < B.Cents : Day != B.Day ? Day < B.Day : Index < B.Index;
    }
};

}  // namespace

std::vector<Imp_Row_T> Imp_Plan_Rows(const std::vector<Imp_Txn_T> &Txns, const std::vector<Imp_Existing_T> &Entries,
                                     const std::vector<std::string> &Known)
{
    const std::set<std::string> KnownSet(Known.begin(), Known.end());
    std::vector<bool> Taken(Entries.size(), false);
    // The entries by check number and by amount and day, each run of equal
    // keys in the entries' order, sorted once: planning takes time in
    // proportion to the entries and the rows (and the entries of a row's
    // amount within its days), not to the rows times every entry.
    std::vector<std::pair<uint32_t, size_t>> ByNo;
    std::vector<Key_T> ByCentsDay;
    for (size_t I = 0; I < Entries.size(); ++I) {
        const Imp_Existing_T &E = Entries[I];
        if (E.Kind == IMP_CHECK)
            ByNo.push_back({E.CheckNo, I});
        if (!E.Void)
            ByCentsDay.push_back({E.Cents, Imp_Day_Number(E.Year, E.Month, E.Day), I});
    }
    std::sort(ByNo.begin(), ByNo.end());
    std::sort(ByCentsDay.begin(), ByCentsDay.end());
    // The numbers in use: the checks', and those of the checks the plan adds.
    std::set<uint32_t> AddedNos;
    auto Used = [&](uint32_t No) {
        const auto It = std::lower_bound(ByNo.begin(), ByNo.end(), std::pair<uint32_t, size_t>{No, 0});
        return (It != ByNo.end() && It->first == No) || AddedNos.count(No) != 0;
    };
    std::vector<Imp_Row_T> Rows;
    std::set<std::string> SeenIds;
    for (const Imp_Txn_T &T : Txns) {
        Imp_Row_T R;
        R.Txn = T;
        const bool Known1 = KnownSet.count(T.Id) != 0 || SeenIds.count(T.Id) != 0;
        SeenIds.insert(T.Id);
        const long Day = Imp_Day_Number(T.Year, T.Month, T.Day);
        int Best = -1;
        long BestScore = 0;
        // The first check of the number; else the entry of the amount.
        if (T.Kind == IMP_CHECK)
            for (auto It = std::lower_bound(ByNo.begin(), ByNo.end(), std::pair<uint32_t, size_t>{T.CheckNo, 0});
                 It != ByNo.end() && It->first == T.CheckNo; ++It)
                if (!Taken[It->second] && !Entries[It->second].Void) {
                    Best = static_cast<int>(It->second);
                    break;
                }
        if (Best < 0) {
            // The entries of the amount on the days within reach.
            for (auto It =
                     std::lower_bound(ByCentsDay.begin(), ByCentsDay.end(), Key_T{T.Cents, Day - IMP_MATCH_DAYS, 0});
                 It != ByCentsDay.end() && It->Cents == T.Cents && It->Day <= Day + IMP_MATCH_DAYS; ++It) {
                const size_t I = It->Index;
                const Imp_Existing_T &E = Entries[I];
                if (Taken[I])
                    continue;
                if (T.Kind == IMP_CHECK && E.Kind == IMP_CHECK)
                    continue;  // another check's number
                // The nearest date first, an entry not yet cleared before
                // one that is; the first of equals.
                const long Score = std::labs(It->Day - Day) * 2 + (E.Cleared ? 1 : 0);
                if (Best < 0 || Score < BestScore || (Score == BestScore && static_cast<int>(I) < Best))
                    Best = static_cast<int>(I), BestScore = Score;
            }
        }
        if (T.Kind == IMP_CHECK && Used(T.CheckNo))
            R.TakenNo = T.CheckNo;  // added, the row cannot take its number
        if (Known1) {
            // Imported before: never again, whatever became of its entry
            // (edited, deleted).  Its entry, when still there, is matched
            // by no other row.  Space in the preview brings it back on
            // purpose.
            if (Best >= 0)
                Taken[static_cast<size_t>(Best)] = true;
            R.Match = Best;
            R.Imported = true;
            R.Action = IMP_SKIP;
        } else if (Best >= 0) {
            Taken[static_cast<size_t>(Best)] = true;
            R.Match = Best;
            R.Action = IMP_CLEAR;
        } else if (R.TakenNo != 0) {
            // The number belongs to an entry matched otherwise: the
            // transaction comes in as a withdrawal that names the check
            // in its memo when that is free (the preview row says so).
            R.Txn.Kind = IMP_WITHDRAW;
            if (R.Txn.Memo.empty())
                R.Txn.Memo = "Check " + std::to_string(T.CheckNo);
            R.Txn.CheckNo = 0;
        } else if (T.Kind == IMP_CHECK) {
            AddedNos.insert(T.CheckNo);
        }
        Rows.push_back(R);
    }
    return Rows;
}
