// The record store: the data file set in DATA.DIR (master file and the four
// indexed data files), the master file's tables, descriptions and account
// totals; the record groups of the registers are in store/regfile.h.  The
// only code that reads or writes DATA.DIR.
#ifndef PENWICK_STORE_FILEIO_H
#define PENWICK_STORE_FILEIO_H

#include <cstddef>
#include <cstdint>

#include "types/filerecs.h"
#include "types/register.h"

struct Totals_T;  // the running totals (types/totals.h)
struct bjrnl_t;

// ---- File names of the data file set -----------------------------------------
extern const char DATA_DIR[];           // "DATA.DIR"
extern const char MASTER_FNAME[];       // "DATA.DIR/MASTER.DAT"
extern const char MASTER_NEW_FNAME[];   // "DATA.DIR/MASTER.NEW", the tables being rewritten
extern const char CHECKS_FNAME[];       // "DATA.DIR/QZRCKF.DAT"
extern const char EXPENSES_FNAME[];     // "DATA.DIR/QZREXF.DAT"
extern const char OTHER_FNAME[];        // "DATA.DIR/QZROTF.DAT"
extern const char DESC_FNAME[];         // "DATA.DIR/QZRDESC.DAT"
extern const char CHECKS_I1_FNAME[];    // "DATA.DIR/QZRCKI1.NDX"
extern const char EXPENSES_I1_FNAME[];  // "DATA.DIR/QZREXI1.NDX"
extern const char EXPENSES_I2_FNAME[];  // "DATA.DIR/QZREXI2.NDX"
extern const char OTHER_I1_FNAME[];     // "DATA.DIR/QZROTI1.NDX"
extern const char JOURNAL_FNAME[];      // "DATA.DIR/QZRJRNL.DAT", journal of the data set's changes

// Most accounts or expense codes a table holds (the counts are single bytes).
constexpr int MAX_TABLE_ENTRIES = 255;

// Cursor value of the accounts and expense-code windows meaning "none".
constexpr uint8_t TABLE_NULL = 255;

// ---- The open-files record ------------------------------------------------------
struct AllFiles_T {
    cbfile_t *Checks;    // "DATA.DIR/QZRCKF.DAT"
    cbfile_t *Expenses;  // "DATA.DIR/QZREXF.DAT"
    cbfile_t *Other;     // "DATA.DIR/QZROTF.DAT"
    cbfile_t *Desc;      // "DATA.DIR/QZRDESC.DAT"
    int16_t Master;      // file handle of "DATA.DIR/MASTER.DAT"
    uint8_t CurAccount;  // accounts window's current index; 255 = none
    uint8_t NumAccounts;
    AccountFileRec_T **AllAccounts;
    uint8_t CurExpCode;  // expense-code window's current index; 255 = none
    uint8_t NumExpCodes;
    ExpCodeFileRec_T **AllExpCodes;
    int LockFd;        // descriptor holding the data set's exclusive lock, -1 none
    bjrnl_t *Journal;  // journal of the data set's changes while open, else null
};

// ---- Transactions ----------------------------------------------------------------
// Brackets one change that spans several files or many entries (a record
// with its description and totals, the month copy, an import, one undo
// step) as one transaction of the data set's journal: nothing inside is
// durable before the outermost Store_End_Op commits it, and a crash inside
// takes all of it back at the next start.  The brackets nest; a Flush
// outside any of them commits on its own.
void Store_Begin_Op();
void Store_End_Op(AllFiles_T &AllFiles);
// One data operation as a scope: begun when made, ended (and, outermost,
// committed) when it goes out of scope on whatever path.
struct Store_Op_T {
    explicit Store_Op_T(AllFiles_T &Files) : Files(Files) { Store_Begin_Op(); }
    ~Store_Op_T() { Store_End_Op(Files); }
    Store_Op_T(const Store_Op_T &) = delete;
    Store_Op_T &operator=(const Store_Op_T &) = delete;

private:
    AllFiles_T &Files;
};

// Makes every committed change part of the data files themselves and leaves
// the journal empty, so that the files of DATA.DIR can be copied as they lie
// (a backup); only outside any Store_Begin_Op bracket.
void Store_Quiesce(AllFiles_T &AllFiles);

// ---- Master file (header, settings, tables) -----------------------------------
void Read_Header(AllFiles_T &AllFiles, Header_T *Header);
void Write_Header(AllFiles_T &AllFiles, Header_T *Header);  // then flushes
void Read_Settings(AllFiles_T &AllFiles, SettingsFileRec_T *Settings);
void Write_Settings(AllFiles_T &AllFiles, SettingsFileRec_T *Settings);  // then flushes
// Writes the monochrome default set on a monochrome adapter, else the colour one.
void Write_Sane_Settings(AllFiles_T &AllFiles);

// Loads both tables from the master file, then points the totals at the
// current accounts.
void Read_Accounts_And_ExpCodes(Totals_T &Totals, AllFiles_T &AllFiles);
// Rewrites both tables with AccountR and/or ExpCodeR inserted (Flag "I") or
// deleted (every equal entry, Flag "D"); a null record leaves its table as it
// is ("" rewrites unchanged).  The file ends behind the tables; it is
// replaced as a whole, committed and reloaded.  An insertion into a full table (255 entries) is refused with a
// message and writes nothing; the result is 1 when the tables were
// rewritten, 0 when refused.
int Update_Accounts_And_ExpCodes(Totals_T &Totals, AllFiles_T &AllFiles, AccountFileRec_T *AccountR,
                                 ExpCodeFileRec_T *ExpCodeR, const char *Flag);
// Releases every table record and both pointer arrays; both counts become 0.
void Free_Internal_Files(AllFiles_T &AllFiles);

int Account_Cmp(const AccountFileRec_T *A1, const AccountFileRec_T *A2);  // -1, 0, 1
int ExpCode_Cmp(const ExpCodeFileRec_T *E1, const ExpCodeFileRec_T *E2);  // -1, 0, 1

// Index in AllAccounts of the account with that number and type, or -1.
int Locate_Account(AllFiles_T &AllFiles, uint8_t AcctNo, char AcctTp);
// Pointers into the table record; fatal when there is no such account.
char *Get_Long_Account_Name(AllFiles_T &AllFiles, uint8_t AcctNo, char AcctTp);
char *Get_Short_Account_Name(AllFiles_T &AllFiles, uint8_t AcctNo, char AcctTp);
// 1 when no account has that number and type, else 0.
int Is_Acct_Available(AllFiles_T &AllFiles, uint8_t AcctNo, char AcctTp);
// Lowest free number for the type letter *AccountType, or -1 when full.
int Get_Free_Account_Num(AllFiles_T &AllFiles, const char *AccountType);

// ---- Data file set lifecycle ---------------------------------------------------
// 1 when DATA.DIR exists and holds anything, else 0 (no set, or an empty
// directory).
int Master_Exists();
// Creates DATA.DIR and every file of the set with default settings and the
// seed tables; leaves nothing open.  The set is made in DATA.NEW (what a
// setup cut short left there is removed first) and renamed to DATA.DIR once
// complete and durable: a setup is all or nothing.
void Create_Data_Files();
// Locks, opens and reads the whole set; stores the proper-close byte found on
// disk in *WasClosedOk and marks the set open on disk.  A set used by another
// running copy is reported and the program ends with status 1.
void Open_Data_Files(Totals_T &Totals, Header_T &Header, AllFiles_T &AllFiles, int16_t *WasClosedOk);
// Open_Data_Files checks every block of every data file only after a run
// that did not close the set, after a recovery from the journal, or when
// asked for with Store_Ask_Full_Check (for the next open only); otherwise
// it checks the headers.  Store_Open_Was_Checked: the last open made the
// whole check.
void Store_Ask_Full_Check();
bool Store_Open_Was_Checked();
// Closes the data files, writes tables, header (closed properly) and
// settings, closes the master file and releases the tables and the lock.
void Close_Data_Files(Totals_T &Totals, Header_T &Header, AllFiles_T &AllFiles);
// Opens the set for reading only (a subcommand that reads): nothing is
// written, Close_Data_Files closes it.  -1 with errno EWOULDBLOCK when the
// set is in use, EAGAIN when a journal holds committed changes that the
// next start of the program writes into the files first.
int Open_Data_Files_For_Reading(Totals_T &Totals, Header_T &Header, AllFiles_T &AllFiles, int16_t *WasClosedOk);
// A start that cannot write (no space left, a quota used up, a file size
// limit reached, a read-only file system) on a set closed properly with no
// journal to recover opens it read-only: nothing is written until the close.
// Store_Read_Only: 0 when the set is open for changes, else the error that
// kept the start from writing.  Store_Read_Only_Reason: that error in words.
// Store_Set_Write_Probe replaces the check of room for the start's writes
// (Bytes: what it may write; returns 0 or an error number); null restores
// the default.
int Store_Read_Only();
const char *Store_Read_Only_Reason();
void Store_Set_Write_Probe(int (*Probe)(size_t Bytes));
// True, after saying so in a message window, when the set is open
// read-only: every command that would change the data asks first.
bool Store_Refuse_Change();
// The message shown once at a start that opened the set read-only.
void Store_Show_Read_Only();
// Commits the named file of the set to disk, keeping its current position.
void Flush(AllFiles_T &AllFiles, const char *FName);

// Calls into a watcher of open-files records.  Only test programs that start
// the program several times in one process and abandon a start part-way (a
// headless run whose keys run out) install one, to let go of what such a
// start left open; the program opens the set once per process and ends the
// process on every fatal error, so it needs none.  Opening: Open_Data_Files
// is about to fill AllFiles; Changed: what AllFiles holds open (handles,
// descriptors, journal, tables) has changed; Closed: Close_Data_Files has
// let go of all of it.  A null member is not called.
struct StoreHooks_T {
    void (*Opening)(const AllFiles_T &AllFiles);
    void (*Changed)(const AllFiles_T &AllFiles);
    void (*Closed)(const AllFiles_T &AllFiles);
};
// Installs Hooks (null, the default: none); the pointer is kept.
void Store_Set_Hooks(const StoreHooks_T *Hooks);

// ---- Descriptions ----------------------------------------------------------------
// Brings the description record in step with NewInfo (insert, replace in
// place, or delete) and stores the new description's position in *NewDescPtr.
// OldDescPtr is null for a new record.
void Update_Desc(AllFiles_T &AllFiles, DescFileRec_T *DescFileRec, Info_T OldInfo, Info_T NewInfo, cbrpos_t *OldDescPtr,
                 cbrpos_t *NewDescPtr);

// ---- Account totals -------------------------------------------------------------
// Points the five totals pointers at the current accounts' totals; the
// pointers of a current account that is not in the table lead to totals of
// zero that belong to no account.
void Reset_Totals_Pointers(Totals_T &Totals, AllFiles_T &AllFiles);
// Adds ("I") or takes out ("D") one entry of register Reg to the totals
// shown.
void Update_Totals(Totals_T &Totals, Register_T Reg, int32_t AmountArg, Info_T Flg1, const char *Flg2);
// Verification of every account's totals.
// A total recomputed otherwise (working/view.h) is to be written by the
// next Store_Commit_Totals.
void Store_Note_Totals_Changed();
void Verify_All_Totals(Totals_T &Totals, AllFiles_T &AllFiles);

// ---- Totals that must fit ---------------------------------------------------------
// The totals are 32-bit cents in the master file.  A change that would carry
// one of them beyond that is refused as a whole before anything is written:
// the operation plans all of its entries first and goes on only when every
// total ends in range (the sums are kept modulo 2^32, so a step out of range
// on the way does no harm).
constexpr int64_t TOTAL_MAX = INT32_MAX;
constexpr int64_t TOTAL_MIN = INT32_MIN;
// The five totals of the current accounts in the order of Totals_T
// (balance, cleared, asset or liability, expenses, unpaid expenses).
struct Totals_Plan_T {
    int64_t T[5];
};
Totals_Plan_T Totals_Plan(const Totals_T &Totals);
// What one entry of register Reg adds to each of the five totals, in 64
// bits ("D": taken out); a void check adds nothing.
void Totals_Entry_Effect(Register_T Reg, int32_t Amount, Info_T Info, const char *Flag, int64_t Out[5]);
// Adds ("I") or takes out ("D") one entry of register Reg, as Update_Totals would.
void Totals_Plan_Entry(Totals_Plan_T &Plan, Register_T Reg, int32_t Amount, Info_T Info, const char *Flag);
// Sets one total to a value computed otherwise (a recomputation).
void Totals_Plan_Set(Totals_Plan_T &Plan, int Index, int64_t Value);
// True when every total ends in range (nothing shown).
bool Totals_Plan_In_Range(const Totals_Plan_T &Plan);
// True when every total ends in range; otherwise shows " Total Too Large "
// naming the total, waits for a key and returns false.
bool Totals_Plan_Fits(const Totals_Plan_T &Plan);
// Shows " Total Too Large " for the total named What (" the checking
// balance") reaching Value (cents), and waits for a key.
void Show_Total_Too_Large(const char *What, int64_t Value);
// While one lives, Write_Record and Delete_Record leave the check to the
// operation around them, which planned all of its entries first.
struct Totals_Planned_Scope {
    Totals_Planned_Scope();
    ~Totals_Planned_Scope();
    Totals_Planned_Scope(const Totals_Planned_Scope &) = delete;
    Totals_Planned_Scope &operator=(const Totals_Planned_Scope &) = delete;
};
bool Totals_Planned();
// The two totals of one account as its entries add up now, in 64 bits (the
// walk of Verify_All_Totals; the registers' file cursors are left null).
void Account_Totals64(AllFiles_T &AllFiles, uint8_t Account, char AccountType, int64_t *Total1, int64_t *Total2);

// Writes the tables (and so the totals) to the master file when a total has
// changed since they were last written by it.
void Store_Commit_Totals(Totals_T &Totals, AllFiles_T &AllFiles);

// ---- Directions of the register cursors (working/view.h) ------------------------
constexpr int16_t DIR_PREV = 0;
constexpr int16_t DIR_NEXT = 1;
constexpr int16_t DIR_FIRST = 2;
constexpr int16_t DIR_LAST = 3;

#endif
