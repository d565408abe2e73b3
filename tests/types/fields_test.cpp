// The field tables against the packing of the records: every field lies
// where its table says, and the packed bytes of sample records stay those
// the data files have always held.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "types/fields.h"
#include "types/filerecs.h"
#include "types/items.h"

namespace {

// Builds records in memory, runs them through the Pack and Unpack routines and compares the
// resulting bytes with the field tables and with fixed hex strings. The small helpers work out the
// wanted bytes on their own, without calling the packing code, so a mistake there cannot hide in
// both sides of a comparison. Check_Fields ties those bytes to the offsets and lengths of a table,
// while Hex makes whole records comparable as text. Further tests cover the round trip from bytes
// to record and back, the lengths, the display item sizes and the tiling check itself. Each test
// fills its own buffers, so their order does not matter.
std::string Hex(const unsigned char *B, size_t N)
{
    static const char Digits[] = "0123456789ABCDEF";
    std::string S;
    for (size_t i = 0; i < N; i++) {
        S += Digits[B[i] >> 4];
        S += Digits[B[i] & 15];
    }
    return S;
}

// The little-endian bytes of a value of Len bytes.
std::string Le(uint32_t V, int Len)
{
    std::string S;
    // The lowest byte goes first whatever the byte order of the machine: Le(0x0A0B0C, 3) gives 0C
    // 0B 0A. Bytes of V above Len are dropped.
    for (int i = 0; i < Len; i++)
        S += static_cast<char>((V >> (8 * i)) & 0xFF);
    return S;
}

// A text field as stored: the text, zeros up to the field's length.
std::string Text(const char *T, int Len)
{
    std::string S(T);
    // The resize does the padding, but it would also cut a longer text, and then without a
    // terminator. The samples must therefore be shorter than their field.
    S.resize(static_cast<size_t>(Len), '\0');
    return S;
}

// The stored order of a date is day, month, year, one byte each, so 31, 12, 99 becomes 1F 0C 63.
std::string Date(const FileDate_T &D)
{
    return std::string{static_cast<char>(D.Day), static_cast<char>(D.Month), static_cast<char>(D.Year)};
}

// What one field of a packed record must hold: computed from the record in
// memory, compared with the bytes at the table's offset.
struct FieldWant_T {
    unsigned Field;
    std::string Bytes;
};

// Packs a record and checks every field of its table, parts of keys
// included, against the bytes wanted for it; a field of the table that the
// case leaves out fails, so that a new field gets its check.
void Check_Fields(const RecordDef_T &R, const unsigned char *Packed, const std::vector<FieldWant_T> &Wants)
{
    // Collects the field numbers that were compared, so that the last loop can tell which fields
    // of the table had no entry in Wants.
    std::set<unsigned> Seen;
    for (const FieldWant_T &W : Wants) {
        // The ASSERT checks guard what follows: the field number must be in the table before F is
        // bound, and the field must end inside the record before its bytes are read. A failed one
        // returns from this helper only, so the calling test goes on with its next record, and the
        // check for left-out fields is skipped for this one.
        ASSERT_LT(W.Field, R.Count) << R.Name;
        const FieldDef_T &F = R.Fields[W.Field];
        SCOPED_TRACE(std::string(R.Name) + "." + F.Name);
        ASSERT_EQ(W.Bytes.size(), F.Length);
        ASSERT_LE(F.Offset + F.Length, R.Length);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(Packed) + F.Offset, F.Length), W.Bytes);
        Seen.insert(W.Field);
    }
    for (unsigned i = 0; i < R.Count; i++)
        EXPECT_TRUE(Seen.count(i) == 1) << R.Name << "." << R.Fields[i].Name << " is not checked";
}

TEST(FieldTables, EveryFieldOfEveryRecordIsPackedAtItsTableOffset)
{
    // Large enough for the longest record here, the 411-byte header, plus the guard byte that is
    // looked at just behind each record.
    unsigned char B[512];
    {
        ChecksFileRec_T C;
        // The filler stays in the text arrays behind the terminator that strcpy writes. Since Text
        // wants zeros there, the check passes only if packing clears the rest of a text field
        // instead of copying the array as it stands.
        std::memset(&C, 0xAA, sizeof C);
        // Account and check number share one four-byte key: the number takes the low three bytes
        // and the account the top one. Here the key is 0x170A0B0C, stored as 0C 0B 0A 17. That is
        // why CK_KEY, CK_CHECKNO and CK_ACCOUNT below look at the same bytes, once whole and once
        // in parts.
        C.Key = Make_Checks_Key(0x17, 0x0A0B0C);
        C.Amount = 0x21222324;
        C.Date = {0x31, 0x32, 0x33};
        std::strcpy(C.Payee, "Payee text");
        std::strcpy(C.ExpCodes, "GSW");
        C.Info = 0x03;
        C.DescPtr = 0x41424344;
        // Fills the buffer with a value that shows whether packing wrote too far: the byte right
        // behind the record must still be 0xEE afterwards. Only that one byte is looked at. The
        // fill has to be repeated before each record, because the one before has overwritten the
        // buffer.
        std::memset(B, 0xEE, sizeof B);
        Pack_Checks_Rec(&C, B);
        Check_Fields(ChecksRecord, B,
                     {{CK_KEY, Le(C.Key.CheckNo, 4)},
                      {CK_CHECKNO, Le(0x0A0B0C, 3)},
                      {CK_ACCOUNT, Le(0x17, 1)},
                      {CK_AMOUNT, Le(0x21222324, 4)},
                      {CK_DATE, Date(C.Date)},
                      {CK_PAYEE, Text("Payee text", ChecksFields[CK_PAYEE].Length)},
                      {CK_EXPCODES, Text("GSW", ChecksFields[CK_EXPCODES].Length)},
                      {CK_INFO, Le(3, 1)},
                      {CK_DESCPTR, Le(0x41424344, 4)}});
        EXPECT_EQ(B[CHECKS_REC_LEN], 0xEE) << "written past the record";
    }
    {
        ExpensesFileRec_T E;
        std::memset(&E, 0xAA, sizeof E);
        E.Key = {{0x11, 0x12, 0x13}, 0x14};
        // A negative amount is stored in two's complement, so -2 is wanted as 0xFFFFFFFE, that is
        // FE FF FF FF.
        E.Amount = -2;
        E.Info = 0x01;
        E.ChecksKey = Make_Checks_Key(0x14, 0x313233);
        E.DescPtr = 0x51525354;
        std::memset(B, 0xEE, sizeof B);
        Pack_Expenses_Rec(&E, B);
        Check_Fields(ExpensesRecord, B,
                     {{EX_KEY, Date(E.Key.Date) + Le(0x14, 1)},
                      {EX_DATE, Date(E.Key.Date)},
                      {EX_ACCOUNT, Le(0x14, 1)},
                      {EX_AMOUNT, Le(0xFFFFFFFE, 4)},
                      {EX_INFO, Le(1, 1)},
                      {EX_CHECKSKEY, Le(E.ChecksKey.CheckNo, 4)},
                      {EX_CHECKNO, Le(0x313233, 3)},
                      {EX_CHECKACCT, Le(0x14, 1)},
                      {EX_DESCPTR, Le(0x51525354, 4)}});
        EXPECT_EQ(B[EXPENSES_REC_LEN], 0xEE);
    }
    {
        OtherFileRec_T O;
        std::memset(&O, 0xAA, sizeof O);
        O.Key = {{0x21, 0x22, 0x23}, 0x24};
        O.Amount = 0x61626364;
        O.Info = 0x02;
        O.DescPtr = 0x71727374;
        std::memset(B, 0xEE, sizeof B);
        Pack_Other_Rec(&O, B);
        Check_Fields(OtherRecord, B,
                     {{OT_KEY, Date(O.Key.Date) + Le(0x24, 1)},
                      {OT_DATE, Date(O.Key.Date)},
                      {OT_GROUP, Le(0x24, 1)},
                      {OT_AMOUNT, Le(0x61626364, 4)},
                      {OT_INFO, Le(2, 1)},
                      {OT_DESCPTR, Le(0x71727374, 4)}});
        EXPECT_EQ(B[OTHER_REC_LEN], 0xEE);
    }
    {
        DescFileRec_T D;
        std::memset(&D, 'x', sizeof D);
        std::strcpy(D.Desc, "A description");
        std::memset(B, 0xEE, sizeof B);
        Pack_Desc_Rec(&D, B);
        Check_Fields(DescRecord, B, {{DS_DESC, Text("A description", DescFields[DS_DESC].Length)}});
        EXPECT_EQ(B[DESC_REC_LEN], 0xEE);
    }
    {
        AccountFileRec_T A;
        std::memset(&A, 0xAA, sizeof A);
        A.Account = 0x05;
        A.AccountType = 'L';
        std::strcpy(A.Owner, "Owner");
        std::strcpy(A.ShortDesc, "Short");
        std::strcpy(A.LongDesc, "Long description");
        A.ExpCode = 'Q';
        A.Total1 = 0x01020304;
        A.Total2 = -3;
        std::memset(B, 0xEE, sizeof B);
        Pack_Account(&A, B);
        Check_Fields(AccountRecord, B,
                     {{AC_ACCOUNT, Le(5, 1)},
                      {AC_TYPE, "L"},
                      {AC_OWNER, Text("Owner", AccountFields[AC_OWNER].Length)},
                      {AC_SHORTDESC, Text("Short", AccountFields[AC_SHORTDESC].Length)},
                      {AC_LONGDESC, Text("Long description", AccountFields[AC_LONGDESC].Length)},
                      {AC_EXPCODE, "Q"},
                      {AC_TOTAL1, Le(0x01020304, 4)},
                      {AC_TOTAL2, Le(0xFFFFFFFD, 4)}});
        EXPECT_EQ(B[ACCOUNT_REC_LEN], 0xEE);
    }
    {
        ExpCodeFileRec_T X;
        std::memset(&X, 0xAA, sizeof X);
        X.ExpCode = 'G';
        std::strcpy(X.ExpCodeDesc, "Groceries");
        std::memset(B, 0xEE, sizeof B);
        Pack_ExpCode(&X, B);
        Check_Fields(ExpCodeRecord, B, {{XC_CODE, "G"}, {XC_DESC, Text("Groceries", ExpCodeFields[XC_DESC].Length)}});
        EXPECT_EQ(B[EXPCODE_REC_LEN], 0xEE);
    }
    {
        Header_T H;
        std::memset(&H, 0, sizeof H);
        std::strcpy(H.Version, "01.00.00");
        H.ClosedProperly = 1;
        // Multiplying by 7 gives 256 different values before the pattern repeats, so a padding
        // copied one byte off or cut short does not match.
        for (size_t i = 0; i < sizeof H.Pad; i++)
            H.Pad[i] = static_cast<uint8_t>(i * 7);
        std::memset(B, 0xEE, sizeof B);
        Pack_Header(&H, B);
        Check_Fields(HeaderRecord, B,
                     {{HD_VERSION, Text("01.00.00", HeaderFields[HD_VERSION].Length)},
                      {HD_CLOSED, Le(1, 1)},
                      {HD_PAD, std::string(reinterpret_cast<const char *>(H.Pad), sizeof H.Pad)}});
        EXPECT_EQ(B[HEADER_LEN], 0xEE);
    }
    {
        // Every setting a value of its own: its field's number plus 0x40.
        SettingsFileRec_T S;
        std::memset(&S, 0, sizeof S);
        unsigned char Raw[SETTINGS_LEN];
        // Raw is filled by way of the table, not by packing. The first byte of field i is 0x40 +
        // i, and each further byte of the same field is 0x20 more, which tells the bytes of a
        // longer field apart.
        for (unsigned i = 0; i < SettingsRecord.Count; i++)
            for (unsigned b = 0; b < SettingsFields[i].Length; b++)
                Raw[SettingsFields[i].Offset + b] = static_cast<unsigned char>(0x40 + i + 0x20 * b);
        Unpack_Settings(Raw, &S);
        // Looks at some members directly, because unpacking and packing again would still give the
        // same bytes if both routines mixed up the same two settings. The month is the second byte
        // of the date, hence the extra 0x20.
        EXPECT_EQ(S.DefAssLibAcct, 0x40 + ST_DEFASSLIBACCT);
        EXPECT_EQ(S.DefExpAcctType, 0x40 + ST_DEFEXPACCTTYPE);
        EXPECT_EQ(S.ScrHgt, 0x40 + ST_SCRHGT);
        EXPECT_EQ(S.MaxExpDate.Month, 0x40 + ST_MAXEXPDATE + 0x20);
        EXPECT_EQ(S.WindowAttr, 0x40 + ST_WINDOWATTR);
        EXPECT_EQ(S.MenuBarAttr, 0x40 + ST_MENUBARATTR);
        std::memset(B, 0xEE, sizeof B);
        Pack_Settings(&S, B);
        std::vector<FieldWant_T> Wants;
        for (unsigned i = 0; i < SettingsRecord.Count; i++)
            Wants.push_back({i, std::string(reinterpret_cast<const char *>(Raw) + SettingsFields[i].Offset,
                                            SettingsFields[i].Length)});
        Check_Fields(SettingsRecord, B, Wants);
        EXPECT_EQ(B[SETTINGS_LEN], 0xEE);
    }
}

// Sample records packed as the data files have always held them.
TEST(FieldTables, SampleRecordsPackToTheSameBytesAsEver)
{
    unsigned char B[512];
    struct Case {
        const char *Name;
        // Packs one sample and returns its record length, so that the loop below compares just the
        // bytes that belong to the record. Whatever an earlier case left further on in B does not
        // matter.
        std::function<int(unsigned char *)> Pack;
        const char *Want;
    };
    const Case Cases[] = {
        {"checks",
         [](unsigned char *Out) {
             ChecksFileRec_T C;
             std::memset(&C, 0xAA, sizeof C);
             // Traced through the wanted string: account 3 and number 1001 (0x3E9) give E9030003,
             // the amount 123456 (0x1E240) gives 40E20100, and the date gives 1F0C63.
             C.Key = Make_Checks_Key(3, 1001), C.Amount = 123456, C.Date = {31, 12, 99};
             std::strcpy(C.Payee, "Corner Grocer & Sons");
             std::strcpy(C.ExpCodes, "GSW");
             C.Info = 3, C.DescPtr = 0x0A0B0C0D;
             Pack_Checks_Rec(&C, Out);
             return CHECKS_REC_LEN;
         },
         "E903000340E201001F0C63436F726E65722047726F636572202620536F6E730000000000004753570000030D0C0B0A"},
        {"expenses",
         [](unsigned char *Out) {
             ExpensesFileRec_T E;
             std::memset(&E, 0xAA, sizeof E);
             // The amount -98765 is 0xFFFE7E33 and is stored as 337EFEFF. The check key for
             // account 7, number 4321 (0x10E1) is stored as E1100007.
             E.Key = {{15, 3, 93}, 7}, E.Amount = -98765, E.Info = 1, E.ChecksKey = Make_Checks_Key(7, 4321);
             E.DescPtr = 77;
             Pack_Expenses_Rec(&E, Out);
             return EXPENSES_REC_LEN;
         },
         "0F035D07337EFEFF01E11000074D000000"},
        {"other",
         [](unsigned char *Out) {
             OtherFileRec_T O;
             std::memset(&O, 0xAA, sizeof O);
             O.Key = {{1, 1, 0}, Other_Group_Checking(2, FCODE_WITHDRAW)}, O.Amount = 2147483647, O.Info = 2;
             O.DescPtr = 0x100;
             Pack_Other_Rec(&O, Out);
             return OTHER_REC_LEN;
         },
         "01010014FFFFFF7F0200010000"},
        {"desc",
         [](unsigned char *Out) {
             DescFileRec_T D;
             std::memset(&D, 'x', sizeof D);
             std::strcpy(D.Desc, "Rent for the month of May");
             Pack_Desc_Rec(&D, Out);
             return DESC_REC_LEN;
         },
         "52656E7420666F7220746865206D6F6E7468206F66204D6179000000000000"},
        {"account",
         [](unsigned char *Out) {
             AccountFileRec_T A;
             std::memset(&A, 0xAA, sizeof A);
             A.Account = 5, A.AccountType = 'L';
             std::strcpy(A.Owner, "Jane Doe");
             std::strcpy(A.ShortDesc, "Car Loan");
             std::strcpy(A.LongDesc, "Jane's Car Loan at the Bank");
             A.ExpCode = 'L', A.Total1 = -250000, A.Total2 = 0x11223344;
             Pack_Account(&A, Out);
             return ACCOUNT_REC_LEN;
         },
         "054C4A616E6520446F65000000000000000000000000000000000000436172204C6F616E000000000000000000004A616E6527"
         "7320436172204C6F616E206174207468652042616E6B00000000000000004C702FFCFF44332211"},
        {"expense code",
         [](unsigned char *Out) {
             ExpCodeFileRec_T X;
             std::memset(&X, 0xAA, sizeof X);
             X.ExpCode = 'G';
             std::strcpy(X.ExpCodeDesc, "Family Grocries");
             Pack_ExpCode(&X, Out);
             return EXPCODE_REC_LEN;
         },
         "4746616D696C792047726F637269657300000000000000000000000000000000000000000000000000000000000000"},
        {"settings",
         [](unsigned char *Out) {
             // Packs the program's own colour defaults, not a record made up here, so changing any
             // of those defaults also changes the string wanted below.
             Pack_Settings(&ColorDefaultSettings, Out);
             return SETTINGS_LEN;
         },
         "00410043004500001905060101001F0C631F1F1C1A14704171711C1F1A9A1A1F1C1C1F1671"},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        const int Len = C.Pack(B);
        EXPECT_EQ(Hex(B, static_cast<size_t>(Len)), C.Want);
    }
    Header_T H;
    std::memset(&H, 0, sizeof H);
    std::strcpy(H.Version, "01.00.00");
    H.ClosedProperly = 1, H.Pad[0] = 9, H.Pad[400] = 8;
    Pack_Header(&H, B);
    // The header is too long to spell out, so it is checked in three stretches. The first 11 bytes
    // are the version with its terminator (9), the closed flag and Pad[0]. Then 399 zero bytes
    // must follow, and the last byte, at 410, is Pad[400].
    EXPECT_EQ(Hex(B, 11), "30312E30302E3030000109");
    EXPECT_EQ(Hex(B + 11, HEADER_LEN - 12), std::string(2 * (HEADER_LEN - 12), '0'));
    EXPECT_EQ(B[HEADER_LEN - 1], 8);
}

// Records read back from their bytes give the same bytes packed again.
TEST(FieldTables, RecordsReadBackPackToTheirBytes)
{
    unsigned char Raw[512], Again[512];
    for (int i = 0; i < 512; i++)
        Raw[i] = static_cast<unsigned char>(0x30 + i % 37);
    // Text fields end in their terminator on disk, as the packing writes them.
    auto Term = [&](const FieldDef_T *F, unsigned i) { Raw[F[i].Offset + F[i].Length - 1] = 0; };
    Term(ChecksFields, CK_PAYEE), Term(ChecksFields, CK_EXPCODES);
    {
        ChecksFileRec_T R;
        Unpack_Checks_Rec(Raw, &R);
        Pack_Checks_Rec(&R, Again);
        EXPECT_EQ(Hex(Again, CHECKS_REC_LEN), Hex(Raw, CHECKS_REC_LEN));
    }
    {
        ExpensesFileRec_T R;
        Unpack_Expenses_Rec(Raw, &R);
        Pack_Expenses_Rec(&R, Again);
        EXPECT_EQ(Hex(Again, EXPENSES_REC_LEN), Hex(Raw, EXPENSES_REC_LEN));
    }
    {
        OtherFileRec_T R;
        Unpack_Other_Rec(Raw, &R);
        Pack_Other_Rec(&R, Again);
        EXPECT_EQ(Hex(Again, OTHER_REC_LEN), Hex(Raw, OTHER_REC_LEN));
    }
    {
        SettingsFileRec_T R;
        Unpack_Settings(Raw, &R);
        Pack_Settings(&R, Again);
        EXPECT_EQ(Hex(Again, SETTINGS_LEN), Hex(Raw, SETTINGS_LEN));
    }
}

// The buffer size for any record read from a data file covers them all, and
// the record lengths are those of the data files.
TEST(FieldTables, RecordLengthsAndTheLongestDataRecord)
{
    // The lengths are written out as numbers on purpose: they fix the layout on disk, and a field
    // that grows or shrinks shows up here. The tables start right behind header and settings, 411
    // + 37 = 448.
    EXPECT_EQ(CHECKS_REC_LEN, 47);
    EXPECT_EQ(EXPENSES_REC_LEN, 17);
    EXPECT_EQ(OTHER_REC_LEN, 13);
    EXPECT_EQ(DESC_REC_LEN, 31);
    EXPECT_EQ(HEADER_LEN, 411);
    EXPECT_EQ(SETTINGS_LEN, 37);
    EXPECT_EQ(ACCOUNT_REC_LEN, 90);
    EXPECT_EQ(EXPCODE_REC_LEN, 47);
    EXPECT_EQ(TABLES_OFFSET, 448);
    for (const RecordDef_T *R : DataRecords)
        EXPECT_LE(R->Length, MAX_RECORD_LENGTH) << R->Name;
    // The limit is exactly the length of a checks record. An account record, with 90 bytes, is
    // longer, so a buffer of this size must not be used for one.
    EXPECT_EQ(MAX_RECORD_LENGTH, 47u);
    for (const RecordDef_T *R : AllRecords)
        EXPECT_TRUE(Fields_Tile(*R)) << R->Name;
    // Compares addresses: the lookup has to return the entry of the table itself, not a copy, and
    // null for a name the table does not have.
    EXPECT_EQ(Find_Field(ChecksRecord, "Payee"), &ChecksFields[CK_PAYEE]);
    EXPECT_EQ(Find_Field(ChecksRecord, "Nothing"), nullptr);
}

// The display items of the registers hold each field's text in its display
// width (dates are held as six digits, shown as eight).
TEST(FieldTables, TheDisplayItemsHoldEachFieldsWidth)
{
    struct Case {
        const char *Name;
        size_t Size;
        const FieldDef_T &Field;
    };
    const Case Cases[] = {
        {"WO Amount", sizeof WODataItem_T::Amount, OtherFields[OT_AMOUNT]},
        {"WO Cleared", sizeof WODataItem_T::Cleared, OtherFields[OT_INFO]},
        {"WO Desc1", sizeof WODataItem_T::Desc1, DescFields[DS_DESC]},
        {"WC CheckNo", sizeof WCDataItem_T::CheckNo, ChecksFields[CK_CHECKNO]},
        {"WC Amount", sizeof WCDataItem_T::Amount, ChecksFields[CK_AMOUNT]},
        {"WC ExpCodes", sizeof WCDataItem_T::ExpCodes, ChecksFields[CK_EXPCODES]},
        {"WC Cleared", sizeof WCDataItem_T::Cleared, ChecksFields[CK_INFO]},
        {"WC Payee", sizeof WCDataItem_T::Payee, ChecksFields[CK_PAYEE]},
        {"WE Amount", sizeof WEDataItem_T::Amount, ExpensesFields[EX_AMOUNT]},
        {"WE Paid", sizeof WEDataItem_T::Paid, ExpensesFields[EX_INFO]},
        {"WE CheckNo", sizeof WEDataItem_T::CheckNo, ExpensesFields[EX_CHECKNO]},
        {"WA AccountType", sizeof WADataItem_T::AccountType, AccountFields[AC_TYPE]},
        {"WA Owner", sizeof WADataItem_T::Owner, AccountFields[AC_OWNER]},
        {"WA ShortDesc", sizeof WADataItem_T::ShortDesc, AccountFields[AC_SHORTDESC]},
        {"WA LongDesc", sizeof WADataItem_T::LongDesc, AccountFields[AC_LONGDESC]},
        {"WA ExpCode", sizeof WADataItem_T::ExpCode, AccountFields[AC_EXPCODE]},
        {"WA Total1", sizeof WADataItem_T::Total1, AccountFields[AC_TOTAL1]},
        {"WA Total2", sizeof WADataItem_T::Total2, AccountFields[AC_TOTAL2]},
        {"WEC ExpCode", sizeof WECDataItem_T::ExpCode, ExpCodeFields[XC_CODE]},
        {"WEC ExpCodeDesc", sizeof WECDataItem_T::ExpCodeDesc, ExpCodeFields[XC_DESC]},
    };
    // An amount's item holds what its field takes (the register's column
    // shows what fits).
    for (const Case &C : Cases)
        EXPECT_EQ(C.Size, (C.Field.Picture == PIC_AMOUNT ? sizeof PIC_AMOUNT - 1 : C.Field.DisplayWidth) + 1u)
            << C.Name;
    // Dates are left out of Cases because their item does not follow the rule of width plus
    // terminator: eight columns are shown, but the item holds six digits and a terminator, 7
    // bytes.
    for (const FieldDef_T *D : {&OtherFields[OT_DATE], &ChecksFields[CK_DATE], &ExpensesFields[EX_DATE]}) {
        EXPECT_EQ(D->DisplayWidth, 8);
        EXPECT_EQ(sizeof WODataItem_T::Date, 7u);
    }
    // A text stored on disk holds at least what the item shows.
    for (const Case &C : Cases)
        if (C.Field.EngineType == FT_STRING) {
            // Holds for text only. Numbers are stored in binary, so their stored length says
            // nothing about their width on the screen: an amount takes 4 bytes.
            EXPECT_GE(C.Field.Length, C.Field.DisplayWidth + 1u) << C.Name;
        }
}

// A table whose fields leave a gap, overlap, or end short of the record, and
// a part outside its field, are caught.
TEST(FieldTables, FieldsThatDoNotTileTheRecordAreCaught)
{
    struct Case {
        const char *Name;
        std::vector<FieldDef_T> Fields;
        uint16_t Length;
        bool Tiles;
    };
    // Sets only offset, length and type, and leaves the rest zero or null, so the verdict on each
    // table below rests on those three.
    auto F = [](uint16_t Off, uint16_t Len, uint8_t Type) {
        return FieldDef_T{"F", Off, Len, Type, 0, nullptr, nullptr, 0, nullptr, nullptr};
    };
    // Each failing table breaks one rule. In "gap" byte 4 belongs to no field. In "overlap" the
    // second field starts at 3, inside the first, yet ends correctly at 6, so checking the end
    // alone would miss it. "short" stops at 4 of 6 bytes. In "part outside" the part runs to 5
    // although its field ends at 4, and in "part first" there is no whole field before the part.
    const Case Cases[] = {
        {"whole", {F(0, 4, FT_ULONG), F(0, 3, FT_PART), F(4, 2, FT_STRING)}, 6, true},
        {"gap", {F(0, 4, FT_ULONG), F(5, 1, FT_CHAR)}, 6, false},
        {"overlap", {F(0, 4, FT_ULONG), F(3, 3, FT_STRING)}, 6, false},
        {"short", {F(0, 4, FT_ULONG)}, 6, false},
        {"part outside", {F(0, 4, FT_ULONG), F(3, 2, FT_PART), F(4, 2, FT_STRING)}, 6, false},
        {"part first", {F(0, 3, FT_PART), F(0, 6, FT_STRING)}, 6, false},
    };
    for (const Case &C : Cases) {
        // R only points at the fields held by C, so it must not outlive the case it was made from.
        const RecordDef_T R{C.Name, C.Length, C.Fields.data(), static_cast<uint8_t>(C.Fields.size())};
        EXPECT_EQ(Fields_Tile(R), C.Tiles) << C.Name;
    }
}

}  // namespace
