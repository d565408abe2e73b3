// The ledger's entries: unpacked from and packed into the register records
// of the data files, filtered, and written with the account totals.
#include "ledger/ledger.h"

#include <cctype>
#include <cstring>

#include "store/fileio.h"
#include "store/regfile.h"
#include "types/dates.h"

namespace {

uint32_t Date_Value(const FileDate_T &D)
{
    return Date_Order(D);
}

std::string Lower(const std::string &S)
{
    std::string L = S;
    for (char &C : L)
        C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    return L;
}

// The filters a key range does not do: the date of a check, the mark,
// the text and the code.
bool Takes(const Query_T &Q, const Entry_T &E, const std::string &LowText)
{
    // Checks are walked by number, so Ledger_Each cannot rely on the key range for their dates;
    // both ends of the range are included.
    if (Q.Reg == Register_T::Checks) {
        const uint32_t V = Date_Value(Entry_Date(E));
        if (V < Date_Value(Q.From) || V > Date_Value(Q.To))
            return false;
    }
    if (Q.Cleared == ClearedQuery_T::Yes && !E.Cleared)
        return false;
    if (Q.Cleared == ClearedQuery_T::No && E.Cleared)
        return false;
    if (Q.Code != 0 && E.Codes.find(Q.Code) == std::string::npos)
        return false;
    // LowText must already be in lower case; Ledger_Each folds it once for the whole walk instead
    // of once per entry.
    if (!LowText.empty() && Lower(E.Payee).find(LowText) == std::string::npos &&
        Lower(E.Desc).find(LowText) == std::string::npos)
        return false;
    return true;
}

// Whether the account's totals end within 32 bits once D1 and D2 are added;
// says so when not.
bool Totals_Fit(AllFiles_T &AllFiles, AccountRef_T A, int64_t D1, int64_t D2)
{
    // The sums are made in 64 bits, so a total past the 32-bit bounds is still seen and shown with
    // its true value.
    int64_t T1 = 0, T2 = 0;
    Store_Account_Totals(AllFiles, A, &T1, &T2);
    const bool Chk = A.Type == 'C';
    const bool Exp = A.Type == 'E';
    if (T1 + D1 < TOTAL_MIN || T1 + D1 > TOTAL_MAX) {
        Show_Total_Too_Large(Chk   ? "the checking balance"
                             : Exp ? "the expense total"
                                   : "the asset or liability total",
                             T1 + D1);
        return false;
    }
    if (T2 + D2 < TOTAL_MIN || T2 + D2 > TOTAL_MAX) {
        Show_Total_Too_Large(Chk ? "the cleared balance" : "the unpaid expense total", T2 + D2);
        return false;
    }
    return true;
}

// An asset account and a liability account share the register; the
// account's type comes from the table.
char AssLib_Type(AllFiles_T &AllFiles, uint8_t No)
{
    // A number found under both types, or under neither, is taken as an asset.
    return Locate_Account(AllFiles, No, 'L') >= 0 && Locate_Account(AllFiles, No, 'A') < 0 ? 'L' : 'A';
}

}  // namespace

void Ledger_Each(AllFiles_T &AllFiles, const Query_T &Query, const std::function<bool(const Entry_T &)> &Each)
{
    const std::string LowText = Lower(Query.Text);
    const char Type = Query.Account.Type;
    Store_Walk_Register(AllFiles, Query.Reg, Query.Account.No, Query.From, Query.To,
                        [&](cbrpos_t Pos, const unsigned char *Rec) {
                            Entry_T E = Store_Unpack_Entry(Query.Reg, Pos, Rec, Type == 'L' ? 'L' : 'A');
                            // The description is looked up before the filters run, because the
                            // text filter searches it.
                            Store_Entry_Desc(AllFiles, Query.Reg, Rec, &E);
                            // Returning true goes on to the next record; false would end the walk
                            // at the first entry the query does not take.
                            if (!Takes(Query, E, LowText))
                                return true;
                            return Each(E);
                        });
}

std::vector<Entry_T> Ledger_Entries(AllFiles_T &AllFiles, const Query_T &Query)
{
    std::vector<Entry_T> Out;
    Ledger_Each(AllFiles, Query, [&](const Entry_T &E) {
        Out.push_back(E);
        return true;
    });
    return Out;
}

bool Ledger_Has_Entries(AllFiles_T &AllFiles, AccountRef_T Account)
{
    return Store_Account_Has_Records(AllFiles, Account);
}

bool Ledger_Read(AllFiles_T &AllFiles, EntryId_T Id, Entry_T *Entry)
{
    unsigned char Rec[REG_REC_MAX];
    if (!Store_Read_Register_Rec(AllFiles, Id.Reg, Id.Pos, Rec))
        return false;
    const char AssLib =
        Id.Reg == Register_T::AssetLiab ? AssLib_Type(AllFiles, Register_Rec_Account(Id.Reg, Rec)) : 'A';
    *Entry = Store_Unpack_Entry(Id.Reg, Id.Pos, Rec, AssLib);
    Store_Entry_Desc(AllFiles, Id.Reg, Rec, Entry);
    return true;
}

void Ledger_Entry_Effect(const Entry_T &E, int64_t Out[2])
{
    // The void mark counts for checks only; in another register the amount still counts.
    if (E.Void && E.Id.Reg == Register_T::Checks) {
        Out[0] = Out[1] = 0;
        return;
    }
    // The narrowing holds for amounts that fit 32 bits; Insert and Replace pack the entry first,
    // which refuses the others as BadAmount.
    Register_Effect(E.Id.Reg, static_cast<int32_t>(E.Cents), E.Cleared, Out);
}

LedgerResult_T Ledger_Insert(Totals_T &Totals, AllFiles_T &AllFiles, Entry_T *Entry, bool Checked)
{
    // Every refusal comes before the data operation starts, so it leaves the files, the totals and
    // Entry->Id.Pos untouched.
    if (Locate_Account(AllFiles, Entry->Account.No, Entry->Account.Type) < 0)
        return LedgerResult_T::NoAccount;
    unsigned char Rec[REG_REC_MAX];
    if (!Store_Pack_Entry(*Entry, Rec))
        return LedgerResult_T::BadAmount;
    int64_t D[2];
    Ledger_Entry_Effect(*Entry, D);
    if (Checked && !Totals_Fit(AllFiles, Entry->Account, D[0], D[1]))
        return LedgerResult_T::TooLarge;
    // The record, its description and the totals change as one.
    Store_Op_T Op(AllFiles);
    Entry->Id.Pos = Store_Insert_Register_Rec(AllFiles, Entry->Id.Reg, Rec, Entry->Desc.c_str());
    Store_Add_Account_Totals(AllFiles, Entry->Account, D[0], D[1]);
    Store_Commit_Totals(Totals, AllFiles);
    return LedgerResult_T::Done;
}

LedgerResult_T Ledger_Replace(Totals_T &Totals, AllFiles_T &AllFiles, Entry_T *New, bool Checked)
{
    // The entry there now is read first: its effect has to be taken off the totals, and its
    // account may differ from New's.
    Entry_T Old;
    if (!Ledger_Read(AllFiles, New->Id, &Old))
        return LedgerResult_T::NoEntry;
    if (Locate_Account(AllFiles, New->Account.No, New->Account.Type) < 0)
        return LedgerResult_T::NoAccount;
    unsigned char Rec[REG_REC_MAX];
    if (!Store_Pack_Entry(*New, Rec))
        return LedgerResult_T::BadAmount;
    int64_t DOld[2], DNew[2];
    Ledger_Entry_Effect(Old, DOld);
    Ledger_Entry_Effect(*New, DNew);
    // The type counts as well as the number, since an asset and a liability may carry the same
    // number.
    const bool Same = Old.Account.No == New->Account.No && Old.Account.Type == New->Account.Type;
    if (Checked) {
        // Within one account only the difference must fit: an old effect of -500 and a new one of
        // -700 is a change of -200. Testing the two steps apart could refuse a change whose end
        // result fits.
        if (Same && !Totals_Fit(AllFiles, New->Account, DNew[0] - DOld[0], DNew[1] - DOld[1]))
            return LedgerResult_T::TooLarge;
        // A move between accounts is tested on both: taking an entry out of the old account can
        // also push its total past a bound, as when a negative amount leaves.
        if (!Same && (!Totals_Fit(AllFiles, Old.Account, -DOld[0], -DOld[1]) ||
                      !Totals_Fit(AllFiles, New->Account, DNew[0], DNew[1])))
            return LedgerResult_T::TooLarge;
    }
    Store_Op_T Op(AllFiles);
    // The record may end at another position, so New->Id.Pos takes the one returned.
    New->Id.Pos = Store_Replace_Register_Rec(AllFiles, New->Id.Reg, New->Id.Pos, Rec, New->Desc.c_str());
    Store_Add_Account_Totals(AllFiles, Old.Account, -DOld[0], -DOld[1]);
    Store_Add_Account_Totals(AllFiles, New->Account, DNew[0], DNew[1]);
    Store_Commit_Totals(Totals, AllFiles);
    return LedgerResult_T::Done;
}

LedgerResult_T Ledger_Delete(Totals_T &Totals, AllFiles_T &AllFiles, EntryId_T Id, bool Checked)
{
    Entry_T Old;
    // The entry must be read before it goes: its account and effect are known only from the
    // record.
    if (!Ledger_Read(AllFiles, Id, &Old))
        return LedgerResult_T::NoEntry;
    int64_t D[2];
    Ledger_Entry_Effect(Old, D);
    if (Checked && !Totals_Fit(AllFiles, Old.Account, -D[0], -D[1]))
        return LedgerResult_T::TooLarge;
    Store_Op_T Op(AllFiles);
    Store_Delete_Register_Rec(AllFiles, Id.Reg, Id.Pos);
    Store_Add_Account_Totals(AllFiles, Old.Account, -D[0], -D[1]);
    Store_Commit_Totals(Totals, AllFiles);
    return LedgerResult_T::Done;
}

LedgerTotals_T Ledger_Totals(AllFiles_T &AllFiles, AccountRef_T Account, FileDate_T From, FileDate_T To)
{
    LedgerTotals_T T;
    Store_Account_Sums(AllFiles, Account, From, To, &T.Total1, &T.Total2);
    return T;
}

LedgerTotals_T Ledger_Kept_Totals(AllFiles_T &AllFiles, AccountRef_T Account, FileDate_T From, FileDate_T To)
{
    // Only expense accounts use the range; the others fall back on the default range, WHOLE_FROM
    // to WHOLE_TO.
    if (Account.Type == 'E')
        return Ledger_Totals(AllFiles, Account, From, To);
    return Ledger_Totals(AllFiles, Account);
}

std::vector<Entry_T> Ledger_Month_Copies(AllFiles_T &AllFiles, uint8_t Account, FileDate_T From, FileDate_T To,
                                         ClearedQuery_T Marks)
{
    Query_T Q;
    Q.Cleared = Marks;
    Q.Account = {'E', Account};
    Q.Reg = Register_T::Expenses;
    Q.From = From;
    Q.To = To;
    std::vector<Entry_T> Copies;
    // Only the expenses of the last month or so of the range can land
    // after its latest one: the walk starts a month before that (December
    // of the year before for January and month 00), found from the last
    // record of the range.  The marks filter needs every record, so it
    // walks the whole range.
    if (Marks == ClearedQuery_T::Any) {
        cbrpos_t Pos = 0;
        unsigned char Rec[REG_REC_MAX];
        const int Found = Store_Reg_Move(AllFiles, Register_T::Expenses, Account, From, To, DIR_LAST, &Pos, Rec);
        const FileDate_T Last = Register_Rec_Date(Register_T::Expenses, Rec);
        Store_Reg_Null(AllFiles, Register_T::Expenses);
        // The last record found can lie before From, in which case the range holds no expense.
        if (!Found || Date_Value(Last) < Date_Value(From))
            return Copies;
        // For January and month 00, (Last.Year + 99) % 100 is the year before, 99 for 00.
        // Date_Before refuses that December when it does not sort before Last, and the start stays
        // MIN_DT.
        FileDate_T Start = MIN_DT;
        // Day 0 sorts before every day of the month: a latest expense of 15 March starts the walk
        // at day 0 of February.
        if (Last.Month >= 2)
            Start = {0, static_cast<uint8_t>(Last.Month - 1), Last.Year};
        else if (const FileDate_T Dec{0, 12, static_cast<uint8_t>((Last.Year + 99) % 100)}; Date_Before(Dec, Last))
            Start = Dec;
        // The start only moves later, so nothing before the From asked for is read.
        if (Date_Value(Start) > Date_Value(From))
            Q.From = Start;
    }
    const std::vector<Entry_T> All = Ledger_Entries(AllFiles, Q);
    if (All.empty())
        return Copies;
    const uint32_t Latest = Date_Value(Entry_Date(All.back()));
    // With the latest expense on 15 March, one of 20 February gives 20 March and is copied; one of
    // 15 February gives 15 March, which is not later, and ends the walk.
    for (auto It = All.rbegin(); It != All.rend(); ++It) {
        Entry_T C = *It;
        // A month past the set's years: no copy, the walk goes on.
        FileDate_T Next = Entry_Date(C);
        if (!Date_Next_Month(&Next))
            continue;
        C.Month = Next.Month, C.Year = Next.Year;
        if (Date_Value(Entry_Date(C)) <= Latest)
            break;  // every older expense would land inside the range
        // The position of the original must not stay with the copy, which is not written yet;
        // Cleared false makes it unpaid.
        C.Id.Pos = 0;
        C.Cleared = false;
        Copies.push_back(C);
    }
    return Copies;
}

std::vector<bool> Ledger_Copies_Present(AllFiles_T &AllFiles, uint8_t Account, const std::vector<Entry_T> &Copies)
{
    std::vector<bool> Present(Copies.size(), false);
    if (Copies.empty())
        return Present;
    Query_T Q;
    Q.Account = {'E', Account};
    Q.Reg = Register_T::Expenses;
    // The range is stretched over the copies' dates in whatever order they come, so only days that
    // could match are walked.
    Q.From = Q.To = Entry_Date(Copies.front());
    for (const Entry_T &C : Copies) {
        const FileDate_T D = Entry_Date(C);
        if (Date_Before(D, Q.From))
            Q.From = D;
        if (Date_Before(Q.To, D))
            Q.To = D;
    }
    // Each expense already there stands for one copy only: two equal
    // expenses copied need two equal ones there.
    std::vector<bool> Used;
    const std::vector<Entry_T> There = Ledger_Entries(AllFiles, Q);
    Used.assign(There.size(), false);
    for (size_t I = 0; I < Copies.size(); ++I) {
        const Entry_T &C = Copies[I];
        for (size_t J = 0; J < There.size(); ++J) {
            const Entry_T &T = There[J];
            // Two equal copies of 500 with one such expense there give true, false: the first
            // takes the expense, and Used keeps the second from it.
            if (!Used[J] && Date_Order(Entry_Date(T)) == Date_Order(Entry_Date(C)) && T.Cents == C.Cents &&
                T.Desc == C.Desc && T.CheckNo == C.CheckNo) {
                Used[J] = true;
                Present[I] = true;
                break;
            }
        }
    }
    return Present;
}
