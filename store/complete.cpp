// The lists of payees and descriptions for completion, built from the
// checks and descriptions files on first use, and the highest check number
// of an account.
#include "types/dates.h"
#include "store/complete.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "services/messages.h"
#include "store/fileio.h"
#include "store/regfile.h"
#include "store/storepriv.h"
#include "types/fields.h"
#include "types/text.h"

namespace {

// What a payee brings along: its most recent check.
struct Payee_T {
    std::string Text;
    bool HasFill = false;
    uint64_t Order = 0;  // date (year, month, day) then check number
    int32_t Amount = 0;
    std::string Codes;
};

struct Lists_T {
    bool Built = false;
    size_t Count = 0;
    std::map<std::string, Payee_T> Payees;     // by lower-case text
    std::map<std::string, std::string> Descs;  // lower-case text to text
};

Lists_T Lists;
std::string Answer;

std::string Lower(const char *S)
{
    std::string L(S);
    for (char &C : L)
        C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    return L;
}

std::string Trimmed(const char *S)
{
    std::string T(S);
    while (!T.empty() && T.back() == ' ')
        T.pop_back();
    size_t Lead = T.find_first_not_of(' ');
    return Lead == std::string::npos ? std::string() : T.substr(Lead);
}

uint64_t Check_Order(const FileDate_T &D, uint32_t No)
{
    return (static_cast<uint64_t>(Date_Order(D)) << 24) | (No & 0xFFFFFFu);
}

void Note_Payee(const std::string &Text, const FileDate_T &Date, uint32_t No, int32_t Amount, const std::string &Codes)
{
    if (Text.empty())
        return;
    Payee_T &P = Lists.Payees[Lower(Text.c_str())];
    P.Text = Text;
    if (Amount == VOID_AMOUNT)
        return;
    const uint64_t Order = Check_Order(Date, No);
    if (!P.HasFill || Order >= P.Order) {
        P.HasFill = true;
        P.Order = Order;
        P.Amount = Amount;
        P.Codes = Codes;
    }
}

// Every record of the file, in record order, read into Buf.
template <typename Each>
void Walk(cbfile_t *File, unsigned char *Buf, Each Fn)
{
    if (File == nullptr || Store_Rec_Count(File) == 0)
        return;
    if (cbsetrcur(File, nullptr) != 0)
        Abortm("Complete_Text", 'C', "cbsetrcur", "");
    for (;;) {
        if (cbrecprev(File) != 0)
            Abortm("Complete_Text", 'C', "cbrecprev", "");
        cbrpos_t Pos = 0;
        cbgetrcur(File, &Pos);
        if (Pos == 0)
            break;
        if (cbgetr(File, Buf) != 0)
            Abortm("Complete_Text", 'C', "cbgetr", "");
        Fn();
    }
}

void Build(AllFiles_T &AllFiles)
{
    if (Lists.Built)
        return;
    Lists = Lists_T{};
    unsigned char Buf[MAX_RECORD_LENGTH];
    Walk(AllFiles.Checks, Buf, [&] {
        ChecksFileRec_T R;
        Unpack_Checks_Rec(Buf, &R);
        Note_Payee(Trimmed(R.Payee), R.Date, R.Key.CheckNo, R.Amount, Trimmed(R.ExpCodes));
        ++Lists.Count;
    });
    Walk(AllFiles.Desc, Buf, [&] {
        DescFileRec_T D;
        Unpack_Desc_Rec(Buf, &D);
        const std::string T = Trimmed(D.Desc);
        if (!T.empty())
            Lists.Descs[Lower(T.c_str())] = T;
        ++Lists.Count;
    });
    // The walks moved the cursors of the checks and descriptions files;
    // the windows place theirs again before they use them.
    Store_Reg_Null(AllFiles, Register_T::Checks);
    Lists.Built = true;
}

}  // namespace

const char *Complete_Text(AllFiles_T &AllFiles, Complete_List_T List, const char *Typed)
{
    const std::string Prefix = Lower(Typed);
    if (Prefix.empty())
        return nullptr;
    Build(AllFiles);
    if (List == COMPLETE_PAYEE) {
        auto It = Lists.Payees.lower_bound(Prefix);
        if (It == Lists.Payees.end() || It->first.compare(0, Prefix.size(), Prefix) != 0)
            return nullptr;
        Answer = It->second.Text;
    } else {
        auto It = Lists.Descs.lower_bound(Prefix);
        if (It == Lists.Descs.end() || It->first.compare(0, Prefix.size(), Prefix) != 0)
            return nullptr;
        Answer = It->second;
    }
    return Answer.c_str();
}

bool Payee_Fill(AllFiles_T &AllFiles, const char *Payee, char *Amount, size_t AmountSize, char *ExpCodes,
                size_t CodesSize)
{
    Build(AllFiles);
    auto It = Lists.Payees.find(Lower(Trimmed(Payee).c_str()));
    if (It == Lists.Payees.end() || !It->second.HasFill)
        return false;
    const int32_t A = It->second.Amount;
    const int32_t Abs = A < 0 ? -A : A;
    char Buf[24];
    std::snprintf(Buf, sizeof Buf, "%s%ld.%02ld", A < 0 ? "-" : "", static_cast<long>(Abs / 100),
                  static_cast<long>(Abs % 100));
    Copy_Text(Amount, Buf, AmountSize);
    Copy_Text(ExpCodes, It->second.Codes.c_str(), CodesSize);
    return true;
}

void Complete_Note_Check(const CheckTexts_T &Check)
{
    if (!Lists.Built)
        return;
    FileDate_T Date{};
    if (std::strlen(Check.Date) == 6)
        CXL_To_Date(&Date, Check.Date);
    // The form's own text, read by the one exact amount reader.
    const int32_t Cents = std::strcmp(Check.Amount, "VOID") == 0 ? VOID_AMOUNT : Text_To_Cents(Check.Amount);
    Note_Payee(Trimmed(Check.Payee), Date, static_cast<uint32_t>(std::atol(Check.CheckNo)), Cents,
               Trimmed(Check.ExpCodes));
    Complete_Note_Desc(Check.Desc1);
}

void Complete_Note_Desc(const char *Desc)
{
    if (!Lists.Built)
        return;
    const std::string T = Trimmed(Desc);
    if (!T.empty())
        Lists.Descs[Lower(T.c_str())] = T;
}

void Complete_Forget()
{
    Lists = Lists_T{};
}

size_t Complete_Built_Count()
{
    return Lists.Built ? Lists.Count : 0;
}

// The highest number the check form admits (six digits).
constexpr CheckNo_T MAX_CHECK_NO = 999999;

CheckNo_T Offered_Check_No(AllFiles_T &AllFiles, uint8_t Account)
{
    const CheckNo_T Highest = Highest_Check_No(AllFiles, Account);
    if (Highest < MAX_CHECK_NO)
        return Highest + 1;
    cbfile_t *File = AllFiles.Checks;
    unsigned char Key[KEY_LEN];
    ChecksFileRecKey_T Top = Make_Checks_Key(Account, MAX_CHECK_NO);
    Pack_Checks_Key(&Top, Key);
    if (cbkeysrch(File, 0, Key) < 0)
        Abortm("Offered_Check_No", 'C', "cbkeysrch", "");
    // Down the run of numbers that ends at 999999 to the first gap.
    CheckNo_T Low = MAX_CHECK_NO;
    for (;;) {
        if (cbkeyprev(File, 0) < 0)
            Abortm("Offered_Check_No", 'C', "cbkeyprev", "");
        cbrpos_t Pos = 0;
        cbgetrcur(File, &Pos);
        if (Pos == 0)
            break;
        if (cbgetrf(File, 0, Key) != 0)
            Abortm("Offered_Check_No", 'C', "cbgetrf", "");
        ChecksFileRecKey_T Found;
        Unpack_Checks_Key(Key, &Found);
        if (Checks_Key_Account(&Found) != Account)
            break;
        const CheckNo_T No = Checks_Key_Number(&Found);
        if (No + 1 < Low)
            return No + 1;
        Low = No;
    }
    return Low > 1 ? Low - 1 : 0;
}

CheckNo_T Highest_Check_No(AllFiles_T &AllFiles, uint8_t Account)
{
    cbfile_t *File = AllFiles.Checks;
    if (Store_Rec_Count(File) == 0)
        return 0;
    unsigned char Key[KEY_LEN];
    ChecksFileRecKey_T Upper = Make_Checks_Key(Account, NO_CHECK_NO);
    Pack_Checks_Key(&Upper, Key);
    if (cbkeysrch(File, 0, Key) < 0)
        Abortm("Highest_Check_No", 'C', "cbkeysrch", "");
    cbrpos_t Pos = 0;
    cbgetrcur(File, &Pos);
    if ((Pos == 0 ? cbkeylast(File, 0) : cbkeyprev(File, 0)) < 0)
        Abortm("Highest_Check_No", 'C', "cbkeyprev", "");
    Pos = 0;
    cbgetrcur(File, &Pos);
    if (Pos == 0)
        return 0;
    if (cbgetrf(File, 0, Key) != 0)
        Abortm("Highest_Check_No", 'C', "cbgetrf", "");
    ChecksFileRecKey_T Found;
    Unpack_Checks_Key(Key, &Found);
    return Checks_Key_Account(&Found) == Account ? Checks_Key_Number(&Found) : 0;
}
