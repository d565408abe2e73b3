// penwick export csv|journal: the exports of the menu (the whole data set,
// or every register of one account; the entries of a date range) to a
// file, written as the menu writes it, or to standard output.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/commands.h"
#include "cli/data.h"
#include "ledger/export.h"
#include "store/export.h"
#include "store/fileio.h"
#include "types/dates.h"

namespace {

const CliOption_T Options[] = {
    {"account", 'a', "TYPE:NO", "every register of this account only (default: the whole data set)"},
    {"from", 0, "DATE", "entries from this date on (YYYY-MM-DD)"},
    {"to", 0, "DATE", "entries up to this date"},
    {"output", 'o', "FILE", "write to FILE (replaced whole), - for standard output (the default)"},
    {nullptr, 0, nullptr, nullptr},
};

struct Scope_T {
    bool Journal = false;
    bool Account = false;
    AccountRef_T Which{'C', 0};
    bool HasFrom = false, HasTo = false;
    FileDate_T From{}, To{};
};

// Reads the set and writes the export to Io.Out.
int Read_Export(const Scope_T &S, CliIo_T &Io)
{
    CliData_T Data;
    CliDataHold_T Hold{Data};
    if (Cli_Open_Read(Data, "export", Io) != CLI_DONE)
        return CLI_FAILED;
    if (S.Account && Locate_Account(Data.AllFiles, S.Which.No, S.Which.Type) < 0) {
        std::fprintf(Io.Err, "penwick export: no account %c:%u in the data set\n", S.Which.Type, S.Which.No);
        return CLI_FAILED;
    }
    const char Scope = S.Account ? EXP_ACCOUNT : EXP_ALL;
    int Err = 0;
    if (!S.HasFrom && !S.HasTo) {
        // The menu's export, written as it is read.
        Err = Exp_Write_Stream(Data.AllFiles, Io.Out, Scope, S.Journal, Register_T::Checks, S.Which);
    } else {
        // The entries of the range only, held and written as the menu
        // writes a set.
        Exp_Set_T Set;
        const uint32_t From = S.HasFrom ? Date_Order(S.From) : 0, To = S.HasTo ? Date_Order(S.To) : UINT32_MAX;
        Exp_Each(Data.AllFiles, Scope, Register_T::Checks, S.Which, &Set, [&](const Entry_T &E) {
            const uint32_t D = Date_Order(Entry_Date(E));
            if (D >= From && D <= To)
                Set.Entries.push_back(E);
            return true;
        });
        const std::string Text = S.Journal ? Exp_Journal(Set, Exp_Code_Names(Data.AllFiles)) : Exp_Csv(Set);
        if (std::fwrite(Text.data(), 1, Text.size(), Io.Out) != Text.size())
            Err = errno;
    }
    if (std::fflush(Io.Out) != 0 && Err == 0)
        Err = errno;
    if (Err != 0) {
        std::fprintf(Io.Err, "penwick export: the export could not be written: %s\n", std::strerror(Err));
        return CLI_FAILED;
    }
    return CLI_DONE;
}

}  // namespace

const CliOption_T *Cli_Export_Options()
{
    return Options;
}

int Cli_Export(const CliArgs_T &Args, CliIo_T &Io)
{
    const CliCommand_T &Cmd = *Cli_Find("export");
    Scope_T S;
    const std::string &Kind = Args.Words[0];
    if (Kind != "csv" && Kind != "journal")
        return Cli_Usage_Error(Cmd, Io, "export what: '" + Kind + "' (csv or journal)");
    S.Journal = Kind == "journal";
    std::string Err;
    if (Args.Has("account") && !Cli_Account(Args.Get("account"), S.Which, Err))
        return Cli_Usage_Error(Cmd, Io, Err);
    S.Account = Args.Has("account");
    if (Args.Has("from") && !Cli_Date(Args.Get("from"), S.From, Err))
        return Cli_Usage_Error(Cmd, Io, Err);
    if (Args.Has("to") && !Cli_Date(Args.Get("to"), S.To, Err))
        return Cli_Usage_Error(Cmd, Io, Err);
    S.HasFrom = Args.Has("from");
    S.HasTo = Args.Has("to");
    if (S.HasFrom && S.HasTo && Date_Order(S.To) < Date_Order(S.From))
        return Cli_Usage_Error(Cmd, Io, "--to " + Args.Get("to") + " comes before --from " + Args.Get("from"));
    const std::string Name = Args.Get("output", "-");
    if (Name.empty())
        return Cli_Usage_Error(Cmd, Io, "--output needs a file name (or - for standard output)");
    // To a file only once the read that saw the set whole is known: the
    // export of a read dropped beside the running program never reaches it.
    return Cli_Read_To(Name, "export", Io, [&S](CliIo_T &To) { return Read_Export(S, To); });
}
