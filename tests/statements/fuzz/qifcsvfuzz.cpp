// libFuzzer target of the QIF and CSV readers and of the matching plan: any
// bytes are read without a crash, undefined behaviour or a time beyond their
// size, and what is read holds: an error or transactions, never both or
// neither; dates the registers can hold; amounts they can store; payees and
// memos within their lengths and free of control characters; a check number
// only on a check; lines inside the file; identifiers distinct; the same
// result from a second read.  The transactions read are then planned
// against every other one of them taken as an entry already there: each
// entry is matched by one row at most.  The first line is also read as an
// amount and a date, and an amount read is read back the same from its own
// printed form.
//
// The input's first byte chooses the reader (even QIF, odd CSV); for CSV
// the next nine choose the column mapping.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "statements/plan.h"
#include "statements/statement.h"

namespace {

void Check(bool Ok, const char *What)
{
    if (!Ok) {
        std::fprintf(stderr, "qifcsvfuzz: %s\n", What);
        std::abort();
    }
}

bool Clean(const std::string &T, size_t Max)
{
    if (T.size() > Max)
        return false;
    for (char C : T)
        if (static_cast<unsigned char>(C) < 0x20 || C == 0x7F)
            return false;
    return true;
}

// The column mapping the bytes H (nine of them) stand for.
Imp_CsvMap_T Map_Of(const uint8_t *H)
{
    Imp_CsvMap_T M;
    M.DateCol = H[0] % 8;
    M.AmountCol = H[1] % 8;
    M.DebitCol = H[2] % 8;
    M.CreditCol = H[3] % 8;
    M.CheckCol = H[4] % 8;
    M.PayeeCol = H[5] % 8;
    M.DescCol = H[6] % 8;
    M.DateOrder = "MDY"[H[7] % 3];
    M.Decimal = (H[7] & 4) ? ',' : '.';
    M.Invert = (H[7] & 8) != 0;
    M.HeaderRows = (H[7] >> 4) % 3;
    M.SignCol = H[8] % 8;
    return M;
}

bool Same(const Imp_Parsed_T &A, const Imp_Parsed_T &B)
{
    if (A.Error != B.Error || A.Note != B.Note || A.Txns.size() != B.Txns.size())
        return false;
    for (size_t I = 0; I < A.Txns.size(); ++I) {
        const Imp_Txn_T &X = A.Txns[I], &Y = B.Txns[I];
        if (X.Id != Y.Id || X.Cents != Y.Cents || X.Year != Y.Year || X.Month != Y.Month || X.Day != Y.Day ||
            X.Payee != Y.Payee || X.Memo != Y.Memo || X.Kind != Y.Kind || X.CheckNo != Y.CheckNo || X.Line != Y.Line)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    if (Size < 1)
        return 0;
    const bool Csv = (Data[0] & 1) != 0;
    uint8_t H[9] = {1, 2, 0, 0, 0, 3, 0, 0, 0};
    size_t Skip = 1;
    if (Csv) {
        for (size_t I = 0; I < 9 && Skip < Size; ++I)
            H[I] = Data[Skip++];
    }
    const std::string Bytes(reinterpret_cast<const char *>(Data) + Skip, Size - Skip);
    const Imp_CsvMap_T Map = Map_Of(H);
    auto Read = [&] { return Csv ? Imp_Parse_Csv(Bytes, Map) : Imp_Parse_Qif(Bytes); };
    const Imp_Parsed_T P = Read();
    long Lines = 1;
    for (char C : Bytes)
        Lines += C == '\n' || C == '\r';
    Check(P.Error.empty() != P.Txns.empty(), "an error with transactions, or neither");
    std::set<std::string> Ids;
    for (const Imp_Txn_T &T : P.Txns) {
        Check(T.Year >= IMP_FIRST_YEAR && T.Year <= IMP_LAST_YEAR && T.Month >= 1 && T.Month <= 12 && T.Day >= 1 &&
                  T.Day <= Imp_Days_In_Month(T.Year, T.Month),
              "a date outside the registers'");
        Check(T.Line >= 1 && T.Line <= Lines, "a line outside the file");
        Check(Clean(T.Payee, 25) && Clean(T.Memo, 30), "a payee or memo too long or with control characters");
        Check(T.Cents >= -9999999 && T.Cents <= 9999999, "an amount the registers cannot store");
        Check(T.Kind == IMP_CHECK || T.Kind == IMP_DEPOSIT || T.Kind == IMP_WITHDRAW, "a kind QIF and CSV never give");
        Check(T.CheckNo <= 999999 && (T.CheckNo != 0) == (T.Kind == IMP_CHECK), "a check number off a check");
        Check((T.Kind == IMP_DEPOSIT) == (T.Cents >= 0), "a kind against the amount's sign");
        Check(!T.Id.empty() && Ids.insert(T.Id).second, "an empty or repeated identifier");
    }
    Check(Same(P, Read()), "a second read differs");

    // Every other transaction as an entry already there.
    std::vector<Imp_Existing_T> Entries;
    for (size_t I = 1; I < P.Txns.size(); I += 2) {
        const Imp_Txn_T &T = P.Txns[I];
        Imp_Existing_T E;
        E.Kind = T.Kind, E.CheckNo = T.CheckNo, E.Year = T.Year, E.Month = T.Month, E.Day = T.Day;
        E.Cents = T.Cents, E.Cleared = (I & 2) != 0, E.Void = (I % 7) == 5;
        Entries.push_back(E);
    }
    const std::vector<Imp_Row_T> Rows = Imp_Plan_Rows(P.Txns, Entries, {});
    Check(Rows.size() == P.Txns.size(), "a plan of another number of rows");
    std::set<int> Matched;
    for (const Imp_Row_T &R : Rows) {
        Check(R.Match >= -1 && R.Match < static_cast<int>(Entries.size()), "a match outside the entries");
        Check(R.Match < 0 || Matched.insert(R.Match).second, "an entry matched twice");
        Check(R.Action == IMP_CLEAR ? R.Match >= 0
              : R.Action == IMP_ADD ? R.Match < 0
                                    : false,
              "an action against its match");
        Check(R.Match < 0 || !Entries[static_cast<size_t>(R.Match)].Void, "a void check matched");
    }

    // The first line, as an amount and as a date.
    const std::string V = Bytes.substr(0, std::min<size_t>(Bytes.find('\n'), 40));
    int64_t Cents = 0;
    for (char Decimal : {'.', ','}) {
        if (!Imp_Parse_Amount(V, Decimal, &Cents))
            continue;
        char Text[40];
        const int64_t A = Cents < 0 ? -Cents : Cents;
        std::snprintf(Text, sizeof Text, "%s%lld%c%02lld", Cents < 0 ? "-" : "", static_cast<long long>(A / 100),
                      Decimal, static_cast<long long>(A % 100));
        int64_t Back = 1;
        Check(Imp_Parse_Amount(Text, Decimal, &Back) && Back == Cents, "an amount read back otherwise");
    }
    int Y = 0, M = 0, D = 0;
    for (char Order : {'M', 'D', 'Y'})
        if (Imp_Parse_Date(V, Order, &Y, &M, &D))
            Check(Y >= 1900 && Y <= 2099 && M >= 1 && M <= 12 && D >= 1 && D <= Imp_Days_In_Month(Y, M),
                  "a date that does not exist");
    Check(Clean(Imp_To_Cp437(Bytes.substr(0, 200), Imp_Detect_Charset(Bytes), 30), 30),
          "converted text too long or with control characters");
    const char F = Imp_Guess_Format(Csv ? "x.csv" : "x.qif", Bytes);
    Check(F == 'O' || F == 'Q' || F == 'C', "a format of no reader");
    return 0;
}
