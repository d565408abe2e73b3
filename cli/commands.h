// The subcommands, one function each (cli/commands.cpp holds their table).
#ifndef PENWICK_CLI_COMMANDS_H
#define PENWICK_CLI_COMMANDS_H

#include <string>

#include "cli/cli.h"

// penwick export csv|journal (cli/export.cpp)
int Cli_Export(const CliArgs_T &Args, CliIo_T &Io);
const CliOption_T *Cli_Export_Options();
// penwick import FILE (cli/import.cpp)
int Cli_Import(const CliArgs_T &Args, CliIo_T &Io);
const CliOption_T *Cli_Import_Options();
// penwick balance (cli/balance.cpp)
int Cli_Balance(const CliArgs_T &Args, CliIo_T &Io);
const CliOption_T *Cli_Balance_Options();
// One line of penwick balance: TYPE:NO, the short name and the totals,
// separated by tabs.
std::string Cli_Balance_Line(const AccountFileRec_T &Account);
// penwick report spending|networth|budget (cli/report.cpp).
extern const CliOption_T Cli_Report_Options[];
extern const char Cli_Report_Details[];
int Cli_Report(const CliArgs_T &Args, CliIo_T &Io);
// penwick backup (cli/backup.cpp).
extern const CliOption_T BackupOptions[];
int Cli_Backup(const CliArgs_T &Args, CliIo_T &Io);
// penwick due (cli/due.cpp).
const CliOption_T *Cli_Due_Options();
int Cli_Due(const CliArgs_T &Args, CliIo_T &Io);

#endif
