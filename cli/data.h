// The data set as a subcommand opens it: for reading (beside a running
// program, without disturbing it) or for changes (refused while the set is
// in use).  Messages the store would show in a window go to standard error.
#ifndef PENWICK_CLI_DATA_H
#define PENWICK_CLI_DATA_H

#include <functional>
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
//
// Cli_Open_Read takes no lock: a running program is not disturbed.  Inside
// Cli_Main the rest of the subcommand then runs in a process of its own,
// its output held back; when a write of the running program crossed the
// read, the output is dropped and the read made again (up to 3 times;
// then once more on a copy of the set made holding the lock the program
// waits for at most STORE_SEQ_WAIT_MS, let go when the copy is made).  The
// output of the read that saw the set whole is then passed on and
// Cli_Open_Read ends the subcommand in the calling process by throwing
// CliReadDone_T, which Cli_Main catches: a subcommand does nothing after
// Cli_Open_Read that must happen in the caller (a file it writes goes
// through Cli_Read_To; Cli_Open_Write is refused there).  A set whose
// journal holds committed changes while no program runs is refused: a read
// never writes (it may run on a copy, from cron, as another user), and the
// program's next start (or penwick-check) writes them in and checks the
// set.
int Cli_Open_Read(CliData_T &Data, const char *Name, CliIo_T &Io);
int Cli_Open_Write(CliData_T &Data, const char *Name, CliIo_T &Io);
// Closes what Cli_Open_* opened (the destructor does too).
void Cli_Close(CliData_T &Data);

// A read whose output goes to a file.  Runs Read (which opens the set with
// Cli_Open_Read and writes to the streams it is given) with its output held
// back, and once a read saw the set whole writes that output to the file
// Name as the menu writes a file (store/userfile.h: whole, beside the old
// one, never into the data set), or to Io.Out when Name is "-".  A
// subcommand that writes a file goes through this, so that no dropped read
// ever reaches the file.  CLI_FAILED with the reason printed as
// "penwick CMD: ..." when the file cannot be written.
int Cli_Read_To(const std::string &Name, const char *Cmd, CliIo_T &Io, const std::function<int(CliIo_T &)> &Read);

// The end of a read made in a process of its own (see Cli_Open_Read).
struct CliReadDone_T {
    int Status;
};
// Cli_Main's brackets around a subcommand; Cli_Main_End is true in the
// process that made a read, which must end (_exit) with the status.
void Cli_Main_Begin();
bool Cli_Main_End();
// True in the process of a read: what it writes goes to the output held
// back, and nothing of it may reach a file of its own.
bool Cli_In_Reader();
// Reads made and dropped since the process began, for the tests.
struct CliReadStats_T {
    unsigned long Tries, Reads, Moved, Copies;
};
CliReadStats_T Cli_Read_Stats();
// How many reads in place come before the last resort (3; the tests set
// 0 to read every time from a copy).
void Cli_Set_Read_Tries(int Tries);

// Closes the data set when it goes out of scope.
struct CliDataHold_T {
    CliData_T &Data;
    ~CliDataHold_T() { Cli_Close(Data); }
};

#endif
