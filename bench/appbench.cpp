// The program on a data set of realistic size (bench/gendata.h), on the
// kit's headless backend, in one run:
//   1. writing the data set through the record store (one commit per entry);
//   2. start-up to the first drawn screen (files opened, windows opened,
//      every register filled, main screen drawn), median of five starts;
//   3. Compute_All_Totals and Verify_All_Totals;
//   4. one key press of Down, PgDn, End and Home in the checks register of
//      the current checking account (time per key: the key reader's whole
//      round, with the record form redrawn before the key, less the round
//      of a key that does nothing);
//   5. the commit of a changed check (Enter and the form completed), with
//      its syncs counted;
//   6. the month copy of the current expense account (one transaction);
//   7. a find over a whole register, and the Ctrl-F round without a match;
//   8. the first completion (the lists built) and the later ones.
// Everything is written to a temporary directory that is removed at the end.
// Given a directory that holds a data set (made by penwick-gendata), the
// bench works on a copy of that one instead of writing a new one.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell.h"
#include "bench/gendata.h"
#include "engine/cbfile/cbfile.h"
#include "engine/lseq/lseq.h"
#include "forms/forms.h"
#include "menus/menu.h"
#include "screen/winio.h"
#include "store/complete.h"
#include "store/fileio.h"
#include "types/filerecs.h"
#include "ui/ui.h"
#include "working/dataio.h"

// Every fsync and fdatasync of the process is counted on its way to the
// system.
long Syncs = 0;

extern "C" int fsync(int fd)
{
    static auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    ++Syncs;
    return real(fd);
}

extern "C" int fdatasync(int fd)
{
    static auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
    ++Syncs;
    return real(fd);
}

namespace {

using Clock = std::chrono::steady_clock;

double Seconds_Since(Clock::time_point T0)
{
    return std::chrono::duration<double>(Clock::now() - T0).count();
}

// The resident set of the process now, in kB (VmRSS).
long Resident_Kb()
{
    std::FILE *F = std::fopen("/proc/self/status", "r");
    if (F == nullptr)
        return 0;
    char Line[256];
    long Kb = 0;
    while (std::fgets(Line, sizeof Line, F) != nullptr)
        if (std::sscanf(Line, "VmRSS: %ld", &Kb) == 1)
            break;
    std::fclose(F);
    return Kb;
}

double Median(std::vector<double> V)
{
    std::sort(V.begin(), V.end());
    return V[V.size() / 2];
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

    Run()
    {
        ui_use_headless(25, 0);
        const auto T0 = Clock::now();
        UIINIT();
        Fmts = Get_All_Formats();
        int16_t WasClosedOk = 0;
        Open_Data_Files(AD, AF, &WasClosedOk);
        HLPDEF("HELP.NDX", KC_F1, CurSettingsRecord.MenuWinAttr, CurSettingsRecord.MenuBorderAttr,
               CurSettingsRecord.MenuWinAttr, CurSettingsRecord.MenuSelCharAttr, CurSettingsRecord.MenuBarAttr,
               BOX_DOUBLE | BOX_EXPLODE, nullptr);
        Open_Windows(AF, *Fmts, AW);
        Resize_Data_Structures(AD, WIN_ALL, 0);
        Initialize_Data_Structures(AD, AF);
        if (WasClosedOk == 0)
            Compute_All_Totals(AD, AF);
        Display_Main_Windows(AD, AF, *Fmts, AW);
        StartSeconds = Seconds_Since(T0);
        Make_Active(AD, AW, Act, WIN_WC);
        Highlight_CurItem(Act);
    }
    ~Run()
    {
        Close_Data_Files(AD, AF);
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

}  // namespace

int main(int argc, char **argv)
{
    std::string Given;
    if (argc > 1) {
        std::error_code Ec;
        Given = std::filesystem::absolute(std::filesystem::path(argv[1]) / "DATA.DIR", Ec).string();
        if (Ec || !std::filesystem::is_directory(Given)) {
            std::fprintf(stderr, "appbench: %s holds no DATA.DIR\n", argv[1]);
            return 1;
        }
    }
    char Tmpl[] = "/tmp/penwick-appbench-XXXXXX";
    if (mkdtemp(Tmpl) == nullptr || chdir(Tmpl) != 0) {
        std::perror("appbench: temporary directory");
        return 1;
    }

    std::printf("Penwick on a generated data set (headless)\n");
    if (Given.empty()) {
        GenResult_T Gen = Generate_Data_Set(GenCounts_T{});
        std::printf("  data set: %d accounts, %d entries written one commit each in %.1f s (%.0f entries/s)\n",
                    Gen.Accounts, Gen.Entries, Gen.Seconds, Gen.Entries / Gen.Seconds);
    } else {
        std::error_code Ec;
        std::filesystem::copy(Given, "DATA.DIR", std::filesystem::copy_options::recursive, Ec);
        if (Ec) {
            std::fprintf(stderr, "appbench: cannot copy %s: %s\n", Given.c_str(), Ec.message().c_str());
            return 1;
        }
        std::printf("  data set: a copy of %s\n", Given.c_str());
    }

    std::vector<double> Starts;
    long Resident = 0;
    for (int I = 0; I < 5; ++I) {
        Run R;
        Starts.push_back(R.StartSeconds);
        if (I == 0)
            Resident = Resident_Kb();
    }
    std::printf("  start-up to the first drawn screen: %.2f ms (median of 5; first %.2f ms)\n", Median(Starts) * 1e3,
                Starts[0] * 1e3);
    std::printf("  resident memory after the first start: %.1f MB\n", Resident / 1024.0);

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
        Verify_All_Totals(R.AD, R.AF);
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
        std::vector<double> Commit;
        const long S0 = Syncs;
        for (int I = 0; I < 20; ++I)
            Commit.push_back(R.Keys({KC_ENTER, KC_ENTER, KC_ENTER, KC_ENTER, KC_ENTER, KC_ENTER}) - Round);
        std::printf("  commit of a changed check (Enter, form, write): %.2f ms (median of 20), %.1f syncs each\n",
                    Median(Commit) * 1e3, static_cast<double>(Syncs - S0) / 20);
    }

    {
        // The month copy of the current expense account's last month, one
        // transaction.
        Run R;
        GblAllData = &R.AD;
        GblAllFiles = &R.AF;
        GblAllFmts = R.Fmts;
        GblAllWindows = &R.AW;
        const uint32_t Before = R.AF.Expenses->lsp->lshdr.reccnt;
        const long S0 = Syncs;
        const auto T0 = Clock::now();
        COPY_EXPENSES_DATE_RANGE();
        const double T = Seconds_Since(T0);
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

    if (chdir("/tmp") != 0) {
    }
    std::error_code Ec;
    std::filesystem::remove_all(Tmpl, Ec);
    return 0;
}
