// The collecting of an export's entries, and the export written as it is
// read.
#include "ledger/export.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <vector>

#include "ledger/ledger.h"
#include "store/fileio.h"
#include "store/regfile.h"
#include "types/dates.h"

namespace {

std::string Trimmed(const char *S)
{
    std::string T = S;
    while (!T.empty() && T.back() == ' ')
        T.pop_back();
    size_t B = T.find_first_not_of(' ');
    return B == std::string::npos ? "" : T.substr(B);
}

// The text is handed to the sink in pieces of about this size.
constexpr size_t PIECE_BYTES = 1 << 20;

// 6 bytes an entry: 24 MB at most for the journal's order.
size_t JournalWindow = size_t{4} << 20;

// One register of one account, as the export takes them.
struct Part_T {
    AccountRef_T Account;
    Register_T Reg;
};

// The parts of Scope in the export's order, with the names of their
// accounts.
std::vector<Part_T> Parts_Of(AllFiles_T &AllFiles, char Scope, Register_T Reg, AccountRef_T Account, Exp_Names_T *Names)
{
    std::vector<Part_T> Parts;
    for (int I = 0; I < AllFiles.NumAccounts; ++I) {
        const AccountFileRec_T &A = *AllFiles.AllAccounts[I];
        const AccountRef_T This{static_cast<char>(A.AccountType), A.Account};
        if (Scope != EXP_ALL && (This.No != Account.No || This.Type != Account.Type))
            continue;
        Names->Names[{This.Type, This.No}] = Trimmed(A.ShortDesc);
        Register_T Regs[4];
        const int N = Account_Registers(This.Type, Regs);
        for (int R = 0; R < N; R++)
            if (Scope != EXP_REGISTER || Regs[R] == Reg)
                Parts.push_back({This, Regs[R]});
    }
    return Parts;
}

// The entry of a part's packed record at Pos, with its description, as the
// ledger gives it.
Entry_T Entry_Of(AllFiles_T &AllFiles, const Part_T &P, cbrpos_t Pos, const unsigned char *Rec)
{
    Entry_T E = Store_Unpack_Entry(P.Reg, Pos, Rec, P.Account.Type == 'L' ? 'L' : 'A');
    Store_Entry_Desc(AllFiles, P.Reg, Rec, &E);
    return E;
}

// Gathers the text and hands it on in pieces.
struct Out_T {
    const Exp_Sink_T &Sink;
    std::string Buf;
    bool Ok = true;
    void Flush()
    {
        if (Ok && !Buf.empty())
            Ok = Sink(Buf);
        Buf.clear();
    }
    void Maybe_Flush()
    {
        if (Buf.size() >= PIECE_BYTES)
            Flush();
    }
};

uint32_t Day_Of(Register_T Reg, const unsigned char *Rec)
{
    const FileDate_T D = Register_Rec_Date(Reg, Rec);
    return Exp_Journal_Day(D.Year, D.Month, D.Day);
}

// What the first walk learns of a day: its entries, and the earliest and
// latest of their stored dates in the index's order.
struct Day_T {
    uint32_t Day;
    size_t Entries;
    FileDate_T Lo, Hi;
};

// The journal: its transactions in the order of their days, the entries of
// one day in the export's order.  A first walk counts the entries of each
// day; then, for each run of days that holds at most JournalWindow entries
// (or one day), a walk puts the identity of each of their entries in its
// place (after the entries of the earlier days and of its own day walked
// before it), and the entries are read again by their positions and
// written in that order.  The registers whose index begins with the date
// (all but the checks) are walked over the run's dates only.
void Journal(AllFiles_T &AllFiles, const std::vector<Part_T> &Parts, const Exp_Names_T &Names, Out_T &Out,
             size_t *Count)
{
    const std::map<char, std::string> Codes = Exp_Code_Names(AllFiles);
    std::map<uint32_t, Day_T> Counted;
    for (const Part_T &P : Parts)
        Store_Walk_Register(AllFiles, P.Reg, P.Account.No, WHOLE_FROM, WHOLE_TO,
                            [&](cbrpos_t, const unsigned char *Rec) {
                                const FileDate_T D = Register_Rec_Date(P.Reg, Rec);
                                const uint32_t Day = Exp_Journal_Day(D.Year, D.Month, D.Day);
                                auto [It, New] = Counted.try_emplace(Day, Day_T{Day, 0, D, D});
                                Day_T &T = It->second;
                                ++T.Entries;
                                if (Date_Before(D, T.Lo))
                                    T.Lo = D;
                                if (Date_Before(T.Hi, D))
                                    T.Hi = D;
                                return true;
                            });
    std::vector<Day_T> PerDay;
    PerDay.reserve(Counted.size());
    for (const auto &[Day, T] : Counted)
        PerDay.push_back(T);
    Counted.clear();
    Out.Buf += Exp_Journal_Header();
    // The parts and positions of the run's entries, in the order written.
    std::vector<uint16_t> WherePart;
    std::vector<cbrpos_t> WherePos;
    std::vector<size_t> Next;  // of each day of the run, its next place
    unsigned char Rec[REG_REC_MAX];
    for (size_t First = 0; First < PerDay.size() && Out.Ok;) {
        size_t End = First, Held = 0;
        Next.clear();
        FileDate_T From = PerDay[First].Lo, To = PerDay[First].Hi;
        while (End < PerDay.size() && (Held == 0 || Held + PerDay[End].Entries <= JournalWindow)) {
            Next.push_back(Held);
            Held += PerDay[End].Entries;
            if (Date_Before(PerDay[End].Lo, From))
                From = PerDay[End].Lo;
            if (Date_Before(To, PerDay[End].Hi))
                To = PerDay[End].Hi;
            ++End;
        }
        const uint32_t Lo = PerDay[First].Day, Hi = PerDay[End - 1].Day;
        WherePart.assign(Held, 0);
        WherePos.assign(Held, 0);
        for (size_t P = 0; P < Parts.size(); ++P) {
            const bool ByDate = Parts[P].Reg != Register_T::Checks;
            Store_Walk_Register(AllFiles, Parts[P].Reg, Parts[P].Account.No, ByDate ? From : WHOLE_FROM,
                                ByDate ? To : WHOLE_TO, [&](cbrpos_t Pos, const unsigned char *Rec_) {
                                    const uint32_t Day = Day_Of(Parts[P].Reg, Rec_);
                                    if (Day < Lo || Day > Hi)
                                        return true;
                                    const auto It =
                                        std::lower_bound(PerDay.begin() + static_cast<long>(First),
                                                         PerDay.begin() + static_cast<long>(End), Day,
                                                         [](const Day_T &T, uint32_t D) { return T.Day < D; });
                                    size_t &At = Next[static_cast<size_t>(It - PerDay.begin()) - First];
                                    if (At < Held) {
                                        WherePart[At] = static_cast<uint16_t>(P);
                                        WherePos[At++] = Pos;
                                    }
                                    return true;
                                });
        }
        for (size_t W = 0; W < Held; ++W) {
            const Part_T &P = Parts[WherePart[W]];
            const cbrpos_t Pos = WherePos[W];
            if (!Store_Read_Register_Rec(AllFiles, P.Reg, Pos, Rec))
                continue;
            Exp_Journal_Entry(Out.Buf, Names, Codes, Entry_Of(AllFiles, P, Pos, Rec));
            ++*Count;
            Out.Maybe_Flush();
            if (!Out.Ok)
                return;
        }
        First = End;
    }
}

}  // namespace

size_t Exp_Each(AllFiles_T &AllFiles, char Scope, Register_T Reg, AccountRef_T Account, Exp_Names_T *Names,
                const std::function<bool(const Entry_T &)> &Each)
{
    size_t N = 0;
    bool Go = true;
    for (const Part_T &P : Parts_Of(AllFiles, Scope, Reg, Account, Names)) {
        Store_Walk_Register(AllFiles, P.Reg, P.Account.No, WHOLE_FROM, WHOLE_TO,
                            [&](cbrpos_t Pos, const unsigned char *Rec) {
                                ++N;
                                Go = Each(Entry_Of(AllFiles, P, Pos, Rec));
                                return Go;
                            });
        if (!Go)
            break;
    }
    return N;
}

Exp_Set_T Exp_Collect(AllFiles_T &AllFiles, char Scope, Register_T Reg, AccountRef_T Account)
{
    Exp_Set_T Set;
    Exp_Each(AllFiles, Scope, Reg, Account, &Set, [&](const Entry_T &E) {
        Set.Entries.push_back(E);
        return true;
    });
    return Set;
}

bool Exp_Stream(AllFiles_T &AllFiles, char Scope, Register_T Reg, AccountRef_T Account, bool Journal_,
                const Exp_Sink_T &Sink, size_t *Count)
{
    size_t Unused = 0;
    if (Count == nullptr)
        Count = &Unused;
    *Count = 0;
    Out_T Out{Sink, {}};
    Out.Buf.reserve(PIECE_BYTES + 4096);
    if (Journal_) {
        Exp_Names_T Names;
        const std::vector<Part_T> Parts = Parts_Of(AllFiles, Scope, Reg, Account, &Names);
        Journal(AllFiles, Parts, Names, Out, Count);
    } else {
        Out.Buf += Exp_Csv_Header();
        Exp_Names_T Names;
        Exp_Each(AllFiles, Scope, Reg, Account, &Names, [&](const Entry_T &E) {
            Exp_Csv_Row(Out.Buf, Names, E);
            ++*Count;
            Out.Maybe_Flush();
            return Out.Ok;
        });
    }
    Out.Flush();
    return Out.Ok;
}

int Exp_Write_Fd(AllFiles_T &AllFiles, int Fd, char Scope, bool Journal_, Register_T Reg, AccountRef_T Account,
                 size_t *Count)
{
    errno = 0;
    if (Exp_Stream(AllFiles, Scope, Reg, Account, Journal_, Exp_Fd_Sink(Fd), Count))
        return 0;
    return errno != 0 ? errno : EIO;
}

int Exp_Write_Stream(AllFiles_T &AllFiles, FILE *Out, char Scope, bool Journal_, Register_T Reg, AccountRef_T Account,
                     size_t *Count)
{
    errno = 0;
    if (Exp_Stream(AllFiles, Scope, Reg, Account, Journal_, Exp_Stream_Sink(Out), Count))
        return 0;
    return errno != 0 ? errno : EIO;
}

void Exp_Set_Journal_Window(size_t Entries)
{
    JournalWindow = Entries < 1 ? 1 : Entries;
}
