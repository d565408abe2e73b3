// The calls that change the stored settings.
#include "store/settings.h"

#include "services/layout.h"
#include "store/fileio.h"
#include "types/settings_owned.h"

// Keeps the one settings record behind Settings_Owned in step with the live layout and the data
// file. The setters that take AllFiles change their fields and then call Settings_Write, which
// copies the three heights from GblLayout into the record before storing it.
// Settings_Use_Date_Range changes memory only.
void Settings_Adopt(const SettingsFileRec_T &S)
{
    Settings_Owned() = S;
    GblLayout.ScrHgt = S.ScrHgt;
    GblLayout.WalHgt = S.WalHgt;
    GblLayout.WeHgt = S.WeHgt;
}

void Settings_Write(AllFiles_T &AllFiles)
{
    SettingsFileRec_T &S = Settings_Owned();
    S.ScrHgt = GblLayout.ScrHgt;
    S.WalHgt = GblLayout.WalHgt;
    S.WeHgt = GblLayout.WeHgt;
    Write_Settings(AllFiles, &S);
}

void Settings_Use_Date_Range(const FileDate_T &From, const FileDate_T &To)
{
    Settings_Owned().MinExpDate = From;
    Settings_Owned().MaxExpDate = To;
}

void Settings_Set_Date_Range(AllFiles_T &AllFiles, const FileDate_T &From, const FileDate_T &To)
{
    Settings_Use_Date_Range(From, To);
    Settings_Write(AllFiles);
}

void Settings_Set_Colour(AllFiles_T &AllFiles, uint8_t SettingsFileRec_T::*Attr, uint8_t Value)
{
    Settings_Owned().*Attr = Value;
    Settings_Write(AllFiles);
}

void Settings_Set_Colours(AllFiles_T &AllFiles, const SettingsFileRec_T &From, uint8_t SettingsFileRec_T::*const *Attrs,
                          int Count)
{
    // Every field is copied before the single write.
    for (int I = 0; I < Count; ++I)
        Settings_Owned().*Attrs[I] = From.*Attrs[I];
    Settings_Write(AllFiles);
}

void Settings_Set_Shown_Account(AllFiles_T &AllFiles, char Type, uint8_t Account)
{
    SettingsFileRec_T &S = Settings_Owned();
    // Assets and liabilities share one pair of fields, so showing an L account replaces a shown A
    // account. A type other than A, L or E goes to the checking pair.
    if (Type == 'A' || Type == 'L') {
        S.DefAssLibAcct = Account;
        S.DefAssLibAcctType = Type;
    } else if (Type == 'E') {
        S.DefExpAcct = Account;
        S.DefExpAcctType = Type;
    } else {
        S.DefChkAcct = Account;
        S.DefChkAcctType = Type;
    }
    Settings_Write(AllFiles);
}
