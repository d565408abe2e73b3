// penwick import FILE: a bank statement (OFX, QFX, QIF or CSV) into a
// checking, asset or liability account, planned as the menu plans it (matching, what was
// imported before), the plan printed a row a line, and unless --dry-run
// written as the menu writes it: one transaction of the data set's journal.
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/data.h"
#include "statements/ofx.h"
#include "statements/statement.h"
#include "store/datadir.h"
#include "store/fileio.h"
#include "store/import.h"
#include "store/ofx.h"
#include "types/charset.h"
#include "types/totals.h"

namespace {

const CliOption_T Options[] = {
    {"account", 'a', "TYPE:NO", "the account: C:NO, A:NO or L:NO (default: the checking account shown)"},
    {"dry-run", 'n', nullptr, "print what each row would become and change nothing"},
    {nullptr, 0, nullptr, nullptr},
};

// What a row becomes, in words: the first word new, duplicate or matched.
// An asset or liability account's register takes every row as one entry.
std::string Becomes(const Imp_Row_T &R, bool AssLib)
{
    // The action is tested before the kind, because a row that is skipped or only marks an entry
    // cleared adds nothing of its own. Whatever gets past these two tests is described as new.
    if (R.Action == IMP_SKIP)
        return R.Imported ? "duplicate (imported before)" : "left out";
    if (R.Action == IMP_CLEAR)
        return "matched (marked cleared)";
    // A row whose check number is already used is announced as a withdrawal, even if the statement
    // calls it a check; Row_Text still shows the number from TakenNo.
    if (R.TakenNo != 0 && (R.Txn.Kind == IMP_CHECK || R.Txn.Kind == IMP_WITHDRAW))
        return "new withdrawal (check No. in use)";
    if (AssLib)
        return "new entry";
    switch (R.Txn.Kind) {
    case IMP_CHECK: return "new check";
    case IMP_DEPOSIT: return "new deposit";
    case IMP_WITHDRAW: return "new withdrawal";
    default: return "new other entry";
    }
}

// Builds five fields separated by tabs: date, amount, number, name and outcome. The amount's sign
// is printed apart from its digits, so -1250 cents gives A = 1250 and "-12.50".
std::string Row_Text(const Imp_Row_T &R, bool AssLib)
{
    const Imp_Txn_T &T = R.Txn;
    const uint64_t A = static_cast<uint64_t>(T.Cents < 0 ? -T.Cents : T.Cents);
    char Head[96];
    const uint32_t No = T.CheckNo != 0 ? T.CheckNo : R.TakenNo;
    std::snprintf(Head, sizeof Head, "%04d-%02d-%02d\t%s%" PRIu64 ".%02" PRIu64 "\t", T.Year, T.Month, T.Day,
                  T.Cents < 0 ? "-" : "", A / 100, A % 100);
    std::string L = Head;
    // At most the last six digits are shown, without leading zeros: 1234567 becomes 234567. A row
    // without a number leaves the field empty but keeps its tab, so the later columns do not
    // shift.
    L += No != 0 ? std::to_string(No % 1000000u) : std::string();
    // The memo stands in for a missing payee. The statement's texts are held in code page 437 and
    // are converted for output only here.
    L += "\t" + Cp437_To_Utf8(T.Payee.empty() ? T.Memo : T.Payee) + "\t" + Becomes(R, AssLib);
    return L;
}

// The statement's transactions: the file read as the menu reads it, with
// the account's kept CSV mapping and its OFX account choice.  False with
// the reason printed.
bool Read_Statement(const std::string &Name, AccountRef_T Acct, Imp_Parsed_T *Parsed, CliIo_T &Io)
{
    std::string Bytes, Error;
    if (!Imp_Read_File(Name, &Bytes, &Error)) {
        std::fprintf(Io.Err, "penwick import: %s: %s; nothing was imported\n", Name.c_str(), Error.c_str());
        return false;
    }
    const uint8_t Account = Imp_Account_Key(Acct);
    // Both the name and the content go into the guess. Only 'C' and 'Q' are told apart below; any
    // other result is parsed as OFX.
    const char Format = Imp_Guess_Format(Name, Bytes);
    if (Format == 'C') {
        Imp_CsvMap_T Map;
        Imp_Load_Csv_Map(Account, &Map);
        *Parsed = Imp_Parse_Csv(Bytes, Map);
    } else if (Format == 'Q') {
        *Parsed = Imp_Parse_Qif(Bytes);
    } else {
        std::string Key;
        const Ofx_Read_T R = Ofx_Read(Bytes);
        // A choice is needed only when the file holds several accounts; otherwise Key stays empty.
        // The kept choice must match an account of this very file, so one kept from a different
        // statement is refused instead of passed on to the parser.
        if (R.Error.empty() && R.Accounts.size() > 1) {
            Key = Ofx_Chosen_Account(Account);
            bool Known = false;
            for (const Ofx_Account_T &A : R.Accounts)
                Known = Known || A.Key == Key;
            if (!Known) {
                std::fprintf(Io.Err,
                             "penwick import: %s holds %zu accounts; choose one for %c:%u once with Import in the "
                             "program's menu; nothing was imported\n",
                             Name.c_str(), R.Accounts.size(), Acct.Type, Acct.No);
                return false;
            }
        }
        *Parsed = Imp_Parse_Ofx(Bytes, Key);
    }
    // One check serves all three parsers, so a new format has to report its failure in
    // Parsed->Error too.
    if (!Parsed->Error.empty()) {
        std::fprintf(Io.Err, "penwick import: %s: %s; nothing was imported\n", Name.c_str(),
                     Cp437_To_Utf8(Parsed->Error).c_str());
        return false;
    }
    return true;
}

int Run_Import(const std::string &Name, bool Has_Account, AccountRef_T Acct, bool DryRun, CliIo_T &Io)
{
    CliData_T Data;
    CliDataHold_T Hold{Data};
    // A dry run opens the set as a read, so it works beside a running program, and inside Cli_Main
    // what follows may run more than once. A real import needs the set to itself.
    if ((DryRun ? Cli_Open_Read(Data, "import", Io) : Cli_Open_Write(Data, "import", Io)) != CLI_DONE)
        return CLI_FAILED;
    AllFiles_T &Files = Data.AllFiles;
    // When the default account is not a checking account, C:0 is tried instead, so a statement
    // never goes into an asset or liability account that was not named.
    if (!Has_Account)
        Acct = {'C', CurSettingsRecord.DefChkAcctType == 'C' ? CurSettingsRecord.DefChkAcct : uint8_t{0}};
    const int At = Locate_Account(Files, Acct.No, Acct.Type);
    if (At < 0) {
        std::fprintf(Io.Err, "penwick import: no account %c:%u in the data set; nothing was imported\n", Acct.Type,
                     Acct.No);
        return CLI_FAILED;
    }
    // Cli_Import has already turned away type E, so whatever is not C is handled as an asset or
    // liability account.
    const bool AssLib = Acct.Type != 'C';
    Imp_Parsed_T Parsed;
    if (!Read_Statement(Name, Acct, &Parsed, Io))
        return CLI_FAILED;
    // The rows are planned against these entries and Imp_Apply is given the same vector, so
    // nothing may change the entries between the two calls.
    const std::vector<Entry_T> Entries = Imp_Account_Entries(Files, Acct);
    // Changes the transactions in place to suit the account, so it has to come before Imp_Plan.
    Imp_Txns_For_Account(&Parsed.Txns, Acct);
    const std::vector<Imp_Row_T> Rows = Imp_Plan(Parsed.Txns, Entries, Imp_Known_Ids(Imp_Account_Key(Acct)));
    int Add = 0, Clear = 0, Skip = 0;
    // The conditional picks the counter that is raised. Any action other than add or clear counts
    // as not imported, so the three counts sum to Rows.size(): three added, one cleared and one
    // skipped give "5 transactions: 3 new, 1 matched, 1 not imported".
    for (const Imp_Row_T &R : Rows) {
        (R.Action == IMP_ADD ? Add : R.Action == IMP_CLEAR ? Clear : Skip)++;
        std::fprintf(Io.Out, "%s\n", Row_Text(R, AssLib).c_str());
    }
    std::fprintf(Io.Out, "%zu transactions: %d new, %d matched, %d not imported\n", Rows.size(), Add, Clear, Skip);
    if (!Parsed.Note.empty())
        std::fprintf(Io.Out, "%s\n", Cp437_To_Utf8(Parsed.Note).c_str());
    // Must stay ahead of Imp_Apply: the set was opened only for reading, and the process may be
    // one whose work is dropped.
    if (DryRun)
        return CLI_DONE;
    // The totals that follow the entries are the account's own, whichever
    // account the registers show.
    static int32_t None[5];
    // A reference, not a copy: Totals below points into this record, so new totals land in the set
    // itself.
    AccountFileRec_T &A = *Files.AllAccounts[At];
    // The account's totals take the first two places for checking, but Total1 takes the third for
    // an asset or liability. The places that do not concern the account point at None, whose
    // values are not read here.
    Totals_T Totals = AssLib ? Totals_T{&None[0], &None[1], &A.Total1, &None[2], &None[3]}
                             : Totals_T{&A.Total1, &A.Total2, &None[2], &None[3], &None[4]};
    const Imp_Done_T Done = Imp_Apply(Totals, Files, Acct, Rows, Entries);
    if (Done.Refused) {
        std::fprintf(Io.Err, "penwick import: nothing was imported\n");
        return CLI_FAILED;
    }
    // These counts come from what Imp_Apply reports, while the summary above counts the plan.
    std::fprintf(Io.Out, "%d entries added, %d entries marked cleared.\n", Done.Added, Done.Cleared);
    return CLI_DONE;
}

}  // namespace

const CliOption_T *Cli_Import_Options()
{
    return Options;
}

int Cli_Import(const CliArgs_T &Args, CliIo_T &Io)
{
    const CliCommand_T &Cmd = *Cli_Find("import");
    // Only a placeholder: without --account, Run_Import replaces it once the set is open.
    AccountRef_T Acct{'C', 0};
    std::string Err;
    if (Args.Has("account")) {
        if (!Cli_Account(Args.Get("account"), Acct, Err))
            return Cli_Usage_Error(Cmd, Io, Err);
        if (Acct.Type == 'E')
            return Cli_Usage_Error(Cmd, Io,
                                   "a statement is imported into a checking, asset or liability account (C:NO, A:NO, "
                                   "L:NO), not '" +
                                       Args.Get("account") + "'");
    }
    // "-" is refused because a statement is read by file name, not from standard input.
    if (Args.Words[0] == "-" || Args.Words[0].empty())
        return Cli_Usage_Error(Cmd, Io, "name the statement file");
    // A relative name is taken from where penwick was started.
    const std::string Name = Resolve_User_Path(Args.Words[0]);
    // The name has to be resolved before the set is opened, since a dry run made on a copy of the
    // set changes its working directory to that copy.
    return Run_Import(Name, Args.Has("account"), Acct, Args.Has("dry-run"), Io);
}
