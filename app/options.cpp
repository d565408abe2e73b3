// The command line and environment of the program.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/shell.h"
#include "cli/cli.h"
#include "store/datadir.h"
#include "ui/ui.h"

#ifndef PENWICK_VERSION
// Stands in when the build passes no version, so that --version still prints a whole line,
// "penwick unknown".
#define PENWICK_VERSION "unknown"
#endif

namespace {

// Ends with the heading of the subcommands on purpose: Parse_Options appends Cli_Command_List()
// straight after it.
const char Usage[] = "Usage: penwick [OPTION]...\n"
                     "       penwick [OPTION]... SUBCOMMAND [OPTION]... [WORD]...\n"
                     "Keeps the money registers of one household, full-screen in a terminal.\n"
                     "The data set is DATA.DIR in the data directory; the first start there\n"
                     "offers to create it.\n"
                     "\n"
                     "  -d, --data-dir=DIR  the data directory (default: $PENWICK_DIR, else the\n"
                     "                      working directory)\n"
                     "      --no-mouse      leave the mouse to the terminal (to select text)\n"
                     "      --mouse         use the mouse, under GNU screen too\n"
                     "      --welcome       show the Welcome and keys notices at this start\n"
                     "  -h, --help          show this help and exit\n"
                     "  -V, --version       show the version and exit\n"
                     "\n"
                     "Environment: PENWICK_DIR the data directory; NO_COLOR (any value) the\n"
                     "monochrome colours; ESCDELAY milliseconds to wait for the rest of a key\n"
                     "after Esc.  See penwick(1).\n"
                     "\n"
                     "Subcommands, for scripts (penwick SUBCOMMAND --help for each):\n";

}  // namespace

// Reads the arguments left to right up to the first word, then enters the data directory. Out is
// set only with OPT_EXIT and Err only with OPT_ERROR; printing them is left to the caller. The
// first argument that ends the run decides, so an unknown option before --help gives the error,
// and one after it is not looked at.
int Parse_Options(int Argc, char **Argv, Options_T &Opts, std::string &Out, std::string &Err)
{
    Opts = Options_T{};
    const char *Dir = nullptr;
    for (int I = 1; I < Argc; ++I) {
        const char *A = Argv[I];
        // Returns before any directory is entered, so help works even when the data directory
        // cannot be used.
        if (std::strcmp(A, "-h") == 0 || std::strcmp(A, "--help") == 0) {
            Out = std::string(Usage) + Cli_Command_List();
            return OPT_EXIT;
        }
        if (std::strcmp(A, "-V") == 0 || std::strcmp(A, "--version") == 0) {
            Out = std::string("penwick ") + PENWICK_VERSION + "\n";
            return OPT_EXIT;
        }
        if (std::strcmp(A, "--mouse") == 0) {
            Opts.Mouse = 1;
        } else if (std::strcmp(A, "--no-mouse") == 0) {
            Opts.Mouse = 0;
        } else if (std::strcmp(A, "--welcome") == 0) {
            Opts.Welcome = true;
        } else if (std::strcmp(A, "-d") == 0 || std::strcmp(A, "--data-dir") == 0) {
            // The directory is the next argument whatever it looks like: "-d --mouse" names a
            // directory called --mouse. When the option is repeated, the last one counts.
            if (I + 1 >= Argc) {
                Err = std::string("penwick: ") + A + " needs a directory\n";
                return OPT_ERROR;
            }
            Dir = Argv[++I];
        } else if (std::strncmp(A, "--data-dir=", 11) == 0) {
            // 11 is the length of "--data-dir=", so Dir points at the text after the equals sign.
            Dir = A + 11;
        } else if (A[0] != '-') {
            // A word: the subcommand, which reads the rest.
            Opts.Subcommand = I;
            // Options after the subcommand belong to it and must not be judged here: for "penwick
            // -d /x list --help" Subcommand is 3 and --help stays unread.
            break;
        } else {
            Err = std::string("penwick: unknown option '") + A + "'\nTry 'penwick --help'.\n";
            return OPT_ERROR;
        }
    }
    std::string Why;
    // The environment is asked only when no option named a directory; with neither, the working
    // directory stays as it is.
    if (Dir != nullptr) {
        if (Enter_Data_Directory(Dir, "--data-dir", false, Why) != 0) {
            Err = "penwick: " + Why + "\n";
            return OPT_ERROR;
        }
    } else if (const char *Env = std::getenv("PENWICK_DIR")) {
        if (Enter_Data_Directory(Env, "PENWICK_DIR", false, Why) != 0) {
            Err = "penwick: " + Why + "\n";
            return OPT_ERROR;
        }
    }
    return Opts.Subcommand > 0 ? OPT_SUBCOMMAND : OPT_RUN;
}
