// One account's registers merged in date order, with the running balance.
#include "ledger/acctwalk.h"

#include <algorithm>
#include <cstring>

#include "ledger/ledger.h"
#include "services/messages.h"
#include "store/fileio.h"
#include "store/regfile.h"
#include "types/dates.h"

namespace {

// The head of one register's stream: the record a seek or a step reached.
struct Head_T {
    // False means the register has no record in the direction asked; the other fields then keep
    // their defaults and must not be used.
    bool Ok = false;
    // The register's index in the walk's Reg array, which also settles the order of entries of one
    // date.
    uint8_t Rank = 0;
    uint32_t Order = 0;
    uint32_t Pos = 0;
    // Stays -1 for a head of a date-keyed register; only Check_Head and Acct_Find set it.
    int32_t CheckIdx = -1;
};

// Reduces a record's date to one number, so that heads of different registers can be compared
// directly.
uint32_t Rec_Order(Register_T Reg, const unsigned char *Rec)
{
    return Date_Order(Register_Rec_Date(Reg, Rec));
}

// The merge order: date first, then register rank. Heads of two different registers cannot tie,
// since their ranks differ, so the merge has one definite next line.
bool Before(const Head_T &A, const Head_T &B)
{
    return A.Order != B.Order ? A.Order < B.Order : A.Rank < B.Rank;
}

// Rec and Pos are looked at only when Ok is set, because after a failed move the caller's buffer
// may hold nothing.
Head_T Date_Head(Register_T Reg, uint8_t Rank, int Ok, cbrpos_t Pos, const unsigned char *Rec)
{
    Head_T H;
    if (Ok) {
        H.Ok = true;
        H.Rank = Rank;
        H.Pos = Pos;
        H.Order = Rec_Order(Reg, Rec);
    }
    return H;
}

// An index outside the list gives a head that is not Ok, so callers may pass -1 or the list's size
// without testing for the ends first.
Head_T Check_Head(const AcctWalk_T &W, uint8_t Rank, long Idx)
{
    Head_T H;
    if (Idx >= 0 && Idx < static_cast<long>(W.Checks.size())) {
        H.Ok = true;
        H.Rank = Rank;
        H.CheckIdx = static_cast<int32_t>(Idx);
        H.Order = W.Checks[static_cast<size_t>(Idx)].Order;
        H.Pos = W.Checks[static_cast<size_t>(Idx)].Pos;
    }
    return H;
}

// Index of the first check dated on or after Order, or the list's size when there is none. With
// orders 5, 7, 7, 9, asking for 7 gives 1. Relies on the sort made in Acct_Walk_Open.
long Lower_Idx(const AcctWalk_T &W, uint32_t Order)
{
    return std::lower_bound(W.Checks.begin(), W.Checks.end(), Order,
                            [](const AcctWalk_T::Check_T &C, uint32_t O) { return C.Order < O; }) -
           W.Checks.begin();
}

// Index of the first check dated strictly after Order: with orders 5, 7, 7, 9, asking for 7 gives
// 3. One less is therefore the last check dated on or before it.
long Upper_Idx(const AcctWalk_T &W, uint32_t Order)
{
    return std::upper_bound(W.Checks.begin(), W.Checks.end(), Order,
                            [](uint32_t O, const AcctWalk_T::Check_T &C) { return O < C.Order; }) -
           W.Checks.begin();
}

// The first record of register R dated on or after the date of order
// Order (After: strictly after), from the key date D of that order.
Head_T First_From(AllFiles_T &AF, const AcctWalk_T &W, int R, const FileDate_T &D, uint32_t Order, bool After)
{
    const Register_T Reg = W.Reg[R];
    const uint8_t Rank = static_cast<uint8_t>(R);
    if (Reg == Register_T::Checks)
        return Check_Head(W, Rank, After ? Upper_Idx(W, Order) : Lower_Idx(W, Order));
    cbrpos_t Pos = 0;
    unsigned char Rec[REG_REC_MAX];
    int Ok = Store_Reg_Move(AF, Reg, W.Account.No, D, WHOLE_TO, DIR_FIRST, &Pos, Rec);
    // The seek includes the records of D itself, so a strict search steps on past that day's
    // entries one by one.
    while (Ok && After && Rec_Order(Reg, Rec) <= Order)
        Ok = Store_Reg_Move(AF, Reg, W.Account.No, WHOLE_FROM, WHOLE_TO, DIR_NEXT, &Pos, Rec);
    return Date_Head(Reg, Rank, Ok, Pos, Rec);
}

// The last record of register R dated on or before D (Before: strictly
// before).
Head_T Last_To(AllFiles_T &AF, const AcctWalk_T &W, int R, const FileDate_T &D, uint32_t Order, bool Before_)
{
    const Register_T Reg = W.Reg[R];
    const uint8_t Rank = static_cast<uint8_t>(R);
    // One below the bound is the last check that qualifies; when none does this is -1, which
    // Check_Head turns into an empty head.
    if (Reg == Register_T::Checks)
        return Check_Head(W, Rank, (Before_ ? Lower_Idx(W, Order) : Upper_Idx(W, Order)) - 1);
    cbrpos_t Pos = 0;
    unsigned char Rec[REG_REC_MAX];
    int Ok = Store_Reg_Move(AF, Reg, W.Account.No, WHOLE_FROM, D, DIR_LAST, &Pos, Rec);
    while (Ok && Before_ && Rec_Order(Reg, Rec) >= Order)
        Ok = Store_Reg_Move(AF, Reg, W.Account.No, WHOLE_FROM, WHOLE_TO, DIR_PREV, &Pos, Rec);
    return Date_Head(Reg, Rank, Ok, Pos, Rec);
}

// One step of register R's stream from the line's own entry.
Head_T Step(AllFiles_T &AF, const AcctWalk_T &W, const AcctLine_T &Cur, int16_t Direction)
{
    const int R = Cur.Rank;
    const Register_T Reg = W.Reg[R];
    if (Reg == Register_T::Checks)
        return Check_Head(W, Cur.Rank, Cur.CheckIdx + (Direction == DIR_NEXT ? 1 : -1));
    // The register's cursor may have been moved by other reads since the line was made, so it is
    // put back on the line's own entry before the relative move.
    Store_Reg_Set(AF, Reg, Cur.Entry.Id.Pos);
    cbrpos_t Pos = 0;
    unsigned char Rec[REG_REC_MAX];
    const int Ok = Store_Reg_Move(AF, Reg, W.Account.No, WHOLE_FROM, WHOLE_TO, Direction, &Pos, Rec);
    return Date_Head(Reg, Cur.Rank, Ok, Pos, Rec);
}

// The line of a head: its entry read whole, its effect on the balance.
void Make_Line(AllFiles_T &AF, const AcctWalk_T &W, const Head_T &H, AcctLine_T *Line)
{
    const Register_T Reg = W.Reg[H.Rank];
    unsigned char Rec[REG_REC_MAX];
    std::memset(Rec, 0, sizeof Rec);
    if (!Store_Read_Register_Rec(AF, Reg, H.Pos, Rec))
        Abortm("Acct_Walk", 'L', "read", "");
    Line->Entry = Store_Unpack_Entry(Reg, H.Pos, Rec, W.Account.Type);
    Store_Entry_Desc(AF, Reg, Rec, &Line->Entry);
    int64_t Out[2];
    // Only the first of the two effects belongs to the running balance. Balance itself is not set
    // here: each caller works it out in its own way and must do so after this call.
    Ledger_Entry_Effect(Line->Entry, Out);
    Line->Effect = Out[0];
    Line->Order = H.Order;
    Line->Rank = H.Rank;
    Line->CheckIdx = H.CheckIdx;
}

FileDate_T Line_Date(const AcctLine_T &L)
{
    return Entry_Date(L.Entry);
}

// What the entries after line L add to the balance: the checks from their
// sums, every other register read from L's date on.
int64_t Sum_After(AllFiles_T &AF, const AcctWalk_T &W, const AcctLine_T &L)
{
    int64_t After = 0;
    for (int R = 0; R < W.Regs; ++R) {
        const Register_T Reg = W.Reg[R];
        if (Reg == Register_T::Checks) {
            // In L's own register the sum starts just past L. A lower-ranked register's checks of
            // L's date come before L, so they are skipped (Upper_Idx); a higher-ranked one's come
            // after it and count (Lower_Idx).
            const long From = R == L.Rank ? L.CheckIdx + 1 : R < L.Rank ? Upper_Idx(W, L.Order) : Lower_Idx(W, L.Order);
            // From may equal the number of checks, when none follow; the extra last element then
            // gives 0.
            After += W.ChecksAfter[static_cast<size_t>(From)];
            continue;
        }
        bool Passed = false;
        Store_Walk_Register(AF, Reg, W.Account.No, Line_Date(L), WHOLE_TO, [&](cbrpos_t Pos, const unsigned char *Rec) {
            const uint32_t Order = Rec_Order(Reg, Rec);
            // The walk starts at L's date and so also meets entries that precede L. Those of the
            // same date count only from a higher-ranked register, or from L's own register once L
            // has been passed.
            if (Order > L.Order || (Order == L.Order && (R > L.Rank || (R == L.Rank && Passed)))) {
                int64_t E[2];
                Register_Effect(Reg, Register_Rec_Amount(Reg, Rec), false, E);
                After += E[0];
            }
            // Set after the test above, so that L's own effect is not counted among those after
            // it.
            if (R == L.Rank && Pos == L.Entry.Id.Pos)
                Passed = true;
            return true;
        });
    }
    return After;
}

}  // namespace

void Acct_Walk_Open(AllFiles_T &AllFiles, AccountRef_T Account, AcctWalk_T *Walk)
{
    // Built in a local and moved out at the end. The check list, its sums and EndBalance are as of
    // this call, so after a change to the account's entries the walk has to be opened again.
    AcctWalk_T W;
    W.Account = Account;
    W.Regs = Account_Registers(Account.Type, W.Reg);
    for (int R = 0; R < W.Regs; ++R) {
        if (W.Reg[R] != Register_T::Checks)
            continue;
        Store_Walk_Register(
            AllFiles, Register_T::Checks, Account.No, WHOLE_FROM, WHOLE_TO,
            [&](cbrpos_t Pos, const unsigned char *Rec) {
                ChecksFileRecKey_T K;
                Unpack_Checks_Key(Rec, &K);
                int64_t E[2];
                Register_Effect(Register_T::Checks, Register_Rec_Amount(Register_T::Checks, Rec), false, E);
                W.Checks.push_back({Rec_Order(Register_T::Checks, Rec), Checks_Key_Number(&K), Pos, E[0]});
                return true;
            });
    }
    // Date order is what the binary searches need; the check number orders checks of one date. The
    // sums below go by index, so they must be made after this sort.
    std::sort(W.Checks.begin(), W.Checks.end(), [](const AcctWalk_T::Check_T &A, const AcctWalk_T::Check_T &B) {
        return A.Order != B.Order ? A.Order < B.Order : A.No < B.No;
    });
    // Running sums from the back: effects -10, -20, 5 give -25, -15, 5, 0. What follows any check
    // is then a single lookup.
    W.ChecksAfter.assign(W.Checks.size() + 1, 0);
    for (size_t I = W.Checks.size(); I-- > 0;)
        W.ChecksAfter[I] = W.ChecksAfter[I + 1] + W.Checks[I].Effect;
    int64_t T1 = 0, T2 = 0;
    Store_Account_Totals(AllFiles, Account, &T1, &T2);
    W.EndBalance = T1;
    if (Account.Type == 'C') {
        W.Cleared = T2;
    } else {
        Store_Walk_Register(AllFiles, Register_T::AssetLiab, Account.No, WHOLE_FROM, WHOLE_TO,
                            [&](cbrpos_t, const unsigned char *Rec) {
                                if (Register_Rec_Info(Register_T::AssetLiab, Rec) & INFO_CLEARED)
                                    W.Cleared += Register_Rec_Amount(Register_T::AssetLiab, Rec);
                                return true;
                            });
    }
    *Walk = std::move(W);
}

bool Acct_First(AllFiles_T &AllFiles, const AcctWalk_T &Walk, AcctLine_T *Line)
{
    Head_T Best;
    for (int R = 0; R < Walk.Regs; ++R) {
        const Head_T H = First_From(AllFiles, Walk, R, WHOLE_FROM, Date_Order(WHOLE_FROM), false);
        // Keeps the earliest head in merge order; Acct_Last and Acct_Prev swap the arguments to
        // keep the latest.
        if (H.Ok && (!Best.Ok || Before(H, Best)))
            Best = H;
    }
    if (!Best.Ok)
        return false;
    Make_Line(AllFiles, Walk, Best, Line);
    // The account is taken to start from zero, so the first balance is the first effect.
    Line->Balance = Line->Effect;
    return true;
}

bool Acct_Last(AllFiles_T &AllFiles, const AcctWalk_T &Walk, AcctLine_T *Line)
{
    Head_T Best;
    for (int R = 0; R < Walk.Regs; ++R) {
        const Head_T H = Last_To(AllFiles, Walk, R, WHOLE_TO, Date_Order(WHOLE_TO), false);
        if (H.Ok && (!Best.Ok || Before(Best, H)))
            Best = H;
    }
    if (!Best.Ok)
        return false;
    Make_Line(AllFiles, Walk, Best, Line);
    // No entry follows the last line, so its balance is the account's total and nothing need be
    // added up.
    Line->Balance = Walk.EndBalance;
    return true;
}

bool Acct_Next(AllFiles_T &AllFiles, const AcctWalk_T &Walk, const AcctLine_T &Cur, AcctLine_T *Line)
{
    Head_T Best;
    for (int R = 0; R < Walk.Regs; ++R) {
        // No heads are kept between calls; all are found again from Cur. With Cur of rank 1 on
        // some date, rank 0 is sought strictly after that date, as its entries of that day have
        // gone by, while rank 2 is sought from that same date on.
        const Head_T H = R == Cur.Rank ? Step(AllFiles, Walk, Cur, DIR_NEXT)
                                       : First_From(AllFiles, Walk, R, Line_Date(Cur), Cur.Order, R < Cur.Rank);
        if (H.Ok && (!Best.Ok || Before(H, Best)))
            Best = H;
    }
    if (!Best.Ok)
        return false;
    // Read before Make_Line fills Line, so that Line may be the same object as Cur.
    const int64_t Was = Cur.Balance;
    Make_Line(AllFiles, Walk, Best, Line);
    Line->Balance = Was + Line->Effect;
    return true;
}

bool Acct_Prev(AllFiles_T &AllFiles, const AcctWalk_T &Walk, const AcctLine_T &Cur, AcctLine_T *Line)
{
    Head_T Best;
    for (int R = 0; R < Walk.Regs; ++R) {
        // The mirror of Acct_Next: higher-ranked registers are sought strictly before Cur's date,
        // since their entries of that day come after Cur.
        const Head_T H = R == Cur.Rank ? Step(AllFiles, Walk, Cur, DIR_PREV)
                                       : Last_To(AllFiles, Walk, R, Line_Date(Cur), Cur.Order, R > Cur.Rank);
        if (H.Ok && (!Best.Ok || Before(Best, H)))
            Best = H;
    }
    if (!Best.Ok)
        return false;
    // Undoing Cur's effect gives the balance after the line before it: 70 after an effect of -30
    // means 100. Taken before Make_Line, as Line may be Cur itself.
    const int64_t Was = Cur.Balance - Cur.Effect;
    Make_Line(AllFiles, Walk, Best, Line);
    Line->Balance = Was;
    return true;
}

bool Acct_Find(AllFiles_T &AllFiles, const AcctWalk_T &Walk, EntryId_T Id, AcctLine_T *Line)
{
    Entry_T E;
    if (!Ledger_Read(AllFiles, Id, &E))
        return false;
    int Rank = -1;
    for (int R = 0; R < Walk.Regs; ++R)
        if (Walk.Reg[R] == Id.Reg)
            Rank = R;
    // Refuses an entry whose register is not in this walk or which belongs to another account
    // number.
    if (Rank < 0 || E.Account.No != Walk.Account.No)
        return false;
    Head_T H;
    H.Ok = true;
    H.Rank = static_cast<uint8_t>(Rank);
    H.Order = Date_Order(Entry_Date(E));
    H.Pos = Id.Pos;
    if (Id.Reg == Register_T::Checks) {
        // Several checks can share a date, so the search goes to the first of that date and then
        // compares file positions.
        long I = Lower_Idx(Walk, H.Order);
        while (I < static_cast<long>(Walk.Checks.size()) && Walk.Checks[static_cast<size_t>(I)].Order == H.Order &&
               Walk.Checks[static_cast<size_t>(I)].Pos != Id.Pos)
            ++I;
        // A check that is not in the list made at opening is reported as not found.
        if (I >= static_cast<long>(Walk.Checks.size()) || Walk.Checks[static_cast<size_t>(I)].Pos != Id.Pos)
            return false;
        H.CheckIdx = static_cast<int32_t>(I);
    }
    Make_Line(AllFiles, Walk, H, Line);
    Line->Balance = Walk.EndBalance - Sum_After(AllFiles, Walk, *Line);
    return true;
}

bool Acct_At_Date(AllFiles_T &AllFiles, const AcctWalk_T &Walk, FileDate_T Date, AcctLine_T *Line)
{
    const uint32_t Order = Date_Order(Date);
    Head_T Best;
    for (int R = 0; R < Walk.Regs; ++R) {
        const Head_T H = First_From(AllFiles, Walk, R, Date, Order, false);
        if (H.Ok && (!Best.Ok || Before(H, Best)))
            Best = H;
    }
    // Nothing is dated on or after Date: the last line is given instead, and Acct_Last returns
    // false if the account is empty.
    if (!Best.Ok)
        return Acct_Last(AllFiles, Walk, Line);
    // Its balance: the account's, less what the lines after it add.
    Make_Line(AllFiles, Walk, Best, Line);
    Line->Balance = Walk.EndBalance - Sum_After(AllFiles, Walk, *Line);
    return true;
}

void Acct_Each(AllFiles_T &AllFiles, const AcctWalk_T &Walk, const std::function<bool(const AcctLine_T &)> &Each)
{
    AcctLine_T L;
    if (!Acct_First(AllFiles, Walk, &L))
        return;
    // Each sees a line before the next one is sought, so returning false saves that search. It may
    // move the register cursors, because every step sets them again.
    while (Each(L)) {
        AcctLine_T N;
        if (!Acct_Next(AllFiles, Walk, L, &N))
            return;
        L = std::move(N);
    }
}

FilterSum_T Acct_Filter_Sum(AllFiles_T &AllFiles, const AcctWalk_T &Walk, const Filter_T &F)
{
    // The count and the total need no order: each register is read once in
    // its own key order, a description only where a word asks for it.
    FilterSum_T S;
    for (int R = 0; R < Walk.Regs; ++R) {
        const Register_T Reg = Walk.Reg[R];
        Store_Walk_Register(AllFiles, Reg, Walk.Account.No, WHOLE_FROM, WHOLE_TO,
                            [&](cbrpos_t Pos, const unsigned char *Rec) {
                                Entry_T E = Store_Unpack_Entry(Reg, Pos, Rec, Walk.Account.Type);
                                if (!F.Words.empty())
                                    Store_Entry_Desc(AllFiles, Reg, Rec, &E);
                                if (Filter_Match(F, E)) {
                                    int64_t Out[2];
                                    Ledger_Entry_Effect(E, Out);
                                    S.Count++;
                                    // Effects are signed, so money in and out offset each other:
                                    // matches of 50 and -20 give a count of 2 and a total of 30.
                                    S.Total += Out[0];
                                }
                                return true;
                            });
    }
    return S;
}
