// The filter line: reading it and testing entries against it.
#include "ledger/filter.h"

#include <cctype>
#include <cstring>

#include "types/dates.h"

namespace {

// Only ASCII letters are folded; a byte from 0x80 up comes back unchanged, so accented or
// multi-byte text matches only byte for byte.
char Lower(char C)
{
    // std::tolower is undefined for negative values other than EOF, which a signed char could
    // give.
    const unsigned char U = static_cast<unsigned char>(C);
    return U < 0x80 ? static_cast<char>(std::tolower(U)) : C;
}

// Prefix must be written in lower case: only the letters of W are folded before the comparison.
bool Starts(const std::string &W, const char *Prefix)
{
    const size_t N = std::strlen(Prefix);
    if (W.size() < N)
        return false;
    for (size_t I = 0; I < N; ++I)
        if (Lower(W[I]) != Prefix[I])
            return false;
    return true;
}

// Equal length plus a matching prefix makes the whole word match: "Open" is the keyword, "opened"
// stays a search word.
bool Same_Word(const std::string &W, const char *Name)
{
    return W.size() == std::strlen(Name) && Starts(W, Name);
}

// A date as MMDDYY, MM/DD/YY, MMDDYYYY or MM/DD/YYYY, in the order dates
// are shown in: six digits take the set's year of those two, eight give the
// full year, which the set must hold.
DateTyped_T Read_Date(const std::string &Text, FileDate_T *D)
{
    std::string Digits;
    // Separators are dropped wherever they stand and any other non-digit refuses the word, so
    // 01/02/99 and 010299 both reach the date reader as 010299.
    for (char C : Text) {
        if (C == '/' || C == '-' || C == '.')
            continue;
        if (C < '0' || C > '9')
            return DateTyped_T::Bad;
        Digits += C;
    }
    // The date goes into a local first, so *D stays as it was on every failure.
    FileDate_T Read{};
    const DateTyped_T R = Date_Read_Digits(Digits.c_str(), &Read);
    if (R != DateTyped_T::Ok)
        return R;
    if (Read.Month < 1 || Read.Day < 1)
        return DateTyped_T::Bad;
    *D = Read;
    return R;
}

// An amount: an optional minus, digits, at most two decimals after a point
// (or a comma).
bool Read_Amount(const std::string &Text, int64_t *Cents)
{
    size_t I = 0;
    bool Minus = false;
    if (I < Text.size() && (Text[I] == '-' || Text[I] == '+'))
        Minus = Text[I++] == '-';
    int64_t Units = 0;
    int Digits = 0;
    for (; I < Text.size() && Text[I] >= '0' && Text[I] <= '9'; ++I, ++Digits) {
        Units = Units * 10 + (Text[I] - '0');
        // The bound is tested after each digit, before the next multiplication, so Units cannot
        // overflow and Units * 100 stays far inside 64 bits.
        if (Units > 100000000000LL)
            return false;
    }
    int64_t Hundredths = 0;
    int Places = 0;
    if (I < Text.size() && (Text[I] == '.' || Text[I] == ',')) {
        for (++I; I < Text.size() && Text[I] >= '0' && Text[I] <= '9'; ++I, ++Places) {
            if (Places >= 2)
                return false;
            Hundredths = Hundredths * 10 + (Text[I] - '0');
        }
        // One decimal means tenths: 12.5 gives Units 12 and Hundredths 5, then 50, so 1250 cents.
        if (Places == 1)
            Hundredths *= 10;
    }
    // Text left over or no digit at all refuses the word; ".50" passes with its two places and "-"
    // does not.
    if (I != Text.size() || Digits + Places == 0)
        return false;
    *Cents = (Units * 100 + Hundredths) * (Minus ? -1 : 1);
    return true;
}

}  // namespace

bool Filter_Holds(const std::string &Hay, const std::string &Needle)
{
    if (Needle.empty())
        return true;
    if (Needle.size() > Hay.size())
        return false;
    for (size_t At = 0; At + Needle.size() <= Hay.size(); ++At) {
        size_t I = 0;
        while (I < Needle.size() && Lower(Hay[At + I]) == Lower(Needle[I]))
            ++I;
        if (I == Needle.size())
            return true;
    }
    return false;
}

bool Filter_Empty(const Filter_T &F)
{
    // Line is not looked at: a line of blanks alone still counts as an empty filter.
    return F.Words.empty() && F.Code == 0 && !F.HasFrom && !F.HasTo && !F.HasMin && !F.HasMax &&
           F.Cleared == ClearedQuery_T::Any;
}

bool Filter_Parse(const std::string &Line, Filter_T *Out, std::string *Err)
{
    // F is copied out only after the last word was read. A condition given twice keeps the later
    // value; search words add up.
    Filter_T F;
    F.Line = Line;
    size_t At = 0;
    while (At < Line.size()) {
        while (At < Line.size() && Line[At] == ' ')
            ++At;
        if (At >= Line.size())
            break;
        size_t End = Line.find(' ', At);
        if (End == std::string::npos)
            End = Line.size();
        const std::string W = Line.substr(At, End - At);
        At = End;
        auto Bad = [&](const char *Why) {
            *Err = "\"" + W + "\": " + Why;
            return false;
        };
        if (Starts(W, "code:") || Starts(W, "c:")) {
            const std::string V = W.substr(W.find(':') + 1);
            // The code is kept in the case typed, since Filter_Match compares it exactly.
            if (V.size() != 1)
                return Bad("one code character");
            F.Code = V[0];
        } else if (Starts(W, "from:") || Starts(W, "to:")) {
            const bool From = Starts(W, "from:");
            const DateTyped_T R = Read_Date(W.substr(From ? 5 : 3), From ? &F.From : &F.To);
            if (R == DateTyped_T::Outside)
                return Bad(Date_Outside_Message().c_str());
            if (R != DateTyped_T::Ok)
                return Bad("a date MMDDYY");
            (From ? F.HasFrom : F.HasTo) = true;
        } else if (W[0] == '>' || W[0] == '<' || W[0] == '=') {
            const bool Equal = W.size() > 1 && W[1] == '=';
            const std::string V = W.substr(W[0] == '=' ? 1 : Equal ? 2 : 1);
            int64_t C = 0;
            if (!Read_Amount(V, &C))
                return Bad("an amount such as 12.50");
            if (W[0] == '>' || W[0] == '=') {
                F.HasMin = true;
                // Amounts are whole cents, so a strict bound moves by one: >100 gives Min 10001,
                // >=100 gives 10000.
                F.Min = W[0] == '>' && !Equal ? C + 1 : C;
            }
            if (W[0] == '<' || W[0] == '=') {
                F.HasMax = true;
                // Likewise <50.00 gives Max 4999; = sets both bounds to the same amount.
                F.Max = W[0] == '<' && !Equal ? C - 1 : C;
            }
        } else if (Same_Word(W, "cleared") || Same_Word(W, "paid")) {
            F.Cleared = ClearedQuery_T::Yes;
        } else if (Same_Word(W, "open") || Same_Word(W, "unpaid")) {
            F.Cleared = ClearedQuery_T::No;
        } else {
            // A word that is no condition is searched for, capitals kept as typed.
            F.Words.push_back(W);
        }
    }
    *Out = F;
    return true;
}

bool Filter_Match(const Filter_T &F, const Entry_T &E)
{
    if (F.Cleared == ClearedQuery_T::Yes && !E.Cleared)
        return false;
    if (F.Cleared == ClearedQuery_T::No && E.Cleared)
        return false;
    // Both bounds take in their own day, as only an earlier or a later order value fails.
    const uint32_t Order = Date_Order(Entry_Date(E));
    if (F.HasFrom && Order < Date_Order(F.From))
        return false;
    if (F.HasTo && Order > Date_Order(F.To))
        return false;
    const int64_t Cents = E.Void ? 0 : E.Cents;
    if (F.HasMin && Cents < F.Min)
        return false;
    if (F.HasMax && Cents > F.Max)
        return false;
    if (F.Code != 0) {
        bool Found = false;
        for (char C : E.Codes)
            Found = Found || C == F.Code;
        if (!Found)
            return false;
    }
    // A word may be in either field, and different words in different ones.
    for (const std::string &W : F.Words)
        if (!Filter_Holds(E.Payee, W) && !Filter_Holds(E.Desc, W))
            return false;
    return true;
}

bool Filter_Match_Text(const Filter_T &F, const std::string &Text)
{
    for (const std::string &W : F.Words)
        if (!Filter_Holds(Text, W))
            return false;
    return true;
}
