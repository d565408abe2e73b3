// libFuzzer target of the OFX reader: any bytes are read without a crash,
// undefined behaviour or a time beyond their size, and what is read holds:
// dates the registers can hold, payees and memos within their lengths and
// free of control characters, lines inside the file, and the same result
// from a second read.  The text of the first element value is also read as
// an amount and a date, and an amount read is read back the same from its
// own printed form.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "statements/ofx.h"
#include "statements/statement.h"

namespace {

void Check(bool Ok, const char *What)
{
    if (!Ok) {
        std::fprintf(stderr, "ofxfuzz: %s\n", What);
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const std::string Bytes(reinterpret_cast<const char *>(Data), Size);
    const Ofx_Read_T R = Ofx_Read(Bytes);
    long Lines = 1;
    for (char C : Bytes)
        Lines += C == '\n';
    Check(R.Error.empty() || R.Accounts.empty(), "an error with accounts");
    for (const Ofx_Account_T &A : R.Accounts) {
        for (const Imp_Txn_T &T : A.Txns) {
            Check(T.Year >= 1970 && T.Year <= 2069 && T.Month >= 1 && T.Month <= 12 && T.Day >= 1 && T.Day <= 31,
                  "a date outside the registers'");
            Check(T.Line >= 1 && T.Line <= Lines, "a line outside the file");
            Check(Clean(T.Payee, 25) && Clean(T.Memo, 30), "a payee or memo too long or with control characters");
            Check(T.Cents > -100000000000000LL && T.Cents < 100000000000000LL, "an amount beyond any the reader takes");
            Check(T.Id.empty() || T.Id.compare(0, 1 + A.Key.size(), "X" + A.Key) == 0,
                  "an identifier of another account");
        }
    }
    const Ofx_Read_T Again = Ofx_Read(Bytes);
    Check(Again.Error == R.Error && Again.Accounts.size() == R.Accounts.size(), "a second read differs");
    const Imp_Parsed_T P = Imp_Parse_Ofx(Bytes);
    Check(P.Error.empty() != P.Txns.empty(), "a parse with both an error and transactions, or neither");

    // The first value, as an amount and as a date.
    const size_t Gt = Bytes.find('>');
    const std::string V = Bytes.substr(Gt == std::string::npos ? 0 : Gt + 1, 40);
    int64_t Cents = 0;
    if (Ofx_Amount(V, &Cents).empty()) {
        char Text[40];
        const int64_t A = Cents < 0 ? -Cents : Cents;
        std::snprintf(Text, sizeof Text, "%s%lld.%02lld", Cents < 0 ? "-" : "", static_cast<long long>(A / 100),
                      static_cast<long long>(A % 100));
        int64_t Back = 1;
        Check(Ofx_Amount(Text, &Back).empty() && Back == Cents, "an amount read back otherwise");
    }
    int Y = 0, M = 0, D = 0;
    if (Ofx_Date(V, &Y, &M, &D).empty())
        Check(Y >= 1970 && Y <= 2069 && M >= 1 && M <= 12 && D >= 1 && D <= 31, "a date outside the registers'");
    return 0;
}
