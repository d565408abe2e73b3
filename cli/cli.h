// The command line for scripts: subcommands beside the full-screen program
// (penwick SUBCOMMAND [OPTION]... [WORD]...), read by one parser from one
// table of subcommands (cli/commands.cpp).  Each subcommand has its own
// --help; every one takes -d/--data-dir as the program does.  Nothing here
// touches the terminal: output goes to the streams given.
#ifndef PENWICK_CLI_CLI_H
#define PENWICK_CLI_CLI_H

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "types/filerecs.h"
#include "types/register.h"

// Exit statuses of every subcommand.
constexpr int CLI_DONE = 0;    // done
constexpr int CLI_FAILED = 1;  // refused or failed (the data set in use, a file that cannot be written)
constexpr int CLI_USAGE = 2;   // bad usage: an unknown option, a bad value, a word too many

// One option of a subcommand.  Value names the option's value in the help
// ("DATE"); null for a flag.
struct CliOption_T {
    const char *Long;  // "from" for --from
    char Short;        // 'o' for -o; 0 none
    const char *Value;
    const char *Help;
};

// What the parser read: the words after the subcommand (options removed)
// and the options given, by long name (a flag's value is "").  An option
// given twice keeps its last value.
struct CliArgs_T {
    std::vector<std::string> Words;
    std::map<std::string, std::string> Values;
    bool Has(const char *Long) const { return Values.count(Long) != 0; }
    // The option's value, or Default when it was not given.
    const std::string &Get(const char *Long, const std::string &Default = Empty) const;
    static const std::string Empty;
};

// The streams a subcommand writes: Out its result, Err its messages.
struct CliIo_T {
    std::FILE *Out;
    std::FILE *Err;
};

struct CliCommand_T {
    const char *Name;
    const char *Synopsis;        // the words after the options in the usage line: "csv|journal"
    const char *Summary;         // one line for the list of subcommands
    const char *Details;         // further lines of its --help (may be null)
    const CliOption_T *Options;  // ended by an entry with a null Long
    int MinWords, MaxWords;      // how many words it takes
    int (*Run)(const CliArgs_T &Args, CliIo_T &Io);
};

// The table of subcommands, ended by an entry with a null Name.
const CliCommand_T *Cli_Commands();
// The subcommand named Name; null when there is none.
const CliCommand_T *Cli_Find(const char *Name);

// Reads Argv[First..Argc-1] for Cmd.  CLI_DONE with Args filled; CLI_USAGE
// with Err set ("penwick export: ...").  -h/--help sets Args.Values["help"].
// "--" ends the options; "-" alone is a word (standard output or input).
int Cli_Parse(const CliCommand_T &Cmd, int Argc, char **Argv, int First, CliArgs_T &Args, std::string &Err);
// The --help text of Cmd.
std::string Cli_Help(const CliCommand_T &Cmd);
// The list of subcommands, for penwick --help.
std::string Cli_Command_List();

// Runs the subcommand Argv[First]: parses its options, enters the data
// directory (--data-dir, else the one the program's options gave, else
// PENWICK_DIR, else the working directory) and runs it.  The exit status.
int Cli_Main(int Argc, char **Argv, int First, CliIo_T &Io);

// ---- Values the subcommands share -------------------------------------------
// A date as a script gives it: YYYY-MM-DD or YYYYMMDD.  False with Err set
// ("not a date: ...") when it is none or lies outside the years the data set
// keeps.
bool Cli_Date(const std::string &Text, FileDate_T &Date, std::string &Err);
// An account as TYPE:NO (C:1, E:2, A:1, L:3; the type in either case).
bool Cli_Account(const std::string &Text, AccountRef_T &Account, std::string &Err);
// A usage error of Cmd: prints "penwick NAME: What" and the hint to --help
// to Io.Err; returns CLI_USAGE.
int Cli_Usage_Error(const CliCommand_T &Cmd, CliIo_T &Io, const std::string &What);

#endif
