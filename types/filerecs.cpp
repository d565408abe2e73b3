// Byte layouts of the data file and master file records, the key helpers and
// the date and amount texts.
#include "types/dates.h"
#include "types/filerecs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "types/settings_owned.h"
#include "types/text.h"

// ---- Settings -----------------------------------------------------------------

const SettingsFileRec_T ColorDefaultSettings = {
    0,         'A',
    0,         'C',
    0,         'E',  // current accounts
    0,         0,    // SupPriWin, SupSecWin
    25,        5,
    6,                        // ScrHgt, WalHgt, WeHgt
    {1, 1, 0}, {31, 12, 99},  // expense date range
    0x1F,      0x1F,
    0x1C,      0x1A,
    0x14,      0x70,
    0x41,      0x71,
    0x71,      0x1C,
    0x1F,      0x1A,
    0x9A,      0x1A,
    0x1F,      0x1C,
    0x1C,      0x1F,
    0x16,      0x71,
};

// The values are positional, so they must follow the member order of SettingsFileRec_T. Everything
// before the attribute bytes equals the colour set; only the attributes differ. StoredSettings
// repeats this list, so a change to the defaults has to be made in both places.
const SettingsFileRec_T MonoDefaultSettings = {
    0,    'A',  0,    'C',  0,    'E',  0,    0,    25,   5,    6,    {1, 1, 0}, {31, 12, 99}, 0x0F, 0x0F, 0x07, 0x0F,
    0x0F, 0x0F, 0x70, 0x70, 0x70, 0x07, 0x0F, 0x0F, 0x8F, 0x0F, 0x0F, 0x07,      0x07,         0x0F, 0x07, 0x70,
};

namespace {
// The values are spelled out rather than copied from MonoDefaultSettings, which makes this a
// constant initialisation: the object is filled in before any dynamic initialiser in the program
// can read it through CurSettingsRecord.
SettingsFileRec_T StoredSettings = {
    0,    'A',  0,    'C',  0,    'E',  0,    0,    25,   5,    6,    {1, 1, 0}, {31, 12, 99}, 0x0F, 0x0F, 0x07, 0x0F,
    0x0F, 0x0F, 0x70, 0x70, 0x70, 0x07, 0x0F, 0x0F, 0x8F, 0x0F, 0x0F, 0x07,      0x07,         0x0F, 0x07, 0x70,
};
}  // namespace

// This is a read-only alias of StoredSettings, not a snapshot. A change made through
// Settings_Owned shows here at once, so a caller that needs the old values must copy the record
// first.
const SettingsFileRec_T &CurSettingsRecord = StoredSettings;

// Hands out the same object CurSettingsRecord refers to, but writable. StoredSettings has internal
// linkage, so code outside this source file needs this function to change it. Writes take effect
// immediately and are not checked here.
SettingsFileRec_T &Settings_Owned()
{
    return StoredSettings;
}

// ---- Little-endian helpers ------------------------------------------------------

namespace {

// Shifting out the low byte first gives the same file bytes on any host byte order and needs no
// alignment of Buf. For example 0x02000005 is written as 05 00 00 02, which is how the account in
// the top bits of a checks key ends up in byte 3.
void Put_U32(unsigned char *Buf, uint32_t V)
{
    Buf[0] = static_cast<unsigned char>(V & 0xFF);
    Buf[1] = static_cast<unsigned char>((V >> 8) & 0xFF);
    Buf[2] = static_cast<unsigned char>((V >> 16) & 0xFF);
    Buf[3] = static_cast<unsigned char>((V >> 24) & 0xFF);
}

uint32_t Get_U32(const unsigned char *Buf)
{
    // Each byte is widened to 32 unsigned bits before the shift. Without the cast it would be
    // promoted to a signed int, and a top byte of 128 or more would be shifted into the sign bit.
    return static_cast<uint32_t>(Buf[0]) | (static_cast<uint32_t>(Buf[1]) << 8) |
           (static_cast<uint32_t>(Buf[2]) << 16) | (static_cast<uint32_t>(Buf[3]) << 24);
}

// The conversion to unsigned keeps the two's complement bits, so a negative amount survives:
// VOID_AMOUNT (-1) is written as FF FF FF FF and Get_I32 reads it back as -1.
void Put_I32(unsigned char *Buf, int32_t V)
{
    Put_U32(Buf, static_cast<uint32_t>(V));
}

int32_t Get_I32(const unsigned char *Buf)
{
    return static_cast<int32_t>(Get_U32(Buf));
}

// Text field: the characters up to the terminator, zeros behind it.
void Put_Text(unsigned char *Buf, const char *Text, int Len)
{
    int i = 0;
    // Stopping at Len - 1 leaves at least one byte for the zero fill, so an overlong text is cut
    // and still terminated: with Len 4, "ABCDE" is stored as A, B, C, 0.
    for (; i < Len - 1 && Text[i] != '\0'; i++)
        Buf[i] = static_cast<unsigned char>(Text[i]);
    // Continues from where the copy stopped. Clearing the rest makes the field's bytes depend on
    // the text alone and not on what the buffer held before.
    for (; i < Len; i++)
        Buf[i] = 0;
}

// Text field read back; the last byte is always a terminator.
void Get_Text(const unsigned char *Buf, char *Text, int Len)
{
    // All Len bytes are copied, including any behind the first terminator, so Text must have room
    // for Len characters. The record arrays are sized from the same field table lengths that the
    // callers pass.
    for (int i = 0; i < Len; i++)
        Text[i] = static_cast<char>(Buf[i]);
    Text[Len - 1] = '\0';
}

}  // namespace

// ---- Dates and keys -------------------------------------------------------------

void Pack_Date(const FileDate_T *Date, unsigned char *Buf)
{
    Buf[0] = Date->Day;
    Buf[1] = Date->Month;
    Buf[2] = Date->Year;
}

// The bytes are taken as they are, with no calendar check, so the walk bounds MIN_DT and MAX_DT,
// with months 0 and 13, also survive a trip through a packed key.
void Unpack_Date(const unsigned char *Buf, FileDate_T *Date)
{
    Date->Day = Buf[0];
    Date->Month = Buf[1];
    Date->Year = Buf[2];
}

void Pack_Checks_Key(const ChecksFileRecKey_T *Key, unsigned char *Buf)
{
    Put_U32(Buf, Key->CheckNo);
}

void Unpack_Checks_Key(const unsigned char *Buf, ChecksFileRecKey_T *Key)
{
    Key->CheckNo = Get_U32(Buf);
}

namespace {

// A part of a key, at its place inside the key.
constexpr unsigned Key_Part(const FieldDef_T *Fields, unsigned Key, unsigned Part)
{
    // Table offsets count from the start of the record, while the key functions receive a pointer
    // to the start of the key. The subtraction converts one to the other: a key at offset 4 with a
    // part at offset 7 would give 3. The part must not lie before the key, or the unsigned result
    // wraps.
    return Fields[Part].Offset - Fields[Key].Offset;
}

}  // namespace

// Buf points at the key itself, either inside a record, as in Pack_Expenses_Rec, or in a separate
// buffer of KEY_LEN bytes.
void Pack_Expenses_Key(const ExpensesFileRecKey_T *Key, unsigned char *Buf)
{
    Pack_Date(&Key->Date, Buf + Key_Part(ExpensesFields, EX_KEY, EX_DATE));
    Buf[Key_Part(ExpensesFields, EX_KEY, EX_ACCOUNT)] = Key->Account;
}

void Unpack_Expenses_Key(const unsigned char *Buf, ExpensesFileRecKey_T *Key)
{
    Unpack_Date(Buf + Key_Part(ExpensesFields, EX_KEY, EX_DATE), &Key->Date);
    Key->Account = Buf[Key_Part(ExpensesFields, EX_KEY, EX_ACCOUNT)];
}

void Pack_Other_Key(const OtherFileRecKey_T *Key, unsigned char *Buf)
{
    Pack_Date(&Key->Date, Buf + Key_Part(OtherFields, OT_KEY, OT_DATE));
    Buf[Key_Part(OtherFields, OT_KEY, OT_GROUP)] = Key->Group;
}

void Unpack_Other_Key(const unsigned char *Buf, OtherFileRecKey_T *Key)
{
    Unpack_Date(Buf + Key_Part(OtherFields, OT_KEY, OT_DATE), &Key->Date);
    Key->Group = Buf[Key_Part(OtherFields, OT_KEY, OT_GROUP)];
}

// No rearranging is needed, because CheckNo already has the account in its top byte: keys sort by
// account first and by check number within it.
uint32_t Checks_Key_Value(const ChecksFileRecKey_T *Key)
{
    return Key->CheckNo;
}

uint32_t Expenses_Key_Value(const ExpensesFileRecKey_T *Key)
{
    // The account is widened before the shift so that values from 128 up do not overflow a signed
    // int. Date_Order has to stay within the low 24 bits, or it would disturb the account byte.
    // With the account on top, all entries of one account form one unbroken range.
    return (static_cast<uint32_t>(Key->Account) << 24) | Date_Order(Key->Date);
}

// The whole group byte is the leading part, so entries with the same account and file code lie
// together in date order. Checking and asset or liability groups interleave: checking account 1
// with file code 1 is group 10, and asset or liability account 5 is group 11.
uint32_t Other_Key_Value(const OtherFileRecKey_T *Key)
{
    return (static_cast<uint32_t>(Key->Group) << 24) | Date_Order(Key->Date);
}

ChecksFileRecKey_T Make_Checks_Key(uint8_t Account, CheckNo_T CheckNo)
{
    ChecksFileRecKey_T Key;
    // The mask keeps the number out of the account byte. Account 2 with check 1001 gives 2 *
    // 16,777,216 + 1001 = 33,555,433. A number above 16,777,215 loses its upper bits without
    // notice, and if a whole key is passed as CheckNo, its old account is replaced by Account.
    Key.CheckNo = (static_cast<uint32_t>(Account) << 24) | (CheckNo & 0x00FFFFFFu);
    return Key;
}

uint8_t Checks_Key_Account(const ChecksFileRecKey_T *Key)
{
    return static_cast<uint8_t>(Key->CheckNo >> 24);
}

// Strips the account byte, so the result can be compared with a plain check number such as
// NO_CHECK_NO, which fits in the 24 bits. The whole CheckNo member can't be compared that way
// unless its account is 0.
CheckNo_T Checks_Key_Number(const ChecksFileRecKey_T *Key)
{
    return Key->CheckNo & 0x00FFFFFFu;
}

// Group byte, from its least significant bit: IsAssLib (1 bit), then for the
// checking side FileCode (2 bits) and Account (5 bits), for assets and
// liabilities Account (7 bits).
uint8_t Other_Group_Checking(uint8_t Account, uint8_t FileCode)
{
    // Account 3 with file code 2 gives 3 * 8 + 2 * 2 = 28. Bit 0 stays clear, which marks the
    // checking side. The masks cut larger values to their field, so account 33 would be stored as
    // account 1.
    return static_cast<uint8_t>(((Account & 0x1F) << 3) | ((FileCode & 0x03) << 1));
}

uint8_t Other_Group_AssLib(uint8_t Account)
{
    // Account 3 gives 3 * 2 + 1 = 7. The account has seven bits here, so values from 128 up wrap
    // round to 0.
    return static_cast<uint8_t>(((Account & 0x7F) << 1) | 1);
}

// Test this bit before using the other group helpers, because the remaining bits are laid out
// differently on the two sides and the helpers don't check it. Group 28 is checking account 3, yet
// Other_Key_AssLibAccount would return 14 for it.
uint8_t Other_Key_IsAssLib(const OtherFileRecKey_T *Key)
{
    return Key->Group & 0x01;
}

// Has meaning only when bit 0 is clear. For asset or liability account 3, group 7, it would return
// 3, which is none of the defined file codes.
uint8_t Other_Key_FileCode(const OtherFileRecKey_T *Key)
{
    return (Key->Group >> 1) & 0x03;
}

uint8_t Other_Key_ChkAccount(const OtherFileRecKey_T *Key)
{
    return (Key->Group >> 3) & 0x1F;
}

uint8_t Other_Key_AssLibAccount(const OtherFileRecKey_T *Key)
{
    return (Key->Group >> 1) & 0x7F;
}

// ---- Data file records ------------------------------------------------------------
// Every offset and text length below is the field table's (types/fields.h).

namespace {

// The field's place in the record's buffer.
inline unsigned char *At(unsigned char *Buf, const FieldDef_T *Fields, unsigned F)
{
    // There is no bounds check, so Buf must hold a full record of the kind Fields describes. F is
    // a plain unsigned, so the compiler won't notice a field constant used with another record's
    // table.
    return Buf + Fields[F].Offset;
}

inline const unsigned char *At(const unsigned char *Buf, const FieldDef_T *Fields, unsigned F)
{
    return Buf + Fields[F].Offset;
}

}  // namespace

// Each field is written at its own table offset and nothing else in Buf is cleared first. The Rec
// structure is never copied as a block, since its padding and byte order need not match the
// file's.
void Pack_Checks_Rec(const ChecksFileRec_T *Rec, unsigned char *Buf)
{
    const FieldDef_T *F = ChecksFields;
    Pack_Checks_Key(&Rec->Key, At(Buf, F, CK_KEY));
    Put_I32(At(Buf, F, CK_AMOUNT), Rec->Amount);
    Pack_Date(&Rec->Date, At(Buf, F, CK_DATE));
    Put_Text(At(Buf, F, CK_PAYEE), Rec->Payee, F[CK_PAYEE].Length);
    Put_Text(At(Buf, F, CK_EXPCODES), Rec->ExpCodes, F[CK_EXPCODES].Length);
    *At(Buf, F, CK_INFO) = static_cast<unsigned char>(Rec->Info);
    // The position is stored whether or not Info carries INFO_HASDESC. The flag, not this value,
    // tells a reader if the position is valid.
    Put_U32(At(Buf, F, CK_DESCPTR), Rec->DescPtr);
}

// Every member of Rec is assigned, so the caller need not initialise it. The values are not
// checked, and a void check arrives with its Amount of -1 unchanged.
void Unpack_Checks_Rec(const unsigned char *Buf, ChecksFileRec_T *Rec)
{
    const FieldDef_T *F = ChecksFields;
    Unpack_Checks_Key(At(Buf, F, CK_KEY), &Rec->Key);
    Rec->Amount = Get_I32(At(Buf, F, CK_AMOUNT));
    Unpack_Date(At(Buf, F, CK_DATE), &Rec->Date);
    Get_Text(At(Buf, F, CK_PAYEE), Rec->Payee, F[CK_PAYEE].Length);
    Get_Text(At(Buf, F, CK_EXPCODES), Rec->ExpCodes, F[CK_EXPCODES].Length);
    Rec->Info = static_cast<Info_T>(*At(Buf, F, CK_INFO));
    Rec->DescPtr = Get_U32(At(Buf, F, CK_DESCPTR));
}

void Pack_Expenses_Rec(const ExpensesFileRec_T *Rec, unsigned char *Buf)
{
    const FieldDef_T *F = ExpensesFields;
    Pack_Expenses_Key(&Rec->Key, At(Buf, F, EX_KEY));
    Put_I32(At(Buf, F, EX_AMOUNT), Rec->Amount);
    *At(Buf, F, EX_INFO) = static_cast<unsigned char>(Rec->Info);
    // The paying check's key goes through the same packer as a check's own key, so all four bytes,
    // including the account byte, are kept and the layouts can't drift apart.
    Pack_Checks_Key(&Rec->ChecksKey, At(Buf, F, EX_CHECKSKEY));
    Put_U32(At(Buf, F, EX_DESCPTR), Rec->DescPtr);
}

void Unpack_Expenses_Rec(const unsigned char *Buf, ExpensesFileRec_T *Rec)
{
    const FieldDef_T *F = ExpensesFields;
    Unpack_Expenses_Key(At(Buf, F, EX_KEY), &Rec->Key);
    Rec->Amount = Get_I32(At(Buf, F, EX_AMOUNT));
    Rec->Info = static_cast<Info_T>(*At(Buf, F, EX_INFO));
    Unpack_Checks_Key(At(Buf, F, EX_CHECKSKEY), &Rec->ChecksKey);
    Rec->DescPtr = Get_U32(At(Buf, F, EX_DESCPTR));
}

void Pack_Other_Rec(const OtherFileRec_T *Rec, unsigned char *Buf)
{
    const FieldDef_T *F = OtherFields;
    Pack_Other_Key(&Rec->Key, At(Buf, F, OT_KEY));
    Put_I32(At(Buf, F, OT_AMOUNT), Rec->Amount);
    *At(Buf, F, OT_INFO) = static_cast<unsigned char>(Rec->Info);
    Put_U32(At(Buf, F, OT_DESCPTR), Rec->DescPtr);
}

// Key.Group is restored as one raw byte; the Other_Key_ helpers take it apart afterwards.
void Unpack_Other_Rec(const unsigned char *Buf, OtherFileRec_T *Rec)
{
    const FieldDef_T *F = OtherFields;
    Unpack_Other_Key(At(Buf, F, OT_KEY), &Rec->Key);
    Rec->Amount = Get_I32(At(Buf, F, OT_AMOUNT));
    Rec->Info = static_cast<Info_T>(*At(Buf, F, OT_INFO));
    Rec->DescPtr = Get_U32(At(Buf, F, OT_DESCPTR));
}

void Pack_Desc_Rec(const DescFileRec_T *Rec, unsigned char *Buf)
{
    // The description is the only field written. A text that fills the whole array without a
    // terminator loses its last character to the terminating zero.
    Put_Text(At(Buf, DescFields, DS_DESC), Rec->Desc, DescFields[DS_DESC].Length);
}

void Unpack_Desc_Rec(const unsigned char *Buf, DescFileRec_T *Rec)
{
    Get_Text(At(Buf, DescFields, DS_DESC), Rec->Desc, DescFields[DS_DESC].Length);
}

// ---- Master file records ------------------------------------------------------------

void Pack_Header(const Header_T *Header, unsigned char *Buf)
{
    const FieldDef_T *F = HeaderFields;
    Put_Text(At(Buf, F, HD_VERSION), Header->Version, F[HD_VERSION].Length);
    *At(Buf, F, HD_CLOSED) = Header->ClosedProperly;
    // The reserved bytes are copied from the structure, not set to zero here, so a header that was
    // read and written back keeps them. Code that builds a new Header_T has to clear Pad itself.
    for (int i = 0; i < F[HD_PAD].Length; i++)
        At(Buf, F, HD_PAD)[i] = Header->Pad[i];
}

void Unpack_Header(const unsigned char *Buf, Header_T *Header)
{
    const FieldDef_T *F = HeaderFields;
    Get_Text(At(Buf, F, HD_VERSION), Header->Version, F[HD_VERSION].Length);
    Header->ClosedProperly = *At(Buf, F, HD_CLOSED);
    for (int i = 0; i < F[HD_PAD].Length; i++)
        Header->Pad[i] = At(Buf, F, HD_PAD)[i];
}

namespace {

// The one-byte settings, by their field, in table order.
struct SettingByte_T {
    SettingsField_T Field;
    // Exactly one of the two member pointers is set in each row, and the other is null. Two are
    // needed because uint8_t and char are distinct types, and a pointer to a member of one can't
    // point to a member of the other.
    uint8_t SettingsFileRec_T::*Byte;
    char SettingsFileRec_T::*Char;
};

// Packing and unpacking both walk this table, so one row covers a setting in both directions. The
// check below it compares only the number of rows: it catches a forgotten field, but not a field
// listed twice in place of another or paired with the wrong member.
constexpr SettingByte_T SettingBytes[] = {
    {ST_DEFASSLIBACCT, &SettingsFileRec_T::DefAssLibAcct, nullptr},
    {ST_DEFASSLIBACCTTYPE, nullptr, &SettingsFileRec_T::DefAssLibAcctType},
    {ST_DEFCHKACCT, &SettingsFileRec_T::DefChkAcct, nullptr},
    {ST_DEFCHKACCTTYPE, nullptr, &SettingsFileRec_T::DefChkAcctType},
    {ST_DEFEXPACCT, &SettingsFileRec_T::DefExpAcct, nullptr},
    {ST_DEFEXPACCTTYPE, nullptr, &SettingsFileRec_T::DefExpAcctType},
    {ST_SUPPRIWIN, &SettingsFileRec_T::SupPriWin, nullptr},
    {ST_SUPSECWIN, &SettingsFileRec_T::SupSecWin, nullptr},
    {ST_SCRHGT, &SettingsFileRec_T::ScrHgt, nullptr},
    {ST_WALHGT, &SettingsFileRec_T::WalHgt, nullptr},
    {ST_WEHGT, &SettingsFileRec_T::WeHgt, nullptr},
    {ST_STATUSATTR, &SettingsFileRec_T::StatusAttr, nullptr},
    {ST_BORDERATTR, &SettingsFileRec_T::BorderAttr, nullptr},
    {ST_WINDOWATTR, &SettingsFileRec_T::WindowAttr, nullptr},
    {ST_TITLEATTR, &SettingsFileRec_T::TitleAttr, nullptr},
    {ST_HIGHLIGHTATTR, &SettingsFileRec_T::HighLightAttr, nullptr},
    {ST_INPUTFIELDATTR, &SettingsFileRec_T::InputFieldAttr, nullptr},
    {ST_SHADOWATTR, &SettingsFileRec_T::ShadowAttr, nullptr},
    {ST_CURITEMATTR, &SettingsFileRec_T::CurItemAttr, nullptr},
    {ST_SELBARATTR, &SettingsFileRec_T::SelBarAttr, nullptr},
    {ST_SELWINATTR, &SettingsFileRec_T::SelWinAttr, nullptr},
    {ST_SELBORDERATTR, &SettingsFileRec_T::SelBorderAttr, nullptr},
    {ST_PROMPTATTR, &SettingsFileRec_T::PromptAttr, nullptr},
    {ST_ERRMSGATTR, &SettingsFileRec_T::ErrMsgAttr, nullptr},
    {ST_KEYDEFATTR, &SettingsFileRec_T::KeyDefAttr, nullptr},
    {ST_MENUBORDERATTR, &SettingsFileRec_T::MenuBorderAttr, nullptr},
    {ST_MENUWINATTR, &SettingsFileRec_T::MenuWinAttr, nullptr},
    {ST_MENUTEXTATTR, &SettingsFileRec_T::MenuTextAttr, nullptr},
    {ST_MENUSELCHARATTR, &SettingsFileRec_T::MenuSelCharAttr, nullptr},
    {ST_MENUNOSELATTR, &SettingsFileRec_T::MenuNoSelAttr, nullptr},
    {ST_MENUBARATTR, &SettingsFileRec_T::MenuBarAttr, nullptr},
};
// Every settings field is a byte above or one of the two dates.
static_assert(std::size(SettingBytes) + 2 == std::size(SettingsFields));

}  // namespace

void Pack_Settings(const SettingsFileRec_T *S, unsigned char *Buf)
{
    for (const SettingByte_T &B : SettingBytes)
        *At(Buf, SettingsFields, B.Field) = B.Byte != nullptr ? S->*B.Byte : static_cast<unsigned char>(S->*B.Char);
    // The dates take three bytes each and so can't be rows of the one-byte table. A further
    // setting wider than a byte needs its own call here and in Unpack_Settings, and the count in
    // the static_assert adjusted.
    Pack_Date(&S->MinExpDate, At(Buf, SettingsFields, ST_MINEXPDATE));
    Pack_Date(&S->MaxExpDate, At(Buf, SettingsFields, ST_MAXEXPDATE));
}

void Unpack_Settings(const unsigned char *Buf, SettingsFileRec_T *S)
{
    // Takes the same null test as Pack_Settings to pick the member. Values are stored as read,
    // without a range check on heights or attributes.
    for (const SettingByte_T &B : SettingBytes) {
        const unsigned char V = *At(Buf, SettingsFields, B.Field);
        if (B.Byte != nullptr)
            S->*B.Byte = V;
        else
            S->*B.Char = static_cast<char>(V);
    }
    Unpack_Date(At(Buf, SettingsFields, ST_MINEXPDATE), &S->MinExpDate);
    Unpack_Date(At(Buf, SettingsFields, ST_MAXEXPDATE), &S->MaxExpDate);
}

void Pack_Account(const AccountFileRec_T *Rec, unsigned char *Buf)
{
    const FieldDef_T *F = AccountFields;
    *At(Buf, F, AC_ACCOUNT) = Rec->Account;
    *At(Buf, F, AC_TYPE) = Rec->AccountType;
    Put_Text(At(Buf, F, AC_OWNER), Rec->Owner, F[AC_OWNER].Length);
    Put_Text(At(Buf, F, AC_SHORTDESC), Rec->ShortDesc, F[AC_SHORTDESC].Length);
    Put_Text(At(Buf, F, AC_LONGDESC), Rec->LongDesc, F[AC_LONGDESC].Length);
    *At(Buf, F, AC_EXPCODE) = static_cast<unsigned char>(Rec->ExpCode);
    Put_I32(At(Buf, F, AC_TOTAL1), Rec->Total1);
    Put_I32(At(Buf, F, AC_TOTAL2), Rec->Total2);
}

void Unpack_Account(const unsigned char *Buf, AccountFileRec_T *Rec)
{
    const FieldDef_T *F = AccountFields;
    Rec->Account = *At(Buf, F, AC_ACCOUNT);
    Rec->AccountType = *At(Buf, F, AC_TYPE);
    Get_Text(At(Buf, F, AC_OWNER), Rec->Owner, F[AC_OWNER].Length);
    Get_Text(At(Buf, F, AC_SHORTDESC), Rec->ShortDesc, F[AC_SHORTDESC].Length);
    Get_Text(At(Buf, F, AC_LONGDESC), Rec->LongDesc, F[AC_LONGDESC].Length);
    // Where plain char is signed, a byte from 128 up becomes a negative code, for example 0xFF
    // becomes -1. Pack_Account's cast to unsigned char turns it back into the same byte.
    Rec->ExpCode = static_cast<char>(*At(Buf, F, AC_EXPCODE));
    Rec->Total1 = Get_I32(At(Buf, F, AC_TOTAL1));
    Rec->Total2 = Get_I32(At(Buf, F, AC_TOTAL2));
}

void Pack_ExpCode(const ExpCodeFileRec_T *Rec, unsigned char *Buf)
{
    *At(Buf, ExpCodeFields, XC_CODE) = static_cast<unsigned char>(Rec->ExpCode);
    Put_Text(At(Buf, ExpCodeFields, XC_DESC), Rec->ExpCodeDesc, ExpCodeFields[XC_DESC].Length);
}

void Unpack_ExpCode(const unsigned char *Buf, ExpCodeFileRec_T *Rec)
{
    // Uses the same conversion as the ExpCode of an account record, so codes read from the two
    // records compare equal when their file bytes are equal.
    Rec->ExpCode = static_cast<char>(*At(Buf, ExpCodeFields, XC_CODE));
    Get_Text(At(Buf, ExpCodeFields, XC_DESC), Rec->ExpCodeDesc, ExpCodeFields[XC_DESC].Length);
}

// ---- Date and amount texts -------------------------------------------------------------

void CXL_To_Date(FileDate_T *Dest, const char *DateStr)
{
    // Six digits in the order dates are shown in (types/dates.h).
    char Work[7];
    // Clearing all seven bytes means a text shorter than six characters leaves zeros behind it,
    // which the helper below reads as missing parts.
    std::memset(Work, 0, sizeof Work);
    for (int i = 0; i < 6 && DateStr[i] != '\0'; i++)
        Work[i] = DateStr[i];
    // Copies two characters into a terminated string for atoi: "07" gives 7, a lone "7" also gives
    // 7, and a missing part gives 0. So "0704" in month, day, year order becomes month 7, day 4,
    // year 0.
    auto Two = [&](int At) {
        const char P[3] = {Work[At], Work[At] != '\0' ? Work[At + 1] : '\0', '\0'};
        return static_cast<uint8_t>(std::atoi(P));
    };
    Dest->Year = Two(Date_Year_At());
    Dest->Day = Two(Date_Day_At());
    Dest->Month = Two(Date_Month_At());
}

void Date_To_CXL(const FileDate_T *Date, char *Out)
{
    // Each part is a byte; the two-digit form holds for dates as entered.
    int Part[3] = {};
    // The Date_ functions give character positions within the six digits; halving turns 0, 2 and 4
    // into the part index 0, 1 and 2. The remainder keeps each part to two digits, so a byte of
    // 255 prints as 55 and the text stays at six characters.
    Part[Date_Month_At() / 2] = Date->Month % 100;
    Part[Date_Day_At() / 2] = Date->Day % 100;
    Part[Date_Year_At() / 2] = Date->Year % 100;
    // The size 7 is six digits and the terminator. The precision of 2 supplies the leading zero,
    // so 4 July 99 comes out as 070499 in month, day, year order.
    std::snprintf(Out, 7, "%2.2d%2.2d%2.2d", Part[0], Part[1], Part[2]);
}

void Cents_To_Text(int32_t Cents, char *Out, int OutLen)
{
    if (OutLen <= 0)
        return;
    char Work[24];
    // In 64 bits the lowest int32_t, -2,147,483,648, can be negated without overflow.
    int64_t V = Cents;
    const char *Sign = "";
    if (V < 0) {
        // The sign is kept apart from the number because the whole part of a small amount is 0 and
        // would lose it: -5 cents must give "-0.05". VOID_AMOUNT gets no special treatment and
        // gives "-0.01", so a caller that wants "VOID" has to test for it first.
        Sign = "-";
        V = -V;
    }
    int N = std::snprintf(Work, sizeof Work, "%s%lld.%2.2lld", Sign, static_cast<long long>(V / 100),
                          static_cast<long long>(V % 100));
    // N does not count the terminator, so a text of exactly OutLen characters does not fit either.
    // "123.45" needs OutLen 7; with 6 the result is five stars, and with 1 it is an empty text.
    if (N >= OutLen) {
        for (int i = 0; i < OutLen - 1; i++)
            Out[i] = '*';
        Out[OutLen - 1] = '\0';
        return;
    }
    std::memcpy(Out, Work, static_cast<size_t>(N) + 1);
}

int32_t Text_To_Cents(const char *Text)
{
    // The lower bound is -2,147,483,647, one above the lowest int32_t, so the result can be
    // negated without overflow.
    const int64_t Limit = 2147483647LL;
    // The clamp works on 64 bits before the narrowing, so too large an amount stops at the limit
    // instead of wrapping: "30000000.00" is 3,000,000,000 cents and returns 2,147,483,647.
    return static_cast<int32_t>(std::clamp(Read_Amount_Text(Text).Cents(), -Limit, Limit));
}
