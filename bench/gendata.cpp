// The data set generator: accounts through the master file's tables, then
// every entry through Write_Record of its register window, in random date
// (or check number) order so the indexes grow as they do in use.  The
// entries are committed in batches of many entries each, as one operation
// of the record store (Store_Begin_Op / Store_End_Op), the way the month
// copy and an import commit.
#include "bench/gendata.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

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
    static constexpr int BATCH = 2000;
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

    // A date of 2020 to 2026 as six digits MMDDYY.
    void Date(char (&Out)[7]) { Put(Out, "%02d%02d%02d", Uniform(1, 12), Uniform(1, 28), Uniform(20, 26)); }
    // An amount of 1.00 to 500.00 as the form gives it.
    void Amount(char (&Out)[sizeof WODataItem_T::Amount])
    {
        int Cents = Uniform(100, 50000);
        Put(Out, "%d.%02d", Cents / 100, Cents % 100);
    }
    void Desc(char (&Out)[31], int N)
    {
        if (Chance(30))
            Put(Out, "Generated entry %d", N);
        else
            Out[0] = '\0';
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

    // Makes the account current for its kind, so the totals of the entries
    // written next go to it.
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

    void Other(int16_t W, uint8_t Acct, char Type, int N)
    {
        WOData_T *O[] = {nullptr, &AD.WALData, &AD.WOEData, &AD.WDData, &AD.WOWData};
        O[W]->Account = Acct;
        O[W]->AccountType = Type;
        WODataItem_T *It = O[W]->WODataItem[0];
        std::memset(It, 0, sizeof *It);
        Date(It->Date);
        Amount(It->Amount);
        std::strcpy(It->Cleared, Chance(80) ? "Y" : "N");
        Desc(It->Desc1, N);
        Write_Record(AD, AF, W, 0, "I");
        ++Entries;
        Batch_Point();
    }

    void Check(uint8_t Acct, int Number, int N)
    {
        AD.WCData.Account = Acct;
        AD.WCData.AccountType = 'C';
        WCDataItem_T *It = AD.WCData.WCDataItem[0];
        std::memset(It, 0, sizeof *It);
        Put(It->CheckNo, "%d", Number);
        Date(It->Date);
        if (Chance(1))
            std::strcpy(It->Amount, "VOID");
        else
            Amount(It->Amount);
        static const char *const Codes[] = {"G", "GS", "L", "", "WI", "C"};
        std::strcpy(It->ExpCodes, Codes[Uniform(0, 5)]);
        std::strcpy(It->Cleared, Chance(85) ? "Y" : "N");
        Put(It->Payee, "Payee number %d", Uniform(1, 300));
        Desc(It->Desc1, N);
        Write_Record(AD, AF, WIN_WC, 0, "I");
        ++Entries;
        Batch_Point();
    }

    void Expense_Entry(uint8_t Acct, int N)
    {
        AD.WEData.Account = Acct;
        AD.WEData.AccountType = 'E';
        WEDataItem_T *It = AD.WEData.WEDataItem[0];
        std::memset(It, 0, sizeof *It);
        Date(It->Date);
        Amount(It->Amount);
        std::strcpy(It->Paid, Chance(75) ? "Y" : "N");
        Desc(It->Desc1, N);
        Write_Record(AD, AF, WIN_WE, 0, "I");
        ++Entries;
        Batch_Point();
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
        // The largest set (scale 32) carries the totals of the busiest
        // accounts beyond their 32 bits, which the program refuses to do;
        // it is written past that check, as an older version wrote such a
        // set, so that it is still the same set to measure (verification
        // then reports the wrapped totals).
        const Totals_Planned_Scope Unchecked;
        Store_Begin_Op();

        for (int A = 0; A < static_cast<int>(Checking.size()); ++A) {
            const uint8_t Acct = Checking[static_cast<size_t>(A)];
            Make_Current(Acct, 'C');
            // Checks in random number order, the other registers mixed in.
            std::vector<int> Numbers(static_cast<size_t>(Share(Counts.Checks, K, A)));
            for (size_t I = 0; I < Numbers.size(); ++I)
                Numbers[I] = 1001 + static_cast<int>(I);
            std::shuffle(Numbers.begin(), Numbers.end(), Rng);
            std::vector<int16_t> Others;
            Others.insert(Others.end(), static_cast<size_t>(Share(Counts.Deposits, K, A)), WIN_WD);
            Others.insert(Others.end(), static_cast<size_t>(Share(Counts.Withdrawals, K, A)), WIN_WOW);
            Others.insert(Others.end(), static_cast<size_t>(Share(Counts.OtherEntries, K, A)), WIN_WOE);
            std::shuffle(Others.begin(), Others.end(), Rng);
            size_t C = 0, O = 0;
            while (C < Numbers.size() || O < Others.size()) {
                if (C < Numbers.size() && (O >= Others.size() || Chance(50)))
                    Check(Acct, Numbers[C++], Entries);
                else
                    Other(Others[O++], Acct, 'C', Entries);
            }
        }
        for (int A = 0; A < static_cast<int>(Expense.size()); ++A) {
            const uint8_t Acct = Expense[static_cast<size_t>(A)];
            Make_Current(Acct, 'E');
            for (int N = Share(Counts.Expenses, K, A); N > 0; --N)
                Expense_Entry(Acct, Entries);
        }
        int AssLib = 0;
        for (char Type : {'A', 'L'}) {
            for (uint8_t Acct : Of_Kind(Type)) {
                Make_Current(Acct, Type);
                for (int N = Share(Counts.AssLibEntries, 2 * K, AssLib); N > 0; --N)
                    Other(WIN_WAL, Acct, Type, Entries);
                ++AssLib;
            }
        }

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
