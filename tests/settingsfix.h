// Seeding the settings in a test: the stored settings and the live layout
// taken from one record, as reading a data set takes them.
#ifndef PENWICK_TESTS_SETTINGSFIX_H
#define PENWICK_TESTS_SETTINGSFIX_H

#include "services/layout.h"
#include "types/settings_owned.h"

inline void Settings_Seed(const SettingsFileRec_T &S)
{
    Settings_Owned() = S;
    GblLayout = {S.ScrHgt, S.WalHgt, S.WeHgt};
}

#endif
