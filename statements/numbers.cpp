// Amounts, dates, check numbers and years as the QIF and CSV readers take
// them, and the rules every reader shares.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "types/dates.h"
#include "statements/readerpriv.h"
#include "statements/statement.h"

using stmt::Trim;

namespace stmt {

std::string Trim(const std::string &S)
{
    size_t B = 0, E = S.size();
    while (B < E && (S[B] == ' ' || S[B] == '\t' || S[B] == '\r' || S[B] == '\n'))
        ++B;
    while (E > B && (S[E - 1] == ' ' || S[E - 1] == '\t' || S[E - 1] == '\r' || S[E - 1] == '\n'))
        --E;
    return S.substr(B, E - B);
}

std::string Line_Msg(int Line, const std::string &What)
{
    return "Line " + std::to_string(Line) + ": " + What;
}

}  // namespace stmt

// An amount text into cents: an optional sign (or parentheses, or a
// trailing minus), digits with the thousands separator of the other kind,
// the decimal separator Decimal and at most two decimals; a currency sign
// or code around it is allowed.  false when it does not parse.
bool Imp_Parse_Amount(const std::string &Text, char Decimal, int64_t *Cents)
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

int Imp_Days_In_Month(int Year, int Month)
{
    static const int D[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (Month == 2 && ((Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0))
        return 29;
    return D[Month - 1];
}

// A year of one or two digits as four: the one nearest to this year among
// those the data set holds.
int Imp_Full_Year(int Year, int Digits)
{
    if (Digits > 2)
        return Year;
    return Date_Two_Digit_Year(Year);
}

// A date text: three groups of digits in the order Order ('M', 'D' or
// 'Y'), or eight digits YYYYMMDD.  The groups are separated by one of '/',
// '-', '.' or '\'', blanks around it allowed, or by blanks alone (so
// "1/ 1'00" and "8/31' 0" read).  An apostrophe before a year of one or two
// digits marks a year of the 2000s, as a well-known program writes them.
bool Imp_Parse_Date(const std::string &Text, char Order, int *Y, int *M, int *D)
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
            return Imp_Full_Year(Part[G], Digits[G]);
        };
        if (Order == 'Y') {
            *Y = Imp_Full_Year(Part[0], Digits[0]), *M = Part[1], *D = Part[2];
        } else if (Order == 'D') {
            *D = Part[0], *M = Part[1], *Y = Year(2);
        } else {
            *M = Part[0], *D = Part[1], *Y = Year(2);
        }
    }
    return *Y >= 1900 && *Y <= 2099 && *M >= 1 && *M <= 12 && *D >= 1 && *D <= Imp_Days_In_Month(*Y, *M);
}

long Imp_Day_Number(int Y, int M, int D)
{
    // Days since 1 March of year 0 (civil calendar), enough for differences.
    Y -= M <= 2;
    const long Era = Y / 400;
    const long Yoe = Y - Era * 400;
    const long Doy = (153 * (M + (M > 2 ? -3 : 9)) + 2) / 5 + D - 1;
    return Era * 146097 + Yoe * 365 + Yoe / 4 - Yoe / 100 + Doy;
}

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
    // The registers keep two digits: a year is stored only where it lies in
    // the data set's window of 100 years.
    if (Year >= IMP_FIRST_YEAR && Year <= IMP_LAST_YEAR && Date_Year_Storable(Year))
        return "";
    const int First = std::max(IMP_FIRST_YEAR, Date_Window_First());
    const int Last = std::min(IMP_LAST_YEAR, Date_Window_First() + 99);
    return "the year " + std::to_string(Year) + " is outside " + std::to_string(First) + "-" + std::to_string(Last) +
           ", the years the registers hold (they keep two digits)";
}
