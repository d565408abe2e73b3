// The data set as a subcommand opens it: for reading (beside a running
// program, without disturbing it) or for changes (refused while the set is
// in use).  Messages the store would show in a window go to standard error.
#ifndef PENWICK_CLI_DATA_H
#define PENWICK_CLI_DATA_H

#include <string>

#include "cli/cli.h"
#include "store/fileio.h"
#include "types/filerecs.h"
#include "types/totals.h"

struct CliData_T {
    Totals_T Totals{};
    Header_T Header{};
    AllFiles_T AllFiles{};
    bool Open = false;
};

// Opens DATA.DIR of the working directory.  CLI_DONE, or CLI_FAILED with
// the reason printed to Io.Err as "penwick NAME: ...".
int Cli_Open_Read(CliData_T &Data, const char *Name, CliIo_T &Io);
int Cli_Open_Write(CliData_T &Data, const char *Name, CliIo_T &Io);
// Closes what Cli_Open_* opened (the destructor does too).
void Cli_Close(CliData_T &Data);

// Closes the data set when it goes out of scope.
struct CliDataHold_T {
    CliData_T &Data;
    ~CliDataHold_T() { Cli_Close(Data); }
};

#endif
