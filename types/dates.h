// Dates as the program orders and shows them.  The files keep two-digit
// years; the data set holds the dates of one window of 100 years, and a
// stored year is the year of the window that ends in its two digits.
// Every comparison of dates goes through Date_Order, which is the order of
// the files' date keys, and every year shown with its century through
// Full_Year.
//
// The window is the data set's own and never moves (the indexes are kept
// in its order).  A new set takes the 100 years that have the year it is
// made in their middle; a set of the older format, whose exports and
// imports always read 70 to 99 as the 1900s and 00 to 69 as the 2000s,
// takes 1970 to 2069 when its indexes are put into the order of full
// dates, so that no year it holds changes its century.
#ifndef PENWICK_TYPES_DATES_H
#define PENWICK_TYPES_DATES_H

#include <cstdint>
#include <string>

#include "types/filerecs.h"
#include "types/regional.h"

// The window of a set whose indexes are still in the order of the stored
// two digits (00 to 99 as 1900 to 1999).
constexpr int DATE_WINDOW_DIGITS = 1900;
// The years a set of the older format always stood for, and the window in
// use while no set is open.
constexpr int DATE_WINDOW_CLASSIC = 1970;

// The window of a set made (or reordered) in the year ThisYear: the 100
// years from ThisYear - 50.
int Date_Window_For(int ThisYear);

// The first year of the window in use, and making FirstYear that window
// (the store does it when a set is opened).  Until a set is opened the
// window is DATE_WINDOW_CLASSIC.
int Date_Window_First();
void Date_Set_Window(int FirstYear);

// This year (the clock's, local time).
int Date_This_Year();

// The year with its century of a stored two-digit year.
int Full_Year(uint8_t StoredYear);

// True when the full year Year lies in the window, so that it can be stored.
bool Date_Year_Storable(int Year);

// The full year of a year typed with two digits: the one of the century
// nearest to ThisYear (of two as near, the earlier).
int Date_Typed_Year(int TwoDigits, int ThisYear);
// The year two typed digits stand for in the set: the one nearest to this
// year when the set holds it, else the one of the window (the only year
// the digits can be stored as).
int Date_Two_Digit_Year(int TwoDigits);

// A number that orders dates as the files' date keys order them: the
// earlier date has the smaller number.  A date of month 0 comes before
// every date and one of a month past 12 after every date (MIN_DT, MAX_DT).
uint32_t Date_Order(const FileDate_T &D);

inline bool Date_Before(const FileDate_T &A, const FileDate_T &B)
{
    return Date_Order(A) < Date_Order(B);
}

// The first and the last day of the window, as stored dates.
FileDate_T Date_Window_Start();
FileDate_T Date_Window_End();

// Moves D to the same day of the next month; false, D unchanged, when that
// month lies past the window.
bool Date_Next_Month(FileDate_T *D);

// ---- The order dates are shown and typed in -------------------------------
// Month-day-year, day-month-year or year-month-day: the data set's
// preference "date.order" ("mdy", "dmy", "ymd"), else the locale's.  The
// screens hold a date as six digits in this order (MMDDYY, DDMMYY,
// YYMMDD) and show it with slashes; the form's date picture follows it.
void Date_Set_Display_Order(DateOrder_T Order);
DateOrder_T Date_Display_Order();
// Where the month, the day and the year stand among the six digits.
int Date_Month_At();
int Date_Day_At();
int Date_Year_At();
// The date in the display order with slashes, "MM/DD/YY" or as ordered;
// the long form with the year's century, "MM/DD/YYYY" or as ordered.
void Date_Show(const FileDate_T &D, char (&Out)[9]);
void Date_Show_Long(const FileDate_T &D, char (&Out)[11]);
// The names of the orders in the preference, and back (false: no order).
const char *Date_Order_Name(DateOrder_T Order);
bool Date_Order_From_Name(const std::string &Name, DateOrder_T *Order);
// The order as a person reads it: "Month/Day/Year" ...
const char *Date_Order_Words(DateOrder_T Order);

// ---- Dates as typed -----------------------------------------------------------
// A date is typed in the display order with six digits (MMDDYY or as
// ordered: the two-digit year is the year of the set that ends in them,
// the one nearest to today while the set holds it, Date_Two_Digit_Year)
// or eight (MMDDYYYY or as ordered: the full year, which the set must
// hold).
enum class DateTyped_T : uint8_t {
    Ok,
    Bad,      // no date: wrong length, a character not a digit, month past 12 or day past 31
    Outside,  // a full year outside the window
};
// Reads Text, six or eight digits with any blanks after them.
DateTyped_T Date_Read_Digits(const char *Text, FileDate_T *Out);
// Reads a date as the screens write it, with slashes: "MM/DD/YY" or
// "MM/DD/YYYY" in the display order (year first, "YY/MM/DD" or
// "YYYY/MM/DD").  Bad for any other text.
DateTyped_T Date_Read_Shown(const std::string &Text, FileDate_T *Out);
// The eight digits of D in the display order with the full year, as the
// forms' date fields hold it ("12311999", "31121999", "19991231").
void Date_Digits_Long(const FileDate_T &D, char (&Out)[9]);
// The message for a full year the set cannot hold: "Year Must Be 1977 To
// 2076" (the window's first and last years).
std::string Date_Outside_Message();

// The key comparison of a 4-byte date key (bytes 0-2 the date: day, month,
// year; byte 3 the account or group): by byte 3, then by Date_Order.
int Date_Key_Compare(const void *A, const void *B, uint16_t Len);

#endif
