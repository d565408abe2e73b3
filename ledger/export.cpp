// The collecting of an export's entries.
#include "ledger/export.h"

#include "ledger/ledger.h"
#include "store/fileio.h"

namespace {

std::string Trimmed(const char *S)
{
    std::string T = S;
    while (!T.empty() && T.back() == ' ')
        T.pop_back();
    size_t B = T.find_first_not_of(' ');
    return B == std::string::npos ? "" : T.substr(B);
}

}  // namespace

Exp_Set_T Exp_Collect(AllFiles_T &AllFiles, char Scope, Register_T Reg, AccountRef_T Account)
{
    Exp_Set_T Set;
    for (int I = 0; I < AllFiles.NumAccounts; ++I) {
        const AccountFileRec_T &A = *AllFiles.AllAccounts[I];
        const AccountRef_T This{static_cast<char>(A.AccountType), A.Account};
        if (Scope != EXP_ALL && (This.No != Account.No || This.Type != Account.Type))
            continue;
        Set.Names[{This.Type, This.No}] = Trimmed(A.ShortDesc);
        Register_T Regs[4];
        const int N = Account_Registers(This.Type, Regs);
        for (int R = 0; R < N; R++) {
            if (Scope == EXP_REGISTER && Regs[R] != Reg)
                continue;
            Query_T Q;
            Q.Account = This;
            Q.Reg = Regs[R];
            Ledger_Each(AllFiles, Q, [&](const Entry_T &E) {
                Set.Entries.push_back(E);
                return true;
            });
        }
    }
    return Set;
}
