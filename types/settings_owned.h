// The stored settings themselves, writable.  Everyone else reads them
// through CurSettingsRecord (types/filerecs.h); only the store's settings
// calls (store/settings.h) change them, and the tests' fixtures seed them.
#ifndef PENWICK_TYPES_SETTINGS_OWNED_H
#define PENWICK_TYPES_SETTINGS_OWNED_H

#include "types/filerecs.h"

SettingsFileRec_T &Settings_Owned();

#endif
