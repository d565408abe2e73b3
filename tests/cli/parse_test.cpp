// The subcommands' parser: options and words, the usage errors and the
// shared values (dates, accounts).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli.h"

namespace {

// Checks the parser, the help text and the date and account readers by calling them directly, with
// no data set and no command carried out. The option table feeds the made-up command Cmd, which
// both Cli_Parse and Cli_Help are given. Most checks are table-driven: a row holds the input and
// the expected outcome, and a loop compares the two. To cover another input, add a row.
const CliOption_T Opts[] = {
    {"from", 0, "DATE", "first date"},
    {"csv", 0, nullptr, "as CSV"},
    {"output", 'o', "FILE", "the file"},
    {nullptr, 0, nullptr, nullptr},
};

// Fills the command's handler slot; these tests parse and print help but do not run the command.
int Nothing(const CliArgs_T &, CliIo_T &)
{
    return CLI_DONE;
}

// The two ones bound the number of words: with none the parser reports a missing KIND, with two it
// reports the second as unexpected.
const CliCommand_T Cmd{"try", "KIND", "Tries the parser.", nullptr, Opts, 1, 1, Nothing};

struct Case_T {
    std::vector<std::string> Argv;
    int Status;
    std::string Words;   // joined by ','
    // Listed by option name, not in the order typed: --from before --csv still gives
    // "csv=,from=2026-01-01". An option without a value shows as a name and a bare equals sign.
    std::string Values;  // name=value joined by ','
    std::string Err;     // part of the message
};

TEST(CliParse, OptionsWordsAndErrors)
{
    // The rows for --help and -d use options that Opts lacks, so the parser supplies these itself.
    // --help also succeeds without the KIND that is otherwise required.
    const Case_T Cases[] = {
        {{"csv"}, CLI_DONE, "csv", "", ""},
        {{"--from", "2026-01-01", "csv"}, CLI_DONE, "csv", "from=2026-01-01", ""},
        {{"csv", "--from=2026-01-01", "--csv"}, CLI_DONE, "csv", "csv=,from=2026-01-01", ""},
        {{"-o", "x.csv", "csv"}, CLI_DONE, "csv", "output=x.csv", ""},
        {{"-ox.csv", "csv"}, CLI_DONE, "csv", "output=x.csv", ""},
        {{"-o", "-", "csv"}, CLI_DONE, "csv", "output=-", ""},
        {{"--", "-csv"}, CLI_DONE, "-csv", "", ""},
        {{"-"}, CLI_DONE, "-", "", ""},
        {{"--help"}, CLI_DONE, "", "help=", ""},
        {{"-d", "/tmp", "csv"}, CLI_DONE, "csv", "data-dir=/tmp", ""},
        {{"csv", "--bogus"}, CLI_USAGE, "", "", "unknown option '--bogus'"},
        {{"csv", "-x"}, CLI_USAGE, "", "", "unknown option '-x'"},
        {{"csv", "--from"}, CLI_USAGE, "", "", "option '--from' needs DATE"},
        {{"csv", "--csv=1"}, CLI_USAGE, "", "", "takes no value"},
        {{}, CLI_USAGE, "", "", "missing KIND"},
        {{"csv", "journal"}, CLI_USAGE, "", "", "unexpected 'journal'"},
    };
    for (const Case_T &C : Cases) {
        std::vector<char *> Argv;
        for (const std::string &A : C.Argv)
            Argv.push_back(const_cast<char *>(A.c_str()));
        // The closing null is not counted in the length passed below, as with the argv of main.
        Argv.push_back(nullptr);
        CliArgs_T Args;
        std::string Err;
        // Parsing starts at index 0 because these vectors hold neither a program name nor a
        // subcommand.
        const int S = Cli_Parse(Cmd, static_cast<int>(C.Argv.size()), Argv.data(), 0, Args, Err);
        SCOPED_TRACE(C.Argv.empty() ? "(none)" : C.Argv[0]);
        EXPECT_EQ(S, C.Status);
        if (S != CLI_DONE) {
            EXPECT_NE(Err.find(C.Err), std::string::npos) << Err;
            // rfind with position 0 matches only at the start, so the message must begin with the
            // program and command name.
            EXPECT_EQ(Err.rfind("penwick try: ", 0), 0u) << Err;
            // After a refusal Words and Values are not compared, so a row that expects an error
            // leaves both empty.
            continue;
        }
        std::string W, V;
        for (const std::string &X : Args.Words)
            W += (W.empty() ? "" : ",") + X;
        for (const auto &[K, X] : Args.Values)
            V += (V.empty() ? "" : ",") + K + "=" + X;
        EXPECT_EQ(W, C.Words);
        EXPECT_EQ(V, C.Values);
    }
}

TEST(CliParse, HelpNamesEveryOptionAndTheExitStatuses)
{
    const std::string H = Cli_Help(Cmd);
    EXPECT_EQ(H.rfind("Usage: penwick try [OPTION]... KIND\n", 0), 0u) << H;
    for (const char *S : {"--from DATE", "-o, --output FILE", "--csv", "-d, --data-dir DIR", "-h, --help",
                          "0 done, 1 refused or failed, 2 bad usage"})
        EXPECT_NE(H.find(S), std::string::npos) << S;
}

TEST(CliParse, DatesAndAccounts)
{
    struct {
        const char *Text;
        bool Ok;
        // Y is the year in two digits: 1999 gives 99 and 2026 gives 26. Accepted years run from
        // 1950 to 2049, so two digits name one year; 2050 would share 50 with 1950.
        int D, M, Y;
    } Dates[] = {
        {"2026-03-31", true, 31, 3, 26}, {"20260331", true, 31, 3, 26},  {"1999-12-31", true, 31, 12, 99},
        {"2024-02-29", true, 29, 2, 24}, {"2023-02-29", false, 0, 0, 0}, {"2026-04-31", false, 0, 0, 0},
        {"2026-13-01", false, 0, 0, 0},  {"26-03-31", false, 0, 0, 0},   {"2026/03/31", false, 0, 0, 0},
        {"1949-12-31", false, 0, 0, 0},  {"2050-01-01", false, 0, 0, 0}, {"", false, 0, 0, 0},
    };
    for (const auto &C : Dates) {
        FileDate_T D{};
        std::string Err;
        EXPECT_EQ(Cli_Date(C.Text, D, Err), C.Ok) << C.Text;
        if (C.Ok) {
            EXPECT_EQ(D.Day, C.D);
            EXPECT_EQ(D.Month, C.M);
            EXPECT_EQ(D.Year, C.Y);
        } else {
            // A refused date must come with a message, though its wording is left open here.
            EXPECT_FALSE(Err.empty());
        }
    }
    struct {
        const char *Text;
        bool Ok;
        // The type is expected in upper case even when typed in lower case: "e:12" gives 'E' and
        // 12. Numbers reach 255; 256 and trailing letters are refused.
        char T;
        int No;
    } Accts[] = {
        {"C:1", true, 'C', 1}, {"e:12", true, 'E', 12}, {"A:255", true, 'A', 255},
        {"L:0", true, 'L', 0}, {"X:1", false, 0, 0},    {"C1", false, 0, 0},
        {"C:", false, 0, 0},   {"C:256", false, 0, 0},  {"C:1a", false, 0, 0},
    };
    for (const auto &C : Accts) {
        AccountRef_T A{};
        std::string Err;
        EXPECT_EQ(Cli_Account(C.Text, A, Err), C.Ok) << C.Text;
        if (C.Ok) {
            EXPECT_EQ(A.Type, C.T);
            EXPECT_EQ(A.No, C.No);
        }
    }
}

}  // namespace
