// Stand-ins for the line-item, record and status display and for the label
// images and field positions of the form table.  The display work of a later
// issue replaces this file; until then these draw the register lines, the
// record form and the status window with the formats that work will use, so
// the main screen is complete.
#include <cstdio>
#include <cstring>

#include "screen/winio.h"
#include "screen/winpriv.h"
#include "store/fileio.h"
#include "store/filerecs.h"
#include "ui/ui.h"
#include "working/dataio.h"

namespace {

// Label images of the record forms (the form table stands in here until
// the entry forms are built).
const char ImageOther[] = "  Date\n  Amount\n  Cleared\n  Description\n";
// The line breaks set the rows the values use: the blank row after "Payee:" is row 5, where
// Display_WEMD_Record puts the payee. Adding or removing a line here means moving the positions
// there as well.
const char ImageChecks[] = "  Check Number\n  Date\n  Amount\n  Expense Codes\n  Payee:\n\n  Cleared\n  Description:\n";
const char ImageExpenses[] = "  Date\n  Amount\n  Paid\n  CheckNo\n  Description:\n";
// Both description labels leave a blank row below them, so their values start at column 4 of rows
// 3 and 5. The two long total labels are why those values start further right, at column 27.
const char ImageAccounts[] = "  Acct Type\n  Owner\n  Short Desc:\n\n  Long Desc:\n\n  Exp Code:\n"
                             "  Tot Exp / Checking Bal:\n  Unpaid Exp / Cleared:\n";
const char ImageExpCodes[] = "  Exp Code\n  Description:\n";

// A value's place in a record form, counted from 0 so that row 0 is the first line of the label
// image. IsDate selects the slashed output.
struct FieldPos {
    int Row, Col;
    bool IsDate;
};

// Writes one field of a record form at its position after clearing the
// rest of its row: go to row, go to column, clear to end of line, value.
void Put_Field(const FieldPos &P, const char *Value)
{
    // A date is stored as six digits without separators and is cut into pairs: "010295" is written
    // as "01/02/95". Row and Col go out as single characters, so each must fit in one byte.
    if (P.IsDate)
        Wputf(UI_ESC "R%c" UI_ESC "C%c" UI_ESC "EL%.2s/%.2s/%.2s", P.Row, P.Col, Value, Value + 2, Value + 4);
    else
        Wputf(UI_ESC "R%c" UI_ESC "C%c" UI_ESC "EL%s", P.Row, P.Col, Value);
}

// Four windows share one item type but have separate buffers. The result points into the window's
// own buffer, so it shows the current contents, and Item must be a valid slot there.
WODataItem_T *Other_Item(AllData_T &AllData, int WNo, int Item)
{
    switch (WNo) {
    case WIN_WAL: return AllData.WALData.WODataItem[Item];
    case WIN_WOE: return AllData.WOEData.WODataItem[Item];
    case WIN_WD: return AllData.WDData.WODataItem[Item];
    // Any number other than the three above lands here, so callers must first make sure that WNo
    // is one of the four windows.
    default: return AllData.WOWData.WODataItem[Item];
    }
}

}  // namespace

// Forms 31 to 34 share one image because they show the same fields. Any number outside 31 to 38
// gives a null pointer.
const char *WEMD_Form_Image(AllFmts_T &AllFmts, int WNo)
{
    (void)AllFmts;
    switch (WNo) {
    case 31: case 32: case 33: case 34: return ImageOther;
    case 35: return ImageChecks;
    case 36: return ImageExpenses;
    case 37: return ImageAccounts;
    case 38: return ImageExpCodes;
    default: return nullptr;
    }
}

// Draws one register entry in the active window, so the register must be active before the call.
// Item is both the buffer slot and the screen position.
void Display_Line_Item(AllData_T &AllData, ActiveWindow_T &B, int16_t Item)
{
    // An entry takes ItemHeight rows: with a height of 2, item 3 starts at row 6.
    WGOTOXY(*B.ItemHeight * Item, 0);
    WCLREOL();
    const bool Normal = B.WCords->WSize == 0;
    const int WNo = B.WindowNo;

    switch (WNo) {
    case WIN_WAL: case WIN_WOE: case WIN_WD: case WIN_WOW: {
        const WODataItem_T *I = Other_Item(AllData, WNo, Item);
        // The number before each text is the width for its "*": 8 right-aligns "12.50" behind
        // three blanks, while "%-*s" pads on the right, which keeps the columns lined up.
        if (Normal)
            Wputf(" %.2s/%.2s/%.2s %*s", I->Date, I->Date + 2, I->Date + 4, 8, I->Amount);
        else
            Wputf(" %.2s/%.2s/%.2s  %*s  %-*s  %-*s", I->Date, I->Date + 2, I->Date + 4, 8, I->Amount, 1,
                  I->Cleared, 30, I->Desc1);
        break;
    }
    case WIN_WC: {
        const WCDataItem_T *I = AllData.WCData.WCDataItem[Item];
        // The expanded form needs a second row for the description, hence the line feed in its
        // format; the normal form stays on one row.
        if (Normal)
            Wputf(" %*s %*s", 6, I->CheckNo, 8, I->Amount);
        else
            Wputf(" %*s  %.2s/%.2s/%.2s  %*s  %-*s  %-*s  %-*s\n    %-*s", 6, I->CheckNo, I->Date, I->Date + 2,
                  I->Date + 4, 8, I->Amount, 4, I->ExpCodes, 25, I->Payee, 1, I->Cleared, 30, I->Desc1);
        break;
    }
    case WIN_WE: {
        const WEDataItem_T *I = AllData.WEData.WEDataItem[Item];
        // The normal line shows a mark only when the field is exactly "Y" and a blank for anything
        // else; the expanded line shows the field as stored.
        if (Normal)
            Wputf(" %.2s/%.2s/%.2s %*s %c %*s %s", I->Date, I->Date + 2, I->Date + 4, 8, I->Amount,
                  std::strcmp(I->Paid, "Y") == 0 ? 'Y' : ' ', 6, I->CheckNo, I->Desc1);
        else
            Wputf(" %.2s/%.2s/%.2s  %*s  %*s  %*s  %-*s", I->Date, I->Date + 2, I->Date + 4, 8, I->Amount, 1,
                  I->Paid, 6, I->CheckNo, 30, I->Desc1);
        break;
    }
    case WIN_WA: {
        const WADataItem_T *I = AllData.WAData.WADataItem[Item];
        if (Normal)
            Wputf(" %s ", I->ShortDesc);
        else
            Wputf(" %*s  %-*s  %-*s\n    %-*s  %-*s  %-*s  %-*s", 1, I->AccountType, 25, I->Owner, 17,
                  I->ShortDesc, 34, I->LongDesc, 1, I->ExpCode, 10, I->Total1, 10, I->Total2);
        break;
    }
    case WIN_WEC: {
        const WECDataItem_T *I = AllData.WECData.WECDataItem[Item];
        if (Normal)
            Wputf(" %s %s", I->ExpCode, I->ExpCodeDesc);
        else
            Wputf(" %*s  %-*s", 1, I->ExpCode, 45, I->ExpCodeDesc);
        break;
    }
    default:
        Abortm("Display_Line_Item", 'L', "switch", "");
    }
}

// Opens the form if needed, makes it active, overwrites the values beside the fixed labels,
// corrects the title and hands control back to the register window. CurItem must name a filled
// slot, as it indexes the buffer directly.
void Display_WEMD_Record(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, ActiveWindow_T &B)
{
    WCords_T *F = B.WEMDWCords;
    if (F->WIsOpen == 0)
        Open_WEMD_Window(AllFiles, AllFmts, B);
    // Output goes to the active window, so without this switch the fields would be written over
    // the register.
    if (WACTIV(*B.WEMDWindowHandle) != 0)
        Abortm("Display_WEMD_Record", 'T', "Wactive", "");

    const int Cur = *B.CurItem;
    const int r = B.WEMDWindowNo;
    switch (r) {
    case 31: case 32: case 33: case 34: {
        // The form number picks the case but WindowNo picks the buffer, so the two must belong to
        // the same window.
        const WODataItem_T *I = Other_Item(AllData, B.WindowNo, Cur);
        Put_Field({0, 17, true}, I->Date);
        Put_Field({1, 17, false}, I->Amount);
        Put_Field({2, 17, false}, I->Cleared);
        Put_Field({4, 4, false}, I->Desc1);
        break;
    }
    case 35: {
        const WCDataItem_T *I = AllData.WCData.WCDataItem[Cur];
        Put_Field({0, 17, false}, I->CheckNo);
        Put_Field({1, 17, true}, I->Date);
        Put_Field({2, 17, false}, I->Amount);
        Put_Field({3, 17, false}, I->ExpCodes);
        Put_Field({5, 4, false}, I->Payee);
        Put_Field({6, 17, false}, I->Cleared);
        Put_Field({8, 4, false}, I->Desc1);
        break;
    }
    case 36: {
        const WEDataItem_T *I = AllData.WEData.WEDataItem[Cur];
        Put_Field({0, 17, true}, I->Date);
        Put_Field({1, 17, false}, I->Amount);
        Put_Field({2, 17, false}, I->Paid);
        Put_Field({3, 17, false}, I->CheckNo);
        Put_Field({5, 4, false}, I->Desc1);
        break;
    }
    case 37: {
        const WADataItem_T *I = AllData.WAData.WADataItem[Cur];
        Put_Field({0, 14, false}, I->AccountType);
        Put_Field({1, 14, false}, I->Owner);
        Put_Field({3, 4, false}, I->ShortDesc);
        Put_Field({5, 4, false}, I->LongDesc);
        Put_Field({6, 14, false}, I->ExpCode);
        Put_Field({7, 27, false}, I->Total1);
        Put_Field({8, 27, false}, I->Total2);
        break;
    }
    case 38: {
        const WECDataItem_T *I = AllData.WECData.WECDataItem[Cur];
        Put_Field({0, 17, false}, I->ExpCode);
        Put_Field({2, 4, false}, I->ExpCodeDesc);
        break;
    }
    default:
        break;
    }

    // After an account change the form is renamed with a vertical bar.
    if (r >= 31 && r <= 36 &&
        (F->DispAcct != *B.Account || F->DispAcctTp != static_cast<int8_t>(*B.AccountType))) {
        // Only forms 31 to 36 carry an account in the title. Number and type are both compared, so
        // a change in either one renames the form.
        std::snprintf(F->Title, sizeof F->Title, " %s | %s ", WEMD_Title_Part(r),
                      Get_Short_Account_Name(AllFiles, *B.Account, *B.AccountType));
        WTITLE(F->Title, TTL_CENTER, CurSettingsRecord.TitleAttr);
        // Remembering what the title now names keeps later calls from setting it again until the
        // account changes.
        F->DispAcct = *B.Account;
        F->DispAcctTp = static_cast<int8_t>(*B.AccountType);
    }

    // The register becomes active again so that later line output lands there and not in the form.
    if (WACTIV(*B.WindowHandle) != 0)
        Abortm("Display_WEMD_Record", 'T', "Wactive", "At End");
}

// Brings the form into view without writing any field values; Display_WEMD_Record fills them in.
// An open form is unhidden by passing 0 to WHIDE_, and a closed one is opened.
void Raise_WEMD(AllFiles_T &AllFiles, AllFmts_T &AllFmts, ActiveWindow_T &B)
{
    if (B.WEMDWCords->WIsOpen == 1) {
        if (WHIDE_(*B.WEMDWindowHandle, 0) != 0)
            Abortm("Raise_WEMD", 'T', "Unhide", "");
    } else {
        Open_WEMD_Window(AllFiles, AllFmts, B);
    }
    if (WACTIV(*B.WindowHandle) != 0)
        Abortm("Raise_WEMD", 'T', "Wactiv", "");
}

void Display_Status_Window(AllData_T &AllData, AllFmts_T &AllFmts, AllWindows_T &AW)
{
    (void)AllFmts;
    // A total whose account is not on file yet counts as 0.
    auto Val = [](const int32_t *p) -> int32_t { return p != nullptr ? *p : 0; };
    const Totals_T &T = AllData.Totals;

    // The caller's active window is noted here and restored at the end, so the status can be
    // refreshed from anywhere without redirecting later output.
    const int Remembered = WHANDLE();
    WACTIV(AW.WST);
    WCLRWIN(CurSettingsRecord.StatusAttr);

    char Line[160];
    // Totals are held in cents: 12345 is shown as 123.45, right-aligned in ten columns. Ten is a
    // minimum, so a larger amount lengthens the line.
    std::snprintf(Line, sizeof Line, "Checking Balance %10.2lf,  Cleared %10.2lf,  Ass/Lib %10.2lf",
                  Val(T.Balance) / 100.0, Val(T.Cleared) / 100.0, Val(T.AssLib) / 100.0);
    // A line exactly WST_WIDTH long still passes; a longer one ends in Abortm before anything is
    // written to that row.
    if (std::strlen(Line) > WST_WIDTH)
        Abortm("Display_Status_Window", 'L', "Line 1 To Long", "");
    WPUTCEN(0, Line);

    const int32_t Tot = Val(T.TotExpenses), Unpaid = Val(T.UPaidExpenses);
    // Paid is derived, not stored: a total of 50000 with 12000 unpaid gives 38000, shown as
    // 380.00. Subtracting as unsigned makes a result beyond 32 bits wrap, where signed overflow
    // would be undefined.
    const int32_t Paid = static_cast<int32_t>(static_cast<uint32_t>(Tot) - static_cast<uint32_t>(Unpaid));
    std::snprintf(Line, sizeof Line, "Total Expenses %10.2lf,  Paid %10.2lf,  Unpaid %10.2lf", Tot / 100.0,
                  Paid / 100.0, Unpaid / 100.0);
    if (std::strlen(Line) > WST_WIDTH)
        Abortm("Display_Status_Window", 'L', "Line 2 To Long", "");
    WPUTCEN(1, Line);

    WACTIV(Remembered);
}
