// The subcommands, one function each (cli/commands.cpp holds their table).
#ifndef PENWICK_CLI_COMMANDS_H
#define PENWICK_CLI_COMMANDS_H

#include "cli/cli.h"

#endif
