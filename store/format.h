// The data set's format version, kept in the master file's header, and the
// steps that bring a set of an older format up to this program's.
#ifndef PENWICK_STORE_FORMAT_H
#define PENWICK_STORE_FORMAT_H

#include <cstddef>
#include <string>

#include "store/ownfile.h"
#include "types/filerecs.h"
#include "types/regional.h"

struct AllFiles_T;

// The format this program reads and writes, as the header holds it.
constexpr char DATA_FORMAT_VERSION[] = "01.01.00";
// The first format whose date indexes (expenses, other entries) are in the
// order of full dates, 1999 before 2000; the older ones order the stored
// two digits, 00 before 99.
constexpr char FORMAT_FULL_DATES[] = "01.01.00";

// The window of 100 years the set's two-digit years stand for
// (types/dates.h), taken when its indexes were put into the order of full
// dates and never changed, so that they stay in order.
//   payload: 0 u16 the first year of the window
inline constexpr OwnFileInfo_T DatesFile = {"DATA.DIR/QZRDATES.DAT", 26, 1};

// A format version text "NN.NN.NN" as one number (NN * 10,000 + NN * 100 +
// NN); -1 for a text of any other form.
long Format_Number(const char *Version);

// One upgrade step: turns a set of format From into format To.  It runs
// while the set is opened for changes, once the master file is read and the
// data files are open, write-locked and checked, and after an automatic
// backup of the set as it was.  All the steps and the header's new version
// are one transaction.  It returns 0, or -1 with errno set when it cannot.
struct FormatStep_T {
    const char *From;
    const char *To;
    int (*Upgrade)(AllFiles_T &AllFiles);
};

enum FormatAction_T {
    FORMAT_CURRENT,   // nothing to do
    FORMAT_UPGRADE,   // the steps lead to this program's format
    FORMAT_NEWER,     // written by a newer program
    FORMAT_UNKNOWN,   // not a version text
    FORMAT_NO_STEPS,  // older, and no steps lead from it
};

// What opening a set of this format takes, with these steps.
FormatAction_T Format_Action(const char *Version, const FormatStep_T *Steps, size_t Count);

// Called once the header is read, on every open.  A set of this format
// passes, and so does an older one opened for changes that steps lead from
// (Format_Upgrade brings it up); a newer one, one whose version cannot be
// read, one that no steps lead from, and an older one opened read-only are
// refused with a message, and the program ends without having changed
// anything.
void Format_Open(AllFiles_T &AllFiles, Header_T &Header, bool Write);

// Called when the data files are open, write-locked and checked, before the
// opening writes anything.  A set of an older format is backed up
// (automatic backup) and then upgraded step by step in one transaction,
// the header's version following each step; Settings are the stored
// settings just read, which a step may change.  True when the set was
// upgraded: Format_Tell_Upgraded says so once the opening is committed.
// A backup that cannot be made refuses the upgrade with a message and ends
// the program, nothing changed.
bool Format_Upgrade(AllFiles_T &AllFiles, Header_T &Header, SettingsFileRec_T &Settings);
void Format_Tell_Upgraded();

// The order of dates of the set in DATA.DIR whose header holds Version:
// sets the window its years stand for (Date_Set_Window) and returns true
// when its date indexes are in the order of full dates.  A set of an older
// format has the window of the two digits.  When the window of a set of the
// order of full dates cannot be read, *Problem (when not null) says why and
// the window of this year is taken; without Problem the program ends then.
bool Format_Load_Dates(const char *Version, std::string *Problem = nullptr);
// The preference of the order dates are shown and typed in: "mdy", "dmy"
// or "ymd" (types/dates.h); a set without it takes the locale's order.
constexpr char DATE_ORDER_PREF[] = "date.order";
// Applies the open set's order (Prefs_Load has read its preferences).
void Format_Load_Date_Order();
// Stores Order as the set's and applies it; false when it cannot be stored
// (the set is open read-only).
bool Format_Set_Date_Order(AllFiles_T &AllFiles, DateOrder_T Order);

// Stores FirstYear as the set's window, through its journal when open (in
// the file Name instead, for a set being made).
void Format_Write_Dates(AllFiles_T &AllFiles, int FirstYear, const char *Name = nullptr);

// The steps Format_Open and Format_Upgrade use (the program's own, unless a
// test gives others); null restores the program's own.
void Format_Set_Steps(const FormatStep_T *Steps, size_t Count);

#endif
