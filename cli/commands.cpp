// The table of subcommands: one line each, in the order penwick --help
// lists them.
#include "cli/cli.h"
#include "cli/commands.h"

namespace {

// Adjacent literals join into one string, so each line of the help has to carry its own line end.
const char ExportDetails[] = "Writes the entries as the menu's exports do: csv (a header row, then one row an entry)\n"
                             "or journal (plain-text double-entry transactions in date order), of the whole data set\n"
                             "or of every register of one account, to standard output or to FILE (written whole\n"
                             "beside the old one and renamed into its place).  Works while penwick runs.\n";
const char ImportDetails[] = "Reads a bank statement (OFX, QFX, QIF or CSV, with the CSV columns last chosen for the\n"
                             "account) for a checking, asset or liability account and prints what each row becomes:\n"
                             "new, duplicate (imported before) or matched (an entry marked cleared), then a summary.\n"
                             "Without --dry-run the rows are then imported as the menu's Import does, in one step.\n"
                             "Refused while penwick runs.\n";
// Describes the line that Cli_Balance_Line builds, field by field; a change to the fields or their
// order there has to be made here too.
const char BalanceDetails[] = "Prints the totals the status window shows, one account a line, the fields separated\n"
                              "by tabs: TYPE:NO, the short name, then for a checking account the balance and the\n"
                              "cleared balance, for an expense account the total, paid and unpaid, for an asset or\n"
                              "liability account its total.  Works while penwick runs.\n";

// The values go by position, in the order of CliCommand_T's members: the two numbers are the
// fewest and the most words, so 1, 1 asks for exactly one and 0, 0 refuses any. Some options come
// from function calls, so the table is filled while the program starts; another file's static
// initializer must not count on finding it ready. A new subcommand goes above the last row,
// because a search that stops at the null name would not reach it below.
const CliCommand_T Commands[] = {
    {"export", "csv|journal", "write the entries as CSV or a journal", ExportDetails, Cli_Export_Options(), 1, 1,
     Cli_Export},
    {"import", "FILE", "import a bank statement into an account", ImportDetails, Cli_Import_Options(), 1, 1,
     Cli_Import},
    {"balance", "", "print every account's totals, one a line", BalanceDetails, Cli_Balance_Options(), 0, 0,
     Cli_Balance},
    {"report", "spending|networth|budget", "print the spending by code, the net worth or the budgets by month",
     Cli_Report_Details, Cli_Report_Options, 1, 1, Cli_Report},
    {"backup", "", "make a backup as Create New Backup does, and copy it to a folder",
     "Prints the backup's folder (and the copy's path). The passphrase of --encrypt is read from a descriptor or "
     "a\nfile, never from the command line.",
     BackupOptions, 0, 0, Cli_Backup},
    {"due", "", "print what the schedules have due, and the balance ahead", nullptr, Cli_Due_Options(), 0, 0, Cli_Due},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

}  // namespace

// Commands is private to this file, so other files reach it through this pointer to its first row.
// No count comes with it: a caller walks on until Name is null. The table lasts as long as the
// program, so pointers to its rows may be kept, as Cli_Backup does with its own.
const CliCommand_T *Cli_Commands()
{
    return Commands;
}
