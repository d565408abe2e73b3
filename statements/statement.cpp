// A statement file read whole and safely, its format told, and what every
// reader does last to its transactions.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "statements/ofx.h"
#include "statements/readerpriv.h"
#include "statements/statement.h"

using stmt::Line_Msg;
using stmt::Strip_Bom;
using stmt::Trim;

namespace {

// The kind of a transaction from its sign and check number, its amount
// checked against what the registers hold.  "" or the problem.
std::string Settle_Kind(Imp_Txn_T &T)
{
    // Too large for a check number: it is dropped, and the sign alone then decides the kind.
    if (T.CheckNo > 999999)
        T.CheckNo = 0;
    // Number 123 with -5000 cents is a check; with 5000 cents it is a deposit and loses its number
    // below. IMP_OTHER set by a reader stays unless the first test makes it a check.
    if (T.CheckNo != 0 && T.Cents < 0)
        T.Kind = IMP_CHECK;
    else if (T.Kind != IMP_OTHER)
        T.Kind = T.Cents < 0 ? IMP_WITHDRAW : IMP_DEPOSIT;
    if (T.Kind != IMP_CHECK)
        T.CheckNo = 0;
    // Only IMP_OTHER keeps its sign, so the lower limit concerns it alone: -1000000 cents pass as
    // a withdrawal, stored as 1000000, but are refused as IMP_OTHER.
    const int64_t Stored = T.Kind == IMP_OTHER ? T.Cents : (T.Cents < 0 ? -T.Cents : T.Cents);
    if (Stored > 9999999 || Stored < -999999)
        return "the amount is larger than the registers hold (99999.99 at most, -9999.99 at least)";
    return "";
}

}  // namespace

namespace stmt {

// A transaction repeated in the file gets its count in its fingerprint,
// so that each is kept.
void Finish(Imp_Parsed_T &P, const char *Prefix)
{
    // How often each fingerprint has come up so far in this statement.
    std::map<std::string, int> Seen;
    for (Imp_Txn_T &T : P.Txns) {
        std::string E = Imp_Year_Problem(T.Year);
        if (E.empty())
            E = Settle_Kind(T);
        // The first problem refuses the whole statement, named by the line its reader put in the
        // transaction.
        if (!E.empty()) {
            P.Error = Line_Msg(T.Line, E);
            P.Txns.clear();
            return;
        }
        if (T.Id.empty()) {
            char B[64];
            // Made after Settle_Kind, so a dropped check number is written as 0. The payee is
            // joined outside the buffer, which its length therefore cannot overrun.
            std::snprintf(B, sizeof B, "%s%04d%02d%02d:%lld:%u:", Prefix, T.Year, T.Month, T.Day,
                          static_cast<long long>(T.Cents), T.CheckNo);
            std::string F = B + T.Payee;
            // Two equal purchases become "Q20240305:-1250:0:Shop#0" and "...#1". The same file
            // read again gives the same identifiers, by which the plan knows them as imported; a
            // change to this format would make old entries look new.
            const int N = Seen[F]++;
            T.Id = F + "#" + std::to_string(N);
        }
    }
}

std::string Strip_Bom(const std::string &Bytes)
{
    if (Bytes.size() >= 3 && Bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return Bytes.substr(3);
    return Bytes;
}

}  // namespace stmt

// Bytes is to be used only when this returns true: after a failed read or an oversized file it may
// hold a part of the contents.
bool Imp_Read_File(const std::string &Name, std::string *Bytes, std::string *Error)
{
    Bytes->clear();
    // Without waiting: opening a FIFO would wait for a writer, and a
    // device may never answer.  Only a regular file is read.
    int Fd = open(Name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (Fd < 0) {
        *Error = std::string("The file cannot be opened: ") + std::strerror(errno);
        return false;
    }
    struct stat St;
    // Asked of the open descriptor, not the name, so the file checked is the one read even if the
    // name is replaced meanwhile.
    if (fstat(Fd, &St) != 0 || !S_ISREG(St.st_mode)) {
        close(Fd);
        *Error = "This is not a file that can be imported.";
        return false;
    }
    if (St.st_size > IMP_MAX_FILE) {
        close(Fd);
        *Error = "The file is too large for a statement (4 MB at most).";
        return false;
    }
    char Buf[65536];
    ssize_t N;
    while ((N = read(Fd, Buf, sizeof Buf)) > 0) {
        Bytes->append(Buf, static_cast<size_t>(N));
        // Counted again because the file may grow after its size was taken; at most one buffer
        // beyond the limit is held.
        if (static_cast<long>(Bytes->size()) > IMP_MAX_FILE)
            break;
    }
    // Saved first, as close may change errno.
    const int Err = errno;
    close(Fd);
    if (N < 0) {
        *Error = std::string("The file cannot be read: ") + std::strerror(Err);
        return false;
    }
    if (static_cast<long>(Bytes->size()) > IMP_MAX_FILE) {
        *Error = "The file is too large for a statement (4 MB at most).";
        return false;
    }
    if (Trim(*Bytes).empty()) {
        *Error = "The file is empty.";
        return false;
    }
    // A UTF-16 mark is refused in either byte order, and a zero byte anywhere. The line is that of
    // the first zero byte, or 1 when there is only the mark.
    if ((Bytes->size() >= 2 && ((*Bytes)[0] == '\xFF' || (*Bytes)[0] == '\xFE') &&
         ((*Bytes)[1] == '\xFE' || (*Bytes)[1] == '\xFF')) ||
        Bytes->find('\0') != std::string::npos) {
        const size_t Nul = Bytes->find('\0');
        const int Line =
            1 + static_cast<int>(std::count(
                    Bytes->begin(), Bytes->begin() + static_cast<long>(Nul == std::string::npos ? 0 : Nul), '\n'));
        *Error = Line_Msg(Line, "binary data or an unknown encoding (UTF-16?); the file is not a statement");
        Bytes->clear();
        return false;
    }
    return true;
}

// The contents decide before the extension, so an OFX file named .csv is still read as OFX.
// Whatever is not recognized falls to 'C'.
char Imp_Guess_Format(const std::string &Name, const std::string &Bytes)
{
    const std::string Head = Bytes.substr(0, 2048);
    std::string Up;
    for (char C : Head)
        Up += static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
    if (Up.find("OFXHEADER") != std::string::npos || Up.find("<OFX>") != std::string::npos)
        return 'O';
    const std::string T = Trim(Strip_Bom(Head));
    // The text must also begin with '!', so a CSV file that merely mentions "!Type:" in a field is
    // not taken for QIF.
    if (!T.empty() && T[0] == '!' && Up.find("!TYPE:") != std::string::npos)
        return 'Q';
    std::string Ext;
    const size_t Dot = Name.rfind('.');
    if (Dot != std::string::npos)
        for (char C : Name.substr(Dot + 1))
            Ext += static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    if (Ext == "ofx" || Ext == "qfx")
        return 'O';
    if (Ext == "qif")
        return 'Q';
    return 'C';
}

Imp_Parsed_T Imp_Parse_Ofx(const std::string &Bytes, const std::string &AccountKey)
{
    Imp_Parsed_T P;
    Ofx_Read_T R = Ofx_Read(Bytes);
    if (!R.Error.empty()) {
        P.Error = R.Error;
        return P;
    }
    auto It = std::find_if(R.Accounts.begin(), R.Accounts.end(),
                           [&AccountKey](const Ofx_Account_T &A) { return A.Key == AccountKey; });
    // With no key asked for, a single account needs no choice. A key that is given but not found
    // is never replaced by another account.
    if (AccountKey.empty() && R.Accounts.size() == 1)
        It = R.Accounts.begin();
    if (It == R.Accounts.end() && R.Accounts.size() > 1) {
        P.Error = "The file holds the statements of " + std::to_string(R.Accounts.size()) +
                  " accounts; one is chosen to be imported.";
        return P;
    }
    // The end test must come first, since It may point at no account here.
    if (It == R.Accounts.end() || It->Txns.empty()) {
        P.Error = "The file holds no transactions.";
        return P;
    }
    P.Txns = std::move(It->Txns);
    // Identifiers the OFX reader has set are kept; only transactions without one get a
    // fingerprint.
    stmt::Finish(P, "X");
    return P;
}

// Format 0 means to guess it from the contents and name. Map is used only when the file is read as
// CSV.
Imp_Parsed_T Imp_Parse_File(const std::string &FileName, char Format, const Imp_CsvMap_T &Map)
{
    Imp_Parsed_T P;
    std::string Bytes;
    if (!Imp_Read_File(FileName, &Bytes, &P.Error))
        return P;
    if (Format == 0)
        Format = Imp_Guess_Format(FileName, Bytes);
    if (Format == 'O')
        return Imp_Parse_Ofx(Bytes);
    if (Format == 'Q')
        return Imp_Parse_Qif(Bytes);
    return Imp_Parse_Csv(Bytes, Map);
}
