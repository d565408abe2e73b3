// What the person's locale says about writing numbers and dates: the
// decimal mark of LC_NUMERIC and the order of the day, month and year of
// LC_TIME's date format.  Read from the environment each time, without
// changing the program's own locale (its numbers stay in the C form).
#ifndef PENWICK_TYPES_REGIONAL_H
#define PENWICK_TYPES_REGIONAL_H

#include <cstdint>

// '.' or ',': the locale's decimal mark ('.' for any other).
char Locale_Decimal_Mark();

// The orders of a date's parts.
enum class DateOrder_T : uint8_t {
    MDY,  // month, day, year (12/31/1999)
    DMY,  // day, month, year (31/12/1999)
    YMD,  // year, month, day (1999/12/31)
};

// The order of the locale's date format (d_fmt); MDY when it names none.
DateOrder_T Locale_Date_Order();

// The order a date format such as "%d.%m.%Y" or "%F" gives; MDY when it
// names none.
DateOrder_T Date_Order_Of_Format(const char *Format);

#endif
