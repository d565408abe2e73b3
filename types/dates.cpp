// Dates as the program orders and shows them.
#include "types/dates.h"

#include "types/fields.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>

namespace {

// The one window every conversion below works from. Changing it changes both the century and the
// sort rank of stored years, so keys ordered under one window may not be in order under another.
int WindowFirst = DATE_WINDOW_CLASSIC;

int Window()
{
    return WindowFirst;
}

// The place of a stored year in the window, 0 to 99.
unsigned Year_Rank(uint8_t StoredYear)
{
    // The added 100 keeps the unsigned difference from dropping below zero: with a window from
    // 1970, stored 70 ranks 0 and stored 69 ranks (69 + 100 - 70) % 100 = 99.
    return (static_cast<unsigned>(StoredYear % 100) + 100u - static_cast<unsigned>(Window() % 100)) % 100u;
}

}  // namespace

int Date_Window_For(int ThisYear)
{
    return ThisYear - 50;
}

int Date_Window_First()
{
    return Window();
}

void Date_Set_Window(int FirstYear)
{
    WindowFirst = FirstYear;
}

int Date_This_Year()
{
    const std::time_t Now = std::time(nullptr);
    std::tm Tm{};
    // Without a local time the year falls back to 2000 rather than being read from an unfilled Tm.
    if (localtime_r(&Now, &Tm) == nullptr)
        return 2000;
    return Tm.tm_year + 1900;
}

int Full_Year(uint8_t StoredYear)
{
    return Window() + static_cast<int>(Year_Rank(StoredYear));
}

bool Date_Year_Storable(int Year)
{
    return Year >= Window() && Year < Window() + 100;
}

int Date_Typed_Year(int TwoDigits, int ThisYear)
{
    // The candidate of this century, then the nearer of it and its
    // neighbours; a tie goes to the earlier.
    const int Base = ThisYear - ((ThisYear % 100) + 100) % 100 + TwoDigits % 100;
    // Starting with the earliest candidate and replacing it only on a strictly smaller distance
    // gives ties to the earlier year: in 2026, digits 76 leave 1976 and 2076 both 50 years away,
    // and 1976 stays.
    int Best = Base - 100;
    for (const int Y : {Base, Base + 100}) {
        const int D = Y > ThisYear ? Y - ThisYear : ThisYear - Y;
        const int B = Best > ThisYear ? Best - ThisYear : ThisYear - Best;
        if (D < B)
            Best = Y;
    }
    return Best;
}

int Date_Two_Digit_Year(int TwoDigits)
{
    const int Near = Date_Typed_Year(TwoDigits, Date_This_Year());
    // With a window from 1970 and the year 2026, digits 70 are nearest to 2070, which the window
    // lacks, so they become 1970.
    return Date_Year_Storable(Near) ? Near : Full_Year(static_cast<uint8_t>(TwoDigits % 100));
}

uint32_t Date_Order(const FileDate_T &D)
{
    // At most 255, so below the smallest value of an ordinary month, 10100. The year plays no part
    // here or for months past 12.
    if (D.Month == 0)
        return D.Day;
    // Month 13 gives at least 1013328, above the 1001455 that an ordinary month can reach at most.
    if (D.Month > 12)
        return 1010000u + D.Month * 256u + D.Day;
    // The rank, not the stored year, leads the number: in a window from 1970, 31 December 1999 has
    // rank 29 and gives 301231.
    return (Year_Rank(D.Year) + 1u) * 10000u + D.Month * 100u + D.Day;
}

FileDate_T Date_Window_Start()
{
    return FileDate_T{1, 1, static_cast<uint8_t>(Window() % 100)};
}

FileDate_T Date_Window_End()
{
    return FileDate_T{31, 12, static_cast<uint8_t>((Window() + 99) % 100)};
}

bool Date_Next_Month(FileDate_T *D)
{
    if (D->Month < 12) {
        D->Month = static_cast<uint8_t>(D->Month + 1);
        return true;
    }
    // Tested before anything is written, so D stays whole on failure. The day is never adjusted:
    // 31 January moves to 31 February.
    if (Year_Rank(D->Year) >= 99)
        return false;
    D->Month = 1;
    D->Year = static_cast<uint8_t>((D->Year + 1) % 100);
    return true;
}

int Date_Key_Compare(const void *A, const void *B, uint16_t)
{
    const auto *P = static_cast<const unsigned char *>(A);
    const auto *Q = static_cast<const unsigned char *>(B);
    // Comparing byte 3 first keeps the dates of one account or group together in the index.
    if (P[3] != Q[3])
        return P[3] < Q[3] ? -1 : 1;
    const uint32_t X = Date_Order({P[0], P[1], P[2]}), Y = Date_Order({Q[0], Q[1], Q[2]});
    if (X != Y)
        return X < Y ? -1 : 1;
    // Dates the order holds equal (the bounds) by their bytes.
    for (int i = 2; i >= 0; i--)
        if (P[i] != Q[i])
            return P[i] < Q[i] ? -1 : 1;
    return 0;
}

namespace {

DateOrder_T Shown = DateOrder_T::MDY;

}  // namespace

void Date_Set_Display_Order(DateOrder_T Order)
{
    Shown = Order;
    // The forms' date picture: the first digit of a month is 0 or 1, of a
    // day 0 to 3; the three pictures are equally long.
    static const char *const Pictures[] = {"<01>#'/'<0123>#'/'##", "<0123>#'/'<01>#'/'##", "##'/'<01>#'/'<0123>#"};
    // The order's value is the index, so both picture tables rely on DateOrder_T numbering MDY,
    // DMY and YMD from 0.
    const char *P = Pictures[static_cast<int>(Order)];
    // The copy below takes 21 bytes whatever the picture, so each entry of Pictures must have
    // exactly 20 characters and its NUL.
    static_assert(sizeof PIC_DATE == 21);
    std::memcpy(PIC_DATE, P, sizeof PIC_DATE);
    static const char *const Long[] = {"<01>#'/'<0123>#'/'####", "<0123>#'/'<01>#'/'####", "####'/'##'/'##"};
    // The year-first picture is shorter than the other two, so this one is copied as a string; a
    // fixed-size copy would read past its end.
    static_assert(sizeof PIC_DATE_LONG == 23);
    std::snprintf(PIC_DATE_LONG, sizeof PIC_DATE_LONG, "%s", Long[static_cast<int>(Order)]);
}

DateOrder_T Date_Display_Order()
{
    return Shown;
}

int Date_Month_At()
{
    return Shown == DateOrder_T::MDY ? 0 : 2;
}

int Date_Day_At()
{
    return Shown == DateOrder_T::MDY ? 2 : Shown == DateOrder_T::DMY ? 0 : 4;
}

int Date_Year_At()
{
    return Shown == DateOrder_T::YMD ? 0 : 4;
}

void Date_Show(const FileDate_T &D, char (&Out)[9])
{
    int Part[3] = {};
    // The digit positions 0, 2 and 4 halve to the parts 0, 1 and 2. The remainders hold each part
    // to two digits, so the text fits Out.
    Part[Date_Month_At() / 2] = D.Month % 100;
    Part[Date_Day_At() / 2] = D.Day % 100;
    Part[Date_Year_At() / 2] = D.Year % 100;
    std::snprintf(Out, sizeof Out, "%02d/%02d/%02d", Part[0], Part[1], Part[2]);
}

void Date_Show_Long(const FileDate_T &D, char (&Out)[11])
{
    const unsigned M = D.Month % 100u, Dd = D.Day % 100u;
    const unsigned Y = static_cast<unsigned>(Full_Year(D.Year)) % 10000u;
    switch (Shown) {
    case DateOrder_T::DMY: std::snprintf(Out, sizeof Out, "%02u/%02u/%04u", Dd, M, Y); break;
    case DateOrder_T::YMD: std::snprintf(Out, sizeof Out, "%04u/%02u/%02u", Y, M, Dd); break;
    default: std::snprintf(Out, sizeof Out, "%02u/%02u/%04u", M, Dd, Y); break;
    }
}

const char *Date_Order_Name(DateOrder_T Order)
{
    return Order == DateOrder_T::DMY ? "dmy" : Order == DateOrder_T::YMD ? "ymd" : "mdy";
}

bool Date_Order_From_Name(const std::string &Name, DateOrder_T *Order)
{
    // Matching is exact, letter case included, and Order is left untouched when no name fits.
    for (const DateOrder_T O : {DateOrder_T::MDY, DateOrder_T::DMY, DateOrder_T::YMD})
        if (Name == Date_Order_Name(O)) {
            *Order = O;
            return true;
        }
    return false;
}

const char *Date_Order_Words(DateOrder_T Order)
{
    return Order == DateOrder_T::DMY   ? "Day/Month/Year"
           : Order == DateOrder_T::YMD ? "Year/Month/Day"
                                       : "Month/Day/Year";
}

namespace {

// The month, day and year of Digits (Count of them, six or eight) in the
// display order; a year of four digits is full, of two as stored.
DateTyped_T Date_From_Digits(const char *Digits, size_t Count, FileDate_T *Out)
{
    if (Count != 6 && Count != 8)
        return DateTyped_T::Bad;
    // Num does not check its characters, so they must all be known as digits first.
    for (size_t I = 0; I < Count; ++I)
        if (Digits[I] < '0' || Digits[I] > '9')
            return DateTyped_T::Bad;
    auto Num = [&](size_t At, size_t Len) {
        int V = 0;
        for (size_t I = At; I < At + Len; ++I)
            V = V * 10 + (Digits[I] - '0');
        return V;
    };
    // The year takes two more places in eight digits; year first, the
    // month and the day move along behind it.
    const size_t Wide = Count == 8 ? 2 : 0;
    // For 19991231 year first, the month moves from place 2 to 4 and the day from 4 to 6; in the
    // other orders the year stands last and nothing moves.
    const size_t YearFirst = Shown == DateOrder_T::YMD ? Wide : 0;
    const int Month = Num(static_cast<size_t>(Date_Month_At()) + YearFirst, 2);
    const int Day = Num(static_cast<size_t>(Date_Day_At()) + YearFirst, 2);
    const int Year = Num(static_cast<size_t>(Date_Year_At()), 2 + Wide);
    // Only the upper limits are tested, so a month or day of 00 passes as Ok.
    if (Month > 12 || Day > 31)
        return DateTyped_T::Bad;
    // Two digits always name some year of the window, so only a full year can lie outside it.
    if (Count == 8 && !Date_Year_Storable(Year))
        return DateTyped_T::Outside;
    *Out = FileDate_T{static_cast<uint8_t>(Day), static_cast<uint8_t>(Month), static_cast<uint8_t>(Year % 100)};
    return DateTyped_T::Ok;
}

}  // namespace

DateTyped_T Date_Read_Digits(const char *Text, FileDate_T *Out)
{
    size_t Count = std::strspn(Text, "0123456789");
    // Only blanks may follow the digits. An empty text passes here with Count 0 and is refused by
    // Date_From_Digits.
    if (Text[Count + std::strspn(Text + Count, " ")] != '\0')
        return DateTyped_T::Bad;
    return Date_From_Digits(Text, Count, Out);
}

DateTyped_T Date_Read_Shown(const std::string &Text, FileDate_T *Out)
{
    // Two slashes between parts of two digits, the year's of two or four.
    const size_t First = Text.find('/'), Second = Text.find('/', First + 1);
    // This must come before the lengths, whose subtractions mean nothing when a slash is missing.
    if (First == std::string::npos || Second == std::string::npos || Text.find('/', Second + 1) != std::string::npos)
        return DateTyped_T::Bad;
    const size_t Lens[] = {First, Second - First - 1, Text.size() - Second - 1};
    // Checking each part matters because the total alone would let "1/123/45" through as six
    // digits.
    const size_t YearPart = static_cast<size_t>(Date_Year_At() / 2);
    for (size_t I = 0; I < 3; ++I)
        if (I == YearPart ? Lens[I] != 2 && Lens[I] != 4 : Lens[I] != 2)
            return DateTyped_T::Bad;
    std::string Digits;
    for (const char C : Text)
        if (C != '/')
            Digits += C;
    return Date_From_Digits(Digits.c_str(), Digits.size(), Out);
}

void Date_Digits_Long(const FileDate_T &D, char (&Out)[9])
{
    const unsigned M = D.Month % 100u, Dd = D.Day % 100u;
    const unsigned Y = static_cast<unsigned>(Full_Year(D.Year)) % 10000u;
    switch (Shown) {
    case DateOrder_T::DMY: std::snprintf(Out, sizeof Out, "%02u%02u%04u", Dd, M, Y); break;
    case DateOrder_T::YMD: std::snprintf(Out, sizeof Out, "%04u%02u%02u", Y, M, Dd); break;
    default: std::snprintf(Out, sizeof Out, "%02u%02u%04u", M, Dd, Y); break;
    }
}

std::string Date_Outside_Message()
{
    return "Year Must Be " + std::to_string(Window()) + " To " + std::to_string(Window() + 99);
}
