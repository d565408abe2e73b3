// Screen windows: window numbers, the window table and its layout, opening,
// activation and drawing of the main screen, display of line items, records
// and totals, messages, confirmations and the fatal-error path.
#ifndef PENWICK_SCREEN_WINIO_H
#define PENWICK_SCREEN_WINIO_H

#include <cstdint>

#include "store/filerecs.h"   // SettingsFileRec_T, CurSettingsRecord
#include "working/dataio.h"   // AllData_T, ActiveWindow_T

struct AllFiles_T;  // open-files record (store/fileio.h)
struct AllFmts_T;   // form table (forms)

// ---- Window numbers ---------------------------------------------------------
constexpr int16_t WIN_WAL = 1;      // assets and liabilities register
constexpr int16_t WIN_WOE = 2;      // other account entries register
constexpr int16_t WIN_WD = 3;       // deposits register
constexpr int16_t WIN_WOW = 4;      // other withdrawals register
constexpr int16_t WIN_WC = 5;       // checks register
constexpr int16_t WIN_WE = 6;       // expenses and income register
constexpr int16_t WIN_WA = 7;       // accounts list
constexpr int16_t WIN_WEC = 8;      // expense codes list
constexpr int16_t WIN_ALL = 20;     // every window at once
constexpr int16_t WIN_WEMDR = 39;   // expense date-range form
constexpr int16_t WIN_SELECT = 50;  // selection key list of the key-help line
// The record form of list window n is window n + 30 (31 to 38).

// WSize values of a register or list window.
constexpr uint8_t WSIZE_NORMAL = 0;
constexpr uint8_t WSIZE_EXPANDED = 3;

// ---- Window table -------------------------------------------------------------
// One window's placement and state.  Rows and columns count from 0 at the top
// left of the screen.
struct WCords_T {
    uint8_t Top;        // first row (border included when it has one)
    uint8_t Bottom;     // last row
    uint8_t Left;       // first column
    uint8_t Right;      // last column
    uint8_t WSize;      // registers: 0 normal, 3 expanded; forms: 0, 1 (+2 rows), 2 (+3 rows)
    uint8_t WIsOpen;    // record forms: 1 while the window exists (maybe hidden)
    uint8_t DispAcct;   // record forms: number of the account named in the title
    int8_t DispAcctTp;  // record forms: type of that account
    char Title[60];     // record forms: storage for the window title
};

// The window table: kit handles and coordinates of every window of the main
// screen; one per run, owned by main.
struct AllWindows_T {
    int16_t SCR;   // whole-screen background window
    int16_t WST;   // status window
    int16_t WAL, WOE, WD, WOW, WC, WE, WA, WEC;                              // windows 1 to 8
    int16_t WEMDAL, WEMDOE, WEMDD, WEMDOW, WEMDC, WEMDE, WEMDA, WEMDEC;      // forms 31 to 38
    WCords_T WSTc;
    WCords_T WALc, WOEc, WDc, WOWc, WCc, WEc, WAc, WECc;                     // windows 1 to 8
    WCords_T WEMDALc, WEMDOEc, WEMDDc, WEMDOWc, WEMDCc, WEMDEc, WEMDAc, WEMDECc;  // 31 to 38
    unsigned char *SavedScreen;  // console cells (character, attribute) saved at start-up
    int16_t SavedDepth;     // console rows at start-up
};

// ---- Size variables (written only by Set_WSizes) ------------------------------
// Heights of windows 1 and 6 are CurSettingsRecord.WalHgt and .WeHgt; the
// screen height is CurSettingsRecord.ScrHgt.
extern uint8_t SCR_WIDTH;
extern uint8_t WST_WIDTH, WST_HEIGHT;
extern uint8_t WAL_WIDTH, WAL_ITEM_HEIGHT, WAL_ITEMS;
extern uint8_t WOE_WIDTH, WOE_HEIGHT, WOE_ITEM_HEIGHT, WOE_ITEMS;
extern uint8_t WD_WIDTH, WD_HEIGHT, WD_ITEM_HEIGHT, WD_ITEMS;
extern uint8_t WOW_WIDTH, WOW_HEIGHT, WOW_ITEM_HEIGHT, WOW_ITEMS;
extern uint8_t WC_WIDTH, WC_HEIGHT, WC_ITEM_HEIGHT, WC_ITEMS;
extern uint8_t WE_WIDTH, WE_ITEM_HEIGHT, WE_ITEMS;
extern uint8_t WA_WIDTH, WA_HEIGHT, WA_ITEM_HEIGHT, WA_ITEMS;
extern uint8_t WEC_WIDTH, WEC_HEIGHT, WEC_ITEM_HEIGHT, WEC_ITEMS;
extern uint8_t WEMDO_WIDTH, WEMDO_HEIGHT;     // record forms 31 to 34
extern uint8_t WEMDC_WIDTH, WEMDC_HEIGHT;     // record form 35
extern uint8_t WEMDE_WIDTH, WEMDE_HEIGHT;     // record form 36
extern uint8_t WEMDA_WIDTH, WEMDA_HEIGHT;     // record form 37
extern uint8_t WEMDEC_WIDTH, WEMDEC_HEIGHT;   // record form 38

// The slot count variable of list window WNo (1 to 8); 0 for any other number.
uint8_t Window_Items(int16_t WNo);

// ---- Layout -------------------------------------------------------------------
// Recomputes the size variables of window WNo (1 to 8, or 20 for all) for
// normal size (WSize 0) or expanded size (WSize non-zero, windows 1 to 8 only).
void Set_WSizes(int16_t WNo, int16_t WSize);

// Recomputes the coordinates records from the size variables; same WNo and
// WSize conventions; runs after Set_WSizes with the same arguments.
void Set_WCords(AllWindows_T &AllWindows, int16_t WNo, int16_t WSize);

// Switches the console to Height rows; 0 on success, non-zero when the
// display cannot show that many rows.
int16_t Set_Lines(int16_t Height);

// Computes the starting columns that spread the null-terminated list Strings
// evenly over a line of Len columns with Indent at each end.  The column
// array (one byte per string) is allocated and stored in *Cols; the caller
// frees it with free().
void Figure_Spacing(const char *const *Strings, uint8_t Indent, uint8_t Len, uint8_t **Cols);

// Switch the window bound in ActiveWindow (1 to 8), which is the kit's active
// window, to its expanded size or back to normal size.
void WSize_To_Expanded(AllFiles_T &AllFiles, AllWindows_T &AllWindows, ActiveWindow_T &ActiveWindow);
void WSize_To_Normal(AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                     ActiveWindow_T &ActiveWindow);

// ---- Opening, activation and drawing ----------------------------------------
// Computes the layout and opens the main screen (frame, titles, key-help line).
void Open_Windows(AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows);

// Opens one window at WCords with BoxType (5 borderless, 1 double border),
// stores its handle in *WVar and sets its title.
void Open_Data_Window(int16_t *WVar, WCords_T *WCords, int16_t BoxType, const char *Title);

// Opens the record form of the bound window (only while its WIsOpen is 0);
// the new form is the active window.
void Open_WEMD_Window(AllFiles_T &AllFiles, AllFmts_T &AllFmts, ActiveWindow_T &ActiveWindow);

// Fills NewActiveWindow for WindowNo (1 to 8) and makes the window the kit's
// active window.  Any other number stores only WindowNo.
void Make_Active(AllData_T &AllData, AllWindows_T &AllWindows, ActiveWindow_T &NewActiveWindow,
                 int16_t WindowNo);

// Redraws the status window and all eight register and list windows (the
// lists stay hidden).
void Display_Main_Windows(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts,
                          AllWindows_T &AllWindows);

// Redraws one window without changing the active window.
void Display_Window(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts,
                    AllWindows_T &AllWindows, int16_t WindowNo);

// Redraws the contents of an already bound and active window.
void Display_Act_Window(AllData_T &AllData, ActiveWindow_T &ActiveWindow);

// Writes the key-help line for WindowNo (7 and 8 change the F2 entry,
// WIN_SELECT shows the selection keys).
void MainW_Print_Choices(AllFiles_T &AllFiles, AllWindows_T &AllWindows, int16_t WindowNo);

// Draws frame, lines, reconcile notice and column titles on the whole screen.
void MainW_Draw_Lines(AllFiles_T &AllFiles, AllWindows_T &AllWindows);

// Writes the column title of window WinNo (1 to 6) above it on window WSCR.
void Print_Title(int16_t WSCR, WCords_T *Cords, int16_t WinNo);

// Marks or unmarks the current entry of the bound, active window.
void Highlight_CurItem(ActiveWindow_T &ActiveWindow);
void Unhighlight_CurItem(ActiveWindow_T &ActiveWindow);

// Closes one window; Op 1 activates it first, 2 unhides it first.
void Close1(int16_t Win, int16_t Op);

// Closes every window of the table and marks the record forms closed.
void Close_All_Windows(AllWindows_T &AllWindows);

// Closes a record form if its coordinates record says it is open.
void Close_If_Open(int16_t WHandle, WCords_T *WCordsPtr);

// Key-help lists (null-terminated).
extern const char *const KeyChoices1[];  // register keys
extern const char *const KeyChoices2[];  // selection keys

// ---- Line items, records and totals -------------------------------------------
// Rewrites the screen lines of entry Item of the bound, active window.
void Display_Line_Item(AllData_T &AllData, ActiveWindow_T &ActiveWindow, int16_t Item);

// Shows every field of the current entry in the window's record form, opening
// the form if needed, and reactivates the register.
void Display_WEMD_Record(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts,
                         ActiveWindow_T &ActiveWindow);

// Brings the record form to the front (opening it if needed) and reactivates
// the register.
void Raise_WEMD(AllFiles_T &AllFiles, AllFmts_T &AllFmts, ActiveWindow_T &ActiveWindow);

// Rewrites both lines of the status window.
void Display_Status_Window(AllData_T &AllData, AllFmts_T &AllFmts, AllWindows_T &AllWindows);

// ---- Messages, confirmations and fatal errors --------------------------------
// Shows a centred message window with the null-terminated lines Msgs.  With
// Wait non-zero waits for one key (F1 shows help), closes the window and
// returns the key; with Wait 0 leaves it open and returns 0.
uint16_t Display_Message(const char *WindowTitle, const char *const *Msgs, uint8_t Wait);

// Opens the small "Working" window with Message; it stays open and active
// until the caller closes it.
void Display_Working_Message(const char *Message);

// Shows the limit-reached message with Title and waits for a key.
void Display_Max_Error(const char *Title);

// Asks " Keep " / " Delete " for the current entry of the bound window;
// *Canceled becomes 0 when Delete was chosen, 1 otherwise (Esc included).
void Confirm_Delete(AllData_T &AllData, ActiveWindow_T &ActiveWindow, uint8_t *Canceled);

// Shows the " Fatal Error " window, waits for a key and ends the process with
// status 1 without closing windows or files.  ErrTp: 'T' kit, 'C' file
// engine, 'D'/'O' operating system, anything else a logic error.
[[noreturn]] void Abortm(const char *Func, char ErrTp, const char *Msg1, const char *Msg2);

// Gives the console back: closes every window, restores the rows, the saved
// contents and the cursor state.
void Clean_Up(AllWindows_T &AllWindows);

// The two start-up notices, shown one after the other.
void Display_Intro_Screen();
void Display_Beg_Screen();

#endif
