// The field tables: every field of every record once, with its place on
// disk, the engine's field type, and how the registers, forms, reports and
// exports show it.  The packing of the records, the engine's field tables
// and the record lengths are taken from here, so that a field's offset is
// written in one place only.
#ifndef PENWICK_TYPES_FIELDS_H
#define PENWICK_TYPES_FIELDS_H

#include <cstddef>
#include <cstdint>

// ---- Field types -------------------------------------------------------------

// Field types of the record engine, by the numbers the engine knows them by
// (store/fldtabs.cpp checks them against the engine's own names).
constexpr uint8_t FT_CHAR = 0;     // signed 8-bit
constexpr uint8_t FT_UCHAR = 2;    // unsigned 8-bit
constexpr uint8_t FT_LONG = 12;    // signed 32-bit
constexpr uint8_t FT_ULONG = 14;   // unsigned 32-bit
constexpr uint8_t FT_STRING = 24;  // NUL-terminated text, compared up to the field's length
constexpr uint8_t FT_BINARY = 26;  // bytes compared as unsigned
// A part of the field before it (a key's check number, date or account):
// described for the screens, never handed to the engine.
constexpr uint8_t FT_PART = 0xFF;

// ---- Pictures of the entry forms ------------------------------------------------

// Dates are MM/DD/YY with the slashes shown and skipped; the year takes any
// two digits.  The picture follows the order dates are shown in
// (Date_Set_Display_Order, types/dates.h), which rewrites it.
inline char PIC_DATE[] = "<01>#'/'<0123>#'/'##";
// The forms hold a date with its full year: eight positions, MM/DD/YYYY
// or as ordered, that take six digits as well (the last two left blank).
// Year first, the picture takes any digit everywhere, so that six digits
// YYMMDD can be typed into the places of YYYYMMDD; the form reads them.
inline char PIC_DATE_LONG[] = "<01>#'/'<0123>#'/'####";
// An amount takes up to what 32 bits of cents hold: twelve characters
// ("-21474836.47"); a register shows it in its column of DisplayWidth.
constexpr char PIC_AMOUNT[] = "************";
constexpr char PIC_CHECKNO[] = "******";
constexpr char PIC_YESNO[] = "Y";
constexpr char PIC_EXPCODES[] = "UUUU";
constexpr char PIC_ACCTTYPE[] = "<ALCE>";
constexpr char PIC_ONECHAR[] = "*";
constexpr char PIC_TEXT10[] = "**********";
constexpr char PIC_TEXT17[] = "*****************";
constexpr char PIC_TEXT25[] = "*************************";
constexpr char PIC_TEXT30[] = "******************************";
constexpr char PIC_TEXT34[] = "**********************************";
constexpr char PIC_TEXT44[] = "********************************************";

// ---- The tables ------------------------------------------------------------------

// One field of a record.  DisplayWidth 0, a null Picture, Prompt or column
// and HelpTag 0 mean the field is not shown that way.
struct FieldDef_T {
    const char *Name;
    uint16_t Offset, Length;  // bytes, on disk
    uint8_t EngineType;       // FT_ above
    uint8_t DisplayWidth;     // columns on the register line and in the report
    const char *Picture;      // the entry form's picture
    const char *Prompt;       // the entry form's label
    int16_t HelpTag;          // help category while the field is edited
    const char *ReportColumn, *CsvColumn;
};

struct RecordDef_T {
    const char *Name;
    uint16_t Length;  // bytes, on disk
    const FieldDef_T *Fields;
    uint8_t Count;
};

// The checks record (QZRCKF.DAT).
enum ChecksField_T : uint8_t {
    CK_KEY,
    CK_CHECKNO,
    CK_ACCOUNT,
    CK_AMOUNT,
    CK_DATE,
    CK_PAYEE,
    CK_EXPCODES,
    CK_INFO,
    CK_DESCPTR
};
inline constexpr FieldDef_T ChecksFields[] = {
    {"Key", 0, 4, FT_ULONG, 0, nullptr, nullptr, 0, nullptr, nullptr},
    {"CheckNo", 0, 3, FT_PART, 6, PIC_CHECKNO, "Check Number", 34, "Check", "number"},
    {"Account", 3, 1, FT_PART, 0, nullptr, nullptr, 0, nullptr, "account"},
    {"Amount", 4, 4, FT_LONG, 8, PIC_AMOUNT, "Amount", 31, "Amount", "amount"},
    {"Date", 8, 3, FT_BINARY, 8, PIC_DATE, "Date", 30, "Date", "date"},
    {"Payee", 11, 26, FT_STRING, 25, PIC_TEXT25, "Payee", 36, "Payee", "payee"},
    {"ExpCodes", 37, 5, FT_STRING, 4, PIC_EXPCODES, "Expense Codes", 35, "Codes", "codes"},
    {"Info", 42, 1, FT_CHAR, 1, PIC_YESNO, "Cleared", 32, "Cleared", "cleared"},
    {"DescPtr", 43, 4, FT_STRING, 0, nullptr, nullptr, 0, nullptr, nullptr},
};

// The expenses and income record (QZREXF.DAT).
enum ExpensesField_T : uint8_t {
    EX_KEY,
    EX_DATE,
    EX_ACCOUNT,
    EX_AMOUNT,
    EX_INFO,
    EX_CHECKSKEY,
    EX_CHECKNO,
    EX_CHECKACCT,
    EX_DESCPTR
};
inline constexpr FieldDef_T ExpensesFields[] = {
    {"Key", 0, 4, FT_ULONG, 0, nullptr, nullptr, 0, nullptr, nullptr},
    {"Date", 0, 3, FT_PART, 8, PIC_DATE, "Date", 30, "Date", "date"},
    {"Account", 3, 1, FT_PART, 0, nullptr, nullptr, 0, nullptr, "account"},
    {"Amount", 4, 4, FT_LONG, 8, PIC_AMOUNT, "Amount", 31, "Amount", "amount"},
    {"Info", 8, 1, FT_CHAR, 1, PIC_YESNO, "Paid", 37, "Paid", "cleared"},
    {"ChecksKey", 9, 4, FT_ULONG, 0, nullptr, nullptr, 0, nullptr, nullptr},
    {"CheckNo", 9, 3, FT_PART, 6, PIC_CHECKNO, "CheckNo", 34, "Check", "number"},
    {"CheckAccount", 12, 1, FT_PART, 0, nullptr, nullptr, 0, nullptr, nullptr},
    {"DescPtr", 13, 4, FT_STRING, 0, nullptr, nullptr, 0, nullptr, nullptr},
};

// Deposits, other withdrawals, other account entries, assets and
// liabilities (QZROTF.DAT).
enum OtherField_T : uint8_t { OT_KEY, OT_DATE, OT_GROUP, OT_AMOUNT, OT_INFO, OT_DESCPTR };
inline constexpr FieldDef_T OtherFields[] = {
    {"Key", 0, 4, FT_ULONG, 0, nullptr, nullptr, 0, nullptr, nullptr},
    {"Date", 0, 3, FT_PART, 8, PIC_DATE, "Date", 30, "Date", "date"},
    {"Group", 3, 1, FT_PART, 0, nullptr, nullptr, 0, nullptr, "account"},
    {"Amount", 4, 4, FT_LONG, 8, PIC_AMOUNT, "Amount", 31, "Amount", "amount"},
    {"Info", 8, 1, FT_CHAR, 1, PIC_YESNO, "Cleared", 32, "Cleared", "cleared"},
    {"DescPtr", 9, 4, FT_STRING, 0, nullptr, nullptr, 0, nullptr, nullptr},
};

// The descriptions of the entries of the three files above (QZRDESC.DAT).
enum DescField_T : uint8_t { DS_DESC };
inline constexpr FieldDef_T DescFields[] = {
    {"Desc", 0, 31, FT_STRING, 30, PIC_TEXT30, "Description", 33, "Description", "description"},
};

// An account of the master file's table.  The totals are shown, never
// entered: their picture is a display position's.
enum AccountField_T : uint8_t {
    AC_ACCOUNT,
    AC_TYPE,
    AC_OWNER,
    AC_SHORTDESC,
    AC_LONGDESC,
    AC_EXPCODE,
    AC_TOTAL1,
    AC_TOTAL2
};
inline constexpr FieldDef_T AccountFields[] = {
    {"Account", 0, 1, FT_UCHAR, 0, nullptr, nullptr, 0, nullptr, nullptr},
    {"AccountType", 1, 1, FT_UCHAR, 1, PIC_ACCTTYPE, "Acct Type", 38, "Type", nullptr},
    {"Owner", 2, 26, FT_STRING, 25, PIC_TEXT25, "Owner", 39, "Owner", nullptr},
    {"ShortDesc", 28, 18, FT_STRING, 17, PIC_TEXT17, "Short Desc", 40, "Short Desc", nullptr},
    {"LongDesc", 46, 35, FT_STRING, 34, PIC_TEXT34, "Long Desc", 41, "Long Desc", nullptr},
    {"ExpCode", 81, 1, FT_CHAR, 1, PIC_ONECHAR, "Exp Code", 35, "Exp Code", nullptr},
    {"Total1", 82, 4, FT_LONG, 10, PIC_TEXT10, "Tot Exp / Checking Bal", 20, "Total 1", nullptr},
    {"Total2", 86, 4, FT_LONG, 10, PIC_TEXT10, "Unpaid Exp / Cleared", 20, "Total 2", nullptr},
};

// An expense code of the master file's table.  The list shows 45 columns of
// the description; the form takes 44 characters.
enum ExpCodeField_T : uint8_t { XC_CODE, XC_DESC };
inline constexpr FieldDef_T ExpCodeFields[] = {
    {"ExpCode", 0, 1, FT_CHAR, 1, PIC_ONECHAR, "Exp Code", 35, "Exp Code", nullptr},
    {"ExpCodeDesc", 1, 46, FT_STRING, 45, PIC_TEXT44, "Description", 33, "Description", nullptr},
};

// The master file's header.
enum HeaderField_T : uint8_t { HD_VERSION, HD_CLOSED, HD_PAD };
inline constexpr FieldDef_T HeaderFields[] = {
    {"Version", 0, 9, FT_STRING, 0, nullptr, nullptr, 0, nullptr, nullptr},
    {"ClosedProperly", 9, 1, FT_UCHAR, 0, nullptr, nullptr, 0, nullptr, nullptr},
    {"Pad", 10, 401, FT_BINARY, 0, nullptr, nullptr, 0, nullptr, nullptr},
};

// The master file's settings record.
enum SettingsField_T : uint8_t {
    ST_DEFASSLIBACCT,
    ST_DEFASSLIBACCTTYPE,
    ST_DEFCHKACCT,
    ST_DEFCHKACCTTYPE,
    ST_DEFEXPACCT,
    ST_DEFEXPACCTTYPE,
    ST_SUPPRIWIN,
    ST_SUPSECWIN,
    ST_SCRHGT,
    ST_WALHGT,
    ST_WEHGT,
    ST_MINEXPDATE,
    ST_MAXEXPDATE,
    ST_STATUSATTR,
    ST_BORDERATTR,
    ST_WINDOWATTR,
    ST_TITLEATTR,
    ST_HIGHLIGHTATTR,
    ST_INPUTFIELDATTR,
    ST_SHADOWATTR,
    ST_CURITEMATTR,
    ST_SELBARATTR,
    ST_SELWINATTR,
    ST_SELBORDERATTR,
    ST_PROMPTATTR,
    ST_ERRMSGATTR,
    ST_KEYDEFATTR,
    ST_MENUBORDERATTR,
    ST_MENUWINATTR,
    ST_MENUTEXTATTR,
    ST_MENUSELCHARATTR,
    ST_MENUNOSELATTR,
    ST_MENUBARATTR,
};
#define PENWICK_SETTING(Name, Offset, Length, Type)                                                                    \
    {                                                                                                                  \
        Name, Offset, Length, Type, 0, nullptr, nullptr, 0, nullptr, nullptr                                           \
    }
inline constexpr FieldDef_T SettingsFields[] = {
    PENWICK_SETTING("DefAssLibAcct", 0, 1, FT_UCHAR),    PENWICK_SETTING("DefAssLibAcctType", 1, 1, FT_CHAR),
    PENWICK_SETTING("DefChkAcct", 2, 1, FT_UCHAR),       PENWICK_SETTING("DefChkAcctType", 3, 1, FT_CHAR),
    PENWICK_SETTING("DefExpAcct", 4, 1, FT_UCHAR),       PENWICK_SETTING("DefExpAcctType", 5, 1, FT_CHAR),
    PENWICK_SETTING("SupPriWin", 6, 1, FT_UCHAR),        PENWICK_SETTING("SupSecWin", 7, 1, FT_UCHAR),
    PENWICK_SETTING("ScrHgt", 8, 1, FT_UCHAR),           PENWICK_SETTING("WalHgt", 9, 1, FT_UCHAR),
    PENWICK_SETTING("WeHgt", 10, 1, FT_UCHAR),           PENWICK_SETTING("MinExpDate", 11, 3, FT_BINARY),
    PENWICK_SETTING("MaxExpDate", 14, 3, FT_BINARY),     PENWICK_SETTING("StatusAttr", 17, 1, FT_UCHAR),
    PENWICK_SETTING("BorderAttr", 18, 1, FT_UCHAR),      PENWICK_SETTING("WindowAttr", 19, 1, FT_UCHAR),
    PENWICK_SETTING("TitleAttr", 20, 1, FT_UCHAR),       PENWICK_SETTING("HighLightAttr", 21, 1, FT_UCHAR),
    PENWICK_SETTING("InputFieldAttr", 22, 1, FT_UCHAR),  PENWICK_SETTING("ShadowAttr", 23, 1, FT_UCHAR),
    PENWICK_SETTING("CurItemAttr", 24, 1, FT_UCHAR),     PENWICK_SETTING("SelBarAttr", 25, 1, FT_UCHAR),
    PENWICK_SETTING("SelWinAttr", 26, 1, FT_UCHAR),      PENWICK_SETTING("SelBorderAttr", 27, 1, FT_UCHAR),
    PENWICK_SETTING("PromptAttr", 28, 1, FT_UCHAR),      PENWICK_SETTING("ErrMsgAttr", 29, 1, FT_UCHAR),
    PENWICK_SETTING("KeyDefAttr", 30, 1, FT_UCHAR),      PENWICK_SETTING("MenuBorderAttr", 31, 1, FT_UCHAR),
    PENWICK_SETTING("MenuWinAttr", 32, 1, FT_UCHAR),     PENWICK_SETTING("MenuTextAttr", 33, 1, FT_UCHAR),
    PENWICK_SETTING("MenuSelCharAttr", 34, 1, FT_UCHAR), PENWICK_SETTING("MenuNoSelAttr", 35, 1, FT_UCHAR),
    PENWICK_SETTING("MenuBarAttr", 36, 1, FT_UCHAR),
};
#undef PENWICK_SETTING

template <size_t N>
constexpr RecordDef_T Record_Def(const char *Name, uint16_t Length, const FieldDef_T (&Fields)[N])
{
    return RecordDef_T{Name, Length, Fields, static_cast<uint8_t>(N)};
}

inline constexpr RecordDef_T ChecksRecord = Record_Def("Checks", 47, ChecksFields);
inline constexpr RecordDef_T ExpensesRecord = Record_Def("Expenses", 17, ExpensesFields);
inline constexpr RecordDef_T OtherRecord = Record_Def("Other", 13, OtherFields);
inline constexpr RecordDef_T DescRecord = Record_Def("Desc", 31, DescFields);
inline constexpr RecordDef_T AccountRecord = Record_Def("Account", 90, AccountFields);
inline constexpr RecordDef_T ExpCodeRecord = Record_Def("ExpCode", 47, ExpCodeFields);
inline constexpr RecordDef_T HeaderRecord = Record_Def("Header", 411, HeaderFields);
inline constexpr RecordDef_T SettingsRecord = Record_Def("Settings", 37, SettingsFields);

// The four records of the data files, as the engine holds them.
inline constexpr const RecordDef_T *DataRecords[] = {&ChecksRecord, &ExpensesRecord, &OtherRecord, &DescRecord};
// Every record, the master file's as well.
inline constexpr const RecordDef_T *AllRecords[] = {&ChecksRecord,  &ExpensesRecord, &OtherRecord,  &DescRecord,
                                                    &AccountRecord, &ExpCodeRecord,  &HeaderRecord, &SettingsRecord};

// The longest record of the data files: the size of a buffer that any
// record read from the engine fits in.
constexpr size_t Max_Data_Record_Length()
{
    size_t Max = 0;
    for (const RecordDef_T *R : DataRecords)
        if (R->Length > Max)
            Max = R->Length;
    return Max;
}
constexpr size_t MAX_RECORD_LENGTH = Max_Data_Record_Length();

// Whether a record's fields lie as the packing and the engine need them: the
// fields that are no parts follow each other without gap or overlap from
// offset 0 to the record's end, and each part lies inside the field before
// it that is no part.
constexpr bool Fields_Tile(const RecordDef_T &R)
{
    unsigned End = 0, WholeAt = 0, WholeEnd = 0;
    for (unsigned i = 0; i < R.Count; i++) {
        const FieldDef_T &F = R.Fields[i];
        if (F.Length == 0)
            return false;
        if (F.EngineType == FT_PART) {
            if (i == 0 || F.Offset < WholeAt || F.Offset + F.Length > WholeEnd)
                return false;
            continue;
        }
        if (F.Offset != End)
            return false;
        WholeAt = F.Offset;
        WholeEnd = End = F.Offset + F.Length;
    }
    return End == R.Length;
}

// The number of fields the engine is given (the parts left out).
constexpr int Engine_Field_Count(const RecordDef_T &R)
{
    int N = 0;
    for (unsigned i = 0; i < R.Count; i++)
        if (R.Fields[i].EngineType != FT_PART)
            N++;
    return N;
}

// The field of that name, or null.
const FieldDef_T *Find_Field(const RecordDef_T &R, const char *Name);

#endif
