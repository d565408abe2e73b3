// The table of subcommands: one line each, in the order penwick --help
// lists them.
#include "cli/cli.h"
#include "cli/commands.h"

namespace {

const CliCommand_T Commands[] = {
    {"due", "", "what the schedules have due, and the balance ahead", nullptr, Cli_Due_Options(), 0, 0, Cli_Due},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

}  // namespace

const CliCommand_T *Cli_Commands()
{
    return Commands;
}
