// Reconciling a checking account, the store's half (store/statement.cpp):
// the bank statement it is reconciled against, its ending date and balance
// remembered per checking account in a file of our own
// (DATA.DIR/QZRSTMT.DAT), and the statement of the reconciliation running
// now, which the file cursor and the status window consult.  The program's
// half, asking for the statement and leaving the mode, is app/reconcile.h.
#ifndef PENWICK_STORE_RECONCILE_H
#define PENWICK_STORE_RECONCILE_H

#include <cstdint>

#include "store/ownfile.h"
#include "types/filerecs.h"
#include "types/register.h"

struct AllFiles_T;

// One statement.  A statement without a date lists every uncleared entry;
// one without a balance shows no difference.
struct Statement_T {
    uint8_t HasDate;
    FileDate_T Date;
    uint8_t HasBalance;
    int32_t Balance;  // cents
};

// Reconcile mode and the statement of the reconciliation in progress, kept
// together so that they end together: Mode is 1 while reconcile mode is on,
// Active is 1 while it runs with a statement (of checking account Account).
// Later is what the account's cleared entries dated after the statement's
// date add to its cleared balance (Statement_Begin adds them up, every
// change of an entry keeps it current).
//
// The statement may instead be of an asset or liability account (Type 'A'
// or 'L', Account its number; 0 for a checking account): that account's
// register lists only its uncleared entries up to the statement's date, and
// AssLibCleared is what its cleared entries up to that date add up to (an
// asset or liability account keeps no cleared total of its own).
struct Reconcile_T {
    uint8_t Mode;
    uint8_t Active;
    uint8_t Account;
    Statement_T Statement;
    int64_t Later;
    char Type;
    int64_t AssLibCleared;
};

// The program's running state, of which there is one (GblRun): reconcile
// mode with its statement and where the reports go.  It lives here, below
// the screens, because the file cursor and the entry writers consult the
// statement; the shell and the menu actions reach it through Running_T
// (menus/menu.h), the layers without one through GblRun.
struct RunState_T {
    Reconcile_T Reconcile;
    uint8_t ReportsToScreen;  // 1: reports go to the screen, else the printer
};
extern RunState_T GblRun;

// 1 while reconcile mode is on.
inline bool Reconcile_Mode()
{
    return GblRun.Reconcile.Mode != 0;
}

// Ends reconcile mode and drops its statement, both at once.
inline void Reconcile_End()
{
    GblRun.Reconcile = Reconcile_T{};
}

// Makes S the running statement of checking account Account and adds up
// Later from the account's entries (the registers' file cursors are left
// null).
void Statement_Begin(AllFiles_T &AllFiles, uint8_t Account, const Statement_T &S);

// Makes S the running statement of the asset or liability account and adds
// up AssLibCleared from its entries.
void Statement_Begin_AssLib(AllFiles_T &AllFiles, AccountRef_T Account, const Statement_T &S);

// Whether the running statement is of the asset or liability account (the
// one the registers show) with a balance to stand against; the cleared
// balance that stands against it.
int Statement_Shown_AssLib(AccountRef_T Account);
int64_t Statement_AssLib_Cleared();

// 1 when an entry of the asset or liability account dated Date lies after
// the running statement's date (reconcile lists leave it out).
int Statement_Excludes_AssLib(uint8_t Account, const FileDate_T &Date);

// The byte that names an account in the file of the remembered statements:
// a checking account's number, 128 + the number of an asset or liability
// account (which the files of older versions never hold).
inline uint8_t Statement_Key(AccountRef_T Account)
{
    return Account.Type == 'C' ? Account.No : static_cast<uint8_t>(0x80 | (Account.No & 0x7F));
}

// Keeps Later current: Rec (packed, of register Reg) goes out
// (Sign -1) or comes in (Sign 1).
void Statement_Note_Entry(Register_T Reg, const unsigned char *Rec, int Sign);

// 1 when a statement is set against the cleared balance of checking
// account Account (the one the registers show).
int Statement_Shown(uint8_t Account);

// The cleared balance that stands against the statement: the account's
// cleared balance without its cleared entries dated after the statement.
int64_t Statement_Cleared(int64_t AccountCleared);

// The file of the remembered statements (listed in OwnFiles).
inline constexpr OwnFileInfo_T StatementFile = {"DATA.DIR/QZRSTMT.DAT", 1, 1};

// The remembered statement of checking account Account into *S (zeros when
// none).  The result is the file's state: OWN_OK or OWN_ABSENT are fine,
// anything else means the file was refused (and *S is zeros).
OwnResult_T Statement_Load(uint8_t Account, Statement_T *S);

// Remembers S as the statement of checking account Account, keeping the
// others (all of them are dropped when the file was refused), as one
// transaction of the data set.
void Statement_Store(AllFiles_T &AllFiles, uint8_t Account, const Statement_T &S);

// 1 when an entry of checking account Account dated Date lies after the
// running statement's date, so that it cannot be on the statement
// (reconcile lists leave it out); 0 for the entries of other accounts.
int Statement_Excludes(uint8_t Account, const FileDate_T &Date);

// Payload of the file: u16 count, then per account 10 bytes: account
// (Statement_Key),
// flags (1 date, 2 balance), month, day, year, 0, balance (i32).
constexpr int STATEMENT_ENTRY_LEN = 10;

#endif
