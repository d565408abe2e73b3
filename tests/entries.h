// Entries written straight through the record store, as a new entry is
// entered: into the last slot of the window's buffer, for the account the
// window shows (the caller sets it), then Write_Record with "I".  Each
// returns the new record's position; the caller refills the window when it
// needs to see the entry.
#ifndef PENWICK_TESTS_ENTRIES_H
#define PENWICK_TESTS_ENTRIES_H

#include <cstring>

#include "screen/winio.h"
#include "store/fileio.h"
#include "working/dataio.h"
#include "working/view.h"

namespace testentries {

// The data of register window 1 to 4.
inline WOData_T &Other_Data(AllData_T &AD, int16_t W)
{
    WOData_T *O[] = {nullptr, &AD.WALData, &AD.WOEData, &AD.WDData, &AD.WOWData};
    return *O[W];
}

inline cbrpos_t Write_Other(AllData_T &AD, AllFiles_T &AF, int16_t W, const char *Date, const char *Amount,
                            const char *Cleared, const char *Desc)
{
    const int16_t Slot = static_cast<int16_t>(Window_Items(W) - 1);
    WODataItem_T *It = Other_Data(AD, W).WODataItem[Slot];
    std::memset(It, 0, sizeof *It);
    Copy_Text(It->Date, Date, sizeof It->Date);
    Copy_Text(It->Amount, Amount, sizeof It->Amount);
    Copy_Text(It->Cleared, Cleared, sizeof It->Cleared);
    Copy_Text(It->Desc1, Desc, sizeof It->Desc1);
    Write_Record(AD, AF, W, Slot, "I");
    return It->CBCurPos;
}

inline cbrpos_t Write_Check(AllData_T &AD, AllFiles_T &AF, const char *CheckNo, const char *Date, const char *Amount,
                            const char *Codes, const char *Payee, const char *Cleared, const char *Desc)
{
    const int16_t Slot = static_cast<int16_t>(WC_ITEMS - 1);
    WCDataItem_T *It = AD.WCData.WCDataItem[Slot];
    std::memset(It, 0, sizeof *It);
    Copy_Text(It->CheckNo, CheckNo, sizeof It->CheckNo);
    Copy_Text(It->Date, Date, sizeof It->Date);
    Copy_Text(It->Amount, Amount, sizeof It->Amount);
    Copy_Text(It->ExpCodes, Codes, sizeof It->ExpCodes);
    Copy_Text(It->Payee, Payee, sizeof It->Payee);
    Copy_Text(It->Cleared, Cleared, sizeof It->Cleared);
    Copy_Text(It->Desc1, Desc, sizeof It->Desc1);
    Write_Record(AD, AF, WIN_WC, Slot, "I");
    return It->CBCurPos;
}

inline cbrpos_t Write_Expense(AllData_T &AD, AllFiles_T &AF, const char *Date, const char *Amount, const char *Paid,
                              const char *CheckNo, const char *Desc)
{
    const int16_t Slot = static_cast<int16_t>(WE_ITEMS - 1);
    WEDataItem_T *It = AD.WEData.WEDataItem[Slot];
    std::memset(It, 0, sizeof *It);
    Copy_Text(It->Date, Date, sizeof It->Date);
    Copy_Text(It->Amount, Amount, sizeof It->Amount);
    Copy_Text(It->Paid, Paid, sizeof It->Paid);
    Copy_Text(It->CheckNo, CheckNo, sizeof It->CheckNo);
    Copy_Text(It->Desc1, Desc, sizeof It->Desc1);
    Write_Record(AD, AF, WIN_WE, Slot, "I");
    return It->CBCurPos;
}

}  // namespace testentries

#endif
