// The subcommands, one function each (cli/commands.cpp holds their table).
#ifndef PENWICK_CLI_COMMANDS_H
#define PENWICK_CLI_COMMANDS_H

#include "cli/cli.h"

// penwick report spending|networth|budget (cli/report.cpp).
extern const CliOption_T Cli_Report_Options[];
extern const char Cli_Report_Details[];
int Cli_Report(const CliArgs_T &Args, CliIo_T &Io);

#endif
