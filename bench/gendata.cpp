// The data set generator: accounts through the master file's tables, then
// every entry through the ledger (Ledger_Insert), account by account in
// date order, the way a household enters them, so that the indexes grow at
// their ends as they do in use.  The entries are committed in batches of
// many entries each, as one operation of the record store (Store_Begin_Op /
// Store_End_Op), the way the month copy and an import commit.
#include "bench/gendata.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "ledger/ledger.h"
#include "screen/winio.h"
#include "store/fileio.h"
#include "types/filerecs.h"
#include "ui/ui.h"
#include "working/dataio.h"
#include "working/view.h"
#include "screen/notice.h"
#include "types/settings_owned.h"

namespace {

// printf into a text field, cut at its size.
template <size_t N>
__attribute__((format(printf, 2, 0))) void Put_V(char (&Out)[N], const char *Fmt, va_list Args)
{
    std::vsnprintf(Out, N, Fmt, Args);
}
template <size_t N>
__attribute__((format(printf, 2, 3))) void Put(char (&Out)[N], const char *Fmt, ...)
{
    va_list Args;
    va_start(Args, Fmt);
    Put_V(Out, Fmt, Args);
    va_end(Args);
}

struct Generator {
    const GenCounts_T &Counts;
    std::mt19937 Rng;
    AllData_T AD{};
    AllFiles_T AF{};
    int Entries = 0;

    // Entries in one committed batch.
    static constexpr int BATCH = 10000;
    // Ends the batch under way and begins the next every BATCH entries.
    void Batch_Point()
    {
        if (Entries % BATCH != 0)
            return;
        Store_End_Op(AF);
        Store_Begin_Op();
    }

    explicit Generator(const GenCounts_T &C) : Counts(C), Rng(C.Seed) {}

    int Uniform(int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(Rng); }
    bool Chance(int Percent) { return Uniform(1, 100) <= Percent; }

    // N dates of 2020 to 2026, in date order: a household enters its
    // entries about in the order they happen, so each register's index
    // grows at its end, as in use, and each block is written about once.
    std::vector<FileDate_T> Dates(size_t N)
    {
        std::vector<FileDate_T> D(N);
        for (FileDate_T &X : D)
            X = FileDate_T{static_cast<uint8_t>(Uniform(1, 28)), static_cast<uint8_t>(Uniform(1, 12)),
                           static_cast<uint8_t>(Uniform(20, 26))};
        std::sort(D.begin(), D.end(), [](const FileDate_T &A, const FileDate_T &B) {
            return std::tie(A.Year, A.Month, A.Day) < std::tie(B.Year, B.Month, B.Day);
        });
        return D;
    }
    // An amount of 1.00 to Max/100 in cents.
    int64_t Amount(int Max = 50000) { return Uniform(100, std::max(100, Max)); }
    std::string Desc(int N)
    {
        char B[32];
        if (!Chance(30))
            return "";
        std::snprintf(B, sizeof B, "Generated entry %d", N);
        return B;
    }

    // Writes E through the ledger, as the program writes an entry typed in,
    // its totals checked against what they hold.
    void Write(Entry_T &E)
    {
        if (Ledger_Insert(AD.Totals, AF, &E) != LedgerResult_T::Done) {
            std::fprintf(stderr, "penwick-gendata: an entry of account %c %d was refused\n", E.Account.Type,
                         E.Account.No);
            std::exit(1);
        }
        ++Entries;
        Batch_Point();
    }

    Entry_T Base(Register_T Reg, AccountRef_T Acct, const FileDate_T &D)
    {
        Entry_T E;
        E.Id.Reg = Reg;
        E.Account = Acct;
        E.Day = D.Day, E.Month = D.Month, E.Year = D.Year;
        return E;
    }

    // The accounts of each kind, by number.
    std::vector<uint8_t> Checking, Expense, Asset, Liability;

    std::vector<uint8_t> &Of_Kind(char Type)
    {
        return Type == 'C' ? Checking : Type == 'E' ? Expense : Type == 'A' ? Asset : Liability;
    }

    // The accounts of the kind already on file (the seed accounts), then new
    // ones with the lowest free number, as the program gives them (asset and
    // liability accounts never share a number: their entries would share a
    // record group).
    void Accounts_Of_Kind(char Type, int Wanted)
    {
        std::vector<uint8_t> &List = Of_Kind(Type);
        for (int I = 0; I < AF.NumAccounts && static_cast<int>(List.size()) < Wanted; ++I)
            if (AF.AllAccounts[I]->AccountType == static_cast<uint8_t>(Type))
                List.push_back(AF.AllAccounts[I]->Account);
        const char Letter[2] = {Type, '\0'};
        while (static_cast<int>(List.size()) < Wanted) {
            int Number = Get_Free_Account_Num(AF, Letter);
            if (Number < 0)
                break;
            Add_Account(static_cast<uint8_t>(Number), Type);
            List.push_back(static_cast<uint8_t>(Number));
        }
    }

    void Add_Account(uint8_t Number, char Type)
    {
        AccountFileRec_T A;
        std::memset(&A, 0, sizeof A);
        A.Account = Number;
        A.AccountType = static_cast<uint8_t>(Type);
        Put(A.Owner, "Owner %d", Number);
        Put(A.ShortDesc, "%c account %d", Type, Number);
        Put(A.LongDesc, "Generated %c account number %d", Type, Number);
        Update_Accounts_And_ExpCodes(AD.Totals, AF, &A, nullptr, "I");
    }

    // Makes the account current for its kind, as the program shows it.
    void Make_Current(uint8_t Number, char Type)
    {
        SettingsFileRec_T &S = Settings_Owned();
        if (Type == 'C') {
            S.DefChkAcct = Number;
            S.DefChkAcctType = Type;
        } else if (Type == 'E') {
            S.DefExpAcct = Number;
            S.DefExpAcctType = Type;
        } else {
            S.DefAssLibAcct = Number;
            S.DefAssLibAcctType = Type;
        }
        Reset_Totals_Pointers(AD.Totals, AF);
    }

    // The entries of a checking account in date order: checks numbered in
    // the order they are written, deposits that keep the balance and the
    // cleared balance near a few thousand (the totals stay far inside
    // their 32 bits at every size).
    void Checking_Account(uint8_t Acct, int Checks, int Deposits, int Withdrawals, int OtherEntries)
    {
        std::vector<Register_T> Kinds;
        Kinds.insert(Kinds.end(), static_cast<size_t>(Checks), Register_T::Checks);
        Kinds.insert(Kinds.end(), static_cast<size_t>(Deposits), Register_T::Deposits);
        Kinds.insert(Kinds.end(), static_cast<size_t>(Withdrawals), Register_T::Withdrawals);
        Kinds.insert(Kinds.end(), static_cast<size_t>(OtherEntries), Register_T::OtherEntries);
        std::shuffle(Kinds.begin(), Kinds.end(), Rng);
        const std::vector<FileDate_T> D = Dates(Kinds.size());
        static const char *const Codes[] = {"G", "GS", "L", "", "WI", "C"};
        int64_t Balance = 0, Cleared = 0;
        uint32_t Number = 1001;
        for (size_t I = 0; I < Kinds.size(); ++I) {
            Entry_T E = Base(Kinds[I], {'C', Acct}, D[I]);
            switch (Kinds[I]) {
            case Register_T::Checks: {
                E.CheckNo = Number++;
                E.Void = Chance(1);
                E.Cents = E.Void ? 0 : Amount();
                E.Codes = Codes[Uniform(0, 5)];
                char P[32];
                std::snprintf(P, sizeof P, "Payee number %d", Uniform(1, 300));
                E.Payee = P;
                E.Cleared = Chance(85);
                break;
            }
            case Register_T::Deposits: {
                // What brings the balance back to its target, within what
                // the amount field holds.
                const int64_t Target = 100000 + Uniform(0, 400000);
                E.Cents = std::clamp<int64_t>(Target - Balance, 100, 9999999);
                E.Cleared = Cleared <= Balance || Chance(50);
                break;
            }
            default:
                E.Cents = Amount();
                E.Cleared = Chance(80);
                break;
            }
            E.Desc = Desc(Entries);
            int64_t Effect[2];
            Ledger_Entry_Effect(E, Effect);
            Balance += Effect[0];
            Cleared += Effect[1];
            Write(E);
        }
    }

    // Expenses of N entries of an account, in date order, with amounts
    // whose sum stays within the 32-bit totals.
    void Expense_Account(uint8_t Acct, int N)
    {
        const int Max = static_cast<int>(std::min<int64_t>(50000, 1500000000LL / std::max(1, N)));
        for (const FileDate_T &D : Dates(static_cast<size_t>(N))) {
            Entry_T E = Base(Register_T::Expenses, {'E', Acct}, D);
            E.Cents = Amount(Max);
            E.Cleared = Chance(75);
            E.Desc = Desc(Entries);
            Write(E);
        }
    }

    void Asset_Liability_Account(uint8_t Acct, char Type, int N)
    {
        const int Max = static_cast<int>(std::min<int64_t>(50000, 1500000000LL / std::max(1, N)));
        for (const FileDate_T &D : Dates(static_cast<size_t>(N))) {
            Entry_T E = Base(Register_T::AssetLiab, {Type, Acct}, D);
            E.Cents = Amount(Max);
            E.Cleared = Chance(80);
            E.Desc = Desc(Entries);
            Write(E);
        }
    }

    // Count entries spread over the accounts 0 .. Accts-1: the share of
    // account A.
    static int Share(int Count, int Accts, int A) { return Count / Accts + (A < Count % Accts ? 1 : 0); }

    void Run()
    {
        Create_Data_Files();
        int16_t Ok = 0;
        Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
        Set_WSizes(WIN_ALL, 0);
        Resize_Data_Structures(AD, WIN_ALL, 0);

        const int K = Counts.AccountsPerKind;
        for (char Type : {'C', 'E', 'A', 'L'})
            Accounts_Of_Kind(Type, K);
        Store_Begin_Op();
        for (int A = 0; A < static_cast<int>(Checking.size()); ++A)
            Checking_Account(Checking[static_cast<size_t>(A)], Share(Counts.Checks, K, A), Share(Counts.Deposits, K, A),
                             Share(Counts.Withdrawals, K, A), Share(Counts.OtherEntries, K, A));
        for (int A = 0; A < static_cast<int>(Expense.size()); ++A)
            Expense_Account(Expense[static_cast<size_t>(A)], Share(Counts.Expenses, K, A));
        int AssLib = 0;
        for (char Type : {'A', 'L'})
            for (uint8_t Acct : Of_Kind(Type))
                Asset_Liability_Account(Acct, Type, Share(Counts.AssLibEntries, 2 * K, AssLib++));

        // The first account of each kind is current, as after the first run.
        Make_Current(Checking.empty() ? 0 : Checking[0], 'C');
        Make_Current(Expense.empty() ? 0 : Expense[0], 'E');
        Make_Current(Asset.empty() ? 0 : Asset[0], 'A');
        Store_End_Op(AF);
        Close_Data_Files(AD.Totals, AD.Header, AF);
    }

    ~Generator() { Free_Data_Structures(AD); }
};

}  // namespace

GenResult_T Generate_Data_Set(const GenCounts_T &Counts)
{
    const auto T0 = std::chrono::steady_clock::now();
    ui_use_headless(25, 0);
    UIINIT();
    Screen_Install_Notices();
    GenResult_T R;
    {
        Generator G(Counts);
        G.Run();
        R.Entries = G.Entries;
        R.Accounts = static_cast<int>(G.Checking.size() + G.Expense.size() + G.Asset.size() + G.Liability.size());
    }
    UIEND();
    R.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
    return R;
}
