// penwick balance: the totals the status window shows, for every account
// (or one), one account a line.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/data.h"
#include "store/fileio.h"
#include "types/charset.h"
#include "types/text.h"

namespace {

const CliOption_T Options[] = {
    {"account", 'a', "TYPE:NO", "only this account (C:0, E:1, A:0, L:2)"},
    {"names", 0, nullptr, "list the accounts as TYPE:NO only, one a line (for completion)"},
    {nullptr, 0, nullptr, nullptr},
};

// The sign is printed apart from the digits, because whole units alone would lose it: -5 cents
// gives A = 5 and "-0.05", -12345 gives "-123.45".
std::string Money(int64_t Cents)
{
    // Adding 1 before negating and again afterwards keeps the lowest int64_t from overflowing, as
    // its positive value does not fit the signed type.
    const uint64_t A = Cents < 0 ? static_cast<uint64_t>(-(Cents + 1)) + 1 : static_cast<uint64_t>(Cents);
    char Buf[32];
    std::snprintf(Buf, sizeof Buf, "%s%" PRIu64 ".%02" PRIu64, Cents < 0 ? "-" : "", A / 100, A % 100);
    return Buf;
}

std::string Name_Of(const AccountFileRec_T &A)
{
    // Built from the full field size, since a name that fills the field need not end in a zero
    // byte; without one, find gives npos and substr keeps it all.
    std::string N(A.ShortDesc, sizeof A.ShortDesc);
    N = N.substr(0, N.find('\0'));
    while (!N.empty() && N.back() == ' ')
        N.pop_back();
    return Cp437_To_Utf8(N);
}

}  // namespace

const CliOption_T *Cli_Balance_Options()
{
    return Options;
}

// For an expense account Total2 is the unpaid part, and paid is worked out from it: a total of
// 10000 with 2500 unpaid prints paid 75.00. Scripts split the line at its tabs, so the order of
// the fields matters.
std::string Cli_Balance_Line(const AccountFileRec_T &A)
{
    char Head[16];
    std::snprintf(Head, sizeof Head, "%c:%u", A.AccountType, A.Account);
    std::string L = Head;
    L += "\t" + Name_Of(A);
    const int64_t T1 = A.Total1, T2 = A.Total2;
    switch (A.AccountType) {
    case 'C': L += "\tbalance " + Money(T1) + "\tcleared " + Money(T2); break;
    case 'E': L += "\ttotal " + Money(T1) + "\tpaid " + Money(T1 - T2) + "\tunpaid " + Money(T2); break;
    default: L += "\ttotal " + Money(T1); break;
    }
    return L;
}

int Cli_Balance(const CliArgs_T &Args, CliIo_T &Io)
{
    const CliCommand_T &Cmd = *Cli_Find("balance");
    // Type 0 stands for every account. The number cannot serve for that, as 0 is a valid one
    // (C:0).
    AccountRef_T Only{0, 0};
    std::string Err;
    if (Args.Has("account") && !Cli_Account(Args.Get("account"), Only, Err))
        return Cli_Usage_Error(Cmd, Io, Err);
    CliData_T Data;
    // Set up before the open, so its destructor also runs on the failed return.
    CliDataHold_T Hold{Data};
    if (Cli_Open_Read(Data, "balance", Io) != CLI_DONE)
        return CLI_FAILED;
    const AllFiles_T &F = Data.AllFiles;
    bool Found = false;
    for (int I = 0; I < F.NumAccounts; ++I) {
        const AccountFileRec_T &A = *F.AllAccounts[I];
        if (Only.Type != 0 && (A.AccountType != Only.Type || A.Account != Only.No))
            continue;
        Found = true;
        if (Args.Has("names"))
            std::fprintf(Io.Out, "%c:%u\n", A.AccountType, A.Account);
        else
            std::fprintf(Io.Out, "%s\n", Cli_Balance_Line(A).c_str());
    }
    // An account asked for but absent is a failure; without --account, a set with no accounts
    // prints nothing and succeeds.
    if (Only.Type != 0 && !Found) {
        std::fprintf(Io.Err, "penwick balance: no account %s in the data set\n", Args.Get("account").c_str());
        return CLI_FAILED;
    }
    return CLI_DONE;
}
