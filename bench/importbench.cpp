// Reading bank statement files: the same generated transactions as OFX 1
// (SGML), OFX 2 (XML), QFX and CSV, 2,500 to 20,000 of them, each read from
// its file as the import reads it (Imp_Parse_File: the file read, the
// statement parsed, the text converted and the transactions finished),
// best of seven runs; then OFX files whose elements nest deeper and deeper
// (refused past OFX_MAX_DEPTH, in one pass over the file).  The goal: time
// in proportion to the size, at most 100 ms for 20,000 transactions.
//
//   importbench
//
// Everything is written to a temporary directory that is removed at the end.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "store/import.h"
#include "store/ofx.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double GOAL_MS = 100.0;  // for 20,000 transactions

// The N transactions of the bench: a check every fifth, payees with an
// accent and a memo, dates through 2025 and 2026, amounts both ways.
struct Row_T {
    int Y, M, D;
    long Cents;
    int Check;
    std::string Payee, Memo;
};

std::vector<Row_T> Rows(int N)
{
    static const char *const Payees[] = {"Caf\xc3\xa9 Rouge", "Corner Grocery", "City Power & Light", "Salary",
                                         "ATM Main St",       "Pharmacy",       "Book Shop",          "Gas Station"};
    std::vector<Row_T> R;
    for (int I = 0; I < N; ++I) {
        Row_T X;
        X.Y = 2025 + (I * 12 / N) / 12;
        X.M = 1 + (I * 24 / N) % 12;
        X.D = 1 + I % 28;
        X.Cents = (I % 7 == 0 ? 1 : -1) * (100 + (I * 7919L) % 250000);
        X.Check = I % 5 == 0 ? 1000 + I : 0;
        X.Payee = Payees[I % 8];
        X.Memo = "Memo number " + std::to_string(I);
        R.push_back(X);
    }
    return R;
}

std::string Amount_Text(long Cents)
{
    char B[32];
    std::snprintf(B, sizeof B, "%s%ld.%02ld", Cents < 0 ? "-" : "", std::labs(Cents) / 100, std::labs(Cents) % 100);
    return B;
}

std::string Date_Text(const Row_T &X)
{
    char B[16];
    std::snprintf(B, sizeof B, "%04d%02d%02d", X.Y, X.M, X.D);
    return B;
}

// OFX of the rows; Xml: OFX 2, else OFX 1 (with Qfx the Quicken extension
// elements of a QFX file).
std::string Ofx(const std::vector<Row_T> &R, bool Xml, bool Qfx)
{
    auto El = [Xml](const char *Tag, const std::string &V) {
        std::string E;
        E.append(1, '<').append(Tag).append(1, '>').append(V);
        if (Xml)
            E.append("</").append(Tag).append(1, '>');
        return E;
    };
    std::string S = Xml ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?OFX OFXHEADER=\"200\" VERSION=\"211\" "
                          "SECURITY=\"NONE\" OLDFILEUID=\"NONE\" NEWFILEUID=\"NONE\"?>\n"
                        : "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:UTF-8\nCHARSET:NONE\n"
                          "COMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n";
    S += "<OFX>\n<SIGNONMSGSRSV1><SONRS><STATUS>" + El("CODE", "0") + El("SEVERITY", "INFO") + "</STATUS>" +
         El("DTSERVER", "20260301120000[-5:EST]") + El("LANGUAGE", "ENG");
    if (Qfx)
        S += El("INTU.BID", "3000");
    S += "</SONRS></SIGNONMSGSRSV1>\n<BANKMSGSRSV1><STMTTRNRS>" + El("TRNUID", "1") + "<STATUS>" + El("CODE", "0") +
         El("SEVERITY", "INFO") + "</STATUS>\n<STMTRS>" + El("CURDEF", "USD") + "<BANKACCTFROM>" +
         El("BANKID", "121000248") + El("ACCTID", "123456789") + El("ACCTTYPE", "CHECKING") +
         "</BANKACCTFROM>\n<BANKTRANLIST>" + El("DTSTART", "20250101") + El("DTEND", "20261231");
    for (size_t I = 0; I < R.size(); ++I) {
        const Row_T &X = R[I];
        S += "<STMTTRN>\n" +
             El("TRNTYPE", X.Check       ? "CHECK"
                           : X.Cents < 0 ? "DEBIT"
                                         : "CREDIT") +
             El("DTPOSTED", Date_Text(X) + "120000.000[-5:EST]") + El("TRNAMT", Amount_Text(X.Cents)) +
             El("FITID", std::string(1, 'F').append(std::to_string(I)));
        if (X.Check)
            S += El("CHECKNUM", std::to_string(X.Check));
        S += El("NAME", X.Payee == "City Power & Light" ? "City Power &amp; Light" : X.Payee) + El("MEMO", X.Memo) +
             "</STMTTRN>\n";  // a line per transaction
    }
    S += "</BANKTRANLIST>\n<LEDGERBAL>" + El("BALAMT", "100.00") + El("DTASOF", "20261231") +
         "</LEDGERBAL>\n</STMTRS></STMTTRNRS></BANKMSGSRSV1>\n</OFX>\n";
    return S;
}

std::string Csv(const std::vector<Row_T> &R)
{
    std::string S = "Date,Check,Payee,Amount,Memo\r\n";
    for (const Row_T &X : R) {
        char D[16];
        std::snprintf(D, sizeof D, "%02d/%02d/%04d", X.M, X.D, X.Y);
        S += std::string(D) + "," + (X.Check ? std::to_string(X.Check) : "") + ",\"" + X.Payee + "\"," +
             Amount_Text(X.Cents) + "," + X.Memo + "\r\n";
    }
    return S;
}

Imp_CsvMap_T Csv_Map()
{
    Imp_CsvMap_T M;
    M.DateCol = 1, M.CheckCol = 2, M.PayeeCol = 3, M.AmountCol = 4, M.DescCol = 5;
    return M;
}

// Best of seven reads of the file, in milliseconds; *Count the
// transactions read (-1 when refused, *Error why).
double Time_Read(const std::string &Name, const Imp_CsvMap_T &Map, long *Count, std::string *Error)
{
    double Best = 1e30;
    for (int Run = 0; Run < 7; ++Run) {
        const Clock::time_point T0 = Clock::now();
        const Imp_Parsed_T P = Imp_Parse_File(Name, 0, Map);
        const double Ms = std::chrono::duration<double, std::milli>(Clock::now() - T0).count();
        Best = std::min(Best, Ms);
        *Count = P.Error.empty() ? static_cast<long>(P.Txns.size()) : -1;
        *Error = P.Error;
    }
    return Best;
}

void Write(const std::string &Name, const std::string &Bytes)
{
    std::ofstream(Name, std::ios::binary) << Bytes;
}

}  // namespace

int main()
{
    char Tmpl[] = "/tmp/penwick-importbench-XXXXXX";
    if (mkdtemp(Tmpl) == nullptr || chdir(Tmpl) != 0) {
        std::perror("importbench: temporary directory");
        return 1;
    }
    bool Failed = false;
    std::printf("Reading statement files (best of 7, ms; the file read, parsed and finished)\n");
    std::printf("%8s  %-9s %9s %9s %11s %9s\n", "rows", "format", "bytes", "ms", "us per row", "read");
    const int Sizes[] = {2500, 5000, 10000, 20000};
    struct Form_T {
        const char *Name, *File;
    } const Forms[] = {{"OFX 1", "s.ofx"}, {"OFX 2", "s2.ofx"}, {"QFX", "s.qfx"}, {"CSV", "s.csv"}};
    double At20k[4] = {0, 0, 0, 0}, At2k5[4] = {0, 0, 0, 0};
    for (int N : Sizes) {
        const std::vector<Row_T> R = Rows(N);
        const std::string Texts[] = {Ofx(R, false, false), Ofx(R, true, false), Ofx(R, false, true), Csv(R)};
        for (int F = 0; F < 4; ++F) {
            Write(Forms[F].File, Texts[F]);
            long Count;
            std::string Error;
            const double Ms = Time_Read(Forms[F].File, Csv_Map(), &Count, &Error);
            std::printf("%8d  %-9s %9zu %9.2f %11.2f %9ld%s%s\n", N, Forms[F].Name, Texts[F].size(), Ms, Ms * 1000 / N,
                        Count, Error.empty() ? "" : "  ", Error.c_str());
            if (Count != N)
                Failed = true;
            if (N == 20000)
                At20k[F] = Ms;
            if (N == 2500)
                At2k5[F] = Ms;
        }
    }
    std::printf("20,000 against 2,500 rows (8 times the size):");
    for (int F = 0; F < 4; ++F)
        std::printf("  %s %.1fx", Forms[F].Name, At20k[F] / At2k5[F]);
    std::printf("\n");
    for (int F = 0; F < 3; ++F) {
        const bool Met = At20k[F] <= GOAL_MS;
        std::printf("%s, 20,000 rows: %.2f ms, goal %.0f ms %s (CSV %.2f ms)\n", Forms[F].Name, At20k[F], GOAL_MS,
                    Met ? "met" : "NOT MET", At20k[3]);
        Failed = Failed || !Met;
    }

    // The most transactions an OFX 1 file of at most 4 MB holds here: the
    // time in proportion to the file, one pass for its line numbers.
    {
        const int N = 28000;
        const std::vector<Row_T> R = Rows(N);
        const std::string T = Ofx(R, false, false);
        Write("big.ofx", T);
        long Count;
        std::string Error;
        const double Ms = Time_Read("big.ofx", Csv_Map(), &Count, &Error);
        std::printf("\nOFX 1, %d rows (%zu bytes): %.2f ms, %.2f us per row%s%s\n", N, T.size(), Ms, Ms * 1000 / N,
                    Error.empty() ? "" : "  ", Error.c_str());
        if (Count != N)
            Failed = true;
    }

    // Nesting: a transaction inside ever more elements.  Up to the bound
    // the file is read; past it the reader stops at the element one too
    // deep, so the time follows the file's size, never the square of its
    // depth.
    std::printf("\nNesting (best of 7, ms)\n%8s %9s %9s  %s\n", "depth", "bytes", "ms", "result");
    for (int Depth : {16, OFX_MAX_DEPTH, 1000, 10000, 40000, 160000}) {
        std::string Open, Close;
        for (int I = 0; I < Depth - 6; ++I) {
            Open += "<X" + std::to_string(I % 10) + ">\n";
            Close += "</X" + std::to_string((Depth - 7 - I) % 10) + ">\n";
        }
        std::string S = Ofx(Rows(1), true, false);
        S.insert(S.find("</STMTTRN>\n") + 11, Close);
        S.insert(S.find("<STMTTRN>"), Open);
        Write("deep.ofx", S);
        long Count;
        std::string Error;
        const double Ms = Time_Read("deep.ofx", Csv_Map(), &Count, &Error);
        std::printf("%8d %9zu %9.3f  %s\n", Depth, S.size(), Ms,
                    Count >= 0 ? (std::to_string(Count) + " transaction read").c_str() : Error.c_str());
        if ((Depth <= OFX_MAX_DEPTH) != (Count == 1))
            Failed = true;
    }

    std::error_code Ec;
    if (chdir("/") != 0)
        std::perror("importbench: chdir");
    std::filesystem::remove_all(Tmpl, Ec);
    return Failed ? 1 : 0;
}
