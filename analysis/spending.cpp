// The spending, income and net worth of the household by period.
#include "analysis/spending.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "ledger/ledger.h"
#include "ledger/shares.h"
#include "store/splits.h"
#include "store/fileio.h"
#include "store/summary.h"
#include "types/dates.h"

// Builds tables of spending, income and net worth from the stored summary, and lists the ledger
// entries behind one cell. Dates become month indexes, which the period functions divide into
// quarters or years, so that ranges and table slots are plain integer arithmetic. Spending_Table
// first adds up the summary cells and then moves split entries to the codes of their lines.
// Cell_Entries walks the ledger instead, and Net_Worth turns monthly changes into running
// balances.
int Month_Index_Of(int FullYear, int Month)
{
    return FullYear * 12 + std::clamp(Month, 1, 12) - 1;
}

int Month_Index(const FileDate_T &D)
{
    return Month_Index_Of(Full_Year(D.Year), D.Month);
}

int Period_Months(Period_T Per)
{
    return Per == Period_T::Month ? 1 : Per == Period_T::Quarter ? 3 : 12;
}

int Period_Of(Period_T Per, int M)
{
    // Plain division works because a year starts at a multiple of 12: March 2025 is 24302, its
    // quarter 24302 / 3 = 8100, and that quarter starts at 8100 * 3 = 24300, January 2025.
    return M / Period_Months(Per);
}

int Period_First_Month(Period_T Per, int P)
{
    return P * Period_Months(Per);
}

std::string Period_Label(Period_T Per, int P)
{
    static const char *const Names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Quarter 8101 starts at month 24303; 24303 % 12 / 3 + 1 is 2 and the year is 2025, giving "Q2
    // 25".
    const int M = Period_First_Month(Per, P);
    char B[16];
    switch (Per) {
    case Period_T::Month: std::snprintf(B, sizeof B, "%s %02d", Names[M % 12], M / 12 % 100); break;
    case Period_T::Quarter: std::snprintf(B, sizeof B, "Q%d %02d", M % 12 / 3 + 1, M / 12 % 100); break;
    case Period_T::Year: std::snprintf(B, sizeof B, "%d", M / 12); break;
    }
    return B;
}

FileDate_T Month_First_Day(int M)
{
    return FileDate_T{1, static_cast<uint8_t>(M % 12 + 1), static_cast<uint8_t>(M / 12 % 100)};
}

FileDate_T Month_Last_Day(int M)
{
    // February has 29 in every year, so the result serves as an upper bound for a date range, not
    // as a calendar date.
    static const uint8_t Days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return FileDate_T{Days[M % 12], static_cast<uint8_t>(M % 12 + 1), static_cast<uint8_t>(M / 12 % 100)};
}

int64_t Monthly_Average(int64_t Total, int Months)
{
    if (Months <= 0)
        return 0;
    // Adding half the divisor rounds to the nearest cent. A negative total is rounded as a
    // positive one and negated, so halves go away from zero: -30 over 12 months gives -((30 + 6) /
    // 12) = -3.
    const int64_t Half = Months / 2;
    return Total >= 0 ? (Total + Half) / Months : -((-Total + Half) / Months);
}

std::string Money_Text(int64_t Cents, bool Commas)
{
    const bool Neg = Cents < 0;
    // Negating in unsigned arithmetic keeps the lowest int64_t value from overflowing.
    uint64_t A = Neg ? 0 - static_cast<uint64_t>(Cents) : static_cast<uint64_t>(Cents);
    std::string Whole = std::to_string(A / 100);
    // Working from the right keeps the positions still to come valid: "1234567" gets a comma at 4,
    // then at 1, and becomes "1,234,567".
    if (Commas)
        for (int I = static_cast<int>(Whole.size()) - 3; I > 0; I -= 3)
            Whole.insert(static_cast<size_t>(I), ",");
    char Frac[4];
    std::snprintf(Frac, sizeof Frac, ".%02u", static_cast<unsigned>(A % 100));
    return (Neg ? "-" : "") + Whole + Frac;
}

namespace {

bool Is_Checking_Reg(Register_T R)
{
    return R == Register_T::Checks || R == Register_T::Deposits || R == Register_T::Withdrawals ||
           R == Register_T::OtherEntries;
}

// What a cell adds to spending (under its code) and to income.
void Cell_Flow(const SummaryKey_T &K, const SummaryCell_T &C, int64_t *Spend, int64_t *Income)
{
    *Spend = *Income = 0;
    switch (K.Reg) {
    case Register_T::Checks:
    case Register_T::Withdrawals: *Spend = C.Cents; break;
    case Register_T::Deposits: *Income = C.Cents; break;
    case Register_T::OtherEntries:
        // The code '-' marks a cell of charges, whose sum is negated so that spending comes out
        // positive.
        if (K.Code == '-')
            *Spend = -C.Cents;
        else
            *Income = C.Cents;
        break;
    default: break;
    }
}

// The code a cell's spending counts under (0 uncoded).
char Spend_Code(const SummaryKey_T &K)
{
    // Withdrawals and other entries carry no expense code here, so what they spend is uncoded.
    return K.Reg == Register_T::Checks ? K.Code : 0;
}

}  // namespace

bool Spending_Span(AllFiles_T &AllFiles, int *FirstMonth, int *LastMonth)
{
    // The first cell sets both ends, which is why Any changes only after both tests. When there is
    // no cell, the caller's values are left as they were.
    bool Any = false;
    for (const auto &[K, C] : Summary_Get(AllFiles)) {
        if (!Is_Checking_Reg(K.Reg) || C.Count == 0)
            continue;
        const int M = Month_Index_Of(Full_Year(K.Year), K.Month);
        if (!Any || M < *FirstMonth)
            *FirstMonth = M;
        if (!Any || M > *LastMonth)
            *LastMonth = M;
        Any = true;
    }
    return Any;
}

SpendTable_T Spending_Table(AllFiles_T &AllFiles, Period_T Per, int FromMonth, int ToMonth)
{
    SpendTable_T T;
    T.Per = Per;
    T.FirstPeriod = Period_Of(Per, FromMonth);
    // Whole periods are covered even when the range starts or ends inside one: February to April
    // 2025 by quarter gives periods 8100 and 8101, so 2 periods and 6 months. A reversed range can
    // give 0 periods.
    T.Periods = std::max(0, Period_Of(Per, ToMonth) - T.FirstPeriod + 1);
    T.Months = T.Periods * Period_Months(Per);
    T.Income.assign(static_cast<size_t>(T.Periods), 0);
    T.Spending.assign(static_cast<size_t>(T.Periods), 0);
    // A row for every code of the table, in its order, and one for uncoded;
    // a code the entries name but the table lacks gets a row of its own.
    std::map<char, size_t> RowOf;
    for (int I = 0; I < AllFiles.NumExpCodes; I++) {
        const ExpCodeFileRec_T *X = AllFiles.AllExpCodes[I];
        // Positions are kept rather than pointers, because adding a row can move the others in
        // memory.
        RowOf[X->ExpCode] = T.Rows.size();
        SpendRow_T R;
        R.Code = X->ExpCode;
        R.Desc = X->ExpCodeDesc;
        T.Rows.push_back(R);
    }
    // Finds the row of a code or adds one. The reference it returns holds only until the next call
    // that adds a row.
    auto Row = [&](char Code) -> SpendRow_T & {
        auto It = RowOf.find(Code);
        if (It != RowOf.end())
            return T.Rows[It->second];
        SpendRow_T R;
        R.Code = Code;
        R.Desc = Code == 0 ? "uncoded" : std::string("code ") + Code;
        RowOf[Code] = T.Rows.size();
        T.Rows.push_back(R);
        return T.Rows.back();
    };
    (void)Row(0);
    for (SpendRow_T &R : T.Rows)
        R.Cents.assign(static_cast<size_t>(T.Periods), 0);
    const int Lo = Period_First_Month(Per, T.FirstPeriod);
    // With no periods Hi falls below Lo, so the month tests below skip everything before a slot is
    // computed.
    const int Hi = Lo + T.Months - 1;
    for (const auto &[K, C] : Summary_Get(AllFiles)) {
        if (!Is_Checking_Reg(K.Reg))
            continue;
        const int M = Month_Index_Of(Full_Year(K.Year), K.Month);
        if (M < Lo || M > Hi)
            continue;
        const size_t P = static_cast<size_t>(Period_Of(Per, M) - T.FirstPeriod);
        int64_t Spend = 0, Income = 0;
        Cell_Flow(K, C, &Spend, &Income);
        if (Spend != 0) {
            SpendRow_T &R = Row(Spend_Code(K));
            // A row added during this loop missed the sizing above and gets its zeros here.
            if (R.Cents.size() != static_cast<size_t>(T.Periods))
                R.Cents.assign(static_cast<size_t>(T.Periods), 0);
            R.Cents[P] += Spend;
            R.Total += Spend;
            T.Spending[P] += Spend;
            T.SpendingTotal += Spend;
        }
        T.Income[P] += Income;
        T.IncomeTotal += Income;
    }
    // The summary counts an entry under its first code (or uncoded); an
    // entry with split lines counts under the codes of its lines instead.
    for (const SplitSet_T &Set : Splits_All()) {
        const Entry_T &E = Set.Entry;
        const Register_T Reg = E.Id.Reg;
        const bool Spends = Reg == Register_T::Checks || Reg == Register_T::Withdrawals ||
                            (Reg == Register_T::OtherEntries && E.Cents < 0);
        if (E.Account.Type != 'C' || E.Void || !Spends)
            continue;
        const int M = Month_Index(Entry_Date(E));
        if (M < Lo || M > Hi)
            continue;
        const size_t P = static_cast<size_t>(Period_Of(Per, M) - T.FirstPeriod);
        // Other entries hold charges as negative amounts, while checks and withdrawals hold them
        // as positive ones; the sign brings both to positive spending.
        const int64_t Sign = Reg == Register_T::OtherEntries ? -1 : 1;
        // This must give the code under which the summary counted the check, or the amount would
        // be taken from the wrong row.
        char First = 0;
        if (Reg == Register_T::Checks)
            for (char C : E.Codes)
                if (C != ' ' && C != 0) {
                    First = C;
                    break;
                }
        // Changes the rows only. T.Spending and its total already hold the entry from the summary
        // and would count it twice.
        auto Move = [&](char Code, int64_t Cents) {
            SpendRow_T &R = Row(Code);
            if (R.Cents.size() != static_cast<size_t>(T.Periods))
                R.Cents.assign(static_cast<size_t>(T.Periods), 0);
            R.Cents[P] += Cents;
            R.Total += Cents;
        };
        // Takes the whole entry off its first code before the lines are added. A check of 10000
        // cents under A with lines A 6000 and B 4000 leaves 10000 - 10000 + 6000 = 6000 under A
        // and 4000 under B.
        Move(First, -Sign * E.Cents);
        for (const SplitLine_T &L : Set.Lines)
            Move(L.Code, Sign * L.Cents);
    }
    // The uncoded row goes last.
    auto Un = std::find_if(T.Rows.begin(), T.Rows.end(), [](const SpendRow_T &R) { return R.Code == 0; });
    if (Un != T.Rows.end()) {
        // The copy is made first, since erase moves the later rows down and ends the iterator's
        // use.
        SpendRow_T U = *Un;
        T.Rows.erase(Un);
        T.Rows.push_back(U);
    }
    return T;
}

std::vector<Entry_T> Cell_Entries(AllFiles_T &AllFiles, int Code, int FromMonth, int ToMonth)
{
    std::vector<Entry_T> Out;
    const FileDate_T From = Month_First_Day(FromMonth), To = Month_Last_Day(ToMonth);
    std::vector<CodeShare_T> Shares;
    for (int I = 0; I < AllFiles.NumAccounts; I++) {
        const AccountFileRec_T *A = AllFiles.AllAccounts[I];
        if (A->AccountType != 'C')
            continue;
        for (Register_T Reg :
             {Register_T::Checks, Register_T::Deposits, Register_T::Withdrawals, Register_T::OtherEntries}) {
            const bool Income = Reg == Register_T::Deposits || Reg == Register_T::OtherEntries;
            const bool Spend = Reg != Register_T::Deposits;
            // A negative Code asks for income and any other for spending. Other entries pass both
            // ways and are sorted by their sign below.
            if ((Code < 0 && !Income) || (Code >= 0 && !Spend))
                continue;
            Query_T Q;
            Q.Account = {'C', A->Account};
            Q.Reg = Reg;
            Q.From = From;
            Q.To = To;
            Ledger_Each(AllFiles, Q, [&](const Entry_T &E) {
                const int M = Month_Index(Entry_Date(E));
                if (M < FromMonth || M > ToMonth)
                    return true;
                bool Take = false;
                // Other entries have no code, so a charge is taken for code 0 only.
                if (Reg == Register_T::OtherEntries)
                    Take = Code < 0 ? E.Cents >= 0 : (Code == 0 && E.Cents < 0);
                else if (Reg == Register_T::Deposits)
                    Take = true;
                else if (Reg == Register_T::Withdrawals)
                    Take = Code == 0;
                else {
                    Entry_Shares(AllFiles, E, Shares);
                    // A check is taken once, however many of its shares have the code.
                    for (const CodeShare_T &S : Shares)
                        Take = Take || S.Code == static_cast<char>(Code);
                }
                if (Take)
                    Out.push_back(E);
                return true;
            });
        }
    }
    // A stable sort keeps entries of the same date in the order in which the accounts and
    // registers were walked.
    std::stable_sort(Out.begin(), Out.end(),
                     [](const Entry_T &A, const Entry_T &B) { return Date_Before(Entry_Date(A), Entry_Date(B)); });
    return Out;
}

std::vector<WorthRow_T> Net_Worth(AllFiles_T &AllFiles, int FromMonth, int ToMonth)
{
    std::vector<WorthRow_T> Rows;
    if (ToMonth < FromMonth)
        return Rows;
    const size_t N = static_cast<size_t>(ToMonth - FromMonth + 1);
    Rows.resize(N);
    for (size_t I = 0; I < N; I++)
        Rows[I].Month = FromMonth + static_cast<int>(I);
    // Per month what changed; the months before the range count into the
    // first.  An asset or liability record's type is its account's.
    std::vector<WorthRow_T> Delta(N);
    auto Is_Liability = [&](uint8_t No) {
        // A number used by both an asset and a liability account counts as the asset.
        return Locate_Account(AllFiles, No, 'L') >= 0 && Locate_Account(AllFiles, No, 'A') < 0;
    };
    for (const auto &[K, C] : Summary_Get(AllFiles)) {
        const int M = Month_Index_Of(Full_Year(K.Year), K.Month);
        if (M > ToMonth)
            continue;
        // Earlier months share slot 0, so the first row opens with the balance carried in: with
        // FromMonth 24300, a cell of month 24290 gives -10 and lands at 0.
        WorthRow_T &D = Delta[static_cast<size_t>(std::max(0, M - FromMonth))];
        switch (K.Reg) {
        case Register_T::Deposits:
        case Register_T::OtherEntries: D.Checking += C.Cents; break;
        case Register_T::Checks:
        case Register_T::Withdrawals: D.Checking -= C.Cents; break;
        case Register_T::AssetLiab: (Is_Liability(K.Account) ? D.Liabilities : D.Assets) += C.Cents; break;
        default: break;
        }
    }
    // Each row is the sum of the changes up to its month, so a month without entries repeats the
    // balances before it.
    WorthRow_T Run;
    for (size_t I = 0; I < N; I++) {
        Run.Checking += Delta[I].Checking;
        Run.Assets += Delta[I].Assets;
        Run.Liabilities += Delta[I].Liabilities;
        Rows[I].Checking = Run.Checking;
        Rows[I].Assets = Run.Assets;
        Rows[I].Liabilities = Run.Liabilities;
    }
    return Rows;
}
