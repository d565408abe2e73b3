// The filters of the list windows.
#include "working/filters.h"

#include <string>

#include "ledger/ledger.h"
#include "store/fileio.h"
#include "store/regfile.h"
#include "types/items.h"
#include "working/dataio.h"
#include "working/register_view.h"

namespace {

// By window number 1 to 8.
Filter_T Filters[9];
bool On[9];

bool Known(int16_t W)
{
    return W >= WIN_WAL && W <= WIN_WEC;
}

std::string Field(const char *S, size_t N)
{
    size_t L = 0;
    while (L < N && S[L] != '\0')
        ++L;
    return std::string(S, L);
}

}  // namespace

const Filter_T *Window_Filter(int16_t WindowNo)
{
    return Known(WindowNo) && On[WindowNo] ? &Filters[WindowNo] : nullptr;
}

void Set_Window_Filter(int16_t WindowNo, const Filter_T &F)
{
    if (!Known(WindowNo))
        return;
    Filters[WindowNo] = F;
    On[WindowNo] = !Filter_Empty(F);
}

bool Window_Filter_Takes(AllFiles_T &AllFiles, int16_t WindowNo, Register_T Reg, const unsigned char *Rec,
                         char AssLibType)
{
    const Filter_T *F = Window_Filter(WindowNo);
    if (F == nullptr)
        return true;
    cbrpos_t Pos = 0;
    Entry_T E = Store_Unpack_Entry(Reg, Pos, Rec, AssLibType);
    if (!F->Words.empty())
        Store_Entry_Desc(AllFiles, Reg, Rec, &E);
    return Filter_Match(*F, E);
}

bool Window_Filter_Takes_Item(AllFiles_T &AllFiles, int16_t WindowNo, int Index)
{
    const Filter_T *F = Window_Filter(WindowNo);
    if (F == nullptr)
        return true;
    if (WindowNo == WIN_WA) {
        const AccountFileRec_T &A = *AllFiles.AllAccounts[Index];
        if (F->Code != 0 && A.ExpCode != F->Code)
            return false;
        return Filter_Match_Text(*F, Field(A.Owner, sizeof A.Owner) + "\n" + Field(A.ShortDesc, sizeof A.ShortDesc) +
                                         "\n" + Field(A.LongDesc, sizeof A.LongDesc));
    }
    const ExpCodeFileRec_T &C = *AllFiles.AllExpCodes[Index];
    if (F->Code != 0 && C.ExpCode != F->Code)
        return false;
    return Filter_Match_Text(*F, Field(C.ExpCodeDesc, sizeof C.ExpCodeDesc));
}

FilterSum_T Window_Filter_Sum(AllData_T &AllData, AllFiles_T &AllFiles, int16_t WindowNo)
{
    FilterSum_T S;
    const Filter_T *F = Window_Filter(WindowNo);
    if (F == nullptr)
        return S;
    if (WindowNo == WIN_WA || WindowNo == WIN_WEC) {
        const int N = WindowNo == WIN_WA ? AllFiles.NumAccounts : AllFiles.NumExpCodes;
        for (int I = 0; I < N; ++I)
            S.Count += Window_Filter_Takes_Item(AllFiles, WindowNo, I) ? 1 : 0;
        return S;
    }
    Query_T Q;
    if (!Window_Register(WindowNo, &Q.Reg))
        return S;
    Q.Account = Window_Account_Ref(AllData, WindowNo);
    if (WindowNo == WIN_WE) {
        Q.From = CurSettingsRecord.MinExpDate;
        Q.To = CurSettingsRecord.MaxExpDate;
    }
    Ledger_Each(AllFiles, Q, [&](const Entry_T &E) {
        if (Filter_Match(*F, E)) {
            S.Count++;
            S.Total += E.Void ? 0 : E.Cents;
        }
        return true;
    });
    return S;
}
