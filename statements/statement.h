// Bank statements read from their bytes alone: OFX or QFX (statements/ofx.h),
// QIF, and CSV with a column mapping, into transactions with their text in
// the PC character set (printable only) and their amounts in cents, or a
// message naming the line that could not be read.  Nothing of the program
// is used: a reader takes bytes (or a file name) and gives values, so that
// each can be tested and fuzzed on files alone.
#ifndef PENWICK_STATEMENTS_STATEMENT_H
#define PENWICK_STATEMENTS_STATEMENT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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
// The CP437 byte of a Unicode code point, the console's pictures at 0x01 to
// 0x1F and 0x7F included; 0 when the set has none (and for 0).
unsigned char Imp_Unicode_To_Cp437(unsigned Cp);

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

// ---- Rules for every reader ----------------------------------------------------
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

// ---- Amounts and dates of QIF and CSV --------------------------------------------
// An amount text into cents: an optional sign (or parentheses, or a
// trailing minus), digits with the thousands separator of the other kind,
// the decimal separator Decimal and at most two decimals; a currency sign
// or code around it is allowed.  false when it does not parse.
bool Imp_Parse_Amount(const std::string &Text, char Decimal, int64_t *Cents);
// A date text: three groups of digits in the order Order ('M', 'D' or
// 'Y'), or eight digits YYYYMMDD; a two-digit year is one of 1970-2069.
// false when it is no date of 1900-2099.
bool Imp_Parse_Date(const std::string &Text, char Order, int *Y, int *M, int *D);
// A year of Digits digits as four: 70 to 99 in the 1900s, 00 to 69 in the
// 2000s when it has two or fewer.
int Imp_Full_Year(int Year, int Digits);
int Imp_Days_In_Month(int Year, int Month);
// A day's number in the civil calendar, for the days between two dates.
long Imp_Day_Number(int Y, int M, int D);

// ---- The readers ---------------------------------------------------------------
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
// OFX and QFX (read by statements/ofx.h): the transactions of the account
// whose Ofx_Account_T::Key is AccountKey, or of the only one when it is ""
// (a file of several accounts is then refused).
Imp_Parsed_T Imp_Parse_Ofx(const std::string &Bytes, const std::string &AccountKey = "");
// Reads and parses the file in its format (Format 0: guessed).
Imp_Parsed_T Imp_Parse_File(const std::string &FileName, char Format, const Imp_CsvMap_T &Map);

#endif
