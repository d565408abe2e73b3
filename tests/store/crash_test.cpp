// A crash at any moment of an operation: a forked child runs record store
// operations (inserts, replacements and deletes, with and without
// descriptions, in the checks, expenses and deposits registers of two
// accounts) and is killed, either at the N-th step that changes a file (the
// journal's trap, for every N, so that every point of a commit is hit) or at
// a random moment.  After each kill the set must open without a fatal
// error, the checker must find it sound, and it must hold exactly the
// operations the child reported done, plus at most the one in progress,
// wholly or not at all.  The same holds after a simulated power loss: every
// write not yet synced (of every file and of the directory) is thrown away
// before the set is opened.
#include <dlfcn.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/blkfile/bjrnl.h"
#include "engine/cbfile/cbfile.h"
#include "engine/lseq/lseq.h"
#include "store/check.h"
#include "tests/engine/faults.h"
#include "tests/childrun.h"
#include "tests/store/oldset.h"
#include "tests/store/storefix.h"
#include "working/view.h"

// ---- Simulated power loss --------------------------------------------------------
// While On, every fsync and fdatasync of the process keeps a copy of what it
// makes durable in Shadow: a file of DATA.DIR as it is at that moment, and
// for DATA.DIR itself the names it holds.  The state a power loss leaves is
// then the set as it was before the run with those copies laid over it.
namespace powerloss {

bool On = false;
std::string Shadow;

void Keep(int Fd)
{
    char Link[64], Path[4096];
    std::snprintf(Link, sizeof Link, "/proc/self/fd/%d", Fd);
    ssize_t N = readlink(Link, Path, sizeof Path - 1);
    if (N <= 0)
        return;
    Path[N] = '\0';
    std::filesystem::path P(Path);
    struct stat St;
    if (fstat(Fd, &St) != 0)
        return;
    if (S_ISDIR(St.st_mode)) {
        if (P.filename() != "DATA.DIR")
            return;
        std::ofstream Out(Shadow + "/.dir", std::ios::trunc);
        for (const auto &E : std::filesystem::directory_iterator(P))
            Out << E.path().filename().string() << "\n";
        return;
    }
    if (P.parent_path().filename() != "DATA.DIR")
        return;
    std::ifstream In(P, std::ios::binary);
    std::string B((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    std::ofstream Out(Shadow + "/" + P.filename().string(), std::ios::binary | std::ios::trunc);
    Out << B;
}

// With Landed, a file's writes not yet synced may have reached the disk
// anyway (the system writes pages back when it likes): each file is taken
// as it lies now or as it was last synced, by the bits of Mix in turn.
bool Landed = false;
unsigned Mix = 0;

// DATA.DIR as a power loss now would leave it, given what it held before.
void Rebuild(const std::map<std::string, std::string> &Before)
{
    std::map<std::string, std::string> Now;
    if (Landed)
        for (const auto &E : std::filesystem::directory_iterator("DATA.DIR")) {
            std::ifstream In(E.path(), std::ios::binary);
            Now[E.path().filename().string()].assign(std::istreambuf_iterator<char>(In),
                                                     std::istreambuf_iterator<char>());
        }
    std::map<std::string, std::string> Files = Before;
    std::ifstream Dir(Shadow + "/.dir");
    if (Dir) {
        std::map<std::string, std::string> Listed;
        std::string Name;
        while (std::getline(Dir, Name))
            Listed[Name] = Files.count(Name) ? Files[Name] : std::string();
        Files = Listed;
    }
    unsigned Bit = 0;
    for (auto &F : Files) {
        if (Landed && Now.count(F.first) && (Mix >> (Bit++ % 32) & 1)) {
            F.second = Now[F.first];
            continue;
        }
        std::ifstream In(Shadow + "/" + F.first, std::ios::binary);
        if (In)
            F.second.assign((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove_all("DATA.DIR");
    std::filesystem::create_directory("DATA.DIR");
    for (auto &F : Files) {
        std::ofstream Out("DATA.DIR/" + F.first, std::ios::binary | std::ios::trunc);
        Out << F.second;
    }
}

}  // namespace powerloss

extern "C" int fsync(int Fd)
{
    static auto Real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    if (powerloss::On)
        powerloss::Keep(Fd);
    return Real(Fd);
}

extern "C" int fdatasync(int Fd)
{
    static auto Real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
    if (powerloss::On)
        powerloss::Keep(Fd);
    return Real(Fd);
}

namespace {

// One entry as the test knows it: its identity is its amount in dollars
// (and its check number in the checks register).
struct Entry {
    int16_t Window;
    uint8_t Acct;
    int Cents;         // the changing part of the amount
    std::string Desc;  // "" for none
    bool operator==(const Entry &O) const
    {
        return Window == O.Window && Acct == O.Acct && Cents == O.Cents && Desc == O.Desc;
    }
};
typedef std::map<int, Entry> Model;

struct Op {
    char Kind;  // 'I' insert, 'R' replace, 'D' delete
    int Id;
    Entry E;  // the entry after an insert or replace
};

void Apply(Model &M, const Op &O)
{
    if (O.Kind == 'D')
        M.erase(O.Id);
    else
        M[O.Id] = O.E;
}

std::string Show(const Model &M)
{
    std::ostringstream S;
    for (auto &P : M)
        S << P.first << ":" << P.second.Window << "/" << int(P.second.Acct) << "/" << P.second.Cents << "/"
          << P.second.Desc << " ";
    return S.str();
}

class Crash : public StoreTest {
protected:
    int NextId = 1;
    std::mt19937 Rng;
    bool PowerLoss = false;  // a kill also throws away what was not synced

    void Every_Step(int Rounds);

    void SetUp() override
    {
        StoreTest::SetUp();
        Create_Data_Files();
    }

    unsigned Rand(unsigned N) { return static_cast<unsigned>(Rng() % N); }

    // Operations on the model as it stands, drawn from the generator.
    std::vector<Op> Make_Ops(const Model &M, int N)
    {
        Model Cur = M;
        std::vector<Op> Ops;
        for (int i = 0; i < N; i++) {
            Op O;
            unsigned K = Cur.empty() ? 0 : Rand(3);
            std::string Desc = Rand(2) ? "" : "note " + std::to_string(Rand(1000));
            if (K == 0) {
                static const int16_t Windows[] = {WIN_WC, WIN_WE, WIN_WD};
                O = Op{'I', NextId++, Entry{Windows[Rand(3)], static_cast<uint8_t>(Rand(2)), int(Rand(100)), Desc}};
            } else {
                auto It = Cur.begin();
                std::advance(It, Rand(static_cast<unsigned>(Cur.size())));
                Entry E = It->second;
                E.Cents = int(Rand(100));
                E.Desc = Desc;
                O = Op{K == 1 ? 'R' : 'D', It->first, E};
            }
            Apply(Cur, O);
            Ops.push_back(O);
        }
        return Ops;
    }

    cbfile_t *File_Of(int16_t W) { return W == WIN_WC ? AF.Checks : W == WIN_WE ? AF.Expenses : AF.Other; }

    // Every entry of the open set, by identity, with its record position.
    Model Scan(std::map<int, cbrpos_t> *Where, size_t *Descs)
    {
        Model M;
        for (int16_t W : {WIN_WC, WIN_WE, WIN_WD}) {
            cbfile_t *F = File_Of(W);
            std::vector<cbrpos_t> Pos;
            if (lssetcur(F->lsp, nullptr) != 0)
                std::abort();
            for (uint32_t N = F->lsp->lshdr.reccnt; N > 0; N--) {
                lspos_t P;
                if (lsnext(F->lsp) != 0 || lsgetcur(F->lsp, &P) != 0)
                    std::abort();
                Pos.push_back(P);
            }
            for (cbrpos_t P : Pos) {
                cbfile_t *G = File_Of(W);
                Move_Fhere_Sub(G, &P, 0);
                Read_Record(AD, AF, W, 0);
                const char *Amount, *Desc, *Date;
                if (W == WIN_WC) {
                    Amount = AD.WCData.WCDataItem[0]->Amount;
                    Desc = AD.WCData.WCDataItem[0]->Desc1;
                    Date = AD.WCData.WCDataItem[0]->Date;
                } else if (W == WIN_WE) {
                    Amount = AD.WEData.WEDataItem[0]->Amount;
                    Desc = AD.WEData.WEDataItem[0]->Desc1;
                    Date = AD.WEData.WEDataItem[0]->Date;
                } else {
                    Amount = AD.WDData.WODataItem[0]->Amount;
                    Desc = AD.WDData.WODataItem[0]->Desc1;
                    Date = AD.WDData.WODataItem[0]->Date;
                }
                // The account is kept in the day of the date.
                auto Acct = static_cast<uint8_t>(Date[3] == '2');
                int Dollars = 0, Cents = 0;
                if (std::sscanf(Amount, "%d.%d", &Dollars, &Cents) != 2)
                    std::abort();
                std::string D = Desc;
                while (!D.empty() && D.back() == ' ')
                    D.pop_back();
                M[Dollars] = Entry{W, Acct, Cents, D};
                (*Where)[Dollars] = P;
            }
        }
        *Descs = AF.Desc->lsp->lshdr.reccnt;
        return M;
    }

    // Fills slot 0 (or the last slot for an insert) and writes it.
    void Run_Op(const Op &O, std::map<int, cbrpos_t> &Where)
    {
        char Amount[16], No[8];
        std::snprintf(Amount, sizeof Amount, "%d.%02d", O.Id, O.E.Cents);
        std::snprintf(No, sizeof No, "%d", O.Id);
        // The account is kept in the day of the date, for the scan.
        const char *Date = O.E.Acct ? "010293" : "010193";
        if (O.Kind == 'I') {
            cbrpos_t P;
            if (O.E.Window == WIN_WC)
                P = Add_Check(O.E.Acct, No, Date, Amount, "N", O.E.Desc.c_str(), O.E.Acct ? "P1" : "P0");
            else if (O.E.Window == WIN_WE)
                P = Add_Expense(O.E.Acct, Date, Amount, "N", "", O.E.Desc.c_str());
            else
                P = Add_Other(WIN_WD, O.E.Acct, Date, Amount, "N", O.E.Desc.c_str());
            Where[O.Id] = P;
            return;
        }
        cbrpos_t P = Where.at(O.Id);
        Set_Account(O.E.Window, O.E.Acct, O.E.Window == WIN_WE ? 'E' : 'C');
        Move_Fhere_Sub(File_Of(O.E.Window), &P, 0);
        Read_Record(AD, AF, O.E.Window, 0);
        if (O.Kind == 'D') {
            Delete_Record(AD, AF, O.E.Window, 0);
            Where.erase(O.Id);
            return;
        }
        char *A, *D;
        size_t AL, DL;
        if (O.E.Window == WIN_WC) {
            A = AD.WCData.WCDataItem[0]->Amount, AL = sizeof AD.WCData.WCDataItem[0]->Amount;
            D = AD.WCData.WCDataItem[0]->Desc1, DL = sizeof AD.WCData.WCDataItem[0]->Desc1;
        } else if (O.E.Window == WIN_WE) {
            A = AD.WEData.WEDataItem[0]->Amount, AL = sizeof AD.WEData.WEDataItem[0]->Amount;
            D = AD.WEData.WEDataItem[0]->Desc1, DL = sizeof AD.WEData.WEDataItem[0]->Desc1;
        } else {
            A = AD.WDData.WODataItem[0]->Amount, AL = sizeof AD.WDData.WODataItem[0]->Amount;
            D = AD.WDData.WODataItem[0]->Desc1, DL = sizeof AD.WDData.WODataItem[0]->Desc1;
        }
        std::snprintf(A, AL, "%.8s", Amount);
        std::snprintf(D, DL, "%s", O.E.Desc.c_str());
        Write_Record(AD, AF, O.E.Window, 0, "R");
    }

    // The child: opens the set, arms the trap (0: none), runs the operations
    // and reports each one done on Fd; closes the set when all are done.
    int Child(const std::vector<Op> &Ops, long Trap, int Fd)
    {
        int16_t Ok;
        Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
        std::map<int, cbrpos_t> Where;
        size_t Descs;
        Scan(&Where, &Descs);
        powerloss::On = PowerLoss;
        bjtrap(Trap);
        for (size_t i = 0; i < Ops.size(); i++) {
            Run_Op(Ops[i], Where);
            char C = 'd';
            if (write(Fd, &C, 1) != 1)
                return 3;
        }
        bjtrap(0);
        Close_Data_Files(AD.Totals, AD.Header, AF);
        return 0;
    }

    // Opens the set in a child (which takes back an interrupted operation;
    // with Trap the child is killed inside that recovery) and reads it
    // back; false when it could not be opened.
    bool Read_Set(Model *M, size_t *Descs, long Trap = 0)
    {
        childrun::Ended_T E = childrun::Run_Child([&](int Fd) {
            bjtrap(Trap);
            int16_t Ok;
            try {
                Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
            } catch (const std::exception &X) {
                std::fprintf(stderr, "open: %s\n%s\n", X.what(), ui_screen_text().c_str());
                return 4;
            }
            bjtrap(0);
            std::map<int, cbrpos_t> Where;
            size_t N;
            Model S = Scan(&Where, &N);
            std::ostringstream Out;
            Out << N << "\n";
            for (auto &E : S)
                Out << E.first << " " << E.second.Window << " " << int(E.second.Acct) << " " << E.second.Cents << " ["
                    << E.second.Desc << "]\n";
            std::string T = Out.str();
            if (!childrun::Write_All(Fd, T.data(), T.size()))
                return 3;
            // Left open, as after a crash: the totals get recomputed anyway.
            return 0;
        });
        if (Trap != 0)
            return true;
        if (!E.Exited(0))
            return false;
        std::istringstream In(E.Data);
        In >> *Descs;
        M->clear();
        int Id, W, A, C;
        while (In >> Id >> W >> A >> C) {
            std::string Rest;
            std::getline(In, Rest);
            size_t L = Rest.find('['), Rt = Rest.rfind(']');
            (*M)[Id] = Entry{static_cast<int16_t>(W), static_cast<uint8_t>(A), C, Rest.substr(L + 1, Rt - L - 1)};
        }
        return true;
    }

    // The checker's verdict on the set in the working directory.
    void Expect_Checker_Passes()
    {
#ifdef PENWICK_CHECK
        std::string Cmd = std::string(PENWICK_CHECK) + " . 2>&1";
        FILE *P = popen(Cmd.c_str(), "r");
        ASSERT_NE(P, nullptr);
        std::string Out;
        char Buf[512];
        size_t N;
        while ((N = std::fread(Buf, 1, sizeof Buf, P)) > 0)
            Out.append(Buf, N);
        int St = pclose(P);
        EXPECT_TRUE(WIFEXITED(St) && WEXITSTATUS(St) == 0) << "penwick-check status " << St << "\n" << Out;
#endif
    }

    // One run: a child doing Ops, killed by its trap at step Trap or (Trap
    // 0) by the parent after DelayUs microseconds (never when both are 0).
    // Returns whether the child was killed before finishing; the model
    // follows what the set holds afterwards.
    bool Run(Model &M, const std::vector<Op> &Ops, long Trap, long DelayUs)
    {
        // What the set holds before the run is durable (it was closed, or
        // rebuilt and opened since).
        std::map<std::string, std::string> Durable;
        if (PowerLoss) {
            powerloss::Shadow = TmpDir + "/SHADOW";
            std::filesystem::remove_all(powerloss::Shadow);
            std::filesystem::create_directory(powerloss::Shadow);
            Durable = Data_Set_Snapshot();
        }
        childrun::Child_T C = childrun::Start_Child([&](int Fd) {
            try {
                return Child(Ops, Trap, Fd);
            } catch (const std::exception &X) {
                std::fprintf(stderr, "child: %s\n%s\n", X.what(), ui_screen_text().c_str());
                return 4;
            }
        });
        if (DelayUs > 0) {
            usleep(static_cast<useconds_t>(DelayUs));
            kill(C.Pid, SIGKILL);
        }
        childrun::Ended_T E = childrun::Finish_Child(C);
        size_t Done = E.Data.size();
        bool Killed = E.Killed_By(SIGKILL);
        EXPECT_TRUE(Killed || E.Exited(0)) << "child status " << E.Wait;

        Model Before = M;
        for (size_t i = 0; i < Done && i < Ops.size(); i++)
            Apply(Before, Ops[i]);
        Model After = Before;
        if (Done < Ops.size())
            Apply(After, Ops[Done]);

        if (Killed && PowerLoss) {
            powerloss::Mix = static_cast<unsigned>(Rand(1u << 30)) << 2 | static_cast<unsigned>(Rand(4));
            powerloss::Rebuild(Durable);
        }
        // A second crash inside the recovery must not matter either.
        if (Killed && !PowerLoss) {
            Model Ignored;
            size_t N;
            Read_Set(&Ignored, &N, 1 + static_cast<long>(Rand(6)));
        }
        Model Got;
        size_t Descs = 0;
        if (!Read_Set(&Got, &Descs)) {
            ADD_FAILURE() << "the set did not open after a kill (trap " << Trap << ", delay " << DelayUs << ")";
            return false;
        }
        size_t WithDesc = 0;
        for (auto &E : Got)
            WithDesc += E.second.Desc.empty() ? 0 : 1;
        EXPECT_EQ(Descs, WithDesc) << "descriptions without an entry (trap " << Trap << ")";
        if (Got == Before) {
            M = Before;
        } else if (Got == After) {
            M = After;
        } else {
            ADD_FAILURE() << "trap " << Trap << " delay " << DelayUs << " done " << Done << "\n got    " << Show(Got)
                          << "\n before " << Show(Before) << "\n after  " << Show(After);
            M = Got;
        }
        Expect_Checker_Passes();
        return Killed;
    }
};

// Every step of a few operations of every kind, one kill per step (with a
// power loss when PowerLoss is set), Rounds times.
TEST_F(Crash, AKillAtEveryStepOfACommitLosesNothingDone)
{
    Every_Step(6);
}

// The same with a power loss at every step: what was not synced is gone.
TEST_F(Crash, APowerLossAtEveryStepOfACommitLosesNothingDone)
{
    PowerLoss = true;
    Every_Step(3);
}

// And with a power loss after which some files hold writes that were never
// synced and others do not.
TEST_F(Crash, APowerLossThatLetsSomeUnsyncedWritesThroughLosesNothingDone)
{
    PowerLoss = true;
    powerloss::Landed = true;
    Every_Step(3);
    powerloss::Landed = false;
}

void Crash::Every_Step(int Rounds)
{
    Rng.seed(20261220);
    Model M;
    // Some entries to replace and delete first.
    std::vector<Op> Seed;
    for (int16_t W : {WIN_WC, WIN_WE, WIN_WD})
        for (uint8_t A = 0; A < 2; A++)
            Seed.push_back(Op{'I', NextId++, Entry{W, A, 10, A ? "seeded" : ""}});
    Run(M, Seed, 0, 0);
    ASSERT_EQ(M.size(), 6u);
    for (int Round = 0; Round < Rounds && !HasFailure(); Round++) {
        std::vector<Op> Ops = Make_Ops(M, 2);
        // The same operations from the same start, killed at step 1, 2, ...
        // until they run through.
        long Kills = 0;
        for (long Trap = 1; Trap < 2000 && !HasFailure(); Trap++) {
            Model Start = M;
            int Keep = NextId;
            bool Killed = Run(M, Ops, Trap, 0);
            if (!Killed)
                break;
            Kills++;
            // Back to the start for the next step: undo by the model.
            M = Start;
            NextId = Keep;
            Model Now;
            size_t N;
            ASSERT_TRUE(Read_Set(&Now, &N));
            std::vector<Op> Undo;
            for (auto &E : Now)
                if (!M.count(E.first))
                    Undo.push_back(Op{'D', E.first, E.second});
            for (auto &E : M) {
                auto It = Now.find(E.first);
                if (It == Now.end())
                    Undo.push_back(Op{'I', E.first, E.second});
                else if (!(It->second == E.second))
                    Undo.push_back(Op{'R', E.first, E.second});
            }
            Model Cur = Now;
            Run(Cur, Undo, 0, 0);
            ASSERT_EQ(Show(Cur), Show(M));
        }
        // Operations that change files have steps to be killed at.
        EXPECT_GT(Kills, 0) << "round " << Round;
    }
}

// Kills at random moments of a long stream of operations.
TEST_F(Crash, AKillAtARandomMomentLosesNothingDone)
{
    Rng.seed(7041);
    Model M;
    for (int RunNo = 0; RunNo < 25 && !HasFailure(); RunNo++) {
        std::vector<Op> Ops = Make_Ops(M, 40);
        Run(M, Ops, 0, 2000 + static_cast<long>(Rand(60000)));
    }
}

// The first opening of a set of the older format rebuilds its date indexes
// in the order of full dates, killed at every step that changes a file: the
// next opening finds the set as it was (and rebuilds it then) or rebuilt
// whole, never a mixture; either way it lists the entries across 1 January
// 2000 in order and passes the check.
TEST_F(Crash, AKillAtEveryStepOfTheIndexRebuildLeavesTheOldSetOrTheRebuiltOne)
{
    std::filesystem::remove_all("DATA.DIR");
    oldset::Make(AD, AF, [&](const oldset::Seed_T &S) {
        if (S.Window == WIN_WE)
            Add_Expense(S.Account, S.Date, S.Amount);
        else
            Add_Other(S.Window, S.Account, S.Date, S.Amount);
    });
    const auto Old = Data_Set_Snapshot();
    auto Put_Back = [&] {
        for (const auto &E : std::filesystem::directory_iterator("DATA.DIR"))
            std::filesystem::remove(E.path());
        for (const auto &[Name, Bytes] : Old)
            Put_Bytes("DATA.DIR/" + Name, Bytes);
        std::filesystem::remove_all("BACKUP.DIR");
    };
    auto Open_Child = [&](long Trap, bool Report) {
        return childrun::Run_Child([&](int Fd) {
            bjtrap(Trap);
            int16_t Ok;
            bool Told = false;
            try {
                Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
            } catch (const ui_script_end &) {
                Told = true;  // the message of the rebuild waits for a key
            }
            bjtrap(0);
            if (!Report)
                return 0;
            std::string Out = Told ? "rebuilt now\n" : "rebuilt before\n";
            for (const auto &L :
                 {oldset::Dates(AF, Register_T::Expenses, 0), oldset::Dates(AF, Register_T::Deposits, 0),
                  oldset::Dates(AF, Register_T::AssetLiab, 0)}) {
                for (const std::string &D : L)
                    Out += D + " ";
                Out += "\n";
            }
            Out += std::string(AD.Header.Version) + "\n";
            return childrun::Write_All(Fd, Out.data(), Out.size()) ? 0 : 3;
        });
    };
    auto Joined = [](const std::vector<std::string> &L) {
        std::string J;
        for (const std::string &D : L)
            J += D + " ";
        return J + "\n";
    };
    const std::string Want = Joined(oldset::ExpensesInOrder) + Joined(oldset::DepositsInOrder) +
                             Joined(oldset::AssetInOrder) + DATA_FORMAT_VERSION + "\n";
    int Kills = 0, AsItWas = 0, Whole = 0;
    for (long Trap = 1; Trap < 5000 && !HasFailure(); Trap++) {
        Put_Back();
        const childrun::Ended_T E = Open_Child(Trap, false);
        if (!E.Killed_By(SIGKILL)) {
            EXPECT_TRUE(E.Exited(0)) << "child status " << E.Wait;
            break;
        }
        ++Kills;
        const childrun::Ended_T Next = Open_Child(0, true);
        ASSERT_TRUE(Next.Exited(0)) << "the set did not open after a kill at step " << Trap;
        const size_t Nl = Next.Data.find('\n');
        (Next.Data.substr(0, Nl) == "rebuilt now" ? AsItWas : Whole)++;
        EXPECT_EQ(Next.Data.substr(Nl + 1), Want) << "kill at step " << Trap;
        Expect_Checker_Passes();
    }
    RecordProperty("kills", Kills);
    RecordProperty("as_it_was", AsItWas);
    EXPECT_GT(Kills, 0);
    // Kills before the commit leave the set as it was, the later ones the
    // rebuilt set.
    EXPECT_GT(AsItWas, 0);
    EXPECT_GT(Whole, 0);
}

}  // namespace
