// The stored settings of MASTER.DAT: read by everyone through
// CurSettingsRecord (types/filerecs.h), changed only through these calls,
// which write them through the store.  The live layout (screen rows, the
// heights of the windows as shown) is services/layout.h's Layout_T; a write
// of the settings stores it as it is then.
#ifndef PENWICK_STORE_SETTINGS_H
#define PENWICK_STORE_SETTINGS_H

#include <cstdint>

#include "types/filerecs.h"

struct AllFiles_T;

// Takes S as the stored settings and the live layout from them (a data set
// read, a test's seed); writes nothing.
void Settings_Adopt(const SettingsFileRec_T &S);

// Writes the stored settings with the live layout into MASTER.DAT (then
// flushes).
void Settings_Write(AllFiles_T &AllFiles);

// The expense date range, for the walks of the totals over it; written with
// the next Settings_Write.
void Settings_Use_Date_Range(const FileDate_T &From, const FileDate_T &To);
// The expense date range, written.
void Settings_Set_Date_Range(AllFiles_T &AllFiles, const FileDate_T &From, const FileDate_T &To);

// One colour attribute (a member of the record), written.
void Settings_Set_Colour(AllFiles_T &AllFiles, uint8_t SettingsFileRec_T::*Attr, uint8_t Value);
// The listed colour attributes as From has them, written.
void Settings_Set_Colours(AllFiles_T &AllFiles, const SettingsFileRec_T &From, uint8_t SettingsFileRec_T::*const *Attrs,
                          int Count);

// The account a kind of register shows ('A' or 'L' asset and liability,
// 'C' checking, 'E' expenses), written.
void Settings_Set_Shown_Account(AllFiles_T &AllFiles, char Type, uint8_t Account);

#endif
