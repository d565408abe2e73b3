// Budgets by expense code, stored in a file of our own.
#include "analysis/budget.h"

#include <ctime>

#include "analysis/spending.h"
#include "store/fileio.h"
#include "store/undo.h"

// Packs budget amounts into bytes and back, and sets them against a month's spending. Reading runs
// from the file through Budget_Unpack to Budget_Lines, Budget_Month joins that list with the
// spending table, and Budget_Status_Text sums the rows. Budget_Set rewrites the whole list for one
// change and gives the undo note both payloads. No list is kept between calls.
std::vector<uint8_t> Budget_Pack(const std::vector<BudgetLine_T> &Lines)
{
    std::vector<uint8_t> B;
    Own_Put16(B, static_cast<uint16_t>(Lines.size()));
    for (const BudgetLine_T &L : Lines) {
        B.push_back(static_cast<uint8_t>(L.Code));
        Own_Put16(B, static_cast<uint16_t>(L.Year));
        B.push_back(static_cast<uint8_t>(L.Month));
        const uint64_t U = static_cast<uint64_t>(L.Cents);
        Own_Put32(B, static_cast<uint32_t>(U));
        Own_Put32(B, static_cast<uint32_t>(U >> 32));
    }
    return B;
}

bool Budget_Unpack(const std::vector<uint8_t> &B, std::vector<BudgetLine_T> &Lines)
{
    Lines.clear();
    constexpr size_t LINE_LEN = 12;
    // The count itself takes 2 bytes, so they are tested first. The length must then fit exactly:
    // 3 amounts need 2 + 3 * 12 = 38 bytes.
    if (B.size() < 2 || B.size() != 2 + Own_Get16(B.data()) * LINE_LEN)
        return false;
    const uint8_t *P = B.data() + 2;
    for (uint16_t I = 0; I < Own_Get16(B.data()); I++, P += LINE_LEN) {
        BudgetLine_T L;
        L.Code = static_cast<char>(P[0]);
        L.Year = Own_Get16(P + 1);
        L.Month = P[3];
        L.Cents = static_cast<int64_t>(static_cast<uint64_t>(Own_Get32(P + 4)) | static_cast<uint64_t>(Own_Get32(P + 8))
                                                                                     << 32);
        // Amounts read before a bad month stay in Lines, so a caller must drop them after false,
        // as Budget_Lines does.
        if (L.Month > 12)
            return false;
        Lines.push_back(L);
    }
    return true;
}

std::vector<BudgetLine_T> Budget_Lines()
{
    std::vector<uint8_t> B;
    std::vector<BudgetLine_T> Lines;
    if (Own_File_Read(BudgetFile, B) != OWN_OK || !Budget_Unpack(B, Lines))
        Lines.clear();
    return Lines;
}

bool Budget_For(const std::vector<BudgetLine_T> &Lines, char Code, int M, int64_t *Cents)
{
    // Undoes the month index: 24302 gives year 2025 and month 3.
    const int Year = M / 12, Month = M % 12 + 1;
    bool Found = false;
    for (const BudgetLine_T &L : Lines) {
        if (L.Code != Code)
            continue;
        if (L.Year == Year && L.Month == Month) {
            *Cents = L.Cents;
            return true;
        }
        // The search goes on after a monthly amount, since the month's own amount may stand later
        // in the list and must win.
        if (L.Year == 0 && L.Month == 0) {
            *Cents = L.Cents;
            Found = true;
        }
    }
    return Found;
}

bool Budget_Set(AllFiles_T &AllFiles, char Code, int Year, int Month, int64_t Cents)
{
    if (Store_Read_Only() != 0)
        return false;
    std::vector<uint8_t> Old;
    const OwnResult_T R = Own_File_Read(BudgetFile, Old);
    std::vector<BudgetLine_T> Lines;
    // An absent file counts as an empty list. After any other failure nothing is written, as that
    // would replace amounts that could not be read.
    if (R == OWN_OK) {
        if (!Budget_Unpack(Old, Lines))
            return false;
    } else if (R != OWN_ABSENT) {
        return false;
    }
    bool Set = false;
    for (auto It = Lines.begin(); It != Lines.end(); ++It)
        if (It->Code == Code && It->Year == Year && It->Month == Month) {
            if (Cents < 0)
                Lines.erase(It);
            else
                It->Cents = Cents;
            // Set covers a removal too, which keeps the code below from adding a line. The loop
            // must end here because erase invalidates It.
            Set = true;
            break;
        }
    if (!Set && Cents >= 0)
        Lines.push_back(BudgetLine_T{Code, Year, Month, Cents});
    // The stored count has 16 bits.
    if (Lines.size() > 65535)
        return false;
    const std::vector<uint8_t> New = Budget_Pack(Lines);
    Store_Op_T Op(AllFiles);
    Undo_Label("budget change");
    Own_File_Write(AllFiles, BudgetFile, New);
    Undo_Note_Own_File(BudgetFile, Old, New);
    return true;
}

std::vector<BudgetRow_T> Budget_Month(AllFiles_T &AllFiles, int M)
{
    const std::vector<BudgetLine_T> Lines = Budget_Lines();
    const SpendTable_T T = Spending_Table(AllFiles, Period_T::Month, M, M);
    std::vector<BudgetRow_T> Rows;
    for (const SpendRow_T &S : T.Rows) {
        BudgetRow_T R;
        R.Code = S.Code;
        R.Desc = S.Desc;
        // The table was asked for the single month M, so its one period is at index 0.
        R.Actual = S.Cents.empty() ? 0 : S.Cents[0];
        // Uncoded spending has code 0 and is never looked up; Budget stays 0 when no amount is
        // found.
        R.HasBudget = S.Code != 0 && Budget_For(Lines, S.Code, M, &R.Budget);
        Rows.push_back(R);
    }
    return Rows;
}

int Current_Month()
{
    const std::time_t Now = std::time(nullptr);
    std::tm Tm{};
    localtime_r(&Now, &Tm);
    return Month_Index_Of(Tm.tm_year + 1900, Tm.tm_mon + 1);
}

std::string Budget_Status_Text(AllFiles_T &AllFiles)
{
    const int M = Current_Month();
    int64_t Budget = 0, Spent = 0;
    bool Any = false;
    // Spending under codes without a budget is left out, so both sums cover the same codes.
    for (const BudgetRow_T &R : Budget_Month(AllFiles, M))
        if (R.HasBudget) {
            Any = true;
            Budget += R.Budget;
            Spent += R.Actual;
        }
    if (!Any)
        return "";
    return "Budget " + Period_Label(Period_T::Month, M) + ": spent " + Money_Text(Spent) + " of " + Money_Text(Budget) +
           (Spent > Budget ? " OVER" : "");
}
