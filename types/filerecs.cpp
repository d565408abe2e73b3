// Byte layouts of the data file and master file records, the key helpers and
// the date and amount texts.
#include "types/filerecs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

const SettingsFileRec_T MonoDefaultSettings = {
    0,    'A',  0,    'C',  0,    'E',  0,    0,    25,   5,    6,    {1, 1, 0}, {31, 12, 99}, 0x0F, 0x0F, 0x07, 0x0F,
    0x0F, 0x0F, 0x70, 0x70, 0x70, 0x07, 0x0F, 0x0F, 0x8F, 0x0F, 0x0F, 0x07,      0x07,         0x0F, 0x07, 0x70,
};

SettingsFileRec_T CurSettingsRecord = {
    0,    'A',  0,    'C',  0,    'E',  0,    0,    25,   5,    6,    {1, 1, 0}, {31, 12, 99}, 0x0F, 0x0F, 0x07, 0x0F,
    0x0F, 0x0F, 0x70, 0x70, 0x70, 0x07, 0x0F, 0x0F, 0x8F, 0x0F, 0x0F, 0x07,      0x07,         0x0F, 0x07, 0x70,
};

// ---- Little-endian helpers ------------------------------------------------------

namespace {

void Put_U32(unsigned char *Buf, uint32_t V)
{
    Buf[0] = static_cast<unsigned char>(V & 0xFF);
    Buf[1] = static_cast<unsigned char>((V >> 8) & 0xFF);
    Buf[2] = static_cast<unsigned char>((V >> 16) & 0xFF);
    Buf[3] = static_cast<unsigned char>((V >> 24) & 0xFF);
}

uint32_t Get_U32(const unsigned char *Buf)
{
    return static_cast<uint32_t>(Buf[0]) | (static_cast<uint32_t>(Buf[1]) << 8) |
           (static_cast<uint32_t>(Buf[2]) << 16) | (static_cast<uint32_t>(Buf[3]) << 24);
}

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
    for (; i < Len - 1 && Text[i] != '\0'; i++)
        Buf[i] = static_cast<unsigned char>(Text[i]);
    for (; i < Len; i++)
        Buf[i] = 0;
}

// Text field read back; the last byte is always a terminator.
void Get_Text(const unsigned char *Buf, char *Text, int Len)
{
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

void Pack_Expenses_Key(const ExpensesFileRecKey_T *Key, unsigned char *Buf)
{
    Pack_Date(&Key->Date, Buf);
    Buf[3] = Key->Account;
}

void Unpack_Expenses_Key(const unsigned char *Buf, ExpensesFileRecKey_T *Key)
{
    Unpack_Date(Buf, &Key->Date);
    Key->Account = Buf[3];
}

void Pack_Other_Key(const OtherFileRecKey_T *Key, unsigned char *Buf)
{
    Pack_Date(&Key->Date, Buf);
    Buf[3] = Key->Group;
}

void Unpack_Other_Key(const unsigned char *Buf, OtherFileRecKey_T *Key)
{
    Unpack_Date(Buf, &Key->Date);
    Key->Group = Buf[3];
}

uint32_t Checks_Key_Value(const ChecksFileRecKey_T *Key)
{
    return Key->CheckNo;
}

uint32_t Expenses_Key_Value(const ExpensesFileRecKey_T *Key)
{
    return (static_cast<uint32_t>(Key->Account) << 24) | (static_cast<uint32_t>(Key->Date.Year) << 16) |
           (static_cast<uint32_t>(Key->Date.Month) << 8) | Key->Date.Day;
}

uint32_t Other_Key_Value(const OtherFileRecKey_T *Key)
{
    return (static_cast<uint32_t>(Key->Group) << 24) | (static_cast<uint32_t>(Key->Date.Year) << 16) |
           (static_cast<uint32_t>(Key->Date.Month) << 8) | Key->Date.Day;
}

ChecksFileRecKey_T Make_Checks_Key(uint8_t Account, CheckNo_T CheckNo)
{
    ChecksFileRecKey_T Key;
    Key.CheckNo = (static_cast<uint32_t>(Account) << 24) | (CheckNo & 0x00FFFFFFu);
    return Key;
}

uint8_t Checks_Key_Account(const ChecksFileRecKey_T *Key)
{
    return static_cast<uint8_t>(Key->CheckNo >> 24);
}

CheckNo_T Checks_Key_Number(const ChecksFileRecKey_T *Key)
{
    return Key->CheckNo & 0x00FFFFFFu;
}

// Group byte, from its least significant bit: IsAssLib (1 bit), then for the
// checking side FileCode (2 bits) and Account (5 bits), for assets and
// liabilities Account (7 bits).
uint8_t Other_Group_Checking(uint8_t Account, uint8_t FileCode)
{
    return static_cast<uint8_t>(((Account & 0x1F) << 3) | ((FileCode & 0x03) << 1));
}

uint8_t Other_Group_AssLib(uint8_t Account)
{
    return static_cast<uint8_t>(((Account & 0x7F) << 1) | 1);
}

uint8_t Other_Key_IsAssLib(const OtherFileRecKey_T *Key)
{
    return Key->Group & 0x01;
}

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

void Pack_Checks_Rec(const ChecksFileRec_T *Rec, unsigned char *Buf)
{
    Pack_Checks_Key(&Rec->Key, Buf + 0);
    Put_I32(Buf + 4, Rec->Amount);
    Pack_Date(&Rec->Date, Buf + 8);
    Put_Text(Buf + 11, Rec->Payee, 26);
    Put_Text(Buf + 37, Rec->ExpCodes, 5);
    Buf[42] = static_cast<unsigned char>(Rec->Info);
    Put_U32(Buf + 43, Rec->DescPtr);
}

void Unpack_Checks_Rec(const unsigned char *Buf, ChecksFileRec_T *Rec)
{
    Unpack_Checks_Key(Buf + 0, &Rec->Key);
    Rec->Amount = Get_I32(Buf + 4);
    Unpack_Date(Buf + 8, &Rec->Date);
    Get_Text(Buf + 11, Rec->Payee, 26);
    Get_Text(Buf + 37, Rec->ExpCodes, 5);
    Rec->Info = static_cast<Info_T>(Buf[42]);
    Rec->DescPtr = Get_U32(Buf + 43);
}

void Pack_Expenses_Rec(const ExpensesFileRec_T *Rec, unsigned char *Buf)
{
    Pack_Expenses_Key(&Rec->Key, Buf + 0);
    Put_I32(Buf + 4, Rec->Amount);
    Buf[8] = static_cast<unsigned char>(Rec->Info);
    Pack_Checks_Key(&Rec->ChecksKey, Buf + 9);
    Put_U32(Buf + 13, Rec->DescPtr);
}

void Unpack_Expenses_Rec(const unsigned char *Buf, ExpensesFileRec_T *Rec)
{
    Unpack_Expenses_Key(Buf + 0, &Rec->Key);
    Rec->Amount = Get_I32(Buf + 4);
    Rec->Info = static_cast<Info_T>(Buf[8]);
    Unpack_Checks_Key(Buf + 9, &Rec->ChecksKey);
    Rec->DescPtr = Get_U32(Buf + 13);
}

void Pack_Other_Rec(const OtherFileRec_T *Rec, unsigned char *Buf)
{
    Pack_Other_Key(&Rec->Key, Buf + 0);
    Put_I32(Buf + 4, Rec->Amount);
    Buf[8] = static_cast<unsigned char>(Rec->Info);
    Put_U32(Buf + 9, Rec->DescPtr);
}

void Unpack_Other_Rec(const unsigned char *Buf, OtherFileRec_T *Rec)
{
    Unpack_Other_Key(Buf + 0, &Rec->Key);
    Rec->Amount = Get_I32(Buf + 4);
    Rec->Info = static_cast<Info_T>(Buf[8]);
    Rec->DescPtr = Get_U32(Buf + 9);
}

void Pack_Desc_Rec(const DescFileRec_T *Rec, unsigned char *Buf)
{
    Put_Text(Buf, Rec->Desc, 31);
}

void Unpack_Desc_Rec(const unsigned char *Buf, DescFileRec_T *Rec)
{
    Get_Text(Buf, Rec->Desc, 31);
}

// ---- Master file records ------------------------------------------------------------

void Pack_Header(const Header_T *Header, unsigned char *Buf)
{
    Put_Text(Buf + 0, Header->Version, 9);
    Buf[9] = Header->ClosedProperly;
    for (int i = 0; i < 401; i++)
        Buf[10 + i] = Header->Pad[i];
}

void Unpack_Header(const unsigned char *Buf, Header_T *Header)
{
    Get_Text(Buf + 0, Header->Version, 9);
    Header->ClosedProperly = Buf[9];
    for (int i = 0; i < 401; i++)
        Header->Pad[i] = Buf[10 + i];
}

void Pack_Settings(const SettingsFileRec_T *S, unsigned char *Buf)
{
    Buf[0] = S->DefAssLibAcct;
    Buf[1] = static_cast<unsigned char>(S->DefAssLibAcctType);
    Buf[2] = S->DefChkAcct;
    Buf[3] = static_cast<unsigned char>(S->DefChkAcctType);
    Buf[4] = S->DefExpAcct;
    Buf[5] = static_cast<unsigned char>(S->DefExpAcctType);
    Buf[6] = S->SupPriWin;
    Buf[7] = S->SupSecWin;
    Buf[8] = S->ScrHgt;
    Buf[9] = S->WalHgt;
    Buf[10] = S->WeHgt;
    Pack_Date(&S->MinExpDate, Buf + 11);
    Pack_Date(&S->MaxExpDate, Buf + 14);
    Buf[17] = S->StatusAttr;
    Buf[18] = S->BorderAttr;
    Buf[19] = S->WindowAttr;
    Buf[20] = S->TitleAttr;
    Buf[21] = S->HighLightAttr;
    Buf[22] = S->InputFieldAttr;
    Buf[23] = S->ShadowAttr;
    Buf[24] = S->CurItemAttr;
    Buf[25] = S->SelBarAttr;
    Buf[26] = S->SelWinAttr;
    Buf[27] = S->SelBorderAttr;
    Buf[28] = S->PromptAttr;
    Buf[29] = S->ErrMsgAttr;
    Buf[30] = S->KeyDefAttr;
    Buf[31] = S->MenuBorderAttr;
    Buf[32] = S->MenuWinAttr;
    Buf[33] = S->MenuTextAttr;
    Buf[34] = S->MenuSelCharAttr;
    Buf[35] = S->MenuNoSelAttr;
    Buf[36] = S->MenuBarAttr;
}

void Unpack_Settings(const unsigned char *Buf, SettingsFileRec_T *S)
{
    S->DefAssLibAcct = Buf[0];
    S->DefAssLibAcctType = static_cast<char>(Buf[1]);
    S->DefChkAcct = Buf[2];
    S->DefChkAcctType = static_cast<char>(Buf[3]);
    S->DefExpAcct = Buf[4];
    S->DefExpAcctType = static_cast<char>(Buf[5]);
    S->SupPriWin = Buf[6];
    S->SupSecWin = Buf[7];
    S->ScrHgt = Buf[8];
    S->WalHgt = Buf[9];
    S->WeHgt = Buf[10];
    Unpack_Date(Buf + 11, &S->MinExpDate);
    Unpack_Date(Buf + 14, &S->MaxExpDate);
    S->StatusAttr = Buf[17];
    S->BorderAttr = Buf[18];
    S->WindowAttr = Buf[19];
    S->TitleAttr = Buf[20];
    S->HighLightAttr = Buf[21];
    S->InputFieldAttr = Buf[22];
    S->ShadowAttr = Buf[23];
    S->CurItemAttr = Buf[24];
    S->SelBarAttr = Buf[25];
    S->SelWinAttr = Buf[26];
    S->SelBorderAttr = Buf[27];
    S->PromptAttr = Buf[28];
    S->ErrMsgAttr = Buf[29];
    S->KeyDefAttr = Buf[30];
    S->MenuBorderAttr = Buf[31];
    S->MenuWinAttr = Buf[32];
    S->MenuTextAttr = Buf[33];
    S->MenuSelCharAttr = Buf[34];
    S->MenuNoSelAttr = Buf[35];
    S->MenuBarAttr = Buf[36];
}

void Pack_Account(const AccountFileRec_T *Rec, unsigned char *Buf)
{
    Buf[0] = Rec->Account;
    Buf[1] = Rec->AccountType;
    Put_Text(Buf + 2, Rec->Owner, 26);
    Put_Text(Buf + 28, Rec->ShortDesc, 18);
    Put_Text(Buf + 46, Rec->LongDesc, 35);
    Buf[81] = static_cast<unsigned char>(Rec->ExpCode);
    Put_I32(Buf + 82, Rec->Total1);
    Put_I32(Buf + 86, Rec->Total2);
}

void Unpack_Account(const unsigned char *Buf, AccountFileRec_T *Rec)
{
    Rec->Account = Buf[0];
    Rec->AccountType = Buf[1];
    Get_Text(Buf + 2, Rec->Owner, 26);
    Get_Text(Buf + 28, Rec->ShortDesc, 18);
    Get_Text(Buf + 46, Rec->LongDesc, 35);
    Rec->ExpCode = static_cast<char>(Buf[81]);
    Rec->Total1 = Get_I32(Buf + 82);
    Rec->Total2 = Get_I32(Buf + 86);
}

void Pack_ExpCode(const ExpCodeFileRec_T *Rec, unsigned char *Buf)
{
    Buf[0] = static_cast<unsigned char>(Rec->ExpCode);
    Put_Text(Buf + 1, Rec->ExpCodeDesc, 46);
}

void Unpack_ExpCode(const unsigned char *Buf, ExpCodeFileRec_T *Rec)
{
    Rec->ExpCode = static_cast<char>(Buf[0]);
    Get_Text(Buf + 1, Rec->ExpCodeDesc, 46);
}

// ---- Date and amount texts -------------------------------------------------------------

void CXL_To_Date(FileDate_T *Dest, const char *DateStr)
{
    char Work[7];
    std::memset(Work, 0, sizeof Work);
    for (int i = 0; i < 6 && DateStr[i] != '\0'; i++)
        Work[i] = DateStr[i];
    Dest->Year = static_cast<uint8_t>(std::atoi(Work + 4));
    Work[4] = '\0';
    Dest->Day = static_cast<uint8_t>(std::atoi(Work + 2));
    Work[2] = '\0';
    Dest->Month = static_cast<uint8_t>(std::atoi(Work));
}

void Date_To_CXL(const FileDate_T *Date, char *Out)
{
    // Each part is a byte; the two-digit form holds for dates as entered.
    std::snprintf(Out, 7, "%2.2d%2.2d%2.2d", Date->Month % 100, Date->Day % 100, Date->Year % 100);
}

void Cents_To_Text(int32_t Cents, char *Out, int OutLen)
{
    if (OutLen <= 0)
        return;
    char Work[24];
    int64_t V = Cents;
    const char *Sign = "";
    if (V < 0) {
        Sign = "-";
        V = -V;
    }
    int N = std::snprintf(Work, sizeof Work, "%s%lld.%2.2lld", Sign, static_cast<long long>(V / 100),
                          static_cast<long long>(V % 100));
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
    const int64_t Limit = 2147483647LL;
    return static_cast<int32_t>(std::clamp(Read_Amount_Text(Text).Cents(), -Limit, Limit));
}
