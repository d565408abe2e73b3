// The matching plan of a statement against the entries already there.
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "statements/plan.h"

std::vector<Imp_Row_T> Imp_Plan_Rows(const std::vector<Imp_Txn_T> &Txns, const std::vector<Imp_Existing_T> &Entries,
                                     const std::vector<std::string> &Known)
{
    const std::set<std::string> KnownSet(Known.begin(), Known.end());
    std::vector<bool> Taken(Entries.size(), false);
    std::set<uint32_t> UsedNos;
    for (const Imp_Existing_T &E : Entries)
        if (E.Kind == IMP_CHECK)
            UsedNos.insert(E.CheckNo);
    // The entries by check number and by amount and day, each list in the
    // entries' order, so that planning takes time in proportion to the rows
    // (and the entries of a row's amount within its days), not to the rows
    // times every entry.
    std::map<uint32_t, std::vector<size_t>> ByNo;
    std::map<std::pair<int64_t, long>, std::vector<size_t>> ByCentsDay;
    for (size_t I = 0; I < Entries.size(); ++I) {
        const Imp_Existing_T &E = Entries[I];
        if (E.Kind == IMP_CHECK)
            ByNo[E.CheckNo].push_back(I);
        if (!E.Void)
            ByCentsDay[{E.Cents, Imp_Day_Number(E.Year, E.Month, E.Day)}].push_back(I);
    }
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
        if (T.Kind == IMP_CHECK) {
            const auto It = ByNo.find(T.CheckNo);
            if (It != ByNo.end())
                for (size_t I : It->second)
                    if (!Taken[I] && !Entries[I].Void) {
                        Best = static_cast<int>(I);
                        break;
                    }
        }
        if (Best < 0) {
            // The days within reach, each list of the amount on that day.
            for (long D = Day - IMP_MATCH_DAYS; D <= Day + IMP_MATCH_DAYS; ++D) {
                const auto Same = ByCentsDay.find({T.Cents, D});
                if (Same == ByCentsDay.end())
                    continue;
                const long Apart = std::labs(D - Day);
                for (size_t I : Same->second) {
                    const Imp_Existing_T &E = Entries[I];
                    if (Taken[I])
                        continue;
                    if (T.Kind == IMP_CHECK && E.Kind == IMP_CHECK)
                        continue;  // another check's number
                    // The nearest date first, an entry not yet cleared
                    // before one that is; the first of equals.
                    const long Score = Apart * 2 + (E.Cleared ? 1 : 0);
                    if (Best < 0 || Score < BestScore || (Score == BestScore && static_cast<int>(I) < Best))
                        Best = static_cast<int>(I), BestScore = Score;
                }
            }
        }
        if (T.Kind == IMP_CHECK && UsedNos.count(T.CheckNo))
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
            UsedNos.insert(T.CheckNo);
        }
        Rows.push_back(R);
    }
    return Rows;
}
