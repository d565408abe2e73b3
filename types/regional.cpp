// The locale's decimal mark and date order, read without changing the
// program's locale.
#include "types/regional.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>

namespace {

// The text of Item in the locale the environment names for Mask, or
// Fallback.
template <typename F>
auto With_Locale(int Mask, F Read, decltype(Read(locale_t{})) Fallback)
{
    locale_t L = newlocale(Mask, "", static_cast<locale_t>(0));
    if (L == static_cast<locale_t>(0))
        return Fallback;
    auto R = Read(L);
    freelocale(L);
    return R;
}

}  // namespace

char Locale_Decimal_Mark()
{
    return With_Locale(
        LC_NUMERIC_MASK,
        [](locale_t L) {
            const char *R = nl_langinfo_l(RADIXCHAR, L);
            return R != nullptr && std::strcmp(R, ",") == 0 ? ',' : '.';
        },
        '.');
}

DateOrder_T Date_Order_Of_Format(const char *Format)
{
    if (Format == nullptr)
        return DateOrder_T::MDY;
    // The first of day, month and year the format names decides; %F, %D
    // and %x stand for their own orders.
    for (const char *P = Format; *P != '\0'; P++) {
        if (*P != '%' || P[1] == '\0')
            continue;
        char C = P[1];
        if (C == 'E' || C == 'O' || C == '-' || C == '_' || C == '0' || C == '^' || C == '#')
            C = P[2];
        switch (C) {
        case 'd':
        case 'e': return DateOrder_T::DMY;
        case 'm':
        case 'b':
        case 'B':
        case 'h':
        case 'D': return DateOrder_T::MDY;
        case 'y':
        case 'Y':
        case 'C':
        case 'F':
        case 'G': return DateOrder_T::YMD;
        default: break;
        }
        P++;
    }
    return DateOrder_T::MDY;
}

DateOrder_T Locale_Date_Order()
{
    return With_Locale(
        LC_TIME_MASK, [](locale_t L) { return Date_Order_Of_Format(nl_langinfo_l(D_FMT, L)); }, DateOrder_T::MDY);
}
