// The subcommands, one function each (cli/commands.cpp holds their table).
#ifndef PENWICK_CLI_COMMANDS_H
#define PENWICK_CLI_COMMANDS_H

#include "cli/cli.h"

// penwick backup (cli/backup.cpp).
extern const CliOption_T BackupOptions[];
int Cli_Backup(const CliArgs_T &Args, CliIo_T &Io);

#endif
