// The table of subcommands: one line each, in the order penwick --help
// lists them.
#include "cli/cli.h"
#include "cli/commands.h"

namespace {

const CliCommand_T Commands[] = {
    {"report", "spending|networth|budget", "Prints the spending by code, the net worth or the budget by month.",
     Cli_Report_Details, Cli_Report_Options, 1, 1, Cli_Report},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

}  // namespace

const CliCommand_T *Cli_Commands()
{
    return Commands;
}
