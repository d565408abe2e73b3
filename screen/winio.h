// Screen windows: opening, activation and drawing of the main screen, the
// window sizes, display of line items, records and totals, and the delete
// confirmation.  The window table, the layout and the message windows live
// below the record store (types/windows.h, services/).
#ifndef PENWICK_SCREEN_WINIO_H
#define PENWICK_SCREEN_WINIO_H

#include <cstdint>
#include <string>

#include "services/layout.h"    // size variables, layout, Set_Lines
#include "services/messages.h"  // message windows, Abortm
#include "types/filerecs.h"     // SettingsFileRec_T, CurSettingsRecord
#include "types/windows.h"      // window numbers, WCords_T, AllWindows_T
#include "working/dataio.h"     // AllData_T, ActiveWindow_T

struct AllFiles_T;  // open-files record (store/fileio.h)
struct AllFmts_T;   // form table (forms)

// ---- Window size --------------------------------------------------------------
// Switch the window bound in ActiveWindow (1 to 8), which is the kit's active
// window, to its expanded size or back to normal size.
void WSize_To_Expanded(AllFiles_T &AllFiles, AllWindows_T &AllWindows, ActiveWindow_T &ActiveWindow);
void WSize_To_Normal(AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows, ActiveWindow_T &ActiveWindow);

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
void Make_Active(AllData_T &AllData, AllWindows_T &AllWindows, ActiveWindow_T &NewActiveWindow, int16_t WindowNo);
// Binds window WindowNo as Make_Active does, without activating it (the
// order of the windows on screen stays).
void Bind_Window(AllData_T &AllData, AllWindows_T &AllWindows, ActiveWindow_T &Binding, int16_t WindowNo);

// Redraws the status window and all eight register and list windows (the
// lists stay hidden).
void Display_Main_Windows(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows);

// Redraws one window without changing the active window.
void Display_Window(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                    int16_t WindowNo);

// Redraws the contents of an already bound and active window.
void Display_Act_Window(AllData_T &AllData, ActiveWindow_T &ActiveWindow);

// Writes the key-help line for WindowNo (1 to 8, WIN_SELECT for the menu's
// selection keys) in the current reconcile mode, with the hints installed
// by Set_Key_Line_Hints.
void MainW_Print_Choices(AllWindows_T &AllWindows, int16_t WindowNo);
// The hints of the key-help line for a window and mode, into List (room for
// Max pointers, null-terminated).  The shell's command table gives them; it
// installs its lookup before the first window opens.  With none installed
// the line is blank.
// A form's own keys on the key-help line (a null-terminated list), until
// MainW_Restore_Choices writes the hints of the window it was last written
// for again.  Both do nothing before the line was first written or after
// MainW_Forget_Choices (the windows are closed).
void MainW_Print_Keys(const char *const *List);
void MainW_Restore_Choices();
void MainW_Forget_Choices();
typedef void (*KeyLineHints_T)(int16_t WindowNo, bool Reconciling, const char **List, int Max);
void Set_Key_Line_Hints(KeyLineHints_T Hints);

// Draws frame, lines, reconcile notice and column titles on the whole screen.
void MainW_Draw_Lines(AllWindows_T &AllWindows);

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

// ---- Line items, records and totals -------------------------------------------
// Rewrites the screen lines of entry Item of the bound, active window.
void Display_Line_Item(AllData_T &AllData, ActiveWindow_T &ActiveWindow, int16_t Item);

// Shows every field of the current entry in the window's record form, opening
// the form if needed, and reactivates the register.
void Display_WEMD_Record(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, ActiveWindow_T &ActiveWindow);

// Brings the record form to the front (opening it if needed) and reactivates
// the register.
void Raise_WEMD(AllFiles_T &AllFiles, AllFmts_T &AllFmts, ActiveWindow_T &ActiveWindow);

// Rewrites both lines of the status window.
void Display_Status_Window(AllData_T &AllData, AllFmts_T &AllFmts, AllWindows_T &AllWindows);
// When set and it gives a text, the status window's second line shows it
// instead of the expense totals (not while reconciling against a
// statement): the month's spending against its budget (menus/views.h).
extern std::string (*Status_Second_Line)();

// ---- Delete confirmation ----------------------------------------------------
// Asks " Keep " / " Delete " for the current entry of the bound window;
// *Canceled becomes 0 when Delete was chosen, 1 otherwise (Esc included).
void Confirm_Delete(AllData_T &AllData, ActiveWindow_T &ActiveWindow, uint8_t *Canceled);

#endif
