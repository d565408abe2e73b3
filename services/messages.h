// Message windows and the fatal-error path: pop-ups that interrupt whatever
// runs, usable from every layer above the kit.
#ifndef PENWICK_SERVICES_MESSAGES_H
#define PENWICK_SERVICES_MESSAGES_H

#include <cstdint>

#include "types/windows.h"  // AllWindows_T

// ---- Messages and fatal errors ----------------------------------------------------
// Shows a centred message window with the null-terminated lines Msgs.  With
// Wait non-zero waits for one key (F1 shows help), closes the window and
// returns the key; with Wait 0 leaves it open and returns 0.
uint16_t Display_Message(const char *WindowTitle, const char *const *Msgs, uint8_t Wait);

// Opens the small "Working" window with Message; it stays open and active
// until the caller closes it.
void Display_Working_Message(const char *Message);

// Shows the limit-reached message with Title and waits for a key.
void Display_Max_Error(const char *Title);

// Shows the " Fatal Error " window, waits for a key and ends the process with
// status 1 without closing windows or files.  ErrTp: 'T' kit, 'C' file
// engine, 'D'/'O' operating system, anything else a logic error.  For the
// common causes of an engine or system error (no space, no permission, a
// read-only file system, a missing file, a failing device) the window adds
// a line in words naming the file of the data set given in Msg1 or Msg2
// (the text that starts with "DATA.DIR").
[[noreturn]] void Abortm(const char *Func, char ErrTp, const char *Msg1, const char *Msg2);

// Abortm for damage found in the data set: the line in words says so and
// points to penwick-check.
[[noreturn]] void Abortm_Damaged(const char *Func, char ErrTp, const char *Msg1, const char *Msg2);

// Gives the console back: closes every window, restores the rows, the saved
// contents and the cursor state.
void Clean_Up(AllWindows_T &AllWindows);

// The two start-up notices, shown one after the other.  DataSet: the full
// path of the data set, which the Welcome notice names.
void Display_Intro_Screen(const char *DataSet);
void Display_Beg_Screen();
// The preference (store/prefs.h) of whether the notices show at every
// start (NOTICES_ON) or only at the start that creates the data set and
// with --welcome (NOTICES_OFF, the default).
inline constexpr const char *PREF_NOTICES_WELCOME = "notices.welcome";
enum : int { NOTICES_OFF = 0, NOTICES_ON = 1 };

#endif
