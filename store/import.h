// Bank statements into a checking account: reading a statement file (OFX or
// QFX, QIF, CSV with a column mapping), turning its text into what the
// registers store (the PC character set, printable only), planning what each
// transaction becomes (a new check, deposit, withdrawal or other entry, a
// match of an entry already in the registers, or one imported before), and
// writing the plan as one transaction of the data set's journal.
//
// Two files of our own go with it: IMPORTED.DAT (the identifiers of every
// statement transaction imported, per checking account) and CSVMAP.DAT (the
// CSV column mapping of each checking account).
#ifndef PENWICK_STORE_IMPORT_H
#define PENWICK_STORE_IMPORT_H

#include <cstdint>
#include <string>
#include <vector>

#include "store/ownfile.h"

struct AllData_T;
struct AllFiles_T;

extern const OwnFileInfo_T ImportedFile;  // "DATA.DIR/IMPORTED.DAT"
extern const OwnFileInfo_T CsvMapFile;    // "DATA.DIR/CSVMAP.DAT", version 2 (1 is read too)

// Largest statement file read (a bigger one is refused).
constexpr long IMP_MAX_FILE = 4L << 20;

// ---- Text ---------------------------------------------------------------------
enum Imp_Charset_T { IMP_UTF8, IMP_CP1252 };

// UTF-8 when Bytes is valid UTF-8 (with or without a byte order mark), else
// Windows-1252 (which covers Latin-1's letters).
Imp_Charset_T Imp_Detect_Charset(const std::string &Bytes);
// Text in Charset as the registers store it: the PC character set (CP437),
// characters it has no place for as '?', tabs and line ends as blanks,
// other control characters and escape sequences dropped, blanks at both
// ends removed, at most MaxLen characters.  An invalid UTF-8 byte is taken
// as Windows-1252.
std::string Imp_To_Cp437(const std::string &Text, Imp_Charset_T Charset, size_t MaxLen);

// ---- Statement transactions ----------------------------------------------------
// What a statement transaction becomes in the checking account.
enum : char {
    IMP_CHECK = 'C',     // a check (it has a check number)
    IMP_DEPOSIT = 'D',   // a deposit (a credit)
    IMP_WITHDRAW = 'W',  // an other withdrawal (a debit)
    IMP_OTHER = 'O',     // an other account entry (a bank fee or interest)
};

struct Imp_Txn_T {
    std::string Id;  // the statement's identifier, or a fingerprint
    int Year = 0;    // four digits
    int Month = 0;
    int Day = 0;
    int64_t Cents = 0;     // money in positive, money out negative
    uint32_t CheckNo = 0;  // 0: none
    std::string Payee;     // CP437, at most 25 characters
    std::string Memo;      // CP437, at most 30 characters
    char Kind = IMP_DEPOSIT;
    int Line = 0;  // line of the file it starts on (0 unknown)
};

// The result of reading a statement: its transactions, or Error (the
// message, naming the line where one is known) and no transactions.
struct Imp_Parsed_T {
    std::vector<Imp_Txn_T> Txns;
    std::string Error;
    std::string Note;  // one line for the preview on what was passed over ("" none)
};

// The check number a statement's reference stands for: only an all-digit
// number of 1 to 999999 (what the registers hold) is one; anything else
// ("5IIWR0X", "ATM", "#101", blank) is none, 0.  Every reader asks this.
uint32_t Imp_Check_Number(const std::string &Text);

// The years the registers hold: they keep two digits, 70-99 for the 1900s
// and 00-69 for the 2000s.
constexpr int IMP_FIRST_YEAR = 1970;
constexpr int IMP_LAST_YEAR = 2069;
// "" when a transaction of Year can be stored as the file gives it, else
// the reason for the row's message.  Every reader refuses such a row.
std::string Imp_Year_Problem(int Year);

// The CSV column mapping of a checking account.  Columns count from 1; 0 is
// "none".  Either AmountCol (signed) or DebitCol/CreditCol is given.
struct Imp_CsvMap_T {
    int DateCol = 1;
    int AmountCol = 2;
    int DebitCol = 0;
    int CreditCol = 0;
    int CheckCol = 0;
    int PayeeCol = 3;
    int DescCol = 0;
    char DateOrder = 'M';  // 'M' month/day/year, 'D' day/month/year, 'Y' year/month/day
    char Decimal = '.';    // '.' or ','; with ',' fields are separated by ';'
    int HeaderRows = 1;    // rows skipped at the top
    int SignCol = 0;       // a debit/credit indicator giving the amount column its sign
    bool Invert = false;   // every amount's sign turned round (a card statement)
};

// Reads a whole file of at most IMP_MAX_FILE bytes; "" and Error set when
// it is missing, unreadable, too big, empty or binary.
bool Imp_Read_File(const std::string &Name, std::string *Bytes, std::string *Error);

// The statement format of a file: 'O' OFX/QFX, 'Q' QIF, 'C' CSV, by its
// contents first and its name's ending second.
char Imp_Guess_Format(const std::string &Name, const std::string &Bytes);

Imp_Parsed_T Imp_Parse_Qif(const std::string &Bytes);
Imp_Parsed_T Imp_Parse_Csv(const std::string &Bytes, const Imp_CsvMap_T &Map);
// OFX and QFX (read by store/ofx.h): the transactions of the account whose
// Ofx_Account_T::Key is AccountKey, or of the only one when it is "" (a
// file of several accounts is then refused).
Imp_Parsed_T Imp_Parse_Ofx(const std::string &Bytes, const std::string &AccountKey = "");
// Reads and parses the file in its format (Format 0: guessed).
Imp_Parsed_T Imp_Parse_File(const std::string &FileName, char Format, const Imp_CsvMap_T &Map);

// ---- Planning ------------------------------------------------------------------
// An entry already in the checking account's registers.
struct Imp_Entry_T {
    int16_t WindowNo;      // WIN_WC, WIN_WD, WIN_WOW or WIN_WOE
    uint32_t Pos;          // its record position
    uint32_t CheckNo;      // checks only
    int Year, Month, Day;  // Year four digits
    int64_t Cents;         // as the statement would show it: money out negative
    bool Cleared;
    bool Void = false;  // a void check: its number is taken, it matches nothing
};

// What a row of the preview does.
enum : char {
    IMP_ADD = 'A',    // added as a new entry
    IMP_CLEAR = 'M',  // matches an entry: that entry is marked cleared
    IMP_SKIP = 'S',   // nothing (already imported, or left out by the user)
};

struct Imp_Row_T {
    Imp_Txn_T Txn;
    char Action = IMP_ADD;
    bool Imported = false;  // imported before
    int Match = -1;         // index of the matching entry, -1 none
    uint32_t TakenNo = 0;   // the check number, in use by another entry: added, the row
                            // comes in as a withdrawal without it
};

// Days apart within which a withdrawal or deposit of the same amount is
// taken as the same transaction.
constexpr int IMP_MATCH_DAYS = 4;

// Plans the rows.  A transaction matches an entry with its check number, or
// one of the same amount (money in or out alike) within IMP_MATCH_DAYS
// days, the nearest date first and an uncleared entry before a cleared
// one; each entry is matched once.  A transaction imported before (its Id
// in Known, or repeated in the statement) is skipped, whatever became of
// its entry; a matching one marks its entry cleared; every other is added
// (a check whose number is taken comes in as a withdrawal, TakenNo set).
std::vector<Imp_Row_T> Imp_Plan(const std::vector<Imp_Txn_T> &Txns, const std::vector<Imp_Entry_T> &Entries,
                                const std::vector<std::string> &Known);

// ---- The data set --------------------------------------------------------------
// The identifiers imported into checking account Account.
std::vector<std::string> Imp_Known_Ids(uint8_t Account);
// The CSV mapping kept for the account; false (and the default) when none.
bool Imp_Load_Csv_Map(uint8_t Account, Imp_CsvMap_T *Map);
// Keeps the account's mapping (its own durable write).
void Imp_Save_Csv_Map(AllFiles_T &AllFiles, uint8_t Account, const Imp_CsvMap_T &Map);
// The data set check's verdict on CSVMAP.DAT: its header and checksum, and
// each mapping inside it ("ok", or the problem in words).
std::string Imp_Csv_Map_Check();

// Every entry of the checking account in its four registers, void checks
// too, cleared or not, read from the record groups (AllData is not used;
// the data files' cursors are left null).
std::vector<Imp_Entry_T> Imp_Account_Entries(AllData_T &AllData, AllFiles_T &AllFiles, uint8_t Account);

// Writes the plan into checking account Account as one transaction: the
// entries added, the matches marked cleared, the identifiers of every
// row added or matched kept.  A check whose number is taken by then (a
// row the user changed from its match to added) comes in as a withdrawal.
// The entries are written as records of the account's registers and the
// shown totals (AllData) follow them.  Returns the number of entries added
// and cleared.
struct Imp_Done_T {
    int Added = 0;
    int Cleared = 0;
    bool Refused = false;  // the totals could not hold it: nothing was written
};
// Whether the checking account's totals hold every entry the rows add and
// mark cleared; otherwise " Total Too Large " is shown and false returned.
bool Imp_Totals_Fit(const AllData_T &AllData, const std::vector<Imp_Row_T> &Rows,
                    const std::vector<Imp_Entry_T> &Entries);
Imp_Done_T Imp_Apply(AllData_T &AllData, AllFiles_T &AllFiles, uint8_t Account, const std::vector<Imp_Row_T> &Rows,
                     const std::vector<Imp_Entry_T> &Entries);

#endif
