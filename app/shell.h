// The application shell: start-up, first-time setup and shutdown, the main
// loop and the register key commands (scrolling, window switching, record
// editing, window and screen size, account change).
#ifndef PENWICK_APP_SHELL_H
#define PENWICK_APP_SHELL_H

#include <cstdint>
#include <string>

#include "screen/winio.h"
#include "types/register.h"
#include "working/dataio.h"

struct AllFiles_T;  // store/fileio.h
struct AllFmts_T;   // form table
struct Running_T;   // menus/menu.h

// ---- Start-up and shutdown ------------------------------------------------------
// The whole program: start-up, main loop and shutdown.  Returns the exit
// status of a normal run (0); declining the first-time setup and fatal errors
// end the process with status 1 from where they happen.
int Penwick_Main(int Argc = 0, char **Argv = nullptr);

// ---- Command line --------------------------------------------------------------
// What the command line and the environment ask for.
struct Options_T {
    int Mouse = -1;        // 1 --mouse, 0 --no-mouse, -1 the kit's choice
    int Subcommand = 0;    // where the subcommand's word is in the arguments; 0 none
    bool Welcome = false;  // --welcome: the notices at this start
};
enum : int { OPT_RUN = 0, OPT_EXIT = 1, OPT_ERROR = 2, OPT_SUBCOMMAND = 3 };
// Reads the options; a data directory (--data-dir, else PENWICK_DIR) is
// checked and made the working directory.  OPT_RUN to start the program;
// OPT_EXIT with Out to print (--help, --version) and exit status 0;
// OPT_ERROR with the message Err and exit status 1; OPT_SUBCOMMAND when a
// word names a subcommand (Opts.Subcommand), which reads the rest of the
// arguments (cli/cli.h).  Creates nothing.
int Parse_Options(int Argc, char **Argv, Options_T &Opts, std::string &Out, std::string &Err);

// Ensures that the data file set exists: offers to create it when it is
// missing and ends the program with status 1 when the user declines.
// True when it created the set now.
bool Set_Up_If_First_Time();

// ---- Deleting an account ---------------------------------------------------------
// For the delete command of the accounts window: 1 when the highlighted
// account is shown in the registers (the current account of its kind), or
// still has entries in the data files (a new account would take its number
// and with it those entries), which must not be deleted; the message window
// saying so has then been shown and answered.  0 for any other account.
uint8_t Account_Delete_Refused(AllData_T &AllData, AllFiles_T &AllFiles, ActiveWindow_T &ActiveWindow);

// ---- Main loop --------------------------------------------------------------------
// Moves between the register windows until the user terminates the program.
void Main_Loop(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows);

// Reads keys for the active window and runs the register commands; returns
// the key that ended it: Esc, Tab, Shift-Tab, F2, Left or Right.
uint16_t Maintain_File(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                       ActiveWindow_T &ActiveWindow, uint8_t *DispWEMD);

// The key reader itself, on R.Active with its record form flag R.DispWEMD;
// sets *Status when a command asks the shell for more once the menu closes
// (an undo in a list under the menu).
uint16_t Read_Window_Keys(Running_T &R, uint8_t *Status);

// Shows the main menu and carries out the menu status it returns; sets *Done
// to 1 when the user terminates the program.
void Process_Main_Menu(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                       ActiveWindow_T &ActiveWindow, uint8_t *Done);

// Translates a mouse event code of the kit into the key it stands for; any
// other code comes back unchanged.
uint16_t Translate_Mouse_Key(uint16_t Key);

// Help category of a list window while it waits for a key (1 to 8).
int16_t Window_Help_Category(uint8_t WindowNo);

// ---- Register scrolling and window switching -----------------------------------
// Count codes: -5 one line / -4 one page down, -3 one line / -2 one page up.
void Move_Wscrdown(AllData_T &AllData, AllFiles_T &AllFiles, ActiveWindow_T &ActiveWindow, int16_t Items);
void Move_Wscrup(AllData_T &AllData, AllFiles_T &AllFiles, ActiveWindow_T &ActiveWindow, int16_t Items);
void Move_Whome(AllData_T &AllData, AllFiles_T &AllFiles, ActiveWindow_T &ActiveWindow);
void Move_Wend(AllData_T &AllData, AllFiles_T &AllFiles, ActiveWindow_T &ActiveWindow);
// Previous / next register window in the cycle 1, 3, 4, 5, 6, 2.
void Move_Wprev(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                ActiveWindow_T &ActiveWindow);
void Move_Wnext(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                ActiveWindow_T &ActiveWindow);
// Makes register window NewWindow (1 to 6) the active one, as Tab does.
void Move_Wto(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
              ActiveWindow_T &ActiveWindow, uint8_t NewWindow);
// Reloads every register window from the data files and redraws the status;
// each keeps its entries and highlight where nothing it shows has changed.
// FromEnd: each shows its last page instead (what the registers show has
// changed as a whole: reconcile mode on or off).
void Refill_Line_Items(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                       ActiveWindow_T &ActiveWindow, bool FromEnd = false);

// What changed behind the windows.
enum class DataChange_T : uint8_t {
    Entries,  // entries of the open files (an undo, an import, the date range)
    Files,    // the data files themselves (a restore, or an undo of one)
};
// Shows the data again after it changed: the files anew in every window, or
// the entries refilled in every register (FromEnd: each from its last page),
// with the expense register's title and the status window.
void Show_Data_Again(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                     ActiveWindow_T &ActiveWindow, DataChange_T What, bool FromEnd = false);

// Window numbers after and before WindowNo in the switching cycle (register
// windows 1 to 6; any other number comes back unchanged).
uint8_t Next_Register_Window(uint8_t WindowNo);
uint8_t Prev_Register_Window(uint8_t WindowNo);

// ---- Record editing commands -----------------------------------------------------
void Insert_Record(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                   ActiveWindow_T &ActiveWindow);
void Modify_Record(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                   ActiveWindow_T &ActiveWindow);
void Modify_Cleared(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                    ActiveWindow_T &ActiveWindow);
void Remove_Record(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                   ActiveWindow_T &ActiveWindow);

// ---- Find and go to a date (app/find.cpp) -----------------------------------------
// Ctrl-F asks for a text or a date and moves the highlight to the next entry
// with that text or the first one on or after that date; Ctrl-G repeats
// the last search from the highlighted entry.
constexpr uint16_t KEY_FIND = 0x2106;        // Ctrl-F
constexpr uint16_t KEY_FIND_AGAIN = 0x2207;  // Ctrl-G
constexpr uint16_t KEY_SLASH = 0x352F;       // '/': find, as Ctrl-F
constexpr uint16_t KEY_QUESTION = 0x353F;    // '?': help, as F1
void Find_Entry(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, ActiveWindow_T &ActiveWindow, bool Again);

// ---- The account register and the filter line (app/acctview.cpp, app/filters.cpp) ----
// The account the account register shows from the active window: the asset
// or liability account from its register, else the checking account.
AccountRef_T Account_View_Account(AllData_T &AllData, const ActiveWindow_T &ActiveWindow);
// F6 and Reports, Account Register: every entry of that account in one list
// by date with the running balance, until Esc or F6; the registers are
// shown again afterwards.
void Account_Register(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                      ActiveWindow_T &ActiveWindow);
// F7 in a register or list: asks for the window's filter line and shows the
// window narrowed to it.
void Filter_Window(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                   ActiveWindow_T &ActiveWindow);
// The filter's count and total as the key line shows them (null when the
// window has no filter), brought up to date after a change of the entries.
const char *Filter_Summary(int16_t WindowNo);
void Filter_Summary_Update(AllData_T &AllData, AllFiles_T &AllFiles, int16_t WindowNo);

// ---- Undo and redo (app/editing.cpp) -----------------------------------------------
// Ctrl-Z and Ctrl-Y as the kit reports them.
constexpr uint16_t KC_UNDO = 0x2C1A;
constexpr uint16_t KC_REDO = 0x1519;
// Takes back (Redo false) or does again the latest change of the history,
// shows the data as it now is and says in a message what was done; a
// message says so when there is nothing to undo or redo.  Returns the menu
// status: STATUS_REFILL after a step taken in a list under the menu (the
// registers are filled again when it closes), else STATUS_NONE.
uint8_t Undo_Command(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                     ActiveWindow_T &ActiveWindow, bool Redo);

// ---- Window size, screen size and account change -----------------------------------
void Size_To_Expanded(AllData_T &AllData, AllFiles_T &AllFiles, AllWindows_T &AllWindows, ActiveWindow_T &ActiveWindow);
void Size_To_Normal(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                    ActiveWindow_T &ActiveWindow);
void Change_Window_Data_Size(AllData_T &AllData, AllFiles_T &AllFiles, uint8_t WinNo, int16_t OldLast, uint8_t OldItems,
                             uint8_t NewItems);
void Change_Screen_Size(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                        ActiveWindow_T &ActiveWindow, uint8_t NewSizeParm);
void Reopen_All_Windows(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                        ActiveWindow_T &ActiveWindow);
void Change_Account(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                    ActiveWindow_T &ActiveWindow);

// ---- The entry a view chose (app/viewgoto.cpp) ------------------------------------
// Shows Entry in its register (its checking account shown first), highlighted.
struct Entry_T;
void Show_Entry_In_Register(Running_T &R, const Entry_T &Entry);

#endif
