// The preferences of a data set that MASTER.DAT has no room for (the date
// order, how a new entry's date starts, whether the notices show at start,
// ...): named values in a file of our own, DATA.DIR/QZRPREFS.DAT, read
// when the set opens and written through its journal.  Each feature names
// its keys in its own header; a key the file does not hold reads as the
// feature's default.  Preferences are not steps of undo.
//   payload: u16 count, then per value: u16 key length, the key,
//   u16 value length, the value (bytes; keys are ASCII).
#ifndef PENWICK_STORE_PREFS_H
#define PENWICK_STORE_PREFS_H

#include <string>

#include "store/ownfile.h"

struct AllFiles_T;

inline constexpr OwnFileInfo_T PrefsFile = {"DATA.DIR/QZRPREFS.DAT", 29, 1};

// Reads the file of the set just opened (Open_Data_Files does it); a file
// that is damaged or newer reads as no preferences (penwick-check reports
// it) and is not written over until a preference is set.
void Prefs_Load();
// Forgets what Prefs_Load read (the set is closed).
void Prefs_Forget();

// The value of Key; Default when none is set.
std::string Pref_Get(const char *Key, const std::string &Default = "");
int Pref_Get_Int(const char *Key, int Default);
// Sets Key (an empty Value removes it) and writes the file in a data
// operation of its own, or in the one under way.  Refused (false, nothing
// changed) when the set is open read-only or the file could not be read
// whole at the open.
bool Pref_Set(AllFiles_T &AllFiles, const char *Key, const std::string &Value);
bool Pref_Set_Int(AllFiles_T &AllFiles, const char *Key, int Value);

#endif
