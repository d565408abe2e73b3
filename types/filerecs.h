// Records and keys of the data files and of the master file, with their
// byte layouts on disk.  Every record is held in memory as a plain structure
// and packed into / unpacked from its little-endian file form byte by byte at
// the fixed offsets, never by copying the structure.
#ifndef PENWICK_STORE_FILERECS_H
#define PENWICK_STORE_FILERECS_H

#include <cstdint>

#include "types/fields.h"

struct cbfile_t;            // open multi-index file of the engine
typedef uint32_t cbrpos_t;  // engine record position, 0 = none

// ---- Shared encodings -------------------------------------------------------

// Info byte of every entry: bit value 1 cleared (paid for expenses),
// bit value 2 the entry has a description record (DescPtr valid).
typedef int8_t Info_T;
constexpr Info_T INFO_CLEARED = 1;
constexpr Info_T INFO_HASDESC = 2;

typedef uint32_t CheckNo_T;

// A date with a two-digit year, 3 bytes: Day, Month, Year.
struct FileDate_T {
    uint8_t Day;
    uint8_t Month;
    uint8_t Year;  // 0 to 99, no century
};

// The first and the last date of the order of dates (types/dates.h), below
// and above every date of every century: the bounds of a walk over all of
// an account's entries.  Neither is a day of the calendar (month 0, month
// 13); neither is ever stored as an entry's date.
constexpr FileDate_T MIN_DT = {0, 0, 0};
constexpr FileDate_T MAX_DT = {31, 13, 99};

// Check number stored in an expense that names no check.
constexpr CheckNo_T NO_CHECK_NO = 1000000;

// A void check's amount (shown and entered as "VOID").
constexpr int32_t VOID_AMOUNT = -1;

// ---- Keys (4 bytes each, read as unsigned 32-bit little-endian numbers) -----

// Checks: bytes 0-2 the check number, byte 3 the checking account.
// CheckNo holds the whole 32-bit key: account * 16,777,216 + check number.
struct ChecksFileRecKey_T {
    CheckNo_T CheckNo;
};

// Expenses: bytes 0-2 the date (Day, Month, Year), byte 3 the expense account.
struct ExpensesFileRecKey_T {
    FileDate_T Date;
    uint8_t Account;
};

// Other entries: bytes 0-2 the date, byte 3 the group byte.  The group byte is
// account * 8 + file code * 2 for the checking side (IsAssLib 0, 5-bit
// account, 2-bit file code) and account * 2 + 1 for an asset or liability
// account (IsAssLib 1, 7-bit account).  Use the Other_Key_ helpers below.
struct OtherFileRecKey_T {
    FileDate_T Date;
    uint8_t Group;
};

// File codes of the other-entries file.
constexpr uint8_t FCODE_OTHER = 0;     // other account entries
constexpr uint8_t FCODE_DEPOSIT = 1;   // deposits
constexpr uint8_t FCODE_WITHDRAW = 2;  // other withdrawals

// ---- Data file records --------------------------------------------------------

// The lengths and field sizes are those of the field tables (types/fields.h).
constexpr int CHECKS_REC_LEN = ChecksRecord.Length;
constexpr int EXPENSES_REC_LEN = ExpensesRecord.Length;
constexpr int OTHER_REC_LEN = OtherRecord.Length;
constexpr int DESC_REC_LEN = DescRecord.Length;
constexpr int KEY_LEN = ChecksFields[CK_KEY].Length;

struct ChecksFileRec_T {
    ChecksFileRecKey_T Key;  // check number and checking account
    int32_t Amount;          // cents; -1 = void
    FileDate_T Date;
    char Payee[ChecksFields[CK_PAYEE].Length];
    char ExpCodes[ChecksFields[CK_EXPCODES].Length];
    Info_T Info;
    cbrpos_t DescPtr;
};

struct ExpensesFileRec_T {
    ExpensesFileRecKey_T Key;  // date and expense account
    int32_t Amount;            // cents
    Info_T Info;
    ChecksFileRecKey_T ChecksKey;  // paying check (or NO_CHECK_NO), byte 3 = expense account
    cbrpos_t DescPtr;
};

struct OtherFileRec_T {
    OtherFileRecKey_T Key;  // date and group byte
    int32_t Amount;         // cents
    Info_T Info;
    cbrpos_t DescPtr;
};

struct DescFileRec_T {
    char Desc[DescFields[DS_DESC].Length];  // up to 30 characters
};

// ---- Master file records ------------------------------------------------------

constexpr int HEADER_LEN = HeaderRecord.Length;
constexpr int SETTINGS_LEN = SettingsRecord.Length;
constexpr int ACCOUNT_REC_LEN = AccountRecord.Length;
constexpr int EXPCODE_REC_LEN = ExpCodeRecord.Length;
constexpr long SETTINGS_OFFSET = HEADER_LEN;
constexpr long TABLES_OFFSET = SETTINGS_OFFSET + SETTINGS_LEN;

struct Header_T {
    char Version[HeaderFields[HD_VERSION].Length];  // the data set's format version, "01.00.00"
    uint8_t ClosedProperly;                         // 1 closed by the last run, 0 open / not closed
    uint8_t Pad[HeaderFields[HD_PAD].Length];       // reserved, zeros
};

struct SettingsFileRec_T {
    uint8_t DefAssLibAcct;
    char DefAssLibAcctType;
    uint8_t DefChkAcct;
    char DefChkAcctType;
    uint8_t DefExpAcct;
    char DefExpAcctType;
    uint8_t SupPriWin;  // carried, never read
    uint8_t SupSecWin;  // carried, never read
    uint8_t ScrHgt;     // 25, 43 or 50
    uint8_t WalHgt;
    uint8_t WeHgt;
    FileDate_T MinExpDate;
    FileDate_T MaxExpDate;
    uint8_t StatusAttr;
    uint8_t BorderAttr;
    uint8_t WindowAttr;
    uint8_t TitleAttr;
    uint8_t HighLightAttr;
    uint8_t InputFieldAttr;
    uint8_t ShadowAttr;
    uint8_t CurItemAttr;
    uint8_t SelBarAttr;
    uint8_t SelWinAttr;
    uint8_t SelBorderAttr;
    uint8_t PromptAttr;
    uint8_t ErrMsgAttr;
    uint8_t KeyDefAttr;
    uint8_t MenuBorderAttr;
    uint8_t MenuWinAttr;
    uint8_t MenuTextAttr;
    uint8_t MenuSelCharAttr;
    uint8_t MenuNoSelAttr;
    uint8_t MenuBarAttr;
};

struct AccountFileRec_T {
    uint8_t Account;      // unique within the type
    uint8_t AccountType;  // 'A', 'L', 'C' or 'E'
    char Owner[AccountFields[AC_OWNER].Length];
    char ShortDesc[AccountFields[AC_SHORTDESC].Length];
    char LongDesc[AccountFields[AC_LONGDESC].Length];
    char ExpCode;    // signed 8-bit
    int32_t Total1;  // cents
    int32_t Total2;  // cents
};

struct ExpCodeFileRec_T {
    char ExpCode;  // signed 8-bit code character
    char ExpCodeDesc[ExpCodeFields[XC_DESC].Length];
};

// The stored settings of the running system, to read (store/settings.h
// changes them).  Before any file is read they are the monochrome default
// set.  The screen rows and window heights shown now are the live layout
// (services/layout.h), not these.
extern const SettingsFileRec_T &CurSettingsRecord;

// The two built-in default sets.  Both take the expense date range
// 1 January 00 to 31 December 99, the whole two-digit span.
extern const SettingsFileRec_T ColorDefaultSettings;
extern const SettingsFileRec_T MonoDefaultSettings;

// ---- Packing and unpacking (little-endian, byte by byte) ----------------------
// Text fields are written up to their terminator and zero-filled behind it;
// on reading, the last byte of each text field is forced to NUL.

void Pack_Date(const FileDate_T *Date, unsigned char *Buf);
void Unpack_Date(const unsigned char *Buf, FileDate_T *Date);

void Pack_Checks_Key(const ChecksFileRecKey_T *Key, unsigned char *Buf);
void Unpack_Checks_Key(const unsigned char *Buf, ChecksFileRecKey_T *Key);
void Pack_Expenses_Key(const ExpensesFileRecKey_T *Key, unsigned char *Buf);
void Unpack_Expenses_Key(const unsigned char *Buf, ExpensesFileRecKey_T *Key);
void Pack_Other_Key(const OtherFileRecKey_T *Key, unsigned char *Buf);
void Unpack_Other_Key(const unsigned char *Buf, OtherFileRecKey_T *Key);

void Pack_Checks_Rec(const ChecksFileRec_T *Rec, unsigned char *Buf);  // CHECKS_REC_LEN bytes
void Unpack_Checks_Rec(const unsigned char *Buf, ChecksFileRec_T *Rec);
void Pack_Expenses_Rec(const ExpensesFileRec_T *Rec, unsigned char *Buf);  // EXPENSES_REC_LEN bytes
void Unpack_Expenses_Rec(const unsigned char *Buf, ExpensesFileRec_T *Rec);
void Pack_Other_Rec(const OtherFileRec_T *Rec, unsigned char *Buf);  // OTHER_REC_LEN bytes
void Unpack_Other_Rec(const unsigned char *Buf, OtherFileRec_T *Rec);
void Pack_Desc_Rec(const DescFileRec_T *Rec, unsigned char *Buf);  // DESC_REC_LEN bytes
void Unpack_Desc_Rec(const unsigned char *Buf, DescFileRec_T *Rec);

void Pack_Header(const Header_T *Header, unsigned char *Buf);  // HEADER_LEN bytes
void Unpack_Header(const unsigned char *Buf, Header_T *Header);
void Pack_Settings(const SettingsFileRec_T *Settings, unsigned char *Buf);  // SETTINGS_LEN bytes
void Unpack_Settings(const unsigned char *Buf, SettingsFileRec_T *Settings);
void Pack_Account(const AccountFileRec_T *Rec, unsigned char *Buf);  // ACCOUNT_REC_LEN bytes
void Unpack_Account(const unsigned char *Buf, AccountFileRec_T *Rec);
void Pack_ExpCode(const ExpCodeFileRec_T *Rec, unsigned char *Buf);  // EXPCODE_REC_LEN bytes
void Unpack_ExpCode(const unsigned char *Buf, ExpCodeFileRec_T *Rec);

// ---- Key helpers ----------------------------------------------------------------

// The key as an unsigned 32-bit number in the order of the indexes (the
// date keys: account or group, then Date_Order).
uint32_t Checks_Key_Value(const ChecksFileRecKey_T *Key);
uint32_t Expenses_Key_Value(const ExpensesFileRecKey_T *Key);
uint32_t Other_Key_Value(const OtherFileRecKey_T *Key);

// Checks key: account byte and check number (low 24 bits).
ChecksFileRecKey_T Make_Checks_Key(uint8_t Account, CheckNo_T CheckNo);
uint8_t Checks_Key_Account(const ChecksFileRecKey_T *Key);
CheckNo_T Checks_Key_Number(const ChecksFileRecKey_T *Key);

// Group bytes of the other-entries file.
uint8_t Other_Group_Checking(uint8_t Account, uint8_t FileCode);  // IsAssLib 0, 5-bit account
uint8_t Other_Group_AssLib(uint8_t Account);                      // IsAssLib 1, 7-bit account
uint8_t Other_Key_IsAssLib(const OtherFileRecKey_T *Key);
uint8_t Other_Key_FileCode(const OtherFileRecKey_T *Key);       // checking side only
uint8_t Other_Key_ChkAccount(const OtherFileRecKey_T *Key);     // 5-bit account
uint8_t Other_Key_AssLibAccount(const OtherFileRecKey_T *Key);  // 7-bit account

// ---- Date and amount texts -----------------------------------------------------

// Six-digit MMDDYY text into a date; validates nothing.
void CXL_To_Date(FileDate_T *Dest, const char *DateStr);
// Date into its six-digit MMDDYY text (Out holds at least 7 bytes).
void Date_To_CXL(const FileDate_T *Date, char *Out);
// Cents into the amount text with exactly two decimals, written into Out of
// OutLen bytes.  A text that does not fit is shown as '*' characters filling
// the field, never as a shortened (wrong) number.
void Cents_To_Text(int32_t Cents, char *Out, int OutLen);
// Amount text into cents exactly; digits beyond the second decimal are dropped
// toward zero.  Leading blanks and a sign are accepted; an empty text is 0.
int32_t Text_To_Cents(const char *Text);

#endif
