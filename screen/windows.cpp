// Opening, activation and drawing of the main screen: the register and list
// windows, the frame with its column titles and key-help line, the binding
// of a window number to its data, highlighting, and closing.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "screen/winio.h"
#include "screen/winpriv.h"
#include "store/fileio.h"
#include "store/reconcile.h"
#include "types/filerecs.h"
#include "ui/selstr.h"
#include "ui/ui.h"
#include "working/dataio.h"
#include "services/layout.h"

namespace {

// Titles given to windows 1 to 8 when they are opened.
const char *const OpenTitles[] = {" Asset/Liability ", " Other Chk Entry ", " Deposits ", " Withdrawles ",
                                  " Checks ",          " Expenses ",        " Accounts ", " Expense Codes "};

// A reference to the live record, not a copy, so each drawing call takes the colours held at that
// moment.
const SettingsFileRec_T &S()
{
    return CurSettingsRecord;
}

}  // namespace

namespace {

// The hints of the key-help line, from the shell's command table.
KeyLineHints_T KeyLineHints = nullptr;

}  // namespace

// Only stores the lookup and redraws nothing; the key-help line uses it the next time
// Print_Window_Hints runs. Passing null goes back to a blank line.
void Set_Key_Line_Hints(KeyLineHints_T Hints)
{
    KeyLineHints = Hints;
}

// ---- Opening ------------------------------------------------------------------

void Open_Data_Window(int16_t *WVar, WCords_T *WCords, int16_t BoxType, const char *Title)
{
    *WVar = static_cast<int16_t>(
        WOPEN(WCords->Top, WCords->Left, WCords->Bottom, WCords->Right, BoxType, S().BorderAttr, S().WindowAttr));
    // WOPEN reports failure as -1. The handle is already in *WVar by then, so the table entry is
    // overwritten even when the open fails.
    if (*WVar == -1)
        Abortm("Open_Data_Window", 'T', "Wopen", "");
    WTITLE(Title, 2, S().TitleAttr);
}

// The layout comes first because each window is opened from the coordinates in AW. The frame is
// opened before the windows that lie on it, and the record forms are only marked closed here,
// since Open_WEMD_Window opens them on demand.
void Open_Windows(AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AW)
{
    (void)AllFiles;
    (void)AllFmts;
    Set_WSizes(WIN_ALL, 0);
    Set_WCords(AW, WIN_ALL, 0);
    // The remembered key-help line may name a frame handle of an earlier opening. Until
    // MainW_Print_Choices records the new one below, printing or restoring keys does nothing.
    MainW_Forget_Choices();

    AW.SCR = static_cast<int16_t>(WOPEN(0, 0, GblLayout.ScrHgt - 1, SCR_WIDTH - 1, 5, S().BorderAttr, S().WindowAttr));
    if (AW.SCR == -1)
        Abortm("Open_Windows", 'T', "Wopen", "WM");
    WSETTXT(S().TitleAttr);

    AW.WST = static_cast<int16_t>(
        WOPEN(AW.WSTc.Top, AW.WSTc.Left, AW.WSTc.Bottom, AW.WSTc.Right, 5, S().BorderAttr, S().StatusAttr));
    if (AW.WST == -1)
        Abortm("Open_Windows", 'T', "Wopen", "WST");

    // Windows are numbered from 1 and the titles from 0, hence n - 1.
    for (int n = WIN_WAL; n <= WIN_WE; ++n)
        Open_Data_Window(Win_Handle(AW, n), Win_Cords(AW, n), 5, OpenTitles[n - 1]);
    // The two lists are opened with a border and hidden at once. WHIDE_ is given handle 0 here,
    // meaning the active window, which is the one just opened; Make_Active later unhides them by
    // handle.
    Open_Data_Window(&AW.WA, &AW.WAc, 1, OpenTitles[WIN_WA - 1]);
    WHIDE_(0, 1);
    Open_Data_Window(&AW.WEC, &AW.WECc, 1, OpenTitles[WIN_WEC - 1]);
    WHIDE_(0, 1);

    // A record form has the number of its window plus 30, so 31 to 38 belong to windows 1 to 8.
    for (int r = 31; r <= 38; ++r) {
        WCords_T *F = Win_Cords(AW, r);
        F->WIsOpen = 0;
        F->DispAcct = 0;
        F->DispAcctTp = 0;
    }

    // Needs all the handles, since it activates the windows one after another. The key-help line
    // has to follow it: the frame's box runs its bottom line through that same row and would
    // overwrite the keys.
    MainW_Draw_Lines(AW);
    MainW_Print_Choices(AW, WIN_WC);
}

// Takes everything from the binding, so Bind_Window or Make_Active must have filled AW for a
// window from 1 to 8 first. The title is built in the form's own coordinates record and cut to the
// room there.
void Open_WEMD_Window(AllFiles_T &AllFiles, AllFmts_T &AllFmts, ActiveWindow_T &AW)
{
    const int r = AW.WEMDWindowNo;
    WCords_T *F = AW.WEMDWCords;
    const char *Image = WEMD_Form_Image(AllFmts, r);

    // Forms 37 and 38 belong to the two lists, whose binding has null account pointers. Only the
    // other branch may dereference Account and AccountType.
    if (r == 37 || r == 38) {
        std::snprintf(F->Title, sizeof F->Title, " %s ", WEMD_Title_Part(r));
    } else {
        const char *Name = Get_Short_Account_Name(AllFiles, *AW.Account, *AW.AccountType);
        std::snprintf(F->Title, sizeof F->Title, " %s - %s ", WEMD_Title_Part(r), Name);
        F->DispAcct = *AW.Account;
        F->DispAcctTp = static_cast<int8_t>(*AW.AccountType);
    }
    Open_Data_Window(AW.WEMDWindowHandle, F, 1, F->Title);
    if (Image != nullptr)
        WPUTS(Image);
    // Close_If_Open and Close_All_Windows go by this flag, so it must be 1 exactly while the
    // handle is open.
    F->WIsOpen = 1;
}

// ---- Binding --------------------------------------------------------------------

void Make_Active(AllData_T &AllData, AllWindows_T &AW, ActiveWindow_T &B, int16_t WindowNo)
{
    Bind_Window(AllData, AW, B, WindowNo);
    // For such a number no handle was bound, so there is nothing to activate.
    if (WindowNo < WIN_WAL || WindowNo > WIN_WEC)
        return;
    if (WindowNo == WIN_WA || WindowNo == WIN_WEC) {
        // The lists are normally hidden: unhiding also activates them.
        if (WHIDE_(*B.WindowHandle, 0) != 0)
            Abortm("Make_Active", 'T', "Wunhide", "");
    } else if (WACTIV(*B.WindowHandle) != 0) {
        Abortm("Make_Active", 'T', "Wactiv", "");
    }
}

// Fills B with pointers into AllData, AW and the size variables, not with copies. Changes through
// B reach the window's data directly, and B must not outlive those objects. For a number outside 1
// to 8 the pointers keep whatever they held before.
void Bind_Window(AllData_T &AllData, AllWindows_T &AW, ActiveWindow_T &B, int16_t WindowNo)
{
    B.WindowNo = static_cast<uint8_t>(WindowNo);
    if (WindowNo < WIN_WAL || WindowNo > WIN_WEC)
        return;

    // A generic lambda, because the data of each window is a member of its own and need only offer
    // CurItem and LastItem.
    auto Bind = [&](auto &Data, uint8_t *Height, uint8_t *Width, uint8_t *ItemHeight, uint8_t *Items) {
        B.CurItem = &Data.CurItem;
        B.LastItem = &Data.LastItem;
        B.WindowHeight = Height;
        B.WindowWidth = Width;
        B.ItemHeight = ItemHeight;
        B.WindowItems = Items;
    };
    // Kept apart from Bind because the two lists are bound without an account.
    auto Acct = [&](auto &Data) {
        B.Account = &Data.Account;
        B.AccountType = &Data.AccountType;
    };

    switch (WindowNo) {
    case WIN_WAL:
        Bind(AllData.WALData, &GblLayout.WalHgt, &WAL_WIDTH, &WAL_ITEM_HEIGHT, &WAL_ITEMS);
        Acct(AllData.WALData);
        break;
    case WIN_WOE:
        Bind(AllData.WOEData, &WOE_HEIGHT, &WOE_WIDTH, &WOE_ITEM_HEIGHT, &WOE_ITEMS);
        Acct(AllData.WOEData);
        break;
    case WIN_WD:
        Bind(AllData.WDData, &WD_HEIGHT, &WD_WIDTH, &WD_ITEM_HEIGHT, &WD_ITEMS);
        Acct(AllData.WDData);
        break;
    case WIN_WOW:
        Bind(AllData.WOWData, &WOW_HEIGHT, &WOW_WIDTH, &WOW_ITEM_HEIGHT, &WOW_ITEMS);
        Acct(AllData.WOWData);
        break;
    case WIN_WC:
        Bind(AllData.WCData, &WC_HEIGHT, &WC_WIDTH, &WC_ITEM_HEIGHT, &WC_ITEMS);
        Acct(AllData.WCData);
        break;
    case WIN_WE:
        Bind(AllData.WEData, &GblLayout.WeHgt, &WE_WIDTH, &WE_ITEM_HEIGHT, &WE_ITEMS);
        Acct(AllData.WEData);
        break;
    case WIN_WA:
        Bind(AllData.WAData, &WA_HEIGHT, &WA_WIDTH, &WA_ITEM_HEIGHT, &WA_ITEMS);
        // Null marks a window without an account; code using the binding has to test the window
        // number or the pointer before reading it.
        B.Account = nullptr;
        B.AccountType = nullptr;
        break;
    case WIN_WEC:
        Bind(AllData.WECData, &WEC_HEIGHT, &WEC_WIDTH, &WEC_ITEM_HEIGHT, &WEC_ITEMS);
        B.Account = nullptr;
        B.AccountType = nullptr;
        break;
    }
    // Window 3, for example, is paired with form 33, for the number, the coordinates and the
    // handle alike.
    B.WEMDWindowNo = static_cast<uint8_t>(WindowNo + 30);
    B.WCords = Win_Cords(AW, WindowNo);
    B.WEMDWCords = Win_Cords(AW, WindowNo + 30);
    B.WindowHandle = Win_Handle(AW, WindowNo);
    B.WEMDWindowHandle = Win_Handle(AW, WindowNo + 30);
}

// ---- Redrawing ------------------------------------------------------------------

void Display_Act_Window(AllData_T &AllData, ActiveWindow_T &B)
{
    // LastItem is an index, not a count: -1 means no entries and 0 means one. An empty window is
    // cleared whole, since no entry is drawn over its old text.
    if (*B.LastItem == -1) {
        WCLRWIN(S().WindowAttr);
        return;
    }
    for (int16_t i = 0; i <= *B.LastItem; ++i)
        Display_Line_Item(AllData, B, i);
    // Clears what follows the last entry, so that lines of an earlier, longer list do not remain.
    WCLREOS();
}

// Works with a binding of its own, so the caller's is untouched. A list window is unhidden by
// Make_Active and not hidden again here; Display_Main_Windows does that itself.
void Display_Window(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AW, int16_t WindowNo)
{
    (void)AllFiles;
    (void)AllFmts;
    const int Remembered = WHANDLE();
    ActiveWindow_T B{};
    Make_Active(AllData, AW, B, WindowNo);
    Display_Act_Window(AllData, B);
    WACTIV(Remembered);
}

void Display_Main_Windows(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AW)
{
    const int Remembered = WHANDLE();
    Display_Status_Window(AllData, AllFmts, AW);
    for (int n = WIN_WAL; n <= WIN_WA; ++n)
        Display_Window(AllData, AllFiles, AllFmts, AW, static_cast<int16_t>(n));
    // Display_Window left the list visible but made the former window active again. The list must
    // be active for WHIDE_ with handle 0 to hide it and not some other window.
    WACTIV(AW.WA);
    WHIDE_(0, 1);
    Display_Window(AllData, AllFiles, AllFmts, AW, WIN_WEC);
    WACTIV(AW.WEC);
    WHIDE_(0, 1);
    WACTIV(Remembered);
}

// ---- Key-help line and frame ----------------------------------------------------

namespace {

// Where the key-help line was last written (the frame window and its
// row), and for which window: a form writes its own keys there and puts
// the window's back when it ends.
struct KeyLine_T {
    // Scr, Row and WindowNo mean something only while this is true.
    bool Set = false;
    int16_t Scr = 0;
    int Row = 0;
    int16_t WindowNo = 0;
};
KeyLine_T KeyLine;

void Print_Key_List(const char *const *List)
{
    // The row is blanked first because the new keys may be fewer or stand in other columns. The 78
    // blanks start at column 1, which leaves the frame's corner in column 0 alone.
    const int Row = KeyLine.Row;
    char Blanks[79];
    std::memset(Blanks, ' ', 78);
    Blanks[78] = 0;
    WWPRINTS(KeyLine.Scr, Row, 1, S().KeyDefAttr, Blanks);

    uint8_t *Cols = nullptr;
    // A set opened read-only says so at the right end of the row.
    const char ReadOnly[] = "READ-ONLY";
    // sizeof counts the ending null, so Mark is 10 for nine letters. With a width of 80 the hints
    // get 68 columns, and the mark starts at column 69 and ends at 77, one blank before the
    // frame's edge.
    const int Mark = Store_Read_Only() != 0 ? static_cast<int>(sizeof ReadOnly) : 0;
    if (List[0] != nullptr) {
        // Figure_Spacing hands back an allocated array with a column for each entry, which is
        // freed here. An empty list skips it and leaves the row blank but for the mark.
        Figure_Spacing(List, 2, static_cast<uint8_t>(SCR_WIDTH - 2 - Mark), &Cols);
        for (int i = 0; List[i] != nullptr; ++i)
            WWPRINTS(KeyLine.Scr, Row, Cols[i], S().KeyDefAttr, List[i]);
        std::free(Cols);
    }
    if (Mark != 0)
        WWPRINTS(KeyLine.Scr, Row, SCR_WIDTH - 1 - Mark, S().KeyDefAttr, ReadOnly);
}

void Print_Window_Hints()
{
    // Starts as all nulls, so with no lookup installed the list is already empty and properly
    // terminated.
    const char *List[16] = {nullptr};
    if (KeyLineHints != nullptr)
        KeyLineHints(KeyLine.WindowNo, Reconcile_Mode(), List, 16);
    Print_Key_List(List);
}

}  // namespace

// Records where the line is and for which window before writing it; MainW_Print_Keys and
// MainW_Restore_Choices depend on this record. The row is the one just below the expenses window.
void MainW_Print_Choices(AllWindows_T &AW, int16_t WindowNo)
{
    KeyLine = KeyLine_T{true, AW.SCR, AW.WEc.Bottom + 1, WindowNo};
    Print_Window_Hints();
}

// Leaves the remembered window number as it is, which is how MainW_Restore_Choices can bring that
// window's hints back.
void MainW_Print_Keys(const char *const *List)
{
    if (KeyLine.Set)
        Print_Key_List(List);
}

// Asks the lookup again instead of keeping the old text, so a change of reconcile mode in the
// meantime shows.
void MainW_Restore_Choices()
{
    if (KeyLine.Set)
        Print_Window_Hints();
}

void MainW_Forget_Choices()
{
    KeyLine = KeyLine_T{};
}

void Print_Title(int16_t WSCR, WCords_T *Cords, int16_t WinNo)
{
    char Title[80];
    // Windows 1 to 5 have fixed titles; the expenses title is built from the date range in the
    // settings and must be printed again when that range changes.
    switch (WinNo) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5: std::snprintf(Title, sizeof Title, "%s", OpenTitles[WinNo - 1]); break;
    case 6: {
        const FileDate_T &Lo = CurSettingsRecord.MinExpDate, &Hi = CurSettingsRecord.MaxExpDate;
        std::snprintf(Title, sizeof Title, " Expenses for %2.2d/%2.2d/%2.2d through %2.2d/%2.2d/%2.2d ", Lo.Month,
                      Lo.Day, Lo.Year, Hi.Month, Hi.Day, Hi.Year);
        break;
    }
    default: Abortm("Print_Title", 'L', "switch", "");
    }

    const int Width = Cords->Right - Cords->Left + 1;
    const int Len = static_cast<int>(std::strlen(Title));
    // Must hold before the copy below: a longer title would make the number of leading blanks
    // negative.
    if (Len > Width)
        Abortm("Print_Title", 'L', "Title > Width", "");

    // The whole title row of the window is rewritten: blanks, title, blanks.
    const int FSpaces = (Width - Len) / 2;
    char Line[260];
    std::memset(Line, ' ', static_cast<size_t>(Width));
    // In a window 25 wide, " Deposits " with its 10 characters gets 7 blanks before it and 8
    // after; an odd blank goes to the right.
    std::memcpy(Line + FSpaces, Title, static_cast<size_t>(Len));
    Line[Width] = 0;
    WWPRINTS(WSCR, Cords->Top - 1, Cords->Left, CurSettingsRecord.TitleAttr, Line);
}

// The line-drawing calls take no handle and draw on the active window, so the frame is activated
// first. That puts it in front of the others, which are therefore raised again at the end before
// the former window becomes active.
void MainW_Draw_Lines(AllWindows_T &AW)
{
    const int Remembered = WHANDLE();
    WACTIV(AW.SCR);

    const uint8_t B = S().BorderAttr;
    WDRWBOX(AW.WSTc.Bottom + 1, 0, AW.WEc.Bottom + 1, SCR_WIDTH - 1, 0, B);
    WDRWHOR(AW.WALc.Bottom + 1, 0, WOE_WIDTH + 2, 0, B);
    // The line above the expenses window runs into the checks window's
    // vertical line, so that the two meet in a junction.
    WDRWHOR(AW.WOEc.Bottom + 1, 0, AW.WOWc.Right + 2, 0, B);
    // The lines start two rows above the windows, over the title row. The height plus 3 takes in
    // the line above, the title row and the line below: a window of 7 rows starting at row 5 gets
    // 10 cells, rows 3 to 12.
    const int Row = AW.WALc.Top - 2;
    WDRWVER(Row, AW.WALc.Right + 1, WD_HEIGHT + 3, 0, B);
    WDRWVER(Row, AW.WDc.Right + 1, WOW_HEIGHT + 3, 0, B);
    WDRWVER(Row, AW.WOWc.Right + 1, WC_HEIGHT + 3, 0, B);

    if (Reconcile_Mode()) {
        // Written down the frame's right edge, centred along the checks window.
        const char *Notice = GblLayout.ScrHgt > 25 ? " R e c o n s i l e  M o d e " : " Reconsile Mode ";
        const int Len = static_cast<int>(std::strlen(Notice));
        // Centres the notice over the same rows as the vertical lines. The short notice has 16
        // characters, so with a checks window of 17 rows it starts 2 rows below the line's top.
        const int First = (WC_HEIGHT + 3 - Len) / 2 + AW.WALc.Top - 2;
        const int Col = AW.WCc.Right + 1;
        // WWPRINTS writes along a row, so each character goes out as a string of its own, one row
        // further down.
        for (int i = 0; i < Len; ++i) {
            char One[2] = {Notice[i], 0};
            WWPRINTS(AW.SCR, First + i, Col, S().TitleAttr, One);
        }
    }

    WSETTXT(S().TitleAttr);
    for (int n = WIN_WAL; n <= WIN_WE; ++n)
        Print_Title(AW.SCR, Win_Cords(AW, n), static_cast<int16_t>(n));

    const int16_t Front[] = {AW.WST, AW.WC, AW.WE, AW.WOE, AW.WAL, AW.WD, AW.WOW};
    for (int16_t h : Front)
        WACTIV(h);
    WACTIV(Remembered);
}

// ---- Highlighting -----------------------------------------------------------------

namespace {

// Changes only the colour of the entry's cells, on the active window. With entries of 2 rows,
// entry 3 covers rows 6 and 7. Func and Call serve only to name the failing step to Abortm.
void Mark_CurItem(ActiveWindow_T &B, uint8_t Attr, const char *Func, const char *Call)
{
    const int ItemHeight = *B.ItemHeight;
    for (int i = 0; i < ItemHeight; ++i) {
        const int Row = ItemHeight * *B.CurItem + i;
        if (WGOTOXY(Row, 0) != 0)
            Abortm(Func, 'T', Call, "");
        VATRSET(Attr, *B.WindowWidth);
    }
}

}  // namespace

void Highlight_CurItem(ActiveWindow_T &B)
{
    Mark_CurItem(B, S().CurItemAttr, "Highlight_CurItem", "Wgotoxy");
}

void Unhighlight_CurItem(ActiveWindow_T &B)
{
    Mark_CurItem(B, S().WindowAttr, "Unhighlight_CurItem", "Wgotyxy");
}

// ---- Expanding and returning ----------------------------------------------------

void WSize_To_Expanded(AllFiles_T &AllFiles, AllWindows_T &AW, ActiveWindow_T &B)
{
    const int n = B.WindowNo;
    // Mode 3 asks for the expanded size, 0 for the normal one. Both calls come before the window
    // is reopened, because Open_Data_Window reads the new coordinates.
    Set_WSizes(static_cast<int16_t>(n), 3);
    Set_WCords(AW, static_cast<int16_t>(n), 3);

    char Title[80];
    if (n == WIN_WA)
        std::snprintf(Title, sizeof Title, " %s ", "Current Account");
    else if (n == WIN_WEC)
        std::snprintf(Title, sizeof Title, " %s ", "Curent Expense Code");
    else
        std::snprintf(Title, sizeof Title, " %s - %s ", Window_Name(n),
                      Get_Long_Account_Name(AllFiles, *B.Account, *B.AccountType));

    // Closes the active window, which must be the bound one. The reopening stores the new handle
    // through B.WindowHandle, so the window table stays right; the entries are not redrawn here.
    WCLOSE();
    Open_Data_Window(B.WindowHandle, B.WCords, 1, Title);
}

void WSize_To_Normal(AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AW, ActiveWindow_T &B)
{
    const int n = B.WindowNo;
    Set_WSizes(static_cast<int16_t>(n), 0);
    Set_WCords(AW, static_cast<int16_t>(n), 0);

    WCLOSE();
    // The lists get their border and title back. A register reopens borderless with an empty
    // title, since its title stands on the frame window above it.
    if (n == WIN_WA)
        Open_Data_Window(B.WindowHandle, B.WCords, 1, " Accounts ");
    else if (n == WIN_WEC)
        Open_Data_Window(B.WindowHandle, B.WCords, 1, " Expense Codes ");
    else
        Open_Data_Window(B.WindowHandle, B.WCords, 5, "");
    // The date range may have changed while the register was expanded (an
    // undo): its title line is written again.
    if (n == WIN_WE)
        Print_Title(AW.SCR, B.WCords, WIN_WE);

    // The reopened window lies in front, so the record form is raised again, but only when there
    // is an entry for it to show.
    if (*B.LastItem != -1)
        Raise_WEMD(AllFiles, AllFmts, B);
}

// ---- Closing ------------------------------------------------------------------------

void Close1(int16_t Win, int16_t Op)
{
    // WCLOSE takes no handle and closes the active window, so Win has to become active first.
    // Unhiding does that for a hidden window.
    if (Op == 1) {
        if (WACTIV(Win) != 0)
            Abortm("Close1", 'T', "Wactiv", "");
    } else if (WHIDE_(Win, 0) != 0) {
        Abortm("Close1", 'T', "Wunhide", "");
    }
    if (WCLOSE() != 0)
        Abortm("Close1", 'T', "Wclose", "");
}

void Close_All_Windows(AllWindows_T &AW)
{
    // The frame that holds the key-help line is about to close, so its handle must not be used
    // again.
    MainW_Forget_Choices();
    const int16_t First[] = {AW.SCR, AW.WST, AW.WAL, AW.WOE, AW.WD, AW.WOW, AW.WC, AW.WE};
    for (int16_t h : First)
        Close1(h, 1);
    Close1(AW.WA, 2);
    Close1(AW.WEC, 2);
    for (int r = 31; r <= 38; ++r) {
        WCords_T *F = Win_Cords(AW, r);
        // Only a form marked open has a handle that may be closed. The marks are reset in a second
        // pass, ready for the next Open_Windows.
        if (F->WIsOpen == 1)
            Close1(*Win_Handle(AW, r), 2);
    }
    for (int r = 31; r <= 38; ++r) {
        WCords_T *F = Win_Cords(AW, r);
        F->WIsOpen = 0;
        F->DispAcct = 0;
        F->DispAcctTp = 0;
    }
}

void Close_If_Open(int16_t WHandle, WCords_T *WCordsPtr)
{
    if (WCordsPtr->WIsOpen == 0)
        return;
    // Unhiding also activates the form, so that WCLOSE closes this window and not the one that was
    // active before.
    WHIDE_(WHandle, 0);
    WCLOSE();
    WCordsPtr->WIsOpen = 0;
}

// ---- Delete confirmation --------------------------------------------------------

void Confirm_Delete(AllData_T &AllData, ActiveWindow_T &B, uint8_t *Canceled)
{
    (void)AllData;
    static const char *const Choices[] = {" Keep ", " Delete ", nullptr};
    // With entries of 2 rows, entry 3 in a window starting at row 10 gives row 17, and the list
    // takes rows 17 to 20: two choices and the border.
    uint8_t StartRow = static_cast<uint8_t>(*B.ItemHeight * *B.CurItem + B.WCords->Top + 1);
    // On a screen of 25 lines a start at row 22 would end at row 25, past the last row 24. It
    // moves up to 17 and ends at 20, above an entry that begins at row 21.
    if (StartRow + 3 > GblLayout.ScrHgt - 1)
        StartRow = static_cast<uint8_t>(StartRow - 5);
    const SettingsFileRec_T &S = CurSettingsRecord;
    // Only index 1, Delete, clears *Canceled; Keep and a negative result both leave the entry in
    // place.
    int Choice = SELSTR(StartRow, B.WCords->Left + 1, StartRow + 3, -1, BOX_DOUBLE | BOX_EXPLODE, S.SelBorderAttr,
                        S.SelWinAttr, S.SelBarAttr, Choices, 0, nullptr);
    *Canceled = (Choice == 1) ? 0 : 1;
}
