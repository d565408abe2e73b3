// The program on data sets of realistic size (bench/gendata.h), on the
// kit's headless backend.  For each set:
//   0. the spending view (12 months by every code) and the net worth view
//      from the stored summary, against the ledger's walk and SQLite;
//   1. writing the data set through the record store (in batched commits);
//   2. start-up to the first drawn screen (files opened, windows opened,
//      every register filled, main screen drawn), median of five starts,
//      with the reads from the files the start made (bstats) against the
//      size of the data files, and the resident memory after it; beside
//      it what is due at the start with 200 schedules on the set;
//   3. Compute_All_Totals and Verify_All_Totals;
//   4. one key press of Down, PgDn, End and Home in the checks register of
//      the current checking account (time per key: the key reader's whole
//      round, with the record form redrawn before the key, less the round
//      of a key that does nothing);
//   5. the commit of a changed check (Enter and the form completed), with
//      its syncs counted;
//   6. the month copy of the current expense account (one transaction);
//   7. a find over a whole register, and the Ctrl-F round without a match;
//   8. a backup (the copy, its check, the manifest), the check alone and
//      the list of the backups;
//   9. the first completion (the lists built) and the later ones;
//  10. the interactive steps that must not grow with the set: the undo and
//      redo of a month copy and of one new check, going to a date in a
//      date-ordered register (the seek, against the walk it replaces), the
//      first completion with the memory of its lists, planning an import
//      of 100,000 rows against the current checking account; and the
//      exports of the whole set written to a file, with their time and the
//      most memory of the process's own they took.
//
//   appbench [--large] [--huge] [--views] [--account-register] [--auto-backups] [--completion] [DIR]
//
// --auto-backups measures seven automatic backups, one change before each;
// --completion the first completion, with and without the build in slices.
// --views measures the views of where the money goes alone (0 above).
// Without DIR the sets are generated at scale 1 and 10 (62,000 and 620,000
// entries; see penwick-gendata), and at scale 32 (1,984,000 entries) too
// with --large or PENWICK_BENCH_LARGE=1 in the environment, and at scale
// 161 (about ten million) too with --huge or PENWICK_BENCH_HUGE=1.  Given a
// directory that holds a data set (made by penwick-gendata), the bench
// works on a copy of that one only.  Each set is generated in a child
// process and measured in another, so that the resident memory is the
// start's and no state of one set reaches the next.  Everything is written
// to a temporary directory that is removed at the end.
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/shell.h"
#include "ledger/acctwalk.h"
#include "bench/gendata.h"
#include "bench/synccount.h"  // counts the process's syncs (Syncs)
#include "engine/blkfile/blkfile.h"
#include "engine/cbfile/cbfile.h"
#include "engine/lseq/lseq.h"
#include "forms/forms.h"
#include "menus/menu.h"
#include "screen/winio.h"
#include "schedule/schedule.h"
#include "store/autobackup.h"
#include "store/backup.h"
#include "store/check.h"
#include "store/complete.h"
#include "store/export.h"
#include "store/import.h"
#include "store/undo.h"
#include "types/dates.h"
#include "working/undo_view.h"
#include "ledger/export.h"
#include "ledger/ledger.h"
#include "store/fileio.h"
#include "types/dates.h"
#include "types/filerecs.h"
#include "ui/ui.h"
#include "working/dataio.h"
#include "working/view.h"
#include "screen/notice.h"
#include "analysis/spending.h"
#include "ledger/ledger.h"
#include "store/summary.h"
#include <sqlite3.h>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds_Since(Clock::time_point T0)
{
    return std::chrono::duration<double>(Clock::now() - T0).count();
}

// The resident set of the process now, in kB (VmRSS).
// The process's resident memory: all of it, its own (anonymous) part, and
// the part that is pages of mapped files (the data files' page cache,
// shared with the system; it counts the neighbouring pages the kernel maps
// at each fault too).
struct Resident_T {
    long All = 0, Anon = 0, File = 0;
};

Resident_T Resident_Kb()
{
    Resident_T R;
    std::FILE *F = std::fopen("/proc/self/status", "r");
    if (F == nullptr)
        return R;
    char Line[256];
    while (std::fgets(Line, sizeof Line, F) != nullptr) {
        std::sscanf(Line, "VmRSS: %ld", &R.All);
        std::sscanf(Line, "RssAnon: %ld", &R.Anon);
        std::sscanf(Line, "RssFile: %ld", &R.File);
    }
    std::fclose(F);
    return R;
}

double Median(std::vector<double> V)
{
    std::sort(V.begin(), V.end());
    return V[V.size() / 2];
}

// The floor of a durable commit on the file system of the data set: 4 KB
// written over the start of a file and made durable, median of 50 (seconds).
double Overwrite_Sync_Floor()
{
    const char *Name = "DATA.DIR/FLOOR.TMP";
    const int Fd = open(Name, O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (Fd < 0)
        return 0;
    std::vector<char> B(4096, 'x');
    std::vector<double> T;
    if (pwrite(Fd, B.data(), B.size(), 0) == static_cast<ssize_t>(B.size()) && fsync(Fd) == 0)
        for (int I = 0; I < 50; ++I) {
            const auto T0 = Clock::now();
            if (pwrite(Fd, B.data(), B.size(), 0) != static_cast<ssize_t>(B.size()) || fdatasync(Fd) != 0)
                break;
            T.push_back(Seconds_Since(T0));
        }
    close(Fd);
    unlink(Name);
    return T.empty() ? 0 : Median(T);
}

// One run of the program from start-up to the drawn main screen, as
// Penwick_Main does it (without the two notices, which wait for a key).
struct Run {
    AllWindows_T AW{};
    AllFiles_T AF{};
    AllData_T AD{};
    AllFmts_T *Fmts = nullptr;
    ActiveWindow_T Act{};
    uint8_t DispWEMD = 1;
    double StartSeconds = 0;
    bstat_t StartReads{};  // reads from the files made by the start

    Run()
    {
        ui_use_headless(25, 0);
        bstat_t B0;
        bstats(&B0);
        const auto T0 = Clock::now();
        UIINIT();
        Screen_Install_Notices();
        Fmts = Get_All_Formats();
        int16_t WasClosedOk = 0;
        Open_Data_Files(AD.Totals, AD.Header, AF, &WasClosedOk);
        HLPDEF("HELP.NDX", KC_F1, CurSettingsRecord.MenuWinAttr, CurSettingsRecord.MenuBorderAttr,
               CurSettingsRecord.MenuWinAttr, CurSettingsRecord.MenuSelCharAttr, CurSettingsRecord.MenuBarAttr,
               BOX_DOUBLE | BOX_EXPLODE, nullptr);
        Set_Key_Line_Hints(Command_Key_Line);
        Open_Windows(AF, *Fmts, AW);
        Resize_Data_Structures(AD, WIN_ALL, 0);
        Initialize_Data_Structures(AD, AF);
        if (WasClosedOk == 0)
            Compute_All_Totals(AD, AF);
        Display_Main_Windows(AD, AF, *Fmts, AW);
        StartSeconds = Seconds_Since(T0);
        bstats(&StartReads);
        StartReads.reads -= B0.reads;
        StartReads.bytes -= B0.bytes;
        Make_Active(AD, AW, Act, WIN_WC);
        Highlight_CurItem(Act);
    }
    // Blocks of the data files and their indexes.
    uint64_t Blocks() const
    {
        uint64_t N = 0;
        for (cbfile_t *H : {AF.Checks, AF.Expenses, AF.Other, AF.Desc}) {
            N += H->lsp->bp->endblk;
            for (int I = 0; I < H->fldc; ++I)
                if (H->btpv[I] != nullptr)
                    N += H->btpv[I]->bp->endblk;
        }
        return N;
    }
    ~Run()
    {
        Close_Data_Files(AD.Totals, AD.Header, AF);
        Free_Data_Structures(AD);
        UIEND();
    }

    // Seconds of one round of the key reader with Keys and then Esc.
    double Keys(const std::vector<unsigned> &K)
    {
        ui_script_keys(K);
        ui_script_keys({KC_ESC});
        const auto T0 = Clock::now();
        Maintain_File(AD, AF, *Fmts, AW, Act, &DispWEMD);
        return Seconds_Since(T0);
    }
};

// Bytes of the files in DATA.DIR of the working directory.
uint64_t Data_Set_Bytes()
{
    uint64_t N = 0;
    std::error_code Ec;
    for (const auto &E : std::filesystem::directory_iterator("DATA.DIR", Ec))
        if (E.is_regular_file(Ec))
            N += E.file_size(Ec);
    return N;
}

// Runs Body in a child process; false when the child did not end with
// status 0.
template <typename F>
bool In_Child(const char *What, F Body)
{
    std::fflush(stdout);
    const pid_t Pid = fork();
    if (Pid < 0) {
        std::perror("appbench: fork");
        return false;
    }
    if (Pid == 0) {
        Body();
        std::fflush(stdout);
        _exit(0);
    }
    int Status = 0;
    if (waitpid(Pid, &Status, 0) != Pid || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0) {
        std::fprintf(stderr, "appbench: %s failed (wait status %d)\n", What, Status);
        return false;
    }
    return true;
}

// The account register (F6) of the current checking account: opening and
// closing it, its keys, and a filter over the whole account.
void Measure_Account_Register()
{
    Run R;
    int64_t Entries = 0;
    {
        AcctWalk_T W;
        Acct_Walk_Open(R.AF, AccountRef_T{'C', R.AD.WCData.Account}, &W);
        const auto T0 = Clock::now();
        Acct_Walk_Open(R.AF, AccountRef_T{'C', R.AD.WCData.Account}, &W);
        const double Open = Seconds_Since(T0);
        Acct_Each(R.AF, W, [&](const AcctLine_T &) {
            ++Entries;
            return true;
        });
        std::printf("  account register of the current checking account: %lld entries, %zu checks; the walk opens "
                    "in %.2f ms (the checks' dates listed)\n",
                    static_cast<long long>(Entries), W.Checks.size(), Open * 1e3);
    }
    std::vector<double> Base;
    for (int I = 0; I < 50; ++I)
        Base.push_back(R.Keys({}));
    const double Round = Median(Base);
    std::vector<double> Open;
    for (int I = 0; I < 20; ++I)
        Open.push_back(R.Keys({KC_F6, KC_ESC}) - Round);
    const double OpenClose = Median(Open);
    std::printf("  F6 and Esc (the page drawn, the registers shown again): %.2f ms (median of 20)\n", OpenClose * 1e3);
    auto Per_Key = [&](const char *Name, unsigned First, unsigned Key, int N) {
        std::vector<unsigned> K = {KC_F6, First};
        K.insert(K.end(), static_cast<size_t>(N), Key);
        K.push_back(KC_ESC);
        const double T = R.Keys(K) - R.Keys({KC_F6, First, KC_ESC});
        std::printf("  key %-5s %8.1f us per key in the account register (%d keys)\n", Name, T / N * 1e6, N);
    };
    Per_Key("Up", KC_END, KC_UP, 2000);
    Per_Key("Down", KC_HOME, KC_DOWN, 2000);
    Per_Key("PgUp", KC_END, KC_PGUP, 100);
    Per_Key("PgDn", KC_HOME, KC_PGDN, 100);
    std::vector<double> Home;
    for (int I = 0; I < 10; ++I)
        Home.push_back(R.Keys({KC_F6, KC_HOME, KC_ESC}) - Round - OpenClose);
    std::printf("  key Home  %8.2f ms (median of 10)\n", Median(Home) * 1e3);
    // A filter over the whole account: every entry read once for its count
    // and total.
    std::vector<unsigned> K = {KC_F6, KC_F7};
    for (unsigned Key : ui_text_keys("no such text\r"))
        K.push_back(Key);
    K.push_back(KC_F7);
    K.push_back(0x1615);  // Ctrl-U
    K.push_back(KC_ENTER);
    K.push_back(KC_ESC);
    std::printf("  F7 over the whole account, then cleared: %.1f ms\n", (R.Keys(K) - Round - OpenClose) * 1e3);
}

// The process's resident peak (VmHWM), in kB.
long Peak_Resident_Kb()
{
    long Kb = 0;
    if (std::FILE *F = std::fopen("/proc/self/status", "r")) {
        char Line[256];
        while (std::fgets(Line, sizeof Line, F) != nullptr)
            std::sscanf(Line, "VmHWM: %ld", &Kb);
        std::fclose(F);
    }
    return Kb;
}

// The bytes the process has allocated and not freed (the heap's and the
// mapped blocks'), in kB.
long Anon_Kb()
{
    const struct mallinfo2 M = mallinfo2();
    return static_cast<long>((M.uordblks + M.hblkhd) / 1024);
}

// The steps of item 10 (see the top).
void Measure_Steps()
{
    {
        // Undo and redo of a month copy, then of one new check, as the
        // shell's keys call them.
        Run R;
        Undo_Arm_View(R.AD, R.AF);
        Running_T State{R.AD, R.AF, *R.Fmts, R.AW};
        const uint32_t Before = R.AF.Expenses->lsp->lshdr.reccnt;
        ui_script_keys(std::vector<unsigned>(8, KC_SPACE));
        COPY_EXPENSES_DATE_RANGE(State);
        while (ui_script_left() > 0)
            KEYGETC();
        uint32_t Copies = R.AF.Expenses->lsp->lshdr.reccnt - Before;
        const char *Step = "the month copy";
        if (Copies == 0) {
            // The copy was refused (a set whose totals are beyond their
            // bounds): a step of as many entries, the account's latest
            // expenses deleted.
            Query_T Q;
            Q.Account = {'E', R.AD.WEData.Account};
            Q.Reg = Register_T::Expenses;
            std::vector<Entry_T> Es = Ledger_Entries(R.AF, Q);
            if (Es.size() > 500)
                Es.erase(Es.begin(), Es.end() - 500);
            const Store_Op_T Op(R.AF);
            Undo_Label("bench");
            for (const Entry_T &E : Es)
                Ledger_Delete(R.AD.Totals, R.AF, E.Id, false);
            Copies = static_cast<uint32_t>(Es.size());
            Step = "the delete of the latest expenses";
        }
        std::string What;
        Register_T Reg;
        uint32_t Pos;
        auto Time = [&](bool Redo) {
            const auto T0 = Clock::now();
            const UndoResult_T U = Redo ? Undo_Redo(&What, &Reg, &Pos) : Undo_Undo(&What, &Reg, &Pos);
            const double T = Seconds_Since(T0);
            if (U != UNDO_DONE)
                std::printf("  (the %s failed: %s)\n", Redo ? "redo" : "undo", What.c_str());
            return T;
        };
        const double UndoCopy = Time(false), RedoCopy = Time(true);
        std::printf("  undo of %s (%u entries): %.1f ms, its redo %.1f ms\n", Step, Copies, UndoCopy * 1e3,
                    RedoCopy * 1e3);
        std::vector<double> U, D;
        for (int I = 0; I < 5; ++I) {
            Entry_T E;
            E.Id.Reg = Register_T::Checks;
            E.Account = {'C', R.AD.WCData.Account};
            E.CheckNo = Offered_Check_No(R.AF, E.Account.No);
            E.Year = 26, E.Month = 6, E.Day = 15;
            E.Cents = 1250;
            E.Payee = "Bench payee";
            E.Desc = "one new check";
            Ledger_Insert(R.AD.Totals, R.AF, &E);
            U.push_back(Time(false));
            D.push_back(Time(true));
            Time(false);
        }
        std::printf("  undo of one new check: %.3f ms, its redo %.3f ms (median of 5)\n", Median(U) * 1e3,
                    Median(D) * 1e3);
        Undo_Arm(nullptr, {});
    }

    {
        // Going to a date in the deposits and expenses registers: the seek
        // through the date index, and the walk from the first entry.
        Run R;
        struct Ctx_T {
            FileDate_T Date;
        };
        auto On_Or_After = [](int16_t W, const void *Item, void *Ctx) {
            const char *D = W == WIN_WE ? static_cast<const WEDataItem_T *>(Item)->Date
                                        : static_cast<const WODataItem_T *>(Item)->Date;
            auto Two = [&](int I) { return static_cast<uint8_t>((D[I] - '0') * 10 + (D[I + 1] - '0')); };
            return !Date_Before(FileDate_T{Two(2), Two(0), Two(4)}, static_cast<Ctx_T *>(Ctx)->Date);
        };
        for (int16_t W : {WIN_WD, WIN_WE}) {
            // Late in the set's years: the walk goes through most entries.
            Ctx_T C{{15, 11, 26}};
            std::vector<double> Seek, Walk;
            int Sought = 0, Walked = 0;
            for (int I = 0; I < 21; ++I) {
                auto T0 = Clock::now();
                Sought += Move_File_To_Date(R.AD, R.AF, W, C.Date);
                Seek.push_back(Seconds_Since(T0));
                if (I < 5) {
                    T0 = Clock::now();
                    Walked += Find_In_Window(R.AD, R.AF, W, -1, On_Or_After, &C);
                    Walk.push_back(Seconds_Since(T0));
                }
            }
            if (Sought != 21 || Walked != 5)
                std::printf("  (found %d of 21 times by the seek, %d of 5 by the walk)\n", Sought, Walked);
            std::printf("  go to 11/15/26 in the %s register: %.1f us through the date index (median of 21), "
                        "%.1f ms by the walk (median of 5)\n",
                        W == WIN_WD ? "deposits" : "expenses", Median(Seek) * 1e6, Median(Walk) * 1e3);
        }
    }

    {
        // The first completion with the memory its lists take.
        Run R;
        Complete_Forget();
        const long A0 = Anon_Kb();
        const auto T0 = Clock::now();
        Complete_Text(R.AF, COMPLETE_DESC, "gen");
        const double First = Seconds_Since(T0);
        const long A1 = Anon_Kb();
        std::printf("  first completion: %.1f ms, lists of %zu records holding %.2f MB (at most %.2f MB while "
                    "built), allocated +%.1f MB\n",
                    First * 1e3, Complete_Built_Count(), Complete_Held_Bytes() / 1048576.0,
                    Complete_Peak_Bytes() / 1048576.0, (A1 - A0) / 1024.0);
        const auto T1 = Clock::now();
        constexpr int N = 2000;
        for (int I = 0; I < N; ++I)
            Complete_Text(R.AF, I % 2 ? COMPLETE_PAYEE : COMPLETE_DESC, I % 4 < 2 ? "payee number 2" : "generated e");
        std::printf("  later completions: %.1f us each (%d lookups)\n", Seconds_Since(T1) / N * 1e6, N);
        Complete_Forget();
    }

    {
        // Planning an import of 100,000 rows against the current checking
        // account: its entries read, then the plan.
        Run R;
        const uint8_t Acct = R.AD.WCData.Account;
        auto T0 = Clock::now();
        const std::vector<Entry_T> Entries = Imp_Account_Entries(R.AF, Acct);
        const double Read = Seconds_Since(T0);
        std::vector<Imp_Txn_T> Txns;
        for (int I = 0; I < 100000; ++I) {
            Imp_Txn_T T;
            T.Id = "bench" + std::to_string(I);
            T.Year = 2020 + I % 7, T.Month = 1 + I % 12, T.Day = 1 + I % 28;
            T.Cents = -(100 + (I * 7919L) % 50000);
            T.Kind = I % 5 == 0 ? IMP_CHECK : IMP_WITHDRAW;
            T.CheckNo = I % 5 == 0 ? static_cast<uint32_t>(500000 + I) : 0;
            Txns.push_back(T);
        }
        T0 = Clock::now();
        const std::vector<Imp_Row_T> Rows = Imp_Plan(Txns, Entries, Imp_Known_Ids(Acct));
        const double Plan = Seconds_Since(T0);
        size_t Matched = 0;
        for (const Imp_Row_T &Row : Rows)
            Matched += Row.Action == IMP_CLEAR;
        std::printf("  import plan of 100000 rows against %zu entries: %.1f ms to read them, %.1f ms to plan (%zu "
                    "matched)\n",
                    Entries.size(), Read * 1e3, Plan * 1e3, Matched);
    }

    {
        // The exports of the whole set, written to a file as they are read;
        // the process's own memory sampled at every piece written.
        Run R;
        for (bool Journal : {false, true}) {
            const char *Name = Journal ? "bench.journal" : "bench.csv";
            // The resident peak counted from here (the data files' mapped
            // pages with it).
            if (std::FILE *C = std::fopen("/proc/self/clear_refs", "w")) {
                std::fputs("5", C);
                std::fclose(C);
            }
            const long A0 = Anon_Kb();
            long Peak = A0;
            size_t Bytes = 0, Count = 0;
            std::FILE *F = std::fopen(Name, "w");
            if (F == nullptr)
                continue;
            const auto T0 = Clock::now();
            const Exp_Sink_T File = Exp_Stream_Sink(F);
            Exp_Stream(
                R.AF, EXP_ALL, Register_T::Checks, {'C', 0}, Journal,
                [&](const std::string &B) {
                    Peak = std::max(Peak, Anon_Kb());
                    Bytes += B.size();
                    return File(B);
                },
                &Count);
            std::fclose(F);
            const double T = Seconds_Since(T0);
            std::printf("  export of the whole set as %s: %zu entries, %.1f MB in %.2f s, allocated at most +%.1f "
                        "MB, resident at most %.1f MB\n",
                        Journal ? "a journal" : "CSV", Count, Bytes / 1048576.0, T, (Peak - A0) / 1024.0,
                        Peak_Resident_Kb() / 1024.0);
            std::remove(Name);
        }
    }
}

// The views of where the money goes: the spending table of the last twelve
// months by every code and the net worth of every month, from the stored
// summary (read from its file first: the view's opening; then again), the
// same twelve months added up from the entries through the ledger, and
// SQLite's GROUP BY over the same entries (a table of every checking and
// asset or liability entry: register, account, month, code, cents, with an
// index on the month) for both; the ratio ours / SQLite.
void Measure_Views()
{
    Run R;
    int First = 0, Last = 0;
    if (!Spending_Span(R.AF, &First, &Last))
        return;
    const int From = Last - 11;
    auto Time = [](int N, auto Body) {
        std::vector<double> T;
        for (int I = 0; I < N; ++I) {
            const auto T0 = Clock::now();
            Body();
            T.push_back(Seconds_Since(T0));
        }
        return Median(T);
    };
    int64_t Check = 0;
    const double OpenSpend = Time(5, [&] {
        Summary_Forget();
        Check = Spending_Table(R.AF, Period_T::Month, From, Last).SpendingTotal;
    });
    const double Spend = Time(21, [&] { (void)Spending_Table(R.AF, Period_T::Month, From, Last); });
    const double OpenWorth = Time(5, [&] {
        Summary_Forget();
        (void)Net_Worth(R.AF, First, Last);
    });
    const double Worth = Time(21, [&] { (void)Net_Worth(R.AF, First, Last); });
    // The twelve months from the entries themselves.
    int64_t Scanned = 0;
    size_t Entries = 0;
    const double Scan = Time(1, [&] {
        for (int I = 0; I < R.AF.NumAccounts; I++) {
            if (R.AF.AllAccounts[I]->AccountType != 'C')
                continue;
            for (Register_T Reg : {Register_T::Checks, Register_T::Withdrawals, Register_T::OtherEntries}) {
                Query_T Q;
                Q.Account = {'C', R.AF.AllAccounts[I]->Account};
                Q.Reg = Reg;
                Q.From = Month_First_Day(From);
                Q.To = Month_Last_Day(Last);
                Ledger_Each(R.AF, Q, [&](const Entry_T &E) {
                    const int M = Month_Index(Entry_Date(E));
                    if (M >= From && M <= Last && (Reg != Register_T::OtherEntries || E.Cents < 0)) {
                        Scanned += Reg == Register_T::OtherEntries ? -E.Cents : E.Cents;
                        ++Entries;
                    }
                    return true;
                });
            }
        }
    });

    // SQLite over the same entries, in memory.
    sqlite3 *Db = nullptr;
    sqlite3_open(":memory:", &Db);
    sqlite3_exec(Db,
                 "CREATE TABLE e(reg INTEGER, acct INTEGER, month INTEGER, code INTEGER, cents INTEGER);"
                 "BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *Ins = nullptr;
    sqlite3_prepare_v2(Db, "INSERT INTO e VALUES(?,?,?,?,?)", -1, &Ins, nullptr);
    size_t Rows = 0;
    for (int I = 0; I < R.AF.NumAccounts; I++) {
        const AccountFileRec_T *A = R.AF.AllAccounts[I];
        Register_T Regs[4];
        const int N = A->AccountType == 'E' ? 0 : Account_Registers(static_cast<char>(A->AccountType), Regs);
        for (int K = 0; K < N; K++) {
            Query_T Q;
            Q.Account = {static_cast<char>(A->AccountType), A->Account};
            Q.Reg = Regs[K];
            Ledger_Each(R.AF, Q, [&](const Entry_T &E) {
                sqlite3_bind_int(Ins, 1, static_cast<int>(Regs[K]));
                sqlite3_bind_int(Ins, 2, A->Account);
                sqlite3_bind_int(Ins, 3, Month_Index(Entry_Date(E)));
                sqlite3_bind_int(Ins, 4, E.Codes.empty() ? 0 : E.Codes[0]);
                sqlite3_bind_int64(Ins, 5, E.Cents);
                sqlite3_step(Ins);
                sqlite3_reset(Ins);
                ++Rows;
                return true;
            });
        }
    }
    sqlite3_finalize(Ins);
    sqlite3_exec(Db, "COMMIT; CREATE INDEX e_month ON e(month)", nullptr, nullptr, nullptr);
    auto Query = [&](const char *Sql, int A, int B) {
        sqlite3_stmt *St = nullptr;
        sqlite3_prepare_v2(Db, Sql, -1, &St, nullptr);
        sqlite3_bind_int(St, 1, A);
        sqlite3_bind_int(St, 2, B);
        while (sqlite3_step(St) == SQLITE_ROW) {
        }
        sqlite3_finalize(St);
    };
    const double SqlSpend = Time(5, [&] {
        Query("SELECT code, month, SUM(cents) FROM e WHERE reg IN (0, 2) AND month BETWEEN ?1 AND ?2 "
              "GROUP BY code, month",
              From, Last);
    });
    const double SqlWorth = Time(5, [&] {
        Query("SELECT month, reg, acct, SUM(cents) FROM e WHERE month BETWEEN ?1 AND ?2 GROUP BY month, reg, acct", 0,
              Last);
    });
    sqlite3_close(Db);
    std::printf("  spending view, 12 months by every code: %.3f ms opening (summary read), %.3f ms again "
                "(median of 21)\n",
                OpenSpend * 1e3, Spend * 1e3);
    std::printf("    the same months added up from the %zu entries through the ledger: %.1f ms (%s)\n", Entries,
                Scan * 1e3, Scanned + 0 == Check ? "same total" : "TOTALS DIFFER");
    std::printf("    SQLite GROUP BY code, month over %zu entries: %.3f ms; ours / SQLite %.4f (opening %.4f)\n", Rows,
                SqlSpend * 1e3, Spend / SqlSpend, OpenSpend / SqlSpend);
    std::printf("  net worth view, %d months: %.3f ms opening, %.3f ms again; SQLite GROUP BY month: %.3f ms; "
                "ours / SQLite %.4f (opening %.4f)\n",
                Last - First + 1, OpenWorth * 1e3, Worth * 1e3, SqlWorth * 1e3, Worth / SqlWorth, OpenWorth / SqlWorth);
}

// What is due at the start with 200 schedules on the set: the file read
// when the set opens (Schedules_Load) and the list computed (Sched_Due up
// to today), each the median of many.  The schedules are monthly, weekly,
// every few days and yearly, from first dates years back, each entered up
// to some weeks ago, so that a few occurrences of each are due.
void Measure_Due()
{
    {
        Run R;
        std::vector<Schedule_T> All;
        const FileDate_T Today = Sched_Today();
        for (int I = 0; I < 200; ++I) {
            Schedule_T S;
            S.Entry.Id.Reg = I % 3 == 0   ? Register_T::Checks
                             : I % 3 == 1 ? Register_T::Deposits
                                          : Register_T::Withdrawals;
            S.Entry.Account = {'C', 0};
            S.Entry.Cents = 1000 + I * 37;
            S.Entry.Payee = I % 3 == 0 ? "Payee " + std::to_string(I) : "";
            S.Entry.Desc = "scheduled " + std::to_string(I);
            S.Unit = static_cast<SchedUnit_T>(I % 4);
            S.Every = static_cast<uint16_t>(S.Unit == SchedUnit_T::Days ? 3 + I % 5 : 1 + I % 2);
            S.MonthDay = I % 7 == 0 ? SCHED_LAST_DAY : 0;
            Sched_Add_Days(Today, -(365 * (1 + I % 10) + I), &S.First);
            FileDate_T Ago;
            Sched_Add_Days(Today, -(20 + I % 60), &Ago);
            // Entered up to the last occurrence before Ago.
            for (uint32_t K = 0;; ++K) {
                FileDate_T D;
                if (!Sched_Nth(S, K, &D) || !Date_Before(D, Ago))
                    break;
                S.Through = D;
            }
            All.push_back(S);
        }
        Schedules_Write(R.AF, All);
    }
    Run R;
    std::vector<double> Load, Due;
    size_t Rows = 0;
    for (int I = 0; I < 101; ++I) {
        auto T0 = Clock::now();
        Schedules_Load();
        Load.push_back(Seconds_Since(T0));
        T0 = Clock::now();
        const std::vector<Due_T> D = Sched_Due(Schedules_All(), Sched_Due_Through());
        Due.push_back(Seconds_Since(T0));
        Rows = D.size();
    }
    std::printf("  what is due at the start, %zu schedules: %.3f ms (the file read %.3f ms, the list of %zu rows %.3f "
                "ms; medians of 101)\n",
                Schedules_All().size(), (Median(Load) + Median(Due)) * 1e3, Median(Load) * 1e3, Rows,
                Median(Due) * 1e3);
    // Entering every row at once (F10): one transaction, the checks
    // numbered after the highest of their account.
    std::vector<DueChoice_T> All;
    for (const Due_T &X : Sched_Due(Schedules_All(), Sched_Due_Through()))
        All.push_back(DueChoice_T{X, DueAction_T::Enter, nullptr});
    const auto T0 = Clock::now();
    const DueOutcome_T O = Sched_Enter(R.AD.Totals, R.AF, All);
    std::printf("  entering all of it at once: %d entries in %.1f ms\n", O.Entered, Seconds_Since(T0) * 1e3);
}

// Every measurement on the data set in DATA.DIR of the working directory.
// Seven runs that each make one change (a new check) and end with the
// automatic backup at exit: the time of each backup, and the disk the
// seven take (every inode counted once) against seven whole copies.
void Measure_Auto_Backups()
{
    Run R;
    std::vector<double> T;
    std::string Err;
    for (int I = 0; I < BACKUP_AUTO_KEEP; ++I) {
        Entry_T E;
        E.Id.Reg = Register_T::Checks;
        E.Account = {'C', R.AD.WCData.Account};
        E.CheckNo = Offered_Check_No(R.AF, E.Account.No);
        E.Year = 26, E.Month = 6, E.Day = 15;
        E.Cents = 1250 + I;
        E.Payee = "Bench payee";
        E.Desc = "one change";
        Ledger_Insert(R.AD.Totals, R.AF, &E);
        const auto T0 = Clock::now();
        if (!Auto_Backup_Make(R.AF, &Err))
            std::printf("  automatic backup failed: %s\n", Err.c_str());
        T.push_back(Seconds_Since(T0));
    }
    // The data set check of the newest copy alone: the part of each
    // backup that reads the whole set whatever changed.
    std::string Newest;
    for (const BackupInfo_T &B : Backup_List())
        if (B.Kind == BK_AUTO && Newest.empty())
            Newest = B.Path;
    auto T0 = Clock::now();
    Check_Data_Set_In(Newest.c_str(), [](const char *, const char *) {});
    const double Check = Seconds_Since(T0);
    std::vector<std::pair<dev_t, ino_t>> Seen;
    uint64_t Disk = 0;
    std::error_code Ec;
    for (const auto &F : std::filesystem::recursive_directory_iterator(Backup_Root() + "/AUTO", Ec)) {
        struct stat St;
        if (lstat(F.path().c_str(), &St) != 0 || !S_ISREG(St.st_mode))
            continue;
        const std::pair<dev_t, ino_t> Id{St.st_dev, St.st_ino};
        if (std::find(Seen.begin(), Seen.end(), Id) != Seen.end())
            continue;
        Seen.push_back(Id);
        Disk += static_cast<uint64_t>(St.st_blocks) * 512;
    }
    double Sum = 0;
    for (double S : T)
        Sum += S;
    std::printf("  %d automatic backups, one new check before each: %.2f s together (first %.2f s, median %.2f s), "
                "%.1f MB on disk (seven whole copies: %.1f MB); the check of one copy alone %.2f s\n",
                BACKUP_AUTO_KEEP, Sum, T[0], Median(T), Disk / 1048576.0,
                BACKUP_AUTO_KEEP * static_cast<double>(Data_Set_Bytes()) / 1048576.0, Check);
    std::filesystem::remove_all(Backup_Root(), Ec);
}

// The first completion: right after the start (the lists built then, in
// one go), and after the lists were built in 2 ms slices as the program
// does while it waits for keys (the number of slices, the idle time they
// take together and the longest one, which is the most a key waits).
void Measure_First_Completion()
{
    Run R;
    Complete_Forget();
    auto T0 = Clock::now();
    Complete_Text(R.AF, COMPLETE_PAYEE, "payee number 2");
    const double Cold = Seconds_Since(T0);
    Complete_Forget();
    int Slices = 0;
    double Longest = 0;
    T0 = Clock::now();
    for (bool More = true; More; ++Slices) {
        const auto T1 = Clock::now();
        More = Complete_Build_Some(R.AF, 2000);
        Longest = std::max(Longest, Seconds_Since(T1));
    }
    const double Idle = Seconds_Since(T0);
    T0 = Clock::now();
    Complete_Text(R.AF, COMPLETE_PAYEE, "payee number 2");
    const double Ready = Seconds_Since(T0);
    T0 = Clock::now();
    Complete_Text(R.AF, COMPLETE_DESC, "generated e");
    const double Desc = Seconds_Since(T0);
    std::printf("  first completion right after the start: %.1f ms; after %d slices of the build while waiting for "
                "keys (%.0f ms together, the longest %.2f ms): %.3f ms (payee), %.3f ms (description)\n",
                Cold * 1e3, Slices, Idle * 1e3, Longest * 1e3, Ready * 1e3, Desc * 1e3);
    Complete_Forget();
}

// The exports of the whole set to a file: CSV, and the journal with the
// window of entries it places at once (in entries of 8 bytes) at a few
// sizes, each with the most memory of the process's own it took.
void Measure_Exports()
{
    Run R;
    for (size_t Window : {size_t{0}, size_t{1} << 21, size_t{1} << 22, size_t{1} << 30}) {
        const bool Journal = Window != 0;
        if (Journal)
            Exp_Set_Journal_Window(Window);
        const long A0 = Anon_Kb();
        long Peak = A0;
        size_t Count = 0;
        std::FILE *F = std::fopen("bench.out", "w");
        if (F == nullptr)
            return;
        const auto T0 = Clock::now();
        const Exp_Sink_T File = Exp_Stream_Sink(F);
        Exp_Stream(
            R.AF, EXP_ALL, Register_T::Checks, {'C', 0}, Journal,
            [&](const std::string &B) {
                Peak = std::max(Peak, Anon_Kb());
                return File(B);
            },
            &Count);
        std::fclose(F);
        const double T = Seconds_Since(T0);
        std::printf("  export as %s (window %zu): %zu entries in %.2f s, allocated at most +%.1f MB\n",
                    Journal ? "a journal" : "CSV", Window, Count, T, (Peak - A0) / 1024.0);
        std::remove("bench.out");
    }
    Exp_Set_Journal_Window(size_t{4} << 20);
}

void Measure()
{
    std::vector<double> Starts;
    Resident_T Resident;
    bstat_t FirstReads{}, LastReads{};
    uint64_t Blocks = 0;
    for (int I = 0; I < 5; ++I) {
        Run R;
        Starts.push_back(R.StartSeconds);
        if (I == 0) {
            Resident = Resident_Kb();
            FirstReads = R.StartReads;
            Blocks = R.Blocks();
        }
        LastReads = R.StartReads;
    }
    std::printf("  start-up to the first drawn screen: %.2f ms (median of 5; first %.2f ms)\n", Median(Starts) * 1e3,
                Starts[0] * 1e3);
    Measure_Due();
    // A start after a proper close reads the headers and the entries it
    // shows; the first start of a copied set closed improperly checks
    // every block.
    std::printf("  block reads of a start: %llu reads, %.1f KB (DATA.DIR: %llu blocks in the data files and indexes, "
                "%.1f MB)\n",
                static_cast<unsigned long long>(LastReads.reads), static_cast<double>(LastReads.bytes) / 1024,
                static_cast<unsigned long long>(Blocks), static_cast<double>(Data_Set_Bytes()) / (1024 * 1024));
    if (FirstReads.reads != LastReads.reads || FirstReads.bytes != LastReads.bytes)
        std::printf("  block reads of the first start: %llu reads, %.1f KB\n",
                    static_cast<unsigned long long>(FirstReads.reads), static_cast<double>(FirstReads.bytes) / 1024);
    std::printf("  resident memory after the first start: %.1f MB (own %.1f MB, mapped file pages %.1f MB)\n",
                Resident.All / 1024.0, Resident.Anon / 1024.0, Resident.File / 1024.0);

    {
        Run R;
        std::vector<double> T;
        for (int I = 0; I < 3; ++I) {
            const auto T0 = Clock::now();
            Compute_All_Totals(R.AD, R.AF);
            T.push_back(Seconds_Since(T0));
        }
        std::printf("  Compute_All_Totals: %.1f ms (median of 3)\n", Median(T) * 1e3);

        // Each message window of the verification takes one key; a spare
        // key after them is left over.
        constexpr int Spare = 64;
        ui_script_keys(std::vector<unsigned>(Spare, KC_SPACE));
        const auto T0 = Clock::now();
        Verify_All_Totals(R.AD.Totals, R.AF);
        const double Verify = Seconds_Since(T0);
        const size_t Messages = Spare - ui_script_left();
        // Leftover keys would reach the key reader below.
        while (ui_script_left() > 0)
            KEYGETC();
        std::printf("  Verify_All_Totals: %.1f ms (%zu message window%s answered)\n", Verify * 1e3, Messages,
                    Messages == 1 ? "" : "s");
    }

    {
        Run R;
        int16_t Cur = 0, Last = 0;
        Get_Cur_Last(R.AD, WIN_WC, &Cur, &Last);
        std::printf("  checks register of the current account: %d slots, %d shown\n", WC_ITEMS, Last + 1);

        // The round of the key reader with a key that does nothing.
        std::vector<double> Base;
        for (int I = 0; I < 200; ++I)
            Base.push_back(R.Keys({}));
        const double Round = Median(Base);

        auto Per_Key = [&](const char *Name, unsigned Key, int N, const std::vector<unsigned> &Before) {
            R.Keys(Before);
            const double T = R.Keys(std::vector<unsigned>(static_cast<size_t>(N), Key));
            std::printf("  key %-5s %8.1f us per key (%d keys in one round)\n", Name, (T - Round) / N * 1e6, N);
        };
        Per_Key("Down", KC_DOWN, 2000, {KC_HOME});
        Per_Key("PgDn", KC_PGDN, 150, {KC_HOME});
        auto Single = [&](const char *Name, unsigned Key, unsigned Other) {
            std::vector<double> T;
            for (int I = 0; I < 100; ++I) {
                R.Keys({Other});
                T.push_back(R.Keys({Key}) - Round);
            }
            std::printf("  key %-5s %8.1f us per key (median of 100 single keys)\n", Name, Median(T) * 1e6);
        };
        Single("End", KC_END, KC_HOME);
        Single("Home", KC_HOME, KC_END);
        std::printf("  (one round of the key reader itself: %.1f us)\n", Round * 1e6);

        // Enter on the highlighted check and the form completed unchanged:
        // amount, expense codes, payee, cleared, description.
        std::vector<double> Commit, InSync;
        const double FloorBefore = Overwrite_Sync_Floor();
        const long S0 = Syncs;
        for (int I = 0; I < 20; ++I) {
            const double Sync0 = SyncSeconds;
            Commit.push_back(R.Keys({KC_ENTER, KC_ENTER, KC_ENTER, KC_ENTER, KC_ENTER, KC_ENTER}) - Round);
            InSync.push_back(SyncSeconds - Sync0);
        }
        const long CommitSyncs = Syncs - S0;
        const double Floor = Overwrite_Sync_Floor();
        std::printf("  commit of a changed check (Enter, form, write): %.3f ms (median of 20), %.1f syncs each, "
                    "%.3f ms of it in the sync\n",
                    Median(Commit) * 1e3, static_cast<double>(CommitSyncs) / 20, Median(InSync) * 1e3);
        std::printf("  4 KB overwrite-and-sync floor of this file system: %.3f ms (%.3f before); commit / floor %.2f\n",
                    Floor * 1e3, FloorBefore * 1e3, Median(Commit) / Floor);
    }

    {
        // The month copy of the current expense account's last month, one
        // transaction.
        Run R;
        Running_T State{R.AD, R.AF, *R.Fmts, R.AW};
        const uint32_t Before = R.AF.Expenses->lsp->lshdr.reccnt;
        const long S0 = Syncs;
        // A copy refused (a total beyond its bounds) says so in a window
        // that takes a key.
        ui_script_keys(std::vector<unsigned>(8, KC_SPACE));
        const auto T0 = Clock::now();
        COPY_EXPENSES_DATE_RANGE(State);
        const double T = Seconds_Since(T0);
        while (ui_script_left() > 0)
            KEYGETC();
        std::printf("  month copy: %u copies in %.1f ms, %ld syncs\n", R.AF.Expenses->lsp->lshdr.reccnt - Before,
                    T * 1e3, Syncs - S0);
    }

    {
        // Find over a whole register: a text no entry holds walks every
        // entry of the register once (from the highlighted one round to it).
        Run R;
        struct Count_T {
            int N = 0;
        };
        auto Never = [](int16_t, const void *, void *Ctx) {
            ++static_cast<Count_T *>(Ctx)->N;
            return false;
        };
        for (int16_t W : {WIN_WC, WIN_WD, WIN_WE}) {
            std::vector<double> T;
            Count_T C;
            for (int I = 0; I < 5; ++I) {
                C.N = 0;
                const auto T0 = Clock::now();
                Find_In_Window(R.AD, R.AF, W, 0, Never, &C);
                T.push_back(Seconds_Since(T0));
            }
            std::printf("  find over the %s register (%d entries): %.1f ms (median of 5)\n",
                        W == WIN_WC   ? "checks"
                        : W == WIN_WD ? "deposits"
                                      : "expenses",
                        C.N, Median(T) * 1e3);
        }
        // The whole Ctrl-F round in the checks register, text not found
        // (the message window answered with a key).
        std::vector<unsigned> K = {KEY_FIND};
        for (unsigned Key : ui_text_keys("no such text\r "))
            K.push_back(Key);
        std::vector<double> T;
        for (int I = 0; I < 5; ++I)
            T.push_back(R.Keys(K));
        std::printf("  Ctrl-F, text not found, whole round: %.1f ms (median of 5)\n", Median(T) * 1e3);
    }

    {
        // A backup as Create New Backup and the one at exit write it: the
        // copy (synced), the data set check of the copy, the manifest; then
        // the check alone, and the list of the backups (a manifest read and
        // one lstat per file of each).
        Run R;
        std::vector<double> T;
        std::string Path, Err;
        for (int I = 0; I < 3; ++I) {
            const auto T0 = Clock::now();
            if (!Backup_Create(R.AF, BK_USER, &Path, &Err))
                std::printf("  backup failed: %s\n", Err.c_str());
            T.push_back(Seconds_Since(T0));
        }
        std::vector<double> C;
        for (int I = 0; I < 3; ++I) {
            const auto T0 = Clock::now();
            Check_Data_Set_In(Path.c_str(), [](const char *, const char *) {});
            C.push_back(Seconds_Since(T0));
        }
        std::vector<double> L;
        size_t Listed = 0;
        for (int I = 0; I < 21; ++I) {
            const auto T0 = Clock::now();
            Listed = Backup_List().size();
            L.push_back(Seconds_Since(T0));
        }
        const double List = Median(L);
        std::printf("  backup (copy, check of the copy, manifest): %.1f ms (median of 3), the check alone %.1f ms\n",
                    Median(T) * 1e3, Median(C) * 1e3);
        std::printf("  list of %zu backups (lengths of every file): %.3f ms (median of 21)\n", Listed, List * 1e3);
        std::error_code Ec;
        std::filesystem::remove_all("BACKUP.DIR", Ec);
    }

    {
        // Completion: the first one builds the lists from the checks and
        // descriptions files; later ones look them up.
        Run R;
        const auto T0 = Clock::now();
        Complete_Text(R.AF, COMPLETE_PAYEE, "a");
        const double First = Seconds_Since(T0);
        std::printf("  first completion (lists built from %zu records): %.1f ms\n", Complete_Built_Count(),
                    First * 1e3);
        const char *Prefixes[] = {"a", "Gr", "sal", "xyz", "The ", "m"};
        const auto T1 = Clock::now();
        constexpr int N = 60000;
        for (int I = 0; I < N; ++I)
            Complete_Text(R.AF, I % 2 ? COMPLETE_PAYEE : COMPLETE_DESC, Prefixes[I % 6]);
        std::printf("  later completions: %.2f us each (%d lookups)\n", Seconds_Since(T1) / N * 1e6, N);
        Complete_Forget();
    }
    Measure_Account_Register();
    Measure_Steps();
    // Last: its SQLite tables would count in the start's resident memory.
    Measure_Views();
}

}  // namespace

int main(int argc, char **argv)
{
    bool Large = false, Huge = false;
    void (*Measure_Body)() = Measure;
    std::string Given;
    for (int I = 1; I < argc; ++I) {
        if (std::strcmp(argv[I], "--large") == 0) {
            Large = true;
        } else if (std::strcmp(argv[I], "--huge") == 0) {
            Huge = true;
        } else if (std::strcmp(argv[I], "--account-register") == 0) {
            Measure_Body = Measure_Account_Register;
        } else if (std::strcmp(argv[I], "--exports") == 0) {
            Measure_Body = Measure_Exports;
        } else if (std::strcmp(argv[I], "--completion") == 0) {
            Measure_Body = Measure_First_Completion;
        } else if (std::strcmp(argv[I], "--auto-backups") == 0) {
            Measure_Body = Measure_Auto_Backups;
        } else if (std::strcmp(argv[I], "--views") == 0) {
            Measure_Body = Measure_Views;
        } else if (argv[I][0] == '-' || !Given.empty()) {
            std::fprintf(stderr, "usage: appbench [--large] [--huge] [--views] [--account-register] [--auto-backups] "
                                 "[--completion] [DIR]\n");
            return 2;
        } else {
            std::error_code Ec;
            Given = std::filesystem::absolute(std::filesystem::path(argv[I]) / "DATA.DIR", Ec).string();
            if (Ec || !std::filesystem::is_directory(Given)) {
                std::fprintf(stderr, "appbench: %s holds no DATA.DIR\n", argv[I]);
                return 1;
            }
        }
    }
    if (const char *E = std::getenv("PENWICK_BENCH_LARGE"); E != nullptr && std::strcmp(E, "1") == 0)
        Large = true;
    if (const char *E = std::getenv("PENWICK_BENCH_HUGE"); E != nullptr && std::strcmp(E, "1") == 0)
        Huge = true;
    char Tmpl[] = "/tmp/penwick-appbench-XXXXXX";
    if (mkdtemp(Tmpl) == nullptr || chdir(Tmpl) != 0) {
        std::perror("appbench: temporary directory");
        return 1;
    }

    bool Failed = false;
    if (!Given.empty()) {
        std::printf("Penwick on a copy of %s (headless)\n", Given.c_str());
        std::error_code Ec;
        std::filesystem::copy(Given, "DATA.DIR", std::filesystem::copy_options::recursive, Ec);
        if (Ec)
            std::fprintf(stderr, "appbench: cannot copy %s: %s\n", Given.c_str(), Ec.message().c_str());
        Failed = Ec || !In_Child("the measurements", Measure_Body);
    }
    std::vector<int> Scales;
    if (Given.empty())
        Scales = Huge    ? std::vector<int>{1, 10, 32, 161}
                 : Large ? std::vector<int>{1, 10, 32}
                         : std::vector<int>{1, 10};
    for (int Scale : Scales) {
        const std::string Sub = "scale" + std::to_string(Scale);
        std::error_code Ec;
        if (!std::filesystem::create_directory(Sub, Ec) || chdir(Sub.c_str()) != 0) {
            std::fprintf(stderr, "appbench: cannot make %s/%s\n", Tmpl, Sub.c_str());
            Failed = true;
            break;
        }
        // The counts of penwick-gendata DIR Scale.
        GenCounts_T Counts;
        for (int *N : {&Counts.Checks, &Counts.Deposits, &Counts.Withdrawals, &Counts.Expenses, &Counts.OtherEntries,
                       &Counts.AssLibEntries})
            *N *= Scale;
        std::printf("%sPenwick on a generated data set, scale %d (headless)\n", Scale == Scales.front() ? "" : "\n",
                    Scale);
        const bool Made = In_Child("the generation", [&Counts] {
            GenResult_T Gen = Generate_Data_Set(Counts);
            std::printf("  data set: %d accounts, %d entries written in batched commits in %.1f s (%.0f entries/s), "
                        "%.1f MB\n",
                        Gen.Accounts, Gen.Entries, Gen.Seconds, Gen.Entries / Gen.Seconds,
                        static_cast<double>(Data_Set_Bytes()) / (1024 * 1024));
        });
        if (!Made || !In_Child("the measurements", Measure_Body))
            Failed = true;
        if (chdir("..") != 0) {
            std::perror("appbench: chdir");
            return 1;
        }
        std::filesystem::remove_all(Sub, Ec);
        if (Failed)
            break;
    }

    if (chdir("/tmp") != 0) {
    }
    std::error_code Ec;
    std::filesystem::remove_all(Tmpl, Ec);
    return Failed ? 1 : 0;
}
