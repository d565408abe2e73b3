// The one parser of the subcommands, their help texts and the values they
// share (dates, accounts).
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cli/cli.h"
#include "cli/data.h"
#include "store/datadir.h"

// Turns a command line into a run of one subcommand and an exit status. Cli_Main looks the name up
// in the Cli_Commands table, has Cli_Parse sort the other arguments into option values and words,
// answers --help, enters the data directory and only then calls Run. Parsing and help walk the
// same option tables, each ended by an entry with a null Long, so an option added to a table is
// both accepted and listed. Cli_Date and Cli_Account check single values for their callers; on
// failure they return false, set Err and leave the result untouched.
const std::string CliArgs_T::Empty;

const std::string &CliArgs_T::Get(const char *Long, const std::string &Default) const
{
    // The result refers to the stored value or to Default itself, so a caller that passes a
    // literal as Default must copy the result within the same expression.
    auto It = Values.find(Long);
    return It == Values.end() ? Default : It->second;
}

namespace {

// The options every subcommand takes.
const CliOption_T Common[] = {
    {"data-dir", 'd', "DIR", "the data directory (default: $PENWICK_DIR, else the working directory)"},
    {"help", 'h', nullptr, "show this help and exit"},
    {nullptr, 0, nullptr, nullptr},
};

const CliOption_T *Find_Long(const CliCommand_T &Cmd, const std::string &Name)
{
    // The command's own table is searched first, so its entry wins over a common one of the same
    // name. A null Options is passed over by the loop condition.
    for (const CliOption_T *Set : {Cmd.Options, Common})
        for (const CliOption_T *O = Set; O != nullptr && O->Long != nullptr; ++O)
            if (Name == O->Long)
                return O;
    return nullptr;
}

const CliOption_T *Find_Short(const CliCommand_T &Cmd, char C)
{
    // Short 0 marks an option that has only a long form; it must never match.
    for (const CliOption_T *Set : {Cmd.Options, Common})
        for (const CliOption_T *O = Set; O != nullptr && O->Long != nullptr; ++O)
            if (O->Short != 0 && O->Short == C)
                return O;
    return nullptr;
}

void Help_Lines(std::string &Out, const CliOption_T *Set)
{
    for (const CliOption_T *O = Set; O != nullptr && O->Long != nullptr; ++O) {
        std::string L = "  ";
        L += O->Short != 0 ? std::string("-") + O->Short + ", " : std::string("    ");
        L += std::string("--") + O->Long;
        if (O->Value != nullptr)
            L += std::string(" ") + O->Value;
        // Help texts line up after 26 characters: "  -d, --data-dir DIR" has 20 and gets 6 spaces.
        // A left part of 26 or more gets two spaces, so that it stays apart from its text.
        if (L.size() < 26)
            L.append(26 - L.size(), ' ');
        else
            L += "  ";
        Out += L + O->Help + "\n";
    }
}

}  // namespace

const CliCommand_T *Cli_Find(const char *Name)
{
    for (const CliCommand_T *C = Cli_Commands(); C->Name != nullptr; ++C)
        if (std::strcmp(C->Name, Name) == 0)
            return C;
    return nullptr;
}

int Cli_Parse(const CliCommand_T &Cmd, int Argc, char **Argv, int First, CliArgs_T &Args, std::string &Err)
{
    // Nothing of an earlier parse survives. After CLI_USAGE, Args may be half filled and only Err
    // is meaningful.
    Args = CliArgs_T{};
    const std::string Who = std::string("penwick ") + Cmd.Name + ": ";
    bool Options = true;
    for (int I = First; I < Argc; ++I) {
        const std::string A = Argv[I];
        // A lone "-" and an empty argument are words, and so is everything after "--", even when
        // it begins with a dash.
        if (!Options || A == "-" || A.empty() || A[0] != '-') {
            Args.Words.push_back(A);
            continue;
        }
        if (A == "--") {
            Options = false;
            continue;
        }
        const CliOption_T *O = nullptr;
        std::string Value;
        bool HasValue = false;
        std::string Shown;
        if (A.compare(0, 2, "--") == 0) {
            // In "--from=2024-01-05" Eq is 6, so the name is the 4 characters from 2 and the value
            // starts at 7. Only the first '=' splits; the value may hold others.
            const size_t Eq = A.find('=');
            const std::string Name = A.substr(2, Eq == std::string::npos ? std::string::npos : Eq - 2);
            O = Find_Long(Cmd, Name);
            Shown = "--" + Name;
            if (O == nullptr) {
                Err = Who + "unknown option '" + Shown + "'";
                return CLI_USAGE;
            }
            if (Eq != std::string::npos) {
                if (O->Value == nullptr) {
                    Err = Who + "option '" + Shown + "' takes no value";
                    return CLI_USAGE;
                }
                Value = A.substr(Eq + 1);
                // Set for an empty value too: "--from=" stores an empty text and does not take the
                // next argument.
                HasValue = true;
            }
        } else {
            // Only an option with a value may have text attached. Flags cannot be joined: "-hx"
            // fits neither branch, leaves O null and is reported as unknown.
            if (A.size() > 2 && Find_Short(Cmd, A[1]) != nullptr && Find_Short(Cmd, A[1])->Value != nullptr) {
                // -oFILE
                O = Find_Short(Cmd, A[1]);
                Value = A.substr(2);
                HasValue = true;
            } else if (A.size() == 2) {
                O = Find_Short(Cmd, A[1]);
            }
            Shown = A.substr(0, 2);
            if (O == nullptr) {
                Err = Who + "unknown option '" + A + "'";
                return CLI_USAGE;
            }
        }
        if (O->Value != nullptr && !HasValue) {
            if (I + 1 >= Argc) {
                Err = Who + "option '" + Shown + "' needs " + O->Value;
                return CLI_USAGE;
            }
            Value = Argv[++I];
        }
        // Keyed by the long name even when the short one was typed, so callers ask for one name
        // only. A repeated option keeps its last value.
        Args.Values[O->Long] = Value;
    }
    // Tested before the word counts, so that --help works without the required words. Option
    // errors have already returned by now.
    if (Args.Has("help"))
        return CLI_DONE;
    const int N = static_cast<int>(Args.Words.size());
    if (N < Cmd.MinWords) {
        Err = Who + "missing " + (Cmd.Synopsis != nullptr ? Cmd.Synopsis : "word");
        return CLI_USAGE;
    }
    if (N > Cmd.MaxWords) {
        // With MaxWords 1 and the words "a b", Words[1], the first one too many, is named.
        Err = Who + "unexpected '" + Args.Words[static_cast<size_t>(Cmd.MaxWords)] + "'";
        return CLI_USAGE;
    }
    return CLI_DONE;
}

std::string Cli_Help(const CliCommand_T &Cmd)
{
    std::string Out = std::string("Usage: penwick ") + Cmd.Name + " [OPTION]...";
    if (Cmd.Synopsis != nullptr && *Cmd.Synopsis != 0)
        Out += std::string(" ") + Cmd.Synopsis;
    Out += std::string("\n") + Cmd.Summary + "\n";
    if (Cmd.Details != nullptr)
        Out += std::string(Cmd.Details);
    Out += "\nOptions:\n";
    Help_Lines(Out, Cmd.Options);
    Help_Lines(Out, Common);
    Out += "\nExit status: 0 done, 1 refused or failed, 2 bad usage.  See penwick(1).\n";
    return Out;
}

std::string Cli_Command_List()
{
    std::string Out;
    for (const CliCommand_T *C = Cli_Commands(); C->Name != nullptr; ++C) {
        std::string L = std::string("  ") + C->Name;
        if (L.size() < 14)
            L.append(14 - L.size(), ' ');
        Out += L + C->Summary + "\n";
    }
    return Out;
}

int Cli_Usage_Error(const CliCommand_T &Cmd, CliIo_T &Io, const std::string &What)
{
    std::fprintf(Io.Err, "penwick %s: %s\nTry 'penwick %s --help'.\n", Cmd.Name, What.c_str(), Cmd.Name);
    return CLI_USAGE;
}

int Cli_Main(int Argc, char **Argv, int First, CliIo_T &Io)
{
    // Argv[First] is read unchecked: the caller must make sure that First is below Argc.
    const CliCommand_T *Cmd = Cli_Find(Argv[First]);
    if (Cmd == nullptr) {
        std::fprintf(Io.Err, "penwick: unknown subcommand '%s'\nTry 'penwick --help'.\n", Argv[First]);
        return CLI_USAGE;
    }
    CliArgs_T Args;
    std::string Err;
    if (Cli_Parse(*Cmd, Argc, Argv, First + 1, Args, Err) != CLI_DONE) {
        std::fprintf(Io.Err, "%s\nTry 'penwick %s --help'.\n", Err.c_str(), Cmd->Name);
        return CLI_USAGE;
    }
    if (Args.Has("help")) {
        std::fputs(Cli_Help(*Cmd).c_str(), Io.Out);
        return CLI_DONE;
    }
    // This must precede Run, which works on the data. A directory that cannot be entered ends with
    // the bad usage status.
    if (Args.Has("data-dir")) {
        std::string Why;
        if (Enter_Data_Directory(Args.Get("data-dir").c_str(), "--data-dir", false, Why) != 0) {
            std::fprintf(Io.Err, "penwick %s: %s\n", Cmd->Name, Why.c_str());
            return CLI_USAGE;
        }
    }
    int Status = CLI_FAILED;
    Cli_Main_Begin();
    // Run may also end by throwing CliReadDone_T, which carries the status. Catching it here lets
    // both ways out reach Cli_Main_End.
    try {
        Status = Cmd->Run(Args, Io);
    } catch (const CliReadDone_T &Done) {
        Status = Done.Status;
    }
    if (Cli_Main_End()) {
        // The process of a read: its output is in the files the caller
        // passes on.
        std::fflush(nullptr);
        // _exit runs no exit handlers and flushes no stream, hence the flush of all streams just
        // before.
        _exit(Status);
    }
    std::fflush(Io.Out);
    return Status;
}

bool Cli_Date(const std::string &Text, FileDate_T &Date, std::string &Err)
{
    std::string D;
    for (char C : Text)
        if (C != '-')
            D += C;
    // Accepts 20240115 and 2024-01-15. Eight characters left in D mean that the short form holds
    // no dash and the long form exactly the two at 4 and 7.
    bool Ok = D.size() == 8 && (Text.size() == 8 || (Text.size() == 10 && Text[4] == '-' && Text[7] == '-'));
    for (char C : D)
        Ok = Ok && std::isdigit(static_cast<unsigned char>(C));
    int Y = 0, M = 0, Dd = 0;
    if (Ok) {
        Y = std::atoi(D.substr(0, 4).c_str());
        M = std::atoi(D.substr(4, 2).c_str());
        Dd = std::atoi(D.substr(6, 2).c_str());
        static const int Days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool Leap = (Y % 4 == 0 && Y % 100 != 0) || Y % 400 == 0;
        // The month range is tested before Days[M - 1] is read. February has 29 in the table, so
        // the last term refuses the 29th outside leap years: 2000 has it, 2023 does not.
        Ok = M >= 1 && M <= 12 && Dd >= 1 && Dd <= Days[M - 1] && (M != 2 || Dd <= 28 || Leap);
    }
    // The files keep two-digit years: a year is kept as 1950 to 2049.
    if (Ok && (Y < 1950 || Y > 2049)) {
        Err = "the year of '" + Text + "' is outside 1950 to 2049";
        return false;
    }
    if (!Ok) {
        Err = "not a date: '" + Text + "' (use YYYY-MM-DD)";
        return false;
    }
    // The range spans exactly a hundred years, so the last two digits stand for one year only: 50
    // is 1950 and 49 is 2049.
    Date = FileDate_T{static_cast<uint8_t>(Dd), static_cast<uint8_t>(M), static_cast<uint8_t>(Y % 100)};
    return true;
}

bool Cli_Account(const std::string &Text, AccountRef_T &Account, std::string &Err)
{
    const size_t Colon = Text.find(':');
    // One letter, the colon and one to three digits: "c:12" gives type C and number 12.
    bool Ok = Colon == 1 && Text.size() > 2 && Text.size() <= 5;
    const char T = Ok ? static_cast<char>(std::toupper(static_cast<unsigned char>(Text[0]))) : 0;
    Ok = Ok && (T == 'C' || T == 'E' || T == 'A' || T == 'L');
    int No = 0;
    for (size_t I = 2; Ok && I < Text.size(); ++I) {
        Ok = std::isdigit(static_cast<unsigned char>(Text[I])) != 0;
        No = No * 10 + (Text[I] - '0');
    }
    // Three digits can reach 999, but the number is kept in a byte, so "A:256" is refused here.
    if (!Ok || No > 255) {
        Err = "not an account: '" + Text + "' (use TYPE:NO, TYPE one of C, E, A, L)";
        return false;
    }
    Account = AccountRef_T{T, static_cast<uint8_t>(No)};
    return true;
}
