// QIF and CSV statements read, and the import planned against the
// registers, at 2,500 to 20,000 rows (and the most a 4 MB file holds):
//   1. Imp_Parse_Qif and Imp_Parse_Csv on the same rows, the bytes per
//      millisecond beside the time, so that a time growing faster than the
//      file shows;
//   2. a CSV row whose payee is a run of quotes as long as the file allows
//      (the field's quotes cost no more than the line);
//   3. Imp_Plan of N rows against N entries of the checking account, a
//      part of them matching.
// Each figure is the median of five runs.
//
//   planbench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "store/import.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename F>
double Median_Ms(F Body)
{
    std::vector<double> Ms;
    for (int I = 0; I < 5; ++I) {
        const auto T0 = Clock::now();
        Body();
        Ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - T0).count());
    }
    std::sort(Ms.begin(), Ms.end());
    return Ms[2];
}

// N rows of a statement as QIF and as CSV (date, amount, payee, check
// number), alike in content.
void Make_Rows(int N, std::string *Qif, std::string *Csv)
{
    *Qif = "!Type:Bank\n";
    *Csv = "Date,Amount,Payee,No\n";
    for (int I = 0; I < N; ++I) {
        char B[160];
        std::snprintf(B, sizeof B, "D%02d/%02d/2026\nT-%d.%02d\nN%d\nPPayee number %d\nMA memo text\n^\n", I % 12 + 1,
                      I % 28 + 1, I % 1000, I % 100, 1000 + I, I);
        *Qif += B;
        std::snprintf(B, sizeof B, "%02d/%02d/2026,-%d.%02d,\"Payee number %d\",%d\n", I % 12 + 1, I % 28 + 1, I % 1000,
                      I % 100, I, 1000 + I);
        *Csv += B;
    }
}

}  // namespace

int main()
{
    std::printf("Reading (median of 5)\n");
    std::printf("%8s %10s %9s %9s %10s %9s %9s\n", "rows", "QIF bytes", "QIF ms", "bytes/ms", "CSV bytes", "CSV ms",
                "bytes/ms");
    Imp_CsvMap_T Map;
    Map.CheckCol = 4;
    for (int N : {2500, 5000, 10000, 20000, 60000}) {
        std::string Q, C;
        Make_Rows(N, &Q, &C);
        if (static_cast<long>(Q.size()) > IMP_MAX_FILE)
            Q.resize(0);
        size_t Got = 0;
        const double Tq = Q.empty() ? 0 : Median_Ms([&] { Got = Imp_Parse_Qif(Q).Txns.size(); });
        const double Tc = Median_Ms([&] { Got = Imp_Parse_Csv(C, Map).Txns.size(); });
        if (Got != static_cast<size_t>(N))
            std::printf("  (read %zu of %d rows)\n", Got, N);
        std::printf("%8d %10zu %9.1f %9.0f %10zu %9.1f %9.0f\n", N, Q.size(), Tq, Tq > 0 ? Q.size() / Tq : 0.0,
                    C.size(), Tc, C.size() / Tc);
    }

    std::printf("\nA CSV payee of quotes (median of 5)\n");
    for (size_t L : {500000u, 1000000u, 2000000u, 4000000u}) {
        const std::string C = "Date,Amount,Payee\n02/05/2026,-1.00,x" + std::string(L, '"') + "\n";
        Imp_CsvMap_T M;
        const double T = Median_Ms([&] { Imp_Parse_Csv(C, M); });
        std::printf("%8zu quotes %9.1f ms\n", L, T);
    }

    std::printf("\nPlanning N rows against N entries (median of 5)\n");
    for (int N : {2500, 5000, 10000, 20000, 100000, 400000}) {
        std::vector<Entry_T> E;
        std::vector<Imp_Txn_T> T;
        for (int I = 0; I < N; ++I) {
            Entry_T X;
            X.Id.Reg = I % 3 == 0 ? Register_T::Checks : Register_T::Withdrawals;
            X.Id.Pos = static_cast<uint32_t>(I);
            X.CheckNo = I % 3 == 0 ? static_cast<uint32_t>(1000 + I) : 0;
            X.Year = 26, X.Month = static_cast<uint8_t>(I % 12 + 1), X.Day = static_cast<uint8_t>(I % 28 + 1);
            X.Cents = I % 5000 + 1;
            E.push_back(X);
            Imp_Txn_T Y;
            Y.Id = "id" + std::to_string(I);
            Y.Year = 2026, Y.Month = (I * 7) % 12 + 1, Y.Day = (I * 3) % 28 + 1, Y.Cents = -((I * 13) % 5000) - 1;
            Y.Kind = I % 4 == 0 ? IMP_CHECK : IMP_WITHDRAW;
            Y.CheckNo = I % 4 == 0 ? static_cast<uint32_t>(1000 + I) : 0;
            T.push_back(Y);
        }
        int Matched = 0;
        const double Ms = Median_Ms([&] {
            Matched = 0;
            for (const Imp_Row_T &R : Imp_Plan(T, E, {}))
                Matched += R.Action == IMP_CLEAR;
        });
        std::printf("%8d rows %9.1f ms (%d matched)\n", N, Ms, Matched);
    }
    return 0;
}
