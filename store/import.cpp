// Bank statements into a checking account: reading, text conversion,
// planning against the registers, and writing the plan as one transaction.
#include "store/import.h"
#include "store/complete.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "services/messages.h"
#include "store/fileio.h"
#include "store/ofx.h"
#include "store/regfile.h"
#include "store/storepriv.h"
#include "store/undo.h"
#include "types/filerecs.h"
#include "types/items.h"
#include "types/text.h"
#include "types/windows.h"
#include "ui/ui.h"

const OwnFileInfo_T ImportedFile = {"DATA.DIR/IMPORTED.DAT", 17, 1};
const OwnFileInfo_T CsvMapFile = {"DATA.DIR/CSVMAP.DAT", 18, 2};

namespace {

// ---- Text -------------------------------------------------------------------------

// Windows-1252's characters at 0x80 to 0x9F (0 where it has none).
const unsigned short Cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

unsigned Cp1252_To_Unicode(unsigned char C)
{
    if (C >= 0x80 && C < 0xA0)
        return Cp1252High[C - 0x80];
    return C;
}

// Length of the UTF-8 sequence at P (Left bytes there) and its code point;
// 0 when it is not a valid sequence.
int Utf8_Seq(const unsigned char *P, size_t Left, unsigned *Cp)
{
    const unsigned char C = P[0];
    int N;
    unsigned V;
    if (C < 0x80) {
        *Cp = C;
        return 1;
    } else if (C >= 0xC2 && C <= 0xDF) {
        N = 2, V = C & 0x1F;
    } else if (C >= 0xE0 && C <= 0xEF) {
        N = 3, V = C & 0x0F;
    } else if (C >= 0xF0 && C <= 0xF4) {
        N = 4, V = C & 0x07;
    } else {
        return 0;
    }
    if (Left < static_cast<size_t>(N))
        return 0;
    for (int I = 1; I < N; ++I) {
        if ((P[I] & 0xC0) != 0x80)
            return 0;
        V = V << 6 | (P[I] & 0x3F);
    }
    if ((N == 3 && V < 0x800) || (N == 4 && (V < 0x10000 || V > 0x10FFFF)) || (V >= 0xD800 && V <= 0xDFFF))
        return 0;
    *Cp = V;
    return N;
}

// Letters the PC character set lacks, as the nearest one it has.
unsigned Nearest(unsigned Cp)
{
    static const struct {
        unsigned From;
        char To;
    } Map[] = {
        {0x2018, '\''}, {0x2019, '\''}, {0x201A, ','}, {0x201C, '"'}, {0x201D, '"'}, {0x201E, '"'}, {0x2013, '-'},
        {0x2014, '-'},  {0x2026, '.'},  {0x00A0, ' '}, {0x0160, 'S'}, {0x0161, 's'}, {0x017D, 'Z'}, {0x017E, 'z'},
        {0x0152, 'O'},  {0x0153, 'o'},  {0x0178, 'Y'}, {0x00C0, 'A'}, {0x00C1, 'A'}, {0x00C2, 'A'}, {0x00C3, 'A'},
        {0x00C8, 'E'},  {0x00CA, 'E'},  {0x00CB, 'E'}, {0x00CC, 'I'}, {0x00CD, 'I'}, {0x00CE, 'I'}, {0x00CF, 'I'},
        {0x00D2, 'O'},  {0x00D3, 'O'},  {0x00D4, 'O'}, {0x00D5, 'O'}, {0x00D9, 'U'}, {0x00DA, 'U'}, {0x00DB, 'U'},
        {0x00DD, 'Y'},  {0x00E3, 'a'},  {0x00F5, 'o'}, {0x00FD, 'y'}, {0x00D8, 'O'}, {0x00F8, 'o'}, {0x2022, '*'},
    };
    for (const auto &M : Map)
        if (M.From == Cp)
            return static_cast<unsigned char>(M.To);
    return 0;
}

// The CP437 byte of a printable code point, '?' when it has none.
unsigned char Cp437_Of(unsigned Cp)
{
    unsigned char B = ui_unicode_to_cp437(Cp);
    if (B == 0) {
        unsigned N = Nearest(Cp);
        if (N != 0)
            return static_cast<unsigned char>(N);
        return '?';
    }
    // The PC set's pictures at 0x01 to 0x1F and 0x7F stand for control codes
    // in a file or on a printer: never stored.
    if (B < 0x20 || B == 0x7F)
        return '?';
    return B;
}

// ---- Numbers and dates -------------------------------------------------------------

std::string Trim(const std::string &S)
{
    size_t B = 0, E = S.size();
    while (B < E && (S[B] == ' ' || S[B] == '\t' || S[B] == '\r' || S[B] == '\n'))
        ++B;
    while (E > B && (S[E - 1] == ' ' || S[E - 1] == '\t' || S[E - 1] == '\r' || S[E - 1] == '\n'))
        --E;
    return S.substr(B, E - B);
}

// An amount text into cents: an optional sign (or parentheses, or a
// trailing minus), digits with the thousands separator of the other kind,
// the decimal separator Decimal and at most two decimals; a currency sign
// or code around it is allowed.  false when it does not parse.
bool Parse_Amount(const std::string &Text, char Decimal, int64_t *Cents)
{
    std::string S = Trim(Text);
    bool Neg = false;
    if (S.size() >= 2 && S.front() == '(' && S.back() == ')') {
        Neg = true;
        S = Trim(S.substr(1, S.size() - 2));
    }
    // A currency code set apart by a blank ("USD 12.00", "12,00 EUR"), and
    // currency signs next to the number.
    auto Alpha3 = [](const std::string &T) {
        return T.size() == 3 &&
               std::all_of(T.begin(), T.end(), [](char C) { return std::isalpha(static_cast<unsigned char>(C)) != 0; });
    };
    if (S.size() > 4 && S[3] == ' ' && Alpha3(S.substr(0, 3)))
        S = Trim(S.substr(4));
    if (S.size() > 4 && S[S.size() - 4] == ' ' && Alpha3(S.substr(S.size() - 3)))
        S = Trim(S.substr(0, S.size() - 4));
    // A sign and currency signs in either order before the number
    // ("-$76.00", "$-76.00", "+$327.49"), or a trailing minus; one sign.
    auto Currency = [](char C) { return C == '$' || static_cast<unsigned char>(C) >= 0x80; };
    bool Signed = false;
    size_t B = 0;
    for (; B < S.size(); ++B) {
        const char C = S[B];
        if (Currency(C) || C == ' ')
            continue;
        if ((C == '-' || C == '+') && !Signed) {
            Signed = true;
            Neg = Neg != (C == '-');
            continue;
        }
        break;
    }
    S.erase(0, B);
    while (!S.empty() && (Currency(S.back()) || S.back() == ' '))
        S.pop_back();
    if (!S.empty() && S.back() == '-' && !Signed) {
        Neg = !Neg;
        S.pop_back();
        while (!S.empty() && (Currency(S.back()) || S.back() == ' '))
            S.pop_back();
    }
    if (S.empty())
        return false;
    const char Thousands = Decimal == ',' ? '.' : ',';
    int64_t Whole = 0;
    int Frac = 0, FracDigits = 0;
    bool InFrac = false, AnyDigit = false;
    for (char C : S) {
        if (C >= '0' && C <= '9') {
            AnyDigit = true;
            if (InFrac) {
                if (++FracDigits > 2)
                    return false;
                Frac = Frac * 10 + (C - '0');
            } else {
                Whole = Whole * 10 + (C - '0');
                if (Whole > 1000000000LL)
                    return false;
            }
        } else if (C == Decimal && !InFrac) {
            InFrac = true;
        } else if ((C == Thousands || C == ' ' || C == '\'') && !InFrac) {
            continue;
        } else {
            return false;
        }
    }
    if (!AnyDigit)
        return false;
    if (FracDigits == 1)
        Frac *= 10;
    *Cents = (Whole * 100 + Frac) * (Neg ? -1 : 1);
    return true;
}

int Days_In_Month(int Year, int Month)
{
    static const int D[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (Month == 2 && ((Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0))
        return 29;
    return D[Month - 1];
}

// A two-digit year as four: 70 to 99 in the 1900s, 00 to 69 in the 2000s.
int Full_Year(int Year, int Digits)
{
    if (Digits > 2)
        return Year;
    return Year < 70 ? 2000 + Year : 1900 + Year;
}

// A date text: three groups of digits in the order Order ('M', 'D' or
// 'Y'), or eight digits YYYYMMDD.  The groups are separated by one of '/',
// '-', '.' or '\'', blanks around it allowed, or by blanks alone (so
// "1/ 1'00" and "8/31' 0" read).  An apostrophe before a year of one or two
// digits marks a year of the 2000s, as a well-known program writes them.
bool Parse_Date(const std::string &Text, char Order, int *Y, int *M, int *D)
{
    std::string S = Trim(Text);
    int Part[3] = {0, 0, 0}, Digits[3] = {0, 0, 0};
    bool Apostrophe[3] = {false, false, false};  // before each group
    int N = 0;
    if (S.size() >= 8 && std::all_of(S.begin(), S.begin() + 8, [](char C) { return C >= '0' && C <= '9'; }) &&
        (S.size() == 8 || !std::isdigit(static_cast<unsigned char>(S[8])))) {
        *Y = std::stoi(S.substr(0, 4));
        *M = std::stoi(S.substr(4, 2));
        *D = std::stoi(S.substr(6, 2));
    } else {
        size_t I = 0;
        while (I < S.size()) {
            if (N > 0) {
                // The separator: blanks, at most one mark, blanks.
                char Mark = 0;
                size_t B = I;
                while (I < S.size() && S[I] == ' ')
                    ++I;
                if (I < S.size() && (S[I] == '/' || S[I] == '-' || S[I] == '.' || S[I] == '\'')) {
                    Mark = S[I++];
                    while (I < S.size() && S[I] == ' ')
                        ++I;
                }
                if (I == B || N == 3 || I == S.size())
                    return false;
                Apostrophe[N] = Mark == '\'';
            }
            if (S[I] < '0' || S[I] > '9')
                return false;
            for (; I < S.size() && S[I] >= '0' && S[I] <= '9'; ++I) {
                if (++Digits[N] > 4)
                    return false;
                Part[N] = Part[N] * 10 + (S[I] - '0');
            }
            ++N;
        }
        if (N != 3)
            return false;
        auto Year = [&](int G) {
            if (Apostrophe[G] && Digits[G] <= 2)
                return 2000 + Part[G];
            return Full_Year(Part[G], Digits[G]);
        };
        if (Order == 'Y') {
            *Y = Full_Year(Part[0], Digits[0]), *M = Part[1], *D = Part[2];
        } else if (Order == 'D') {
            *D = Part[0], *M = Part[1], *Y = Year(2);
        } else {
            *M = Part[0], *D = Part[1], *Y = Year(2);
        }
    }
    return *Y >= 1900 && *Y <= 2099 && *M >= 1 && *M <= 12 && *D >= 1 && *D <= Days_In_Month(*Y, *M);
}

long Day_Number(int Y, int M, int D)
{
    // Days since 1 March of year 0 (civil calendar), enough for differences.
    Y -= M <= 2;
    const long Era = Y / 400;
    const long Yoe = Y - Era * 400;
    const long Doy = (153 * (M + (M > 2 ? -3 : 9)) + 2) / 5 + D - 1;
    return Era * 146097 + Yoe * 365 + Yoe / 4 - Yoe / 100 + Doy;
}

std::string Line_Msg(int Line, const std::string &What)
{
    return "Line " + std::to_string(Line) + ": " + What;
}

// The kind of a transaction from its sign and check number, its amount
// checked against what the registers hold.  "" or the problem.
std::string Settle_Kind(Imp_Txn_T &T)
{
    if (T.CheckNo > 999999)
        T.CheckNo = 0;
    if (T.CheckNo != 0 && T.Cents < 0)
        T.Kind = IMP_CHECK;
    else if (T.Kind != IMP_OTHER)
        T.Kind = T.Cents < 0 ? IMP_WITHDRAW : IMP_DEPOSIT;
    if (T.Kind != IMP_CHECK)
        T.CheckNo = 0;
    const int64_t Stored = T.Kind == IMP_OTHER ? T.Cents : (T.Cents < 0 ? -T.Cents : T.Cents);
    if (Stored > 9999999 || Stored < -999999)
        return "the amount is larger than the registers hold (99999.99 at most, -9999.99 at least)";
    return "";
}

// Finishes a parsed statement: every transaction's kind and limits, and
// fingerprints for those without an identifier (a transaction repeated in
// the file gets its count, so that each is kept).
void Finish(Imp_Parsed_T &P, const char *Prefix)
{
    std::map<std::string, int> Seen;
    for (Imp_Txn_T &T : P.Txns) {
        std::string E = Imp_Year_Problem(T.Year);
        if (E.empty())
            E = Settle_Kind(T);
        if (!E.empty()) {
            P.Error = Line_Msg(T.Line, E);
            P.Txns.clear();
            return;
        }
        if (T.Id.empty()) {
            char B[64];
            std::snprintf(B, sizeof B, "%s%04d%02d%02d:%lld:%u:", Prefix, T.Year, T.Month, T.Day,
                          static_cast<long long>(T.Cents), T.CheckNo);
            std::string F = B + T.Payee;
            const int N = Seen[F]++;
            T.Id = F + "#" + std::to_string(N);
        }
    }
}

// Splits the text into lines (LF, CR LF or CR), without their ends.
std::vector<std::string> Split_Lines(const std::string &Bytes)
{
    std::vector<std::string> Lines;
    std::string Cur;
    for (size_t I = 0; I < Bytes.size(); ++I) {
        const char C = Bytes[I];
        if (C == '\n' || C == '\r') {
            Lines.push_back(Cur);
            Cur.clear();
            if (C == '\r' && I + 1 < Bytes.size() && Bytes[I + 1] == '\n')
                ++I;
        } else {
            Cur += C;
        }
    }
    if (!Cur.empty())
        Lines.push_back(Cur);
    return Lines;
}

std::string Strip_Bom(const std::string &Bytes)
{
    if (Bytes.size() >= 3 && Bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return Bytes.substr(3);
    return Bytes;
}

// The sign a debit/credit indicator gives: -1 a debit, 1 a credit, 0 a
// word it is neither (the English, the banks' short forms and the German
// Soll/Haben, in any case).
int Indicator_Sign(const std::string &Text)
{
    std::string W;
    for (char C : Trim(Text))
        W += static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
    static const char *const Debits[] = {"D", "DR", "DB", "DBT", "DBIT", "DEBIT", "-", "S", "SOLL"};
    static const char *const Credits[] = {"C", "CR", "CRDT", "CREDIT", "+", "H", "HABEN"};
    for (const char *D : Debits)
        if (W == D)
            return -1;
    for (const char *C : Credits)
        if (W == C)
            return 1;
    return 0;
}

// The fields of a CSV record (RFC 4180 quoting) starting at *Pos; *Pos
// moves past its line end, *Line counts the lines passed.  false for a
// quote left open.
bool Csv_Record(const std::string &S, size_t *Pos, char Sep, std::vector<std::string> *Fields, int *Line)
{
    Fields->clear();
    std::string Cur;
    // Blank: the field holds only blanks so far (a quote may open it),
    // kept as it goes so that a run of quotes costs no more than the line.
    bool Quoted = false, WasQuoted = false, Blank = true;
    size_t I = *Pos;
    for (; I < S.size(); ++I) {
        const char C = S[I];
        if (Quoted) {
            if (C == '"') {
                if (I + 1 < S.size() && S[I + 1] == '"') {
                    Cur += '"';
                    ++I;
                } else {
                    Quoted = false;
                }
            } else {
                if (C == '\n')
                    ++*Line;
                Cur += C;
            }
        } else if (C == '"' && Blank && !WasQuoted) {
            Cur.clear();
            Quoted = WasQuoted = true;
            Blank = false;
        } else if (C == Sep) {
            Fields->push_back(Cur);
            Cur.clear();
            WasQuoted = false;
            Blank = true;
        } else if (C == '\n' || C == '\r') {
            if (C == '\r' && I + 1 < S.size() && S[I + 1] == '\n')
                ++I;
            ++I;
            break;
        } else {
            Cur += C;
            Blank = Blank && (C == ' ' || C == '\t');
        }
    }
    *Pos = I;
    if (Quoted)
        return false;
    Fields->push_back(Cur);
    return true;
}

}  // namespace

// ---- Text ---------------------------------------------------------------------------

Imp_Charset_T Imp_Detect_Charset(const std::string &Bytes)
{
    const auto *P = reinterpret_cast<const unsigned char *>(Bytes.data());
    size_t I = 0;
    while (I < Bytes.size()) {
        unsigned Cp;
        int N = Utf8_Seq(P + I, Bytes.size() - I, &Cp);
        if (N == 0)
            return IMP_CP1252;
        I += static_cast<size_t>(N);
    }
    return IMP_UTF8;
}

std::string Imp_To_Cp437(const std::string &Text, Imp_Charset_T Charset, size_t MaxLen)
{
    std::string Out;
    const auto *P = reinterpret_cast<const unsigned char *>(Text.data());
    const size_t Len = Text.size();
    size_t I = 0;
    if (Charset == IMP_UTF8 && Len >= 3 && P[0] == 0xEF && P[1] == 0xBB && P[2] == 0xBF)
        I = 3;
    while (I < Len) {
        unsigned Cp = P[I];
        size_t N = 1;
        if (Charset == IMP_UTF8) {
            int S = Utf8_Seq(P + I, Len - I, &Cp);
            if (S == 0)
                Cp = Cp1252_To_Unicode(P[I]);
            else
                N = static_cast<size_t>(S);
        } else {
            Cp = Cp1252_To_Unicode(P[I]);
        }
        I += N;
        if (Cp == 0x1B || Cp == 0x9B) {
            // An escape sequence: ESC [ (or CSI) parameters and one final
            // byte, ESC ] up to BEL or ESC \, or ESC and one byte.
            if (Cp == 0x1B && I < Len && P[I] == ']') {
                while (I < Len && P[I] != 0x07 && !(P[I] == 0x1B && I + 1 < Len && P[I + 1] == '\\'))
                    ++I;
                I += (I < Len && P[I] == 0x1B) ? 2 : 1;
            } else if (Cp == 0x9B || (I < Len && P[I] == '[')) {
                if (Cp == 0x1B)
                    ++I;
                while (I < Len && P[I] >= 0x20 && P[I] < 0x40)
                    ++I;
                if (I < Len)
                    ++I;
            } else if (I < Len) {
                ++I;
            }
            continue;
        }
        if (Cp == '\t' || Cp == '\n' || Cp == '\r') {
            Out += ' ';
            continue;
        }
        if (Cp < 0x20 || Cp == 0x7F || (Cp >= 0x80 && Cp < 0xA0) || Cp == 0 || Cp == 0xFEFF ||
            (Cp >= 0x200B && Cp <= 0x200F) || (Cp >= 0x2028 && Cp <= 0x202E) || (Cp >= 0x2066 && Cp <= 0x2069))
            continue;
        Out += static_cast<char>(Cp437_Of(Cp));
    }
    // Blanks at both ends go, runs of blanks inside become one.
    std::string R;
    for (char C : Out) {
        if (C == ' ' && (R.empty() || R.back() == ' '))
            continue;
        R += C;
    }
    while (!R.empty() && R.back() == ' ')
        R.pop_back();
    if (R.size() > MaxLen)
        R.resize(MaxLen);
    while (!R.empty() && R.back() == ' ')
        R.pop_back();
    return R;
}

// ---- Rules for every reader -------------------------------------------------------------

uint32_t Imp_Check_Number(const std::string &Text)
{
    const std::string N = Trim(Text);
    if (N.empty() || !std::all_of(N.begin(), N.end(), [](char C) { return C >= '0' && C <= '9'; }))
        return 0;
    uint32_t No = 0;
    for (char C : N) {
        No = No * 10 + static_cast<uint32_t>(C - '0');
        if (No > 999999)
            return 0;
    }
    return No;
}

std::string Imp_Year_Problem(int Year)
{
    if (Year >= IMP_FIRST_YEAR && Year <= IMP_LAST_YEAR)
        return "";
    return "the year " + std::to_string(Year) +
           " is outside 1970-2069, the years the registers hold (they keep two digits)";
}

// ---- Reading --------------------------------------------------------------------------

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
        if (static_cast<long>(Bytes->size()) > IMP_MAX_FILE)
            break;
    }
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

char Imp_Guess_Format(const std::string &Name, const std::string &Bytes)
{
    const std::string Head = Bytes.substr(0, 2048);
    std::string Up;
    for (char C : Head)
        Up += static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
    if (Up.find("OFXHEADER") != std::string::npos || Up.find("<OFX>") != std::string::npos)
        return 'O';
    const std::string T = Trim(Strip_Bom(Head));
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

Imp_Parsed_T Imp_Parse_Qif(const std::string &Bytes)
{
    Imp_Parsed_T P;
    const std::string Text = Strip_Bom(Bytes);
    const Imp_Charset_T Cs = Imp_Detect_Charset(Text);
    const std::vector<std::string> Lines = Split_Lines(Text);
    // The section a line belongs to: none yet, a bank, cash or credit-card
    // account's transactions (read), or another list (passed over and
    // named: categories, classes, memorized transactions, investments, or
    // the account list, which only names the accounts).
    enum { NONE, READ, PASS, ACCOUNTS } Section = NONE;
    std::vector<std::pair<std::string, int>> Passed;  // section and its items
    size_t PassedAt = 0;                              // the one being passed over
    Imp_Txn_T T;
    bool HaveDate = false, HaveAmount = false, Any = false, Header = false;
    int Start = 0;
    for (size_t I = 0; I < Lines.size(); ++I) {
        const int LineNo = static_cast<int>(I) + 1;
        const std::string L = Trim(Lines[I]);
        if (L.empty())
            continue;
        if (L[0] == '!') {
            if (Start != 0) {
                P.Error = Line_Msg(Start, "the transaction is not ended by ^ before line " + std::to_string(LineNo));
                P.Txns.clear();
                return P;
            }
            std::string Up;
            for (char C : L)
                Up += static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
            if (Up.rfind("!TYPE:", 0) == 0) {
                const std::string Type = Trim(Up.substr(6));
                if (Type == "BANK" || Type == "CASH" || Type == "CCARD") {
                    Section = READ;
                } else {
                    Section = PASS;
                    const std::string Name = Imp_To_Cp437(Trim(L.substr(6)), Cs, 12);
                    PassedAt = static_cast<size_t>(
                        std::find_if(Passed.begin(), Passed.end(), [&Name](const auto &S) { return S.first == Name; }) -
                        Passed.begin());
                    if (PassedAt == Passed.size())
                        Passed.emplace_back(Name, 0);
                }
                Header = true;
            } else if (Up == "!ACCOUNT") {
                Section = ACCOUNTS;
                Header = true;
            }
            // Other lines ("!Option:AutoSwitch", "!Clear:AutoSwitch") only
            // switch the writer's modes.
            continue;
        }
        if (!Header) {
            P.Error = Line_Msg(LineNo, "a QIF file starts with !Type:Bank");
            return P;
        }
        if (Section != READ) {
            if (Section == PASS && L[0] == '^')
                ++Passed[PassedAt].second;
            continue;
        }
        if (Start == 0)
            Start = LineNo;
        const char Code = L[0];
        const std::string V = L.substr(1);
        switch (Code) {
        case 'D':
            if (!Parse_Date(V, 'M', &T.Year, &T.Month, &T.Day)) {
                P.Error = Line_Msg(LineNo, "the date \"" + Imp_To_Cp437(V, Cs, 20) + "\" cannot be read");
                P.Txns.clear();
                return P;
            }
            if (const std::string E = Imp_Year_Problem(T.Year); !E.empty()) {
                P.Error = Line_Msg(LineNo, E);
                P.Txns.clear();
                return P;
            }
            HaveDate = true;
            break;
        case 'T':
        case 'U':
            if (!Parse_Amount(V, '.', &T.Cents)) {
                P.Error = Line_Msg(LineNo, "the amount \"" + Imp_To_Cp437(V, Cs, 20) + "\" cannot be read");
                P.Txns.clear();
                return P;
            }
            HaveAmount = true;
            break;
        case 'N': T.CheckNo = Imp_Check_Number(V); break;
        case 'P': T.Payee = Imp_To_Cp437(V, Cs, 25); break;
        case 'M': T.Memo = Imp_To_Cp437(V, Cs, 30); break;
        case '^':
            if (!HaveDate || !HaveAmount) {
                P.Error =
                    Line_Msg(Start, HaveDate ? "a transaction without an amount" : "a transaction without a date");
                P.Txns.clear();
                return P;
            }
            T.Line = Start;
            P.Txns.push_back(T);
            Any = true;
            T = Imp_Txn_T();
            HaveDate = HaveAmount = false;
            Start = 0;
            break;
        default: break;  // categories, addresses, cleared marks, splits
        }
    }
    if (Start != 0) {
        P.Error = Line_Msg(Start, "the last transaction is not ended by ^ (the file is cut short?)");
        P.Txns.clear();
        return P;
    }
    std::string Skipped;
    for (const auto &[Name, Items] : Passed)
        Skipped +=
            (Skipped.empty() ? "" : ", ") + Name + " (" + std::to_string(Items) + (Items == 1 ? " item)" : " items)");
    if (!Any) {
        if (!Passed.empty())
            P.Error = "The file holds no bank, cash or credit-card transactions (skipped: " + Skipped + ").";
        else
            P.Error = Header ? "The file holds no transactions." : "This is not a QIF file (no !Type:Bank line).";
        return P;
    }
    if (!Passed.empty())
        P.Note = "Skipped QIF sections: " + Skipped;
    Finish(P, "Q");
    return P;
}

Imp_Parsed_T Imp_Parse_Csv(const std::string &Bytes, const Imp_CsvMap_T &Map)
{
    Imp_Parsed_T P;
    const std::string Text = Strip_Bom(Bytes);
    const Imp_Charset_T Cs = Imp_Detect_Charset(Text);
    if ((Map.AmountCol == 0 && Map.DebitCol == 0 && Map.CreditCol == 0) || Map.DateCol == 0) {
        P.Error = "The column mapping names no date or no amount column.";
        return P;
    }
    if (Map.SignCol != 0 && Map.AmountCol == 0) {
        P.Error = "The column mapping's sign column goes with the amount column, and it names none.";
        return P;
    }
    // The separator: ';' when the first line has more of them than commas
    // (as where the decimal separator is the comma).
    const std::string First = Text.substr(0, Text.find('\n'));
    const char Sep = std::count(First.begin(), First.end(), ';') > std::count(First.begin(), First.end(), ',')
                         ? ';'
                         : (Map.Decimal == ',' ? ';' : ',');
    size_t Pos = 0;
    int Line = 1;
    int Row = 0;
    std::vector<std::string> F;
    while (Pos < Text.size()) {
        const int LineNo = Line;
        if (!Csv_Record(Text, &Pos, Sep, &F, &Line)) {
            P.Error = Line_Msg(LineNo, "a quoted field is not closed (the file is cut short?)");
            P.Txns.clear();
            return P;
        }
        ++Line;
        if (Row++ < Map.HeaderRows)
            continue;
        if (F.size() == 1 && Trim(F[0]).empty())
            continue;
        auto Col = [&F](int C) -> std::string { return C >= 1 && static_cast<size_t>(C) <= F.size() ? F[C - 1] : ""; };
        auto Need = [&F](int C) { return C == 0 || static_cast<size_t>(C) <= F.size(); };
        if (!Need(Map.DateCol) || !Need(Map.AmountCol) || !Need(Map.DebitCol) || !Need(Map.CreditCol) ||
            !Need(Map.SignCol)) {
            P.Error =
                Line_Msg(LineNo, "the row has " + std::to_string(F.size()) + " columns, fewer than the mapping names");
            P.Txns.clear();
            return P;
        }
        Imp_Txn_T T;
        T.Line = LineNo;
        if (!Parse_Date(Col(Map.DateCol), Map.DateOrder, &T.Year, &T.Month, &T.Day)) {
            P.Error = Line_Msg(LineNo, "the date \"" + Imp_To_Cp437(Col(Map.DateCol), Cs, 20) + "\" cannot be read");
            P.Txns.clear();
            return P;
        }
        if (const std::string E = Imp_Year_Problem(T.Year); !E.empty()) {
            P.Error = Line_Msg(LineNo, E);
            P.Txns.clear();
            return P;
        }
        if (Map.AmountCol != 0) {
            if (!Parse_Amount(Col(Map.AmountCol), Map.Decimal, &T.Cents)) {
                P.Error =
                    Line_Msg(LineNo, "the amount \"" + Imp_To_Cp437(Col(Map.AmountCol), Cs, 20) + "\" cannot be read");
                P.Txns.clear();
                return P;
            }
            if (Map.SignCol != 0) {
                const int Sign = Indicator_Sign(Col(Map.SignCol));
                if (Sign == 0) {
                    P.Error = Line_Msg(LineNo, "the sign \"" + Imp_To_Cp437(Col(Map.SignCol), Cs, 15) +
                                                   "\" is neither a debit (D, DR, Debit, -) nor a credit (C, CR, "
                                                   "Credit, +)");
                    P.Txns.clear();
                    return P;
                }
                T.Cents = (T.Cents < 0 ? -T.Cents : T.Cents) * Sign;
            }
        } else {
            int64_t Debit = 0, Credit = 0;
            const std::string D = Trim(Col(Map.DebitCol)), C = Trim(Col(Map.CreditCol));
            if ((D.empty() && C.empty()) || (!D.empty() && !Parse_Amount(D, Map.Decimal, &Debit)) ||
                (!C.empty() && !Parse_Amount(C, Map.Decimal, &Credit))) {
                P.Error = Line_Msg(LineNo, "the debit \"" + Imp_To_Cp437(D, Cs, 15) + "\" or credit \"" +
                                               Imp_To_Cp437(C, Cs, 15) + "\" cannot be read");
                P.Txns.clear();
                return P;
            }
            T.Cents = (Credit < 0 ? -Credit : Credit) - (Debit < 0 ? -Debit : Debit);
        }
        if (Map.Invert)
            T.Cents = -T.Cents;
        T.CheckNo = Imp_Check_Number(Col(Map.CheckCol));
        T.Payee = Imp_To_Cp437(Col(Map.PayeeCol), Cs, 25);
        T.Memo = Imp_To_Cp437(Col(Map.DescCol), Cs, 30);
        P.Txns.push_back(T);
    }
    if (P.Txns.empty()) {
        P.Error = "The file holds no transactions.";
        return P;
    }
    Finish(P, "V");
    return P;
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
    if (AccountKey.empty() && R.Accounts.size() == 1)
        It = R.Accounts.begin();
    if (It == R.Accounts.end() && R.Accounts.size() > 1) {
        P.Error = "The file holds the statements of " + std::to_string(R.Accounts.size()) +
                  " accounts; one is chosen to be imported.";
        return P;
    }
    if (It == R.Accounts.end() || It->Txns.empty()) {
        P.Error = "The file holds no transactions.";
        return P;
    }
    P.Txns = std::move(It->Txns);
    Finish(P, "X");
    return P;
}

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

// ---- Planning ---------------------------------------------------------------------------

std::vector<Imp_Row_T> Imp_Plan(const std::vector<Imp_Txn_T> &Txns, const std::vector<Imp_Entry_T> &Entries,
                                const std::vector<std::string> &Known)
{
    const std::set<std::string> KnownSet(Known.begin(), Known.end());
    std::vector<bool> Taken(Entries.size(), false);
    std::set<uint32_t> UsedNos;
    for (const Imp_Entry_T &E : Entries)
        if (E.WindowNo == WIN_WC)
            UsedNos.insert(E.CheckNo);
    // The entries by check number and by amount, each list in the entries'
    // order, so that planning takes time in proportion to the rows and the
    // entries of their amounts, not to the rows times every entry.
    std::map<uint32_t, std::vector<size_t>> ByNo;
    std::map<int64_t, std::vector<size_t>> ByCents;
    for (size_t I = 0; I < Entries.size(); ++I) {
        if (Entries[I].WindowNo == WIN_WC)
            ByNo[Entries[I].CheckNo].push_back(I);
        ByCents[Entries[I].Cents].push_back(I);
    }
    std::vector<Imp_Row_T> Rows;
    std::set<std::string> SeenIds;
    for (const Imp_Txn_T &T : Txns) {
        Imp_Row_T R;
        R.Txn = T;
        const bool Known1 = KnownSet.count(T.Id) != 0 || SeenIds.count(T.Id) != 0;
        SeenIds.insert(T.Id);
        const long Day = Day_Number(T.Year, T.Month, T.Day);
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
        const auto Same = ByCents.find(T.Cents);
        if (Best < 0 && Same != ByCents.end()) {
            for (size_t I : Same->second) {
                const Imp_Entry_T &E = Entries[I];
                if (Taken[I] || E.Void)
                    continue;
                if (T.Kind == IMP_CHECK && E.WindowNo == WIN_WC)
                    continue;  // another check's number
                const long Apart = std::labs(Day_Number(E.Year, E.Month, E.Day) - Day);
                if (Apart > IMP_MATCH_DAYS)
                    continue;
                // The nearest date first, an entry not yet cleared before
                // one that is; the first of equals.
                const long Score = Apart * 2 + (E.Cleared ? 1 : 0);
                if (Best < 0 || Score < BestScore)
                    Best = static_cast<int>(I), BestScore = Score;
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

// ---- Files of our own -------------------------------------------------------------------

std::vector<std::string> Imp_Known_Ids(uint8_t Account)
{
    std::vector<std::string> Ids;
    std::vector<uint8_t> B;
    if (Own_File_Read(ImportedFile, B) != OWN_OK || B.size() < 4)
        return Ids;
    const uint32_t N = Own_Get32(B.data());
    size_t P = 4;
    for (uint32_t I = 0; I < N && P + 3 <= B.size(); ++I) {
        const uint8_t A = B[P];
        const uint16_t L = Own_Get16(&B[P + 1]);
        P += 3;
        if (P + L > B.size())
            break;
        if (A == Account)
            Ids.emplace_back(reinterpret_cast<const char *>(&B[P]), L);
        P += L;
    }
    return Ids;
}

// CSVMAP.DAT: u16 count, then one mapping per checking account, each of
//   0 account  1 date column  2 amount  3 debit  4 credit  5 check number
//   6 payee  7 description  8 date order ('M', 'D', 'Y')  9 decimal ('.', ',')
//  10 header rows                           (version 1 ends here: 11 bytes)
//  11 sign column  12 invert (0 or 1)       (version 2: 13 bytes)
namespace {

size_t Csv_Map_Len(uint16_t Version)
{
    return Version < 2 ? 11 : 13;
}

// The mappings of the file, each as a version 2 record; false when the file
// is absent or cannot be read, Problem set when its contents are wrong.
bool Csv_Map_Records(std::vector<std::vector<uint8_t>> *Recs, std::string *Problem)
{
    Recs->clear();
    std::vector<uint8_t> B;
    uint16_t Version = 0;
    if (Own_File_Read(CsvMapFile, B, &Version) != OWN_OK)
        return false;
    const size_t Len = Csv_Map_Len(Version);
    const size_t N = B.size() >= 2 ? Own_Get16(B.data()) : 0;
    if (B.size() < 2 || B.size() != 2 + N * Len) {
        if (Problem != nullptr)
            *Problem = "the count " + std::to_string(N) + " does not fit the " +
                       std::to_string(B.size() < 2 ? 0 : B.size() - 2) + " bytes after it";
        // What fits is still used.
    }
    for (size_t I = 0, P = 2; I < N && P + Len <= B.size(); ++I, P += Len) {
        std::vector<uint8_t> R(B.begin() + static_cast<long>(P), B.begin() + static_cast<long>(P + Len));
        R.resize(13, 0);
        Recs->push_back(R);
    }
    return true;
}

void Csv_Map_Of(const std::vector<uint8_t> &R, Imp_CsvMap_T *Map)
{
    Map->DateCol = R[1], Map->AmountCol = R[2], Map->DebitCol = R[3], Map->CreditCol = R[4];
    Map->CheckCol = R[5], Map->PayeeCol = R[6], Map->DescCol = R[7];
    Map->DateOrder = static_cast<char>(R[8]), Map->Decimal = static_cast<char>(R[9]);
    Map->HeaderRows = R[10];
    Map->SignCol = R[11];
    Map->Invert = R[12] != 0;
}

}  // namespace

bool Imp_Load_Csv_Map(uint8_t Account, Imp_CsvMap_T *Map)
{
    *Map = Imp_CsvMap_T();
    std::vector<std::vector<uint8_t>> Recs;
    Csv_Map_Records(&Recs, nullptr);
    for (const auto &R : Recs) {
        if (R[0] == Account) {
            Csv_Map_Of(R, Map);
            return true;
        }
    }
    return false;
}

void Imp_Save_Csv_Map(AllFiles_T &AllFiles, uint8_t Account, const Imp_CsvMap_T &Map)
{
    std::vector<std::vector<uint8_t>> Old, Recs;
    Csv_Map_Records(&Old, nullptr);
    for (const auto &R : Old)
        if (R[0] != Account)
            Recs.push_back(R);
    auto U8 = [](int V) { return static_cast<uint8_t>(V < 0 ? 0 : V > 255 ? 255 : V); };
    Recs.push_back({Account, U8(Map.DateCol), U8(Map.AmountCol), U8(Map.DebitCol), U8(Map.CreditCol), U8(Map.CheckCol),
                    U8(Map.PayeeCol), U8(Map.DescCol), static_cast<uint8_t>(Map.DateOrder),
                    static_cast<uint8_t>(Map.Decimal), U8(Map.HeaderRows), U8(Map.SignCol),
                    static_cast<uint8_t>(Map.Invert ? 1 : 0)});
    std::vector<uint8_t> B;
    Own_Put16(B, static_cast<uint16_t>(Recs.size()));
    for (const auto &R : Recs)
        B.insert(B.end(), R.begin(), R.end());
    Own_File_Write(AllFiles, CsvMapFile, B);
}

std::string Imp_Csv_Map_Check()
{
    const std::string Whole = Own_File_Check(CsvMapFile);
    if (Whole != "ok")
        return Whole;
    std::vector<std::vector<uint8_t>> Recs;
    std::string Problem;
    if (!Csv_Map_Records(&Recs, &Problem))
        return "ok";  // absent
    // A byte as a letter in quotes when it is a printable one, else its value.
    auto Shown = [](uint8_t C) {
        return C > 0x20 && C < 0x7F ? "'" + std::string(1, static_cast<char>(C)) + "'" : std::to_string(C);
    };
    std::set<uint8_t> Seen;
    for (const auto &R : Recs) {
        if (!Problem.empty())
            break;
        const std::string Who = "account " + std::to_string(R[0]) + ": ";
        if (!Seen.insert(R[0]).second)
            Problem = "account " + std::to_string(R[0]) + " has two mappings";
        else if (R[1] == 0)
            Problem = Who + "no date column";
        else if (R[2] == 0 && R[3] == 0 && R[4] == 0)
            Problem = Who + "no amount, debit or credit column";
        else if (R[8] != 'M' && R[8] != 'D' && R[8] != 'Y')
            Problem = Who + "date order " + Shown(R[8]);
        else if (R[9] != '.' && R[9] != ',')
            Problem = Who + "decimal separator " + Shown(R[9]);
        else if (R[12] > 1)
            Problem = Who + "invert mark " + std::to_string(R[12]);
        else if (R[11] != 0 && R[2] == 0)
            Problem = Who + "a sign column without an amount column";
    }
    return Problem.empty() ? "ok" : Problem;
}

// ---- The registers ----------------------------------------------------------------------

namespace {

// The four registers of a checking account and the numbers the matching
// plan and the totals know them by.
struct ImpReg_T {
    Register_T Reg;
    int16_t No;
};
const ImpReg_T ImpRegs[] = {{Register_T::Checks, WIN_WC},
                            {Register_T::Deposits, WIN_WD},
                            {Register_T::Withdrawals, WIN_WOW},
                            {Register_T::OtherEntries, WIN_WOE}};

Register_T Reg_Of_No(int16_t W)
{
    for (const ImpReg_T &R : ImpRegs)
        if (R.No == W)
            return R.Reg;
    return Register_T::OtherEntries;
}

// The register a transaction of the kind comes into.
Register_T Register_Of_Kind(char Kind)
{
    return Kind == IMP_CHECK      ? Register_T::Checks
           : Kind == IMP_DEPOSIT  ? Register_T::Deposits
           : Kind == IMP_WITHDRAW ? Register_T::Withdrawals
                                  : Register_T::OtherEntries;
}

}  // namespace

std::vector<Imp_Entry_T> Imp_Account_Entries(AllData_T &AllData, AllFiles_T &AllFiles, uint8_t Account)
{
    (void)AllData;
    std::vector<Imp_Entry_T> Out;
    for (const ImpReg_T &R : ImpRegs)
        Store_Walk_Register(
            AllFiles, R.Reg, Account, WHOLE_FROM, WHOLE_TO, [&](cbrpos_t Pos, const unsigned char *Rec) {
                const Entry_T X = Store_Unpack_Entry(R.Reg, Pos, Rec, 'A');
                Imp_Entry_T E{};
                E.WindowNo = R.No;
                E.Pos = Pos;
                E.CheckNo = R.Reg == Register_T::Checks ? X.CheckNo % 1000000 : 0;
                E.Year = Full_Year(X.Year, 2), E.Month = X.Month, E.Day = X.Day;
                E.Cleared = X.Cleared;
                E.Void = X.Void;
                // As the statement shows it: money out negative.
                E.Cents = (R.Reg == Register_T::Checks || R.Reg == Register_T::Withdrawals) ? -X.Cents : X.Cents;
                Out.push_back(E);
                return true;
            });
    return Out;
}

Imp_Done_T Imp_Apply(AllData_T &AllData, AllFiles_T &AllFiles, uint8_t Account, const std::vector<Imp_Row_T> &Rows,
                     const std::vector<Imp_Entry_T> &Entries)
{
    Imp_Done_T Done;
    if (!Imp_Totals_Fit(AllData, Rows, Entries)) {
        Done.Refused = true;
        return Done;
    }
    const Totals_Planned_Scope Planned;

    std::vector<uint8_t> Ids;
    std::vector<uint8_t> Old;
    uint32_t Count = 0;
    if (Own_File_Read(ImportedFile, Old) == OWN_OK && Old.size() >= 4) {
        Count = Own_Get32(Old.data());
        Ids.assign(Old.begin() + 4, Old.end());
    }

    // What an undo of the import puts back.
    std::vector<uint8_t> Before;
    Own_Put32(Before, Count);
    Before.insert(Before.end(), Ids.begin(), Ids.end());

    std::set<uint32_t> UsedNos;
    for (const Imp_Entry_T &E : Entries)
        if (E.WindowNo == WIN_WC)
            UsedNos.insert(E.CheckNo);

    Store_Op_T Op(AllFiles);
    Undo_Label("bank statement import");
    for (const Imp_Row_T &R : Rows) {
        if (R.Action == IMP_SKIP)
            continue;
        Imp_Txn_T T = R.Txn;
        if (R.Action == IMP_ADD && T.Kind == IMP_CHECK && !UsedNos.insert(T.CheckNo).second) {
            T.Kind = IMP_WITHDRAW;
            if (T.Memo.empty())
                T.Memo = "Check " + std::to_string(T.CheckNo);
            T.CheckNo = 0;
        }
        if (R.Action == IMP_CLEAR && R.Match >= 0 && static_cast<size_t>(R.Match) < Entries.size()) {
            const Imp_Entry_T &E = Entries[static_cast<size_t>(R.Match)];
            if (!E.Cleared) {
                const Register_T Reg = Reg_Of_No(E.WindowNo);
                unsigned char Rec[REG_REC_MAX];
                if (!Store_Read_Register_Rec(AllFiles, Reg, E.Pos, Rec))
                    Abortm("Imp_Apply", 'C', "cbgetr", "");
                Entry_T X = Store_Unpack_Entry(Reg, E.Pos, Rec, 'A');
                Store_Entry_Desc(AllFiles, Reg, Rec, &X);
                const int32_t Amount = Register_Rec_Amount(Reg, Rec);
                const Info_T Info = Register_Rec_Info(Reg, Rec);
                X.Cleared = true;
                unsigned char New[REG_REC_MAX];
                Store_Pack_Entry(X, New);
                Store_Replace_Register_Rec(AllFiles, Reg, E.Pos, New, X.Desc.c_str());
                if (!(Reg == Register_T::Checks && Amount == VOID_AMOUNT)) {
                    Update_Totals(AllData, Reg, Amount, Info, "D");
                    Update_Totals(AllData, Reg, Amount, static_cast<Info_T>(Info | INFO_CLEARED), "I");
                }
            }
            ++Done.Cleared;
        } else if (R.Action == IMP_ADD) {
            Entry_T X;
            X.Id.Reg = Register_Of_Kind(T.Kind);
            X.Account = {'C', Account};
            X.Month = static_cast<uint8_t>(static_cast<unsigned>(T.Month) % 100u);
            X.Day = static_cast<uint8_t>(static_cast<unsigned>(T.Day) % 100u);
            X.Year = static_cast<uint8_t>(static_cast<unsigned>(T.Year) % 100u);
            X.Cents = T.Kind == IMP_OTHER ? T.Cents : (T.Cents < 0 ? -T.Cents : T.Cents);
            X.Cleared = true;
            if (X.Id.Reg == Register_T::Checks) {
                X.CheckNo = T.CheckNo;
                X.Payee = T.Payee.substr(0, 25);
                X.Desc = T.Memo.substr(0, 30);
            } else {
                std::string D = T.Payee;
                if (!T.Memo.empty() && T.Memo != T.Payee)
                    D = D.empty() ? T.Memo : D + " " + T.Memo;
                X.Desc = D.substr(0, 30);
            }
            unsigned char Rec[REG_REC_MAX];
            Store_Pack_Entry(X, Rec);
            Store_Insert_Register_Rec(AllFiles, X.Id.Reg, Rec, X.Desc.c_str());
            Update_Totals(AllData, X.Id.Reg, static_cast<int32_t>(X.Cents), INFO_CLEARED, "I");
            ++Done.Added;
        }
        Ids.push_back(Account);
        const size_t L = std::min<size_t>(T.Id.size(), 65535);
        Own_Put16(Ids, static_cast<uint16_t>(L));
        Ids.insert(Ids.end(), T.Id.begin(), T.Id.begin() + static_cast<long>(L));
        ++Count;
    }
    std::vector<uint8_t> B;
    Own_Put32(B, Count);
    B.insert(B.end(), Ids.begin(), Ids.end());
    // The identifiers are kept last, inside the same operation, so that a
    // run cut short before the commit remembers nothing of an import whose
    // entries never reached the files.
    if (Done.Added + Done.Cleared > 0) {
        Own_File_Write(AllFiles, ImportedFile, B);
        Undo_Note_Own_File(ImportedFile, Before, B);
    }
    Store_Commit_Totals(AllData, AllFiles);
    // New payees and descriptions: the completion lists are built again.
    if (Done.Added > 0)
        Complete_Forget();
    return Done;
}
