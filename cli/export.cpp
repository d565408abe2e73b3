// penwick export csv|journal: the exports of the menu (the whole data set,
// or every register of one account; the entries of a date range) to a
// file, written as the menu writes it, or to standard output.
#include <cstdio>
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

// The export of Set as the menu makes it, to Out.
void Write_Export(AllFiles_T &AllFiles, const Exp_Set_T &Set, bool Journal, std::FILE *Out)
{
    const std::string Text = Journal ? Exp_Journal(Set, Exp_Code_Names(AllFiles)) : Exp_Csv(Set);
    std::fwrite(Text.data(), 1, Text.size(), Out);
}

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
    Exp_Set_T Set = Exp_Collect(Data.AllFiles, S.Account ? EXP_ACCOUNT : EXP_ALL, Register_T::Checks, S.Which);
    if (S.HasFrom || S.HasTo) {
        std::vector<Entry_T> Kept;
        for (Entry_T &E : Set.Entries) {
            const uint32_t D = Date_Order(Entry_Date(E));
            if ((!S.HasFrom || D >= Date_Order(S.From)) && (!S.HasTo || D <= Date_Order(S.To)))
                Kept.push_back(std::move(E));
        }
        Set.Entries = std::move(Kept);
    }
    Write_Export(Data.AllFiles, Set, S.Journal, Io.Out);
    std::fflush(Io.Out);
    return std::ferror(Io.Out) ? CLI_FAILED : CLI_DONE;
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
