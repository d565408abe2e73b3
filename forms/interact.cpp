// Record form interaction: an entry of a register's buffer edited in place
// through its record form, and the two dates of the expense date range
// asked for in a window of their own.
#include <cstdlib>
#include <cstring>

#include "forms/forms.h"
#include "screen/winio.h"
#include "store/fileio.h"
#include "types/filerecs.h"
#include "ui/entry.h"
#include "ui/ui.h"
#include "working/dataio.h"

namespace {

WODataItem_T *Other_Entry(AllData_T &AllData, int16_t FormNo, int16_t Item)
{
    switch (FormNo) {
    case 31: return AllData.WALData.WODataItem[Item];
    case 32: return AllData.WOEData.WODataItem[Item];
    case 33: return AllData.WDData.WODataItem[Item];
    default: return AllData.WOWData.WODataItem[Item];
    }
}

// The key hints' columns for a form Width columns wide.
void Key_Hint_Columns(uint8_t Width)
{
    std::free(GblKeyCols);
    GblKeyCols = nullptr;
    Figure_Spacing(GblKeyDefs, 3, Width, &GblKeyCols);
}

void Free_Key_Hint_Columns()
{
    std::free(GblKeyCols);
    GblKeyCols = nullptr;
}

void Begin_Form(uint8_t Fields)
{
    if (ENTDEF(CurSettingsRecord.WindowAttr, CurSettingsRecord.InputFieldAttr, Fields) != 0)
        Abortm("WEMD_Interact", 'T', "EntDef", "");
}

}  // namespace

void Entry_Form_Get(AllFiles_T &AllFiles, ActiveWindow_T &ActiveWindow, int16_t TagId, int16_t Mode,
                    uint8_t *Canceled)
{
    (void)Mode;
    ActWinPtr = &ActiveWindow;
    AllFilesPtr = &AllFiles;
    Adjust_Window_Size(1);
    // A form the kit cannot run would otherwise look like a completed one.
    if (ENTGET(TagId) == ENT_ERROR)
        Abortm("Entry_Form_Get", 'T', "EntGet", WERRMSG());
    *Canceled = _EntCtl.ecode == ENT_ESCAPE ? 1 : 0;
    Adjust_Window_Size(0);
}

void WEMD_Interact(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, ActiveWindow_T &ActiveWindow,
                   int16_t Item, uint8_t *Canceled, uint8_t *ChgKey, int16_t Mode)
{
    const int16_t FormNo = ActiveWindow.WEMDWindowNo;
    const bool Adding = Mode == 0;
    const int16_t KitMode = Adding ? 1 : 2;
    *Canceled = 0;
    *ChgKey = 0;

    // 1, 2: the record form becomes the input form.
    WACTIV(*ActiveWindow.WEMDWindowHandle);
    CURPUSH(1, 0, 0, 0);
    if (Adding)
        WCLRWIN(CurSettingsRecord.WindowAttr);
    else
        WGOTOXY(0, 0);

    int16_t FirstTag = 0;

    switch (FormNo) {
    case 31: case 32: case 33: case 34: {
        const WEMDO_Fmt_T &F = AllFmts.WEMDO_Fmt;
        WODataItem_T *E = Other_Entry(AllData, FormNo, Item);
        Key_Hint_Columns(WEMDO_WIDTH);
        WPUTS(F.Image);
        Begin_Form(F.Fields);
        if (Adding) {
            E->Date[0] = E->Amount[0] = E->Desc1[0] = '\0';
            Copy_Text(E->Cleared, "N", sizeof E->Cleared);
        }
        char Old_Date[7];
        Copy_Text(Old_Date, E->Date, sizeof Old_Date);
        Add_Inp_Def(F.Date, E->Date, KitMode);
        Add_Inp_Def(F.Amount, E->Amount, KitMode);
        Add_Inp_Def(F.Cleared, E->Cleared, KitMode);
        Add_Inp_Def(F.Desc1, E->Desc1, KitMode);
        FirstTag = F.Date.TagId;
        Entry_Form_Get(AllFiles, ActiveWindow, FirstTag, Mode, Canceled);
        *ChgKey = std::strcmp(Old_Date, E->Date) != 0 ? 1 : 0;
        break;
    }
    case 35: {
        const WEMDC_Fmt_T &F = AllFmts.WEMDC_Fmt;
        WCDataItem_T *E = AllData.WCData.WCDataItem[Item];
        Key_Hint_Columns(WEMDC_WIDTH);
        WPUTS(F.Image);
        Begin_Form(F.Fields);
        if (Adding) {
            E->CheckNo[0] = E->Date[0] = E->Amount[0] = E->ExpCodes[0] = '\0';
            E->Payee[0] = E->Desc1[0] = '\0';
            Copy_Text(E->Cleared, "N", sizeof E->Cleared);
        }
        char Old_CheckNo[7];
        Copy_Text(Old_CheckNo, E->CheckNo, sizeof Old_CheckNo);
        Add_Inp_Def(F.CheckNo, E->CheckNo, KitMode);
        Add_Inp_Def(F.Date, E->Date, KitMode);
        Add_Inp_Def(F.Amount, E->Amount, KitMode);
        Add_Inp_Def(F.ExpCodes, E->ExpCodes, KitMode);
        Add_Inp_Def(F.Payee, E->Payee, KitMode);
        Add_Inp_Def(F.Cleared, E->Cleared, KitMode);
        Add_Inp_Def(F.Desc1, E->Desc1, KitMode);
        if (Adding) {
            FirstTag = F.CheckNo.TagId;
        } else {
            FLDDIS(FLDLOC(F.CheckNo.TagId));
            FirstTag = F.Amount.TagId;
        }
        Entry_Form_Get(AllFiles, ActiveWindow, FirstTag, Mode, Canceled);
        *ChgKey = std::strcmp(Old_CheckNo, E->CheckNo) != 0 ? 1 : 0;
        break;
    }
    case 36: {
        const WEMDE_Fmt_T &F = AllFmts.WEMDE_Fmt;
        WEDataItem_T *E = AllData.WEData.WEDataItem[Item];
        Key_Hint_Columns(WEMDE_WIDTH);
        WPUTS(F.Image);
        Begin_Form(F.Fields);
        if (Adding) {
            E->Date[0] = E->Amount[0] = E->CheckNo[0] = E->Desc1[0] = '\0';
            Copy_Text(E->Paid, "N", sizeof E->Paid);
        }
        char Old_Date[7];
        Copy_Text(Old_Date, E->Date, sizeof Old_Date);
        Add_Inp_Def(F.Date, E->Date, KitMode);
        Add_Inp_Def(F.Amount, E->Amount, KitMode);
        Add_Inp_Def(F.Paid, E->Paid, KitMode);
        Add_Inp_Def(F.CheckNo, E->CheckNo, KitMode);
        Add_Inp_Def(F.Desc1, E->Desc1, KitMode);
        FirstTag = F.Date.TagId;
        Entry_Form_Get(AllFiles, ActiveWindow, FirstTag, Mode, Canceled);
        *ChgKey = std::strcmp(Old_Date, E->Date) != 0 ? 1 : 0;
        break;
    }
    case 37: {
        const WEMDA_Fmt_T &F = AllFmts.WEMDA_Fmt;
        WADataItem_T *E = AllData.WAData.WADataItem[Item];
        Key_Hint_Columns(WEMDA_WIDTH);
        WPUTS(F.Image);
        Begin_Form(F.Fields);
        if (Adding) {
            E->AccountType[0] = E->Owner[0] = E->ShortDesc[0] = E->LongDesc[0] = E->ExpCode[0] = '\0';
            Copy_Text(E->Total1, "0.00", sizeof E->Total1);
            Copy_Text(E->Total2, "0.00", sizeof E->Total2);
        }
        Add_Inp_Def(F.AccountType, E->AccountType, KitMode);
        Add_Inp_Def(F.Owner, E->Owner, KitMode);
        Add_Inp_Def(F.ShortDesc, E->ShortDesc, KitMode);
        Add_Inp_Def(F.LongDesc, E->LongDesc, KitMode);
        Add_Inp_Def(F.ExpCode, E->ExpCode, KitMode);
        if (Adding) {
            FirstTag = F.AccountType.TagId;
        } else {
            FLDDIS(FLDLOC(F.AccountType.TagId));
            FirstTag = F.Owner.TagId;
        }
        Entry_Form_Get(AllFiles, ActiveWindow, FirstTag, Mode, Canceled);
        if (Adding && *Canceled == 0) {
            int No = Get_Free_Account_Num(AllFiles, E->AccountType);
            if (No == -1) {
                Display_Max_Error(" Account Limit Reached ");
                *Canceled = 1;
            } else {
                E->Account = static_cast<uint8_t>(No);
            }
        }
        break;
    }
    case 38: {
        const WEMDEC_Fmt_T &F = AllFmts.WEMDEC_Fmt;
        WECDataItem_T *E = AllData.WECData.WECDataItem[Item];
        Key_Hint_Columns(WEMDEC_WIDTH);
        WPUTS(F.Image);
        Begin_Form(F.Fields);
        if (Adding)
            E->ExpCode[0] = E->ExpCodeDesc[0] = '\0';
        Add_Inp_Def(F.ExpCode, E->ExpCode, KitMode);
        Add_Inp_Def(F.ExpCodeDesc, E->ExpCodeDesc, KitMode);
        FirstTag = F.ExpCode.TagId;
        Entry_Form_Get(AllFiles, ActiveWindow, FirstTag, Mode, Canceled);
        break;
    }
    default:
        Abortm("WEMD_Interact", 'L', "switch", "WEMDWindowNo");
    }

    // 13: back to the register.
    Free_Key_Hint_Columns();
    WACTIV(*ActiveWindow.WindowHandle);
    CURPOP();
}

void Input_Line_Item(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, ActiveWindow_T &ActiveWindow,
                     int16_t Item, uint8_t *Canceled)
{
    uint8_t ChgKey = 0;
    WEMD_Interact(AllData, AllFiles, AllFmts, ActiveWindow, Item, Canceled, &ChgKey, 0);
}

void Modify_Line_Item(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, ActiveWindow_T &ActiveWindow,
                      uint8_t *Canceled, uint8_t *ChgKey)
{
    WEMD_Interact(AllData, AllFiles, AllFmts, ActiveWindow, *ActiveWindow.CurItem, Canceled, ChgKey, 2);
}

void Get_Date_Range(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, uint8_t *Canceled, uint8_t y,
                    uint8_t x, const char *Title, char *LowDate, char *HighDate)
{
    (void)AllData;
    // A binding of its own: only the form's number, coordinates and handle.
    WCords_T Cords{};
    Cords.Top = y;
    Cords.Left = x;
    Cords.Bottom = static_cast<uint8_t>(y + 3);
    Cords.Right = static_cast<uint8_t>(x + 27);
    Cords.WSize = 0;
    int16_t Handle = 0;
    ActiveWindow_T Binding{};
    Binding.WEMDWindowNo = static_cast<uint8_t>(WIN_WEMDR);
    Binding.WEMDWCords = &Cords;
    Binding.WEMDWindowHandle = &Handle;
    ActiveWindow_T *Before = ActWinPtr;
    ActWinPtr = &Binding;

    const WEMDR_Fmt_T &F = AllFmts.WEMDR_Fmt;
    Open_Data_Window(&Handle, &Cords, 1, Title);
    WPUTS(F.Image);

    LowDate[0] = HighDate[0] = '\0';
    if (ENTDEF(CurSettingsRecord.WindowAttr, CurSettingsRecord.InputFieldAttr, F.Fields) != 0)
        Abortm("Get_Date_Range", 'T', "EntDef", "");
    Add_Inp_Def(F.LowDate, LowDate, 0);
    Add_Inp_Def(F.HighDate, HighDate, 0);

    Key_Hint_Columns(26);
    Entry_Form_Get(AllFiles, Binding, F.LowDate.TagId, 0, Canceled);

    Free_Key_Hint_Columns();
    WCLOSE();
    // The local binding ends here; the pointer goes back to what it was.
    ActWinPtr = Before;
}
