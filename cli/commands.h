// The subcommands, one function each (cli/commands.cpp holds their table).
#ifndef PENWICK_CLI_COMMANDS_H
#define PENWICK_CLI_COMMANDS_H

#include "cli/cli.h"

// penwick due (cli/due.cpp).
const CliOption_T *Cli_Due_Options();
int Cli_Due(const CliArgs_T &Args, CliIo_T &Io);

#endif
