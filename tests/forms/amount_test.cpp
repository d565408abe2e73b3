// The amount field's validation and the amount text's conversion to cents
// read the text once, exactly: the same messages and values as the reading
// through a double they replace wherever a double reads the text right, and
// the exact answer where it does not (digits past its precision, decimals
// that underflow).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "types/filerecs.h"
#include "ui/entry.h"

namespace {

const char *const BadAmount = "Bad Characters In Amount";
const char *const Negative = "Amount Must Be >= 0";
const char *const OutOfRange = "Amount out of range";
const char *const Decimals = "Only 2 Decimal Places";

// What the validation left: the message, or the text the field holds.
struct Result_T {
    std::string Mesg;  // empty: accepted
    std::string Kept;
    bool operator==(const Result_T &O) const { return Mesg == O.Mesg && Kept == O.Kept; }
};

std::ostream &operator<<(std::ostream &Os, const Result_T &R)
{
    return Os << (R.Mesg.empty() ? "accepted \"" + R.Kept + "\"" : "\"" + R.Mesg + "\"");
}

// ---- The reading through a double, as the field was validated before ----------------

bool Only(const char *Buf, const char *Chars)
{
    return Buf[std::strspn(Buf, Chars)] == '\0';
}

int32_t Double_Era_Text_To_Cents(const char *Text)
{
    const char *P = Text;
    while (*P == ' ' || *P == '\t')
        P++;
    bool Neg = false;
    if (*P == '-' || *P == '+') {
        Neg = (*P == '-');
        P++;
    }
    int64_t Whole = 0;
    const int64_t Limit = 2147483647LL;
    while (*P >= '0' && *P <= '9') {
        if (Whole <= Limit)
            Whole = Whole * 10 + (*P - '0');
        P++;
    }
    int64_t Frac = 0;
    if (*P == '.') {
        P++;
        int Digits = 0;
        while (*P >= '0' && *P <= '9') {
            if (Digits < 2)
                Frac = Frac * 10 + (*P - '0');
            Digits++;
            P++;
        }
        if (Digits == 1)
            Frac *= 10;
    }
    int64_t Cents = Whole * 100 + Frac;
    if (Cents > Limit)
        Cents = Limit;
    return static_cast<int32_t>(Neg ? -Cents : Cents);
}

bool Double_Era_Read(const char *Buf, double *Value)
{
    const char *P = Buf + std::strspn(Buf, " ");
    bool Neg = *P == '-';
    if (Neg)
        ++P;
    double Whole = 0, Frac = 0, Scale = 1;
    int Digits = 0;
    for (; *P >= '0' && *P <= '9'; ++P, ++Digits)
        Whole = Whole * 10 + (*P - '0');
    if (*P == '.')
        for (++P; *P >= '0' && *P <= '9'; ++P, ++Digits) {
            Scale /= 10;
            Frac += (*P - '0') * Scale;
        }
    if (Digits == 0 || P[std::strspn(P, " ")] != '\0')
        return false;
    *Value = Neg ? -(Whole + Frac) : Whole + Frac;
    return true;
}

// Checks: the field of the checks form (VOID, no negative amount).  The text
// is the work buffer with its trailing blanks as the kit leaves them.
Result_T Double_Era_Validate(std::string Text, bool Checks)
{
    if (Checks) {
        size_t B = Text.find_first_not_of(' ');
        size_t E = Text.find_last_not_of(' ');
        Text = B == std::string::npos ? "" : Text.substr(B, E - B + 1);
        for (char &C : Text)
            if (C >= 'a' && C <= 'z')
                C = char(C - 'a' + 'A');
        if (Text == "VOID")
            return {"", Text};
    }
    const char *Buf = Text.c_str();
    if (!Only(Buf, "-0123456789. "))
        return {BadAmount, ""};
    double Value = 0;
    if (!Double_Era_Read(Buf, &Value))
        return {BadAmount, ""};
    if (Checks && Value < 0)
        return {Negative, ""};
    // The limits of the amounts since: what 32 bits of cents hold.
    if (Value < -21474836.47 || Value > 21474836.47)
        return {OutOfRange, ""};
    const char *Num = Buf + std::strspn(Buf, " ");
    const char *End = std::strchr(Num, ' ');
    if (End == nullptr)
        End = Num + std::strlen(Num);
    const char *Point = std::strchr(Num, '.');
    if (Point != nullptr && Point < End && End - Point - 1 > 2)
        return {Decimals, ""};
    char Out[32];
    Cents_To_Text(Double_Era_Text_To_Cents(Buf), Out, sizeof Out);
    return {"", Out};
}

// The statement balance, read as before: digits counted by hand.
Result_T Double_Era_Balance(const std::string &Text)
{
    const char *Buf = Text.c_str();
    const char *Num = Buf + std::strspn(Buf, " ");
    size_t Len = std::strlen(Num);
    while (Len > 0 && Num[Len - 1] == ' ')
        --Len;
    if (Len == 0)
        return {"", Text};
    size_t I = Num[0] == '-' ? 1 : 0;
    size_t Digits = 0, Decimals = 0;
    bool Point = false;
    for (; I < Len; ++I) {
        const char C = Num[I];
        if (C == '.' && !Point)
            Point = true;
        else if (C >= '0' && C <= '9')
            (Point ? Decimals : Digits)++;
        else
            return {BadAmount, ""};
    }
    if (Digits + Decimals == 0)
        return {BadAmount, ""};
    if (Decimals > 2)
        return {"Only 2 Decimal Places", ""};
    long long Whole = 0;
    // (The old reading went on multiplying here, past the range of a long
    // long for a long text; held once past the limit, the answer is the same.)
    for (size_t K = Num[0] == '-' ? 1 : 0; K < Len && Num[K] != '.'; ++K)
        if (Whole <= 999999)
            Whole = Whole * 10 + (Num[K] - '0');
    if (Digits > 7 || (Num[0] == '-' && Whole > 999999))
        return {OutOfRange, ""};
    return {"", Text};
}

// ---- The field's validation as the kit calls it --------------------------------------

Result_T Validate(const std::string &Text, bool Checks)
{
    ActiveWindow_T Window{};
    Window.WindowNo = Checks ? WIN_WC : WIN_WD;
    ActiveWindow_T *Was = ActWinPtr;
    ActWinPtr = &Window;
    const int Width = std::max<int>(int(Text.size()), 16);
    std::vector<char> Work(size_t(Width) + ENT_WBUF_ROOM, '\0');
    std::memcpy(Work.data(), Text.data(), Text.size());
    entfld_t Fld{};
    Fld.tag = Checks ? 22 : 1;
    Fld.wbuf = Work.data();
    Fld.width = Width;
    const char *Mesg = nullptr;
    int16_t Bad = Validate_Amount(&Fld, &Mesg);
    ActWinPtr = Was;
    if (Bad != 0)
        return {Mesg != nullptr ? Mesg : "?", ""};
    std::string Kept = Work.data();
    while (!Kept.empty() && Kept.back() == ' ')
        Kept.pop_back();
    return {"", Kept};
}

Result_T Balance(const std::string &Text)
{
    std::vector<char> Work(Text.size() + ENT_WBUF_ROOM, '\0');
    std::memcpy(Work.data(), Text.data(), Text.size());
    entfld_t Fld{};
    Fld.tag = TAG_STATEMENT_BALANCE;
    Fld.wbuf = Work.data();
    Fld.width = int(Text.size());
    const char *Mesg = nullptr;
    if (Validate_Balance(&Fld, &Mesg) != 0)
        return {Mesg != nullptr ? Mesg : "?", ""};
    return {"", Work.data()};
}

// Every text of up to Len characters over the alphabet.
void Each_Text(const std::string &Alphabet, size_t Len, const std::function<void(const std::string &)> &Fn)
{
    std::string T;
    std::function<void()> Grow = [&] {
        Fn(T);
        if (T.size() == Len)
            return;
        for (char C : Alphabet) {
            T.push_back(C);
            Grow();
            T.pop_back();
        }
    };
    Grow();
}

TEST(AmountReading, EveryShortTextGetsTheMessageAndTheValueItGotBefore)
{
    // Every text a form field of the registers can hold, over the
    // characters that reach the number (and a few that do not).
    size_t Count = 0, Differ = 0;
    Each_Text(" -.019", 7, [&](const std::string &T) {
        for (bool Checks : {false, true}) {
            ++Count;
            Result_T Want = Double_Era_Validate(T, Checks), Got = Validate(T, Checks);
            if (!(Want == Got) && ++Differ <= 20)
                ADD_FAILURE() << "\"" << T << "\" checks " << Checks << ": " << Got << ", before " << Want;
        }
        int32_t Want = Double_Era_Text_To_Cents(T.c_str()), Got = Text_To_Cents(T.c_str());
        if (Want != Got && ++Differ <= 20)
            ADD_FAILURE() << "Text_To_Cents(\"" << T << "\") " << Got << ", before " << Want;
    });
    EXPECT_EQ(Differ, 0u) << "of " << Count;
    // The texts around the limits, and the signs, tabs and letters the
    // conversion meets in the files' and statements' texts.
    std::vector<std::string> Near;
    for (const char *Base :
         {"99999.99", "-9999.99", "99999.9921875", "-9999.990234375", "100000", "-10000", "99999.98", "-9999.98", "0.1",
          "0.2", "0.3", "1.005", "2147483647", "21474836.47", "21474836.48", "-21474836.48"})
        for (const char *Tail : {"", "0", "1", "4", "5", "9", "001", "99999", " ", "  ", " 1", "\t", "x", "+"}) {
            std::string T = std::string(Base) + Tail;
            Near.push_back(T);
            Near.push_back(" " + T);
            Near.push_back("+" + T);
            Near.push_back("\t" + T);
        }
    for (const std::string &T : Near) {
        for (bool Checks : {false, true})
            EXPECT_EQ(Validate(T, Checks), Double_Era_Validate(T, Checks)) << "\"" << T << "\" checks " << Checks;
        EXPECT_EQ(Text_To_Cents(T.c_str()), Double_Era_Text_To_Cents(T.c_str())) << "\"" << T << "\"";
    }
}

TEST(AmountReading, TheExactReadingAnswersWhereADoubleMisreads)
{
    const std::string Tiny = "-0." + std::string(400, '0') + "1";  // underflows to -0 in a double
    struct Case_T {
        std::string Text;
        bool Checks;
        const char *Mesg;
    } Cases[] = {
        // Digits past a double's precision, just over the limits: a double
        // rounds them onto the limit and lets them through to the decimals.
        {"21474836.4700000000001", false, OutOfRange},
        {"21474836.47000000001", false, OutOfRange},
        {"-21474836.4700000000000001", false, OutOfRange},
        {"-21474836.470000000000000000000000001", false, OutOfRange},
        // A negative amount on a check, however small.
        {Tiny, true, Negative},
    };
    for (const Case_T &C : Cases) {
        SCOPED_TRACE("\"" + C.Text.substr(0, 40) + "\" checks " + std::to_string(C.Checks));
        EXPECT_EQ(Validate(C.Text, C.Checks), (Result_T{C.Mesg, ""}));
        // The double read these wrongly.
        EXPECT_FALSE(Double_Era_Validate(C.Text, C.Checks) == (Result_T{C.Mesg, ""}));
    }
}

TEST(AmountReading, LimitsAndLongTextsAreReadExactly)
{
    struct Case_T {
        std::string Text;
        bool Checks;
        const char *Mesg;  // nullptr: accepted
        const char *Kept;
    } Cases[] = {
        {"21474836.475", false, OutOfRange, ""},
        {"21474836.4700", false, Decimals, ""},  // on the limit: not above it
        {"21474836.46999999999999999999", false, Decimals, ""},
        {"-21474836.470", false, Decimals, ""},
        {"-21474836.4700000001", false, OutOfRange, ""},
        {"21474836.48", false, OutOfRange, ""},
        {"-21474836.48", false, OutOfRange, ""},
        {"21474836.47", true, nullptr, "21474836.47"},
        {"-21474836.47", false, nullptr, "-21474836.47"},
        {"9999999.99", false, nullptr, "9999999.99"},
        {"-9999999.99", false, nullptr, "-9999999.99"},
        {"99999.99", true, nullptr, "99999.99"},
        {"-9999.99", false, nullptr, "-9999.99"},
        {"0.30", false, nullptr, "0.30"},
        {std::string(300, '0') + "12.34", false, nullptr, "12.34"},
        {"-" + std::string(300, '0') + ".00", true, nullptr, "0.00"},
        {"1" + std::string(400, '0'), false, OutOfRange, ""},
        {"-1" + std::string(400, '0'), true, Negative, ""},
        {"0." + std::string(400, '0'), false, Decimals, ""},
    };
    for (const Case_T &C : Cases) {
        SCOPED_TRACE("\"" + C.Text.substr(0, 40) + "\" checks " + std::to_string(C.Checks));
        EXPECT_EQ(Validate(C.Text, C.Checks), (Result_T{C.Mesg ? C.Mesg : "", C.Kept}));
    }
    // The conversion: toward zero past two decimals, held at the 32-bit
    // limit, whatever the length.
    EXPECT_EQ(Text_To_Cents("12.349"), 1234);
    EXPECT_EQ(Text_To_Cents("-12.349"), -1234);
    EXPECT_EQ(Text_To_Cents(("9" + std::string(400, '9') + ".99").c_str()), 2147483647);
    EXPECT_EQ(Text_To_Cents(("-9" + std::string(400, '9')).c_str()), -2147483647);
    EXPECT_EQ(Text_To_Cents(("0." + std::string(400, '9')).c_str()), 99);
    EXPECT_EQ(Text_To_Cents("VOID"), 0);
    EXPECT_EQ(Text_To_Cents(""), 0);
}

TEST(AmountReading, TheStatementBalanceGetsTheMessageItGotBefore)
{
    size_t Differ = 0;
    Each_Text(" -.019\t+", 6, [&](const std::string &T) {
        Result_T Want = Double_Era_Balance(T), Got = Balance(T);
        if (!(Want == Got) && ++Differ <= 20)
            ADD_FAILURE() << "\"" << T << "\": " << Got << ", before " << Want;
    });
    EXPECT_EQ(Differ, 0u);
    for (const std::string &T :
         {std::string("9999999.99"), std::string("10000000"), std::string("00000001.00"), std::string("-999999.99"),
          std::string("-1000000"), std::string("-0999999.99"), std::string(" 12.5  "), std::string("12 .5"),
          std::string(300, '0') + "1", "-" + std::string(300, '9'), std::string("1.") + std::string(300, '0')})
        EXPECT_EQ(Balance(T), Double_Era_Balance(T)) << "\"" << T.substr(0, 40) << "\"";
}

}  // namespace
