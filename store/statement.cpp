// The remembered bank statements of the checking accounts and the statement
// of the reconciliation in progress.
#include "store/reconcile.h"

#include <cstring>
#include <vector>

#include "engine/cbfile/cbfile.h"
#include "store/fileio.h"
#include "store/regfile.h"
#include "store/storepriv.h"
#include "types/dates.h"
#include "types/text.h"

// Keeps one record per account of the last statement's date and balance in a file of its own, and
// works out the cleared balance to hold against that statement while a reconciliation runs.
// Loading and storing both go through the whole file, while the running statement lives in
// GblRun.Reconcile. A begin function fills that state and walks the registers once, then
// Statement_Note_Entry keeps the sums in step with single entries. Checking accounts subtract what
// was cleared after the statement date (Later), whereas asset and liability accounts add up what
// was cleared up to it (AssLibCleared).
RunState_T GblRun = {};

namespace {

constexpr uint8_t HAS_DATE = 1;
constexpr uint8_t HAS_BALANCE = 2;

struct Kept_T {
    uint8_t Account;
    Statement_T S;
};

// The entries of the file, or false when the file is refused.
OwnResult_T Read_All(std::vector<Kept_T> &Entries)
{
    Entries.clear();
    std::vector<uint8_t> P;
    OwnResult_T R = Own_File_Read(StatementFile, P);
    if (R != OWN_OK)
        return R;
    if (P.size() < 2)
        return OWN_DAMAGED;
    const size_t Count = Own_Get16(P.data());
    // The size has to match the count exactly, which keeps every read in the loop below inside the
    // payload. With the ten bytes an entry that Statement_Store writes, three entries make 2 + 3 *
    // 10 = 32 bytes.
    if (P.size() != 2 + Count * STATEMENT_ENTRY_LEN)
        return OWN_DAMAGED;
    for (size_t I = 0; I < Count; ++I) {
        const uint8_t *E = P.data() + 2 + I * STATEMENT_ENTRY_LEN;
        Kept_T T{};
        T.Account = E[0];
        T.S.HasDate = (E[1] & HAS_DATE) ? 1 : 0;
        T.S.HasBalance = (E[1] & HAS_BALANCE) ? 1 : 0;
        T.S.Date.Month = E[2];
        T.S.Date.Day = E[3];
        T.S.Date.Year = E[4];
        T.S.Balance = static_cast<int32_t>(Own_Get32(E + 6));
        // Unknown flag bits refuse the whole file. Month and day 0 pass, since an entry without a
        // date may hold zeros. Entries taken before a bad one stay in the list, so callers have to
        // look at the result.
        if ((E[1] & ~(HAS_DATE | HAS_BALANCE)) != 0 || T.S.Date.Month > 12 || T.S.Date.Day > 31 || T.S.Date.Year > 99)
            return OWN_DAMAGED;
        Entries.push_back(T);
    }
    return OWN_OK;
}

}  // namespace

// An account that has no entry gets an empty statement, with both flags 0, and the result is still
// OWN_OK. If an account occurs twice the last one counts; Statement_Store updates every match, so
// the two agree.
OwnResult_T Statement_Load(uint8_t Account, Statement_T *S)
{
    *S = Statement_T{};
    std::vector<Kept_T> Entries;
    OwnResult_T R = Read_All(Entries);
    for (const Kept_T &E : Entries)
        if (E.Account == Account)
            *S = E.S;
    return R;
}

void Statement_Store(AllFiles_T &AllFiles, uint8_t Account, const Statement_T &S)
{
    std::vector<Kept_T> Entries;
    // A failed read can leave some entries behind, so the list is emptied before it is built on.
    if (Read_All(Entries) != OWN_OK)
        Entries.clear();
    bool Found = false;
    for (Kept_T &E : Entries)
        if (E.Account == Account) {
            E.S = S;
            Found = true;
        }
    if (!Found)
        Entries.push_back({Account, S});

    std::vector<uint8_t> P;
    Own_Put16(P, static_cast<uint16_t>(Entries.size()));
    for (const Kept_T &E : Entries) {
        P.push_back(E.Account);
        P.push_back(static_cast<uint8_t>((E.S.HasDate ? HAS_DATE : 0) | (E.S.HasBalance ? HAS_BALANCE : 0)));
        P.push_back(E.S.Date.Month);
        P.push_back(E.S.Date.Day);
        P.push_back(E.S.Date.Year);
        // Filler that keeps the balance at offset 6, where Read_All expects it.
        P.push_back(0);
        Own_Put32(P, static_cast<uint32_t>(E.S.Balance));
    }
    const Store_Op_T Op(AllFiles);
    Own_File_Write(AllFiles, StatementFile, P);
}

namespace {

bool AssLib_Statement()
{
    // Type is 0 for a checking account, and also before any statement has begun, so callers test
    // Active as well.
    return GblRun.Reconcile.Type == 'A' || GblRun.Reconcile.Type == 'L';
}

// What Rec, a packed record of an asset or liability register, adds to
// AssLibCleared: its amount when it is a cleared entry of the account under
// the statement, dated on or before the statement's date.
int64_t AssLib_Share(Register_T Reg, const unsigned char *Rec)
{
    if (Reg != Register_T::AssetLiab || GblRun.Reconcile.Active == 0 || !AssLib_Statement())
        return 0;
    const uint8_t Account = Register_Rec_Account(Reg, Rec);
    if (Account != GblRun.Reconcile.Account || (Register_Rec_Info(Reg, Rec) & INFO_CLEARED) == 0 ||
        Statement_Excludes_AssLib(Account, Register_Rec_Date(Reg, Rec)) != 0)
        return 0;
    return Register_Rec_Amount(Reg, Rec);
}

}  // namespace

int Statement_Excludes_AssLib(uint8_t Account, const FileDate_T &Date)
{
    if (GblRun.Reconcile.Active == 0 || !AssLib_Statement() || GblRun.Reconcile.Statement.HasDate == 0 ||
        Account != GblRun.Reconcile.Account)
        return 0;
    // Strictly later: an entry dated on the statement's own day still counts.
    return Date_Order(Date) > Date_Order(GblRun.Reconcile.Statement.Date) ? 1 : 0;
}

void Statement_Begin_AssLib(AllFiles_T &AllFiles, AccountRef_T Account, const Statement_T &S)
{
    GblRun.Reconcile.Mode = 1;
    GblRun.Reconcile.Active = 1;
    GblRun.Reconcile.Account = Account.No;
    GblRun.Reconcile.Type = Account.Type;
    GblRun.Reconcile.Statement = S;
    GblRun.Reconcile.Later = 0;
    GblRun.Reconcile.AssLibCleared = 0;
    // The walk comes after the fields are set because AssLib_Share reads them. It also runs for a
    // statement without a date, when every cleared entry of the account counts.
    Store_Walk_Register(AllFiles, Register_T::AssetLiab, Account.No, WHOLE_FROM, WHOLE_TO,
                        [&](cbrpos_t, const unsigned char *Rec) {
                            GblRun.Reconcile.AssLibCleared += AssLib_Share(Register_T::AssetLiab, Rec);
                            return true;
                        });
}

int Statement_Shown_AssLib(AccountRef_T Account)
{
    return GblRun.Reconcile.Active != 0 && AssLib_Statement() && GblRun.Reconcile.Statement.HasBalance != 0 &&
           Account.Type == GblRun.Reconcile.Type && Account.No == GblRun.Reconcile.Account;
}

int64_t Statement_AssLib_Cleared()
{
    return GblRun.Reconcile.AssLibCleared;
}

int Statement_Excludes(uint8_t Account, const FileDate_T &Date)
{
    if (GblRun.Reconcile.Active == 0 || AssLib_Statement() || GblRun.Reconcile.Statement.HasDate == 0 ||
        Account != GblRun.Reconcile.Account)
        return 0;
    auto Order = [](const FileDate_T &D) { return D.Year * 10000 + D.Month * 100 + D.Day; };
    return Order(Date) > Order(GblRun.Reconcile.Statement.Date) ? 1 : 0;
}

namespace {

// What Rec, a packed record of register Reg, adds to Later: its share of
// the cleared balance when it is a cleared entry of a checking account
// under a statement, dated after the statement.
int64_t Later_Share(Register_T Reg, const unsigned char *Rec)
{
    // These two registers add nothing to a checking account's balance, so they are left out before
    // their account number is compared.
    if (Reg == Register_T::Expenses || Reg == Register_T::AssetLiab)
        return 0;
    const Info_T Info = Register_Rec_Info(Reg, Rec);
    if ((Info & INFO_CLEARED) == 0 ||
        Statement_Excludes(Register_Rec_Account(Reg, Rec), Register_Rec_Date(Reg, Rec)) == 0)
        return 0;
    int64_t E[2];
    Register_Effect(Reg, Register_Rec_Amount(Reg, Rec), true, E);
    return E[1];
}

}  // namespace

void Statement_Begin(AllFiles_T &AllFiles, uint8_t Account, const Statement_T &S)
{
    GblRun.Reconcile.Mode = 1;
    GblRun.Reconcile.Active = 1;
    GblRun.Reconcile.Account = Account;
    GblRun.Reconcile.Type = 0;
    GblRun.Reconcile.Statement = S;
    GblRun.Reconcile.Later = 0;
    // Without a date no entry is later than the statement, so Later stays 0 and no walk is needed.
    if (S.HasDate == 0)
        return;
    // Every entry of the account counts, cleared or not.
    for (Register_T Reg : {Register_T::OtherEntries, Register_T::Deposits, Register_T::Withdrawals, Register_T::Checks})
        Store_Walk_Register(AllFiles, Reg, Account, WHOLE_FROM, WHOLE_TO, [&](cbrpos_t, const unsigned char *Rec) {
            // The walk visits every entry, but Later_Share gives 0 for those not cleared or not
            // dated after the statement.
            GblRun.Reconcile.Later += Later_Share(Reg, Rec);
            return true;
        });
}

// Sign is 1 to add a record's share and -1 to take it out; a null record changes nothing.
// Replacing a counted asset entry of 5000 cents with one of 7000 takes two calls, -5000 and +7000,
// moving AssLibCleared by 2000. At most one of the two sums moves, as each share is 0 under the
// other kind of statement.
void Statement_Note_Entry(Register_T Reg, const unsigned char *Rec, int Sign)
{
    if (Rec == nullptr)
        return;
    GblRun.Reconcile.Later += Sign * Later_Share(Reg, Rec);
    GblRun.Reconcile.AssLibCleared += Sign * AssLib_Share(Reg, Rec);
}

int Statement_Shown(uint8_t Account)
{
    return GblRun.Reconcile.Active != 0 && !AssLib_Statement() && GblRun.Reconcile.Statement.HasBalance != 0 &&
           Account == GblRun.Reconcile.Account;
}

int64_t Statement_Cleared(int64_t AccountCleared)
{
    // With 120000 cents cleared in all and 20000 of them dated after the statement, 100000 is left
    // to compare with its balance. The account is not checked here, so the amount passed in must
    // belong to the one under the statement.
    return AccountCleared - GblRun.Reconcile.Later;
}
