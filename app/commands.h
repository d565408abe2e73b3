// The commands of the list windows and the menu as a table: for each, the
// keys that run it, where it applies, when it is enabled, what it runs, its
// hint on the key-help line.  The key reader, the main loop, the key-help
// line and the window help lookup all read it.
#ifndef PENWICK_APP_COMMANDS_H
#define PENWICK_APP_COMMANDS_H

#include <cstdint>

#include "menus/menu.h"

// Where a command applies (bits).
enum : uint8_t {
    IN_REGISTER = 0x01,  // the six register windows
    IN_ACCOUNTS = 0x02,  // the accounts list (the menu's "Accounts")
    IN_CODES = 0x04,     // the expense-code list (the menu's "Expense Codes")
    IN_MENU = 0x08,      // the main menu (its keys are the kit's)
    IN_LISTS = IN_ACCOUNTS | IN_CODES,
    IN_WINDOWS = IN_REGISTER | IN_LISTS,
};

// When a command is enabled.
enum : uint8_t {
    ANY_MODE = 0,     // always
    NORMAL_MODE = 1,  // outside reconcile mode
    RECONCILING = 2,  // in reconcile mode
};

struct Command_T {
    const char *Name;
    uint16_t Keys[6];  // every key that runs it, in every terminal (0 ends the list)
    uint8_t Where;     // IN_* bits
    uint8_t When;      // ANY_MODE, NORMAL_MODE or RECONCILING
    // A key of the window's key reader that ends it: the caller (the main
    // loop, or the menu's list window) then runs the command.
    bool Leaves;
    // What it runs with the key that ran it; returns the menu status for the
    // shell (STATUS_NONE: nothing more to do).  Null: the UI kit answers the
    // key itself (help, the menu's keys), or the caller of the key reader
    // acts on it (the lists' keys that leave them).
    uint8_t (*Run)(Running_T &R, uint16_t Key);
    // Shown, when not enabled now, instead of running (null: the key is
    // ignored then).
    const char *const *Refusal;
    // Its hint on the key-help line and the hint's place there (-1: none).
    int8_t Slot;
    const char *Hint;
};

// The table, and its length.
extern const Command_T Commands[];
extern const int CommandCount;

// Where window WindowNo is: IN_REGISTER for 1 to 6 (and any number the
// table does not know), IN_ACCOUNTS, IN_CODES, IN_MENU for WIN_SELECT.
uint8_t Place_Of(int16_t WindowNo);

// True when C is enabled in reconcile mode (Reconciling) or outside it.
bool Command_Enabled(const Command_T &C, bool Reconciling);

// The command that Key runs at Place: the one enabled now, else one that
// explains its refusal; null when the key means nothing there.
const Command_T *Command_For_Key(uint16_t Key, uint8_t Place, bool Reconciling);

// The hints of the key-help line for WindowNo in reconcile mode or not:
// one per slot, "" for a slot whose command is not enabled; null-terminated
// in List (room for Max pointers).
void Command_Key_Line(int16_t WindowNo, bool Reconciling, const char **List, int Max);

#endif
