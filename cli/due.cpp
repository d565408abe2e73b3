// penwick due [--days N]: what the schedules have due up to today (and N
// days ahead), oldest first, and the balance ahead of each account with
// schedules, for a reminder by mail.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/data.h"
#include "schedule/schedule.h"
#include "store/fileio.h"
#include "store/prefs.h"
#include "store/regfile.h"

namespace {

// The sign is printed apart from the digits because dividing a small negative amount would lose
// it: -5 cents gives A = 5 and so "-0.05", and -12345 gives "-123.45".
std::string Money(int64_t Cents)
{
    const bool Neg = Cents < 0;
    const uint64_t A = Neg ? static_cast<uint64_t>(-Cents) : static_cast<uint64_t>(Cents);
    char B[32];
    std::snprintf(B, sizeof B, "%s%llu.%02llu", Neg ? "-" : "", static_cast<unsigned long long>(A / 100),
                  static_cast<unsigned long long>(A % 100));
    return B;
}

const char *Kind_Name(Register_T Reg)
{
    switch (Reg) {
    case Register_T::Checks: return "check";
    case Register_T::Deposits: return "deposit";
    case Register_T::Withdrawals: return "withdrawal";
    case Register_T::OtherEntries: return "other";
    case Register_T::Expenses: return "expense";
    case Register_T::AssetLiab: return "entry";
    }
    return "entry";
}

std::string What(const Entry_T &E)
{
    return !E.Payee.empty() ? E.Payee : E.Desc;
}

// The entry with a null name ends the table. The range in the help is plain text while Cli_Due
// checks against DUE_DAYS_MAX, so a new limit has to be changed in both.
const CliOption_T DueOptions[] = {
    {"days", 0, "N", "also what falls due in the next N days (0 to 366; default: the due.days preference)"},
    {nullptr, 0, nullptr, nullptr},
};

}  // namespace

const CliOption_T *Cli_Due_Options()
{
    return DueOptions;
}

int Cli_Due(const CliArgs_T &Args, CliIo_T &Io)
{
    const CliCommand_T &Cmd = *Cli_Find("due");
    // -1 stands for no --days, since 0 is a valid request (only what is due by today) and must not
    // be replaced by the preference.
    int Days = -1;
    if (Args.Has("days")) {
        const std::string &T = Args.Get("days");
        char *End = nullptr;
        errno = 0;
        const long V = std::strtol(T.c_str(), &End, 10);
        // "7x" is caught by *End, an empty value by T.empty(), and a number too large for long by
        // errno, which strtol sets but does not clear; hence the reset above.
        if (T.empty() || *End != 0 || errno != 0 || V < 0 || V > DUE_DAYS_MAX)
            return Cli_Usage_Error(Cmd, Io, "--days takes a number of days from 0 to " + std::to_string(DUE_DAYS_MAX));
        Days = static_cast<int>(V);
    }
    CliData_T Data;
    // Declared after Data, so it is destroyed first and closes the set on each return below; after
    // a failed open Cli_Close finds Open false and does nothing.
    CliDataHold_T Hold{Data};
    if (const int R = Cli_Open_Read(Data, "due", Io); R != CLI_DONE)
        return R;
    // Unlike the option, a preference out of range is not refused but drawn to the nearer limit.
    if (Days < 0)
        Days = std::clamp(Pref_Get_Int(DUE_DAYS_PREF, 0), 0, DUE_DAYS_MAX);
    const FileDate_T Today = Sched_Today();
    FileDate_T Through = Today;
    // When the days cannot be added, the list falls back to what is due by today.
    if (Days > 0 && !Sched_Add_Days(Today, Days, &Through))
        Through = Today;
    const std::vector<Schedule_T> &All = Schedules_All();
    const std::vector<Due_T> Due = Sched_Due(All, Through);
    std::fprintf(Io.Out, "Due through %s: %zu\n", Sched_Date_Text(Through).c_str(), Due.size());
    for (const Due_T &D : Due)
        std::fprintf(Io.Out, "%s  %c:%u  %-10s %12s%s  %s\n", Sched_Date_Text(D.Date).c_str(), D.Entry.Account.Type,
                     D.Entry.Account.No, Kind_Name(D.Entry.Id.Reg), Money(D.Entry.Cents).c_str(), D.Ask ? " (ask)" : "",
                     What(D.Entry).c_str());
    for (const AccountRef_T A : Sched_Accounts(All)) {
        int64_t T1 = 0, T2 = 0;
        if (!Store_Account_Totals(Data.AllFiles, A, &T1, &T2))
            continue;
        const Ahead_T Ahead = Sched_Ahead(All, A, T1, Through);
        // The warning goes by the lowest balance on the way, not the last one: 100.00 that dips to
        // -20.00 and ends at 50.00 is still flagged. The temporary strings behind the c_str()
        // calls live until the fprintf statement ends.
        std::fprintf(Io.Out, "Balance %c:%u now %s, on %s %s%s\n", A.Type, A.No, Money(Ahead.Start).c_str(),
                     Sched_Date_Text(Through).c_str(), Money(Ahead.End).c_str(),
                     Ahead.Lowest < 0 ? ("  BELOW ZERO: lowest " + Money(Ahead.Lowest)).c_str() : "");
    }
    return CLI_DONE;
}
