// The registers out of Penwick: the CSV and the journal of a fixture against
// the expected text, a payee with commas, quotes and accented letters
// through the CSV and back, and the journal read by hledger and by ledger
// with balances equal to the registers' totals and every text read as text.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "ledger/export.h"
#include "store/export.h"
#include "store/import.h"
#include "tests/store/storefix.h"
#include "working/register_view.h"

namespace {

// The entries of Scope as the export takes them from the register window W
// and the account it shows.
Exp_Set_T Collect_Shown(AllData_T &AD, AllFiles_T &AF, char Scope, int16_t W)
{
    Register_T Reg = Register_T::Checks;
    Window_Register(W, &Reg);
    return Exp_Collect(AF, Scope, Reg, Window_Account_Ref(AD, W));
}

}  // namespace

namespace {

// "Müller, "Jr" & Co" in the PC character set.
const char OddPayee[] = "M\x81ller, \"Jr\" & Co";

// Runs Cmd through the shell and returns what it wrote to standard output; error text is included
// only if Cmd redirects it. *Status gets the wait status from pclose, which is 0 when the command
// exited with 0. If popen fails, *Status keeps the caller's value.
std::string Shell_Out(const std::string &Cmd, int *Status)
{
    std::string Out;
    FILE *P = popen(Cmd.c_str(), "r");
    if (P == nullptr)
        return Out;
    char Buf[512];
    size_t N;
    while ((N = std::fread(Buf, 1, sizeof Buf, P)) > 0)
        Out.append(Buf, N);
    *Status = pclose(P);
    return Out;
}

bool Installed(const char *Tool)
{
    int St = -1;
    Shell_Out(std::string(Tool) + " --version >/dev/null 2>&1", &St);
    return St == 0;
}

// The two journal readers the journal is written for.
const char *const Readers[] = {"hledger", "ledger"};

// Cents of an amount as a reader prints it ("-11", "1000.00").
int64_t Reader_Cents(const std::string &T)
{
    return std::llround(std::strtod(T.c_str(), nullptr) * 100);
}

// Every account's balance in cents as Tool reads all.journal (cleared
// entries only when Cleared); the reader's own output in *Raw.
std::map<std::string, int64_t> Reader_Balances(const std::string &Tool, bool Cleared, std::string *Raw)
{
    int St = -1;
    std::map<std::string, int64_t> M;
    if (Tool == "hledger") {
        *Raw = Shell_Out(std::string("hledger -f all.journal balance --flat --no-total -E -O csv") +
                             (Cleared ? " --cleared" : "") + " 2>&1",
                         &St);
        std::istringstream In(*Raw);
        std::string L;
        std::getline(In, L);  // the header
        while (std::getline(In, L)) {
            const size_t Sep = L.find("\",\"");
            if (L.size() > 2 && Sep != std::string::npos)
                M[L.substr(1, Sep - 1)] = Reader_Cents(L.substr(Sep + 3));
        }
    } else {
        *Raw = Shell_Out(std::string("ledger -f all.journal balance --flat --no-total -E") +
                             (Cleared ? " --cleared" : "") + " --balance-format '%(account)|%(display_total)\\n' 2>&1",
                         &St);
        std::istringstream In(*Raw);
        std::string L;
        while (std::getline(In, L)) {
            const size_t Sep = L.find('|');
            if (Sep != std::string::npos)
                M[L.substr(0, Sep)] = Reader_Cents(L.substr(Sep + 1));
        }
    }
    if (St != 0)
        M.clear();
    return M;
}

// The transactions' descriptions (payees, for ledger) as Tool reads
// all.journal, one a line (ledger: one for each posting).
std::string Reader_Descriptions(const std::string &Tool, int *Status)
{
    if (Tool == "hledger")
        return Shell_Out(
            R"(hledger -f all.journal print -O csv 2>&1 | awk -F'","' 'NR > 1 && $1 != p { d = $6; gsub(/""/, "\"", d); print d; p = $1 }')",
            Status);
    return Shell_Out("ledger -f all.journal register --format '%(payee)\\n' 2>&1", Status);
}

}  // namespace

class Export : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        Create_And_Open();
        for (int16_t W : {WIN_WC, WIN_WD, WIN_WOW, WIN_WOE})
            Set_Account(W, 0, 'C');
        Set_Account(WIN_WE, 0, 'E');
        Set_Account(WIN_WAL, 0, 'A');
        Reset_Totals_Pointers(AD.Totals, AF);
        Add_Check(0, "101", "020526", "12.50", "Y", "lunch; with \"Bob\"", OddPayee, "G");
        Add_Check(0, "102", "020626", "VOID", "N", "", "Spoilt", "");
        Add_Other(WIN_WD, 0, "021026", "1000.00", "Y", "Salary");
        Add_Other(WIN_WOW, 0, "021226", "40.00", "N", "ATM");
        Add_Other(WIN_WOE, 0, "022826", "-4.50", "Y", "Service charge");
        Add_Other(WIN_WOE, 0, "022926", "0.25", "N", "Interest");
        Add_Expense(0, "020526", "12.50", "Y", "101", "Groceries");
        Add_Other(WIN_WAL, 0, "010126", "500.00", "N", "Opening");
        for (int16_t W : {WIN_WC, WIN_WD, WIN_WOW, WIN_WOE})
            Set_Account(W, 0, 'C');
        Reset_Totals_Pointers(AD.Totals, AF);
    }
};

TEST_F(Export, CsvOfTheDataSet)
{
    const std::string Csv = Exp_Csv(Collect_Shown(AD, AF, EXP_ALL, 0));
    EXPECT_EQ(Csv, "register,account,number,date,amount,cleared,codes,payee,description,stored_date\r\n"
                   "assets,John's Savings,,2026-01-01,500.00,N,,,Opening,\r\n"
                   "checks,John's Checking,101,2026-02-05,12.50,Y,G,\"M\xc3\xbcller, \"\"Jr\"\" & Co\","
                   "\"lunch; with \"\"Bob\"\"\",\r\n"
                   "checks,John's Checking,102,2026-02-06,VOID,N,,Spoilt,,\r\n"
                   "deposits,John's Checking,,2026-02-10,1000.00,Y,,,Salary,\r\n"
                   "withdrawals,John's Checking,,2026-02-12,40.00,N,,,ATM,\r\n"
                   "other,John's Checking,,2026-02-28,-4.50,Y,,,Service charge,\r\n"
                   "other,John's Checking,,2026-02-28,0.25,N,,,Interest,02/29/26\r\n"
                   "expenses,Main Expenses,101,2026-02-05,12.50,Y,,,Groceries,\r\n");
    // The register shown and the account shown.
    EXPECT_EQ(Collect_Shown(AD, AF, EXP_REGISTER, WIN_WD).size(), 1u);
    EXPECT_EQ(Collect_Shown(AD, AF, EXP_ACCOUNT, WIN_WD).size(), 6u);
    EXPECT_EQ(Collect_Shown(AD, AF, EXP_ACCOUNT, WIN_WE).size(), 1u);
}

TEST_F(Export, APayeeWithCommasQuotesAndAccentsRoundTrips)
{
    const std::string Csv = Exp_Csv(Collect_Shown(AD, AF, EXP_REGISTER, WIN_WC));
    Imp_CsvMap_T M;
    M.DateCol = 4, M.AmountCol = 5, M.CheckCol = 3, M.PayeeCol = 8, M.DescCol = 9, M.DateOrder = 'Y';
    // The void check has no amount to read: only the first row is taken.
    Imp_Parsed_T P = Imp_Parse_Csv(Csv.substr(0, Csv.find("checks,John's Checking,102")), M);
    ASSERT_EQ(P.Error, "");
    ASSERT_EQ(P.Txns.size(), 1u);
    EXPECT_EQ(P.Txns[0].Payee, OddPayee);
    EXPECT_EQ(P.Txns[0].Memo, "lunch; with \"Bob\"");
    EXPECT_EQ(P.Txns[0].Cents, 1250);
}

TEST_F(Export, JournalOfTheDataSet)
{
    const std::string J = Exp_Journal(Collect_Shown(AD, AF, EXP_ALL, 0), Exp_Code_Names(AF));
    EXPECT_EQ(J, "; Penwick registers as a journal: one transaction per entry.\n"
                 "; The cleared mark (paid for expenses) is *; a check's number is its code.\n\n"
                 "2026-01-01 Opening\n"
                 "    assets:John's Savings  500.00\n"
                 "    equity:adjustments  -500.00\n\n"
                 "2026-02-05 * (101) M\xc3\xbcller, \"Jr\" & Co | lunch, with \"Bob\"\n"
                 "    assets:checking:John's Checking  -12.50\n"
                 "    expenses:Family Grocries  12.50\n\n"
                 "2026-02-05 * Groceries\n"
                 "    expenses:Main Expenses  12.50\n"
                 "    equity:expense register  -12.50\n\n"
                 "2026-02-06 (102) Spoilt  ; VOID\n"
                 "    assets:checking:John's Checking  0.00\n"
                 "    expenses:unassigned  0.00\n\n"
                 "2026-02-10 * Salary\n"
                 "    assets:checking:John's Checking  1000.00\n"
                 "    income:deposits  -1000.00\n\n"
                 "2026-02-12 ATM\n"
                 "    assets:checking:John's Checking  -40.00\n"
                 "    expenses:withdrawals  40.00\n\n"
                 "2026-02-28 * Service charge\n"
                 "    assets:checking:John's Checking  -4.50\n"
                 "    expenses:bank charges  4.50\n\n"
                 "2026-02-28 Interest  ; register date 02/29/26\n"
                 "    assets:checking:John's Checking  0.25\n"
                 "    income:interest  -0.25\n\n");
}

TEST_F(Export, HledgerReadsTheJournalAndItsBalancesEqualTheTotals)
{
    int St = -1;
    Shell_Out("hledger --version >/dev/null 2>&1", &St);
    if (St != 0)
        GTEST_SKIP() << "hledger is not installed";
    ASSERT_EQ(Exp_Write_File("all.journal", Exp_Journal(Collect_Shown(AD, AF, EXP_ALL, 0), Exp_Code_Names(AF))), "");
    const std::string Out = Shell_Out("hledger -f all.journal balance --flat --no-total -O csv 2>&1", &St);
    ASSERT_EQ(St, 0) << Out;
    auto Balance = [&Out](const std::string &Account) {
        const std::string Key = "\"" + Account + "\",\"";
        size_t P = Out.find(Key);
        if (P == std::string::npos)
            return std::string("absent");
        P += Key.size();
        return Out.substr(P, Out.find('"', P) - P);
    };
    char B[32];
    Cents_To_Text(*AD.Totals.Balance, B, sizeof B);
    EXPECT_EQ(Balance("assets:checking:John's Checking"), B) << Out;
    Cents_To_Text(*AD.Totals.AssLib, B, sizeof B);
    EXPECT_EQ(Balance("assets:John's Savings"), B) << Out;
    Cents_To_Text(*AD.Totals.TotExpenses, B, sizeof B);
    EXPECT_EQ(Balance("expenses:Main Expenses"), B) << Out;
    // Cleared only: the cleared balance.
    const std::string Cl = Shell_Out("hledger -f all.journal balance --flat --no-total -O csv --cleared 2>&1", &St);
    ASSERT_EQ(St, 0) << Cl;
    Cents_To_Text(*AD.Totals.Cleared, B, sizeof B);
    EXPECT_NE(Cl.find("\"assets:checking:John's Checking\",\"" + std::string(B) + "\""), std::string::npos) << Cl;
}

TEST_F(Export, TextsThatLookLikeAMarkOrACodeAreReadAsTextByBothReaders)
{
    // Uncleared entries whose text begins with a cleared or pending mark or
    // a code's bracket, and a cleared one beginning with a bracket.
    Add_Other(WIN_WD, 0, "030126", "5.00", "N", "*Refund");
    Add_Other(WIN_WD, 0, "030226", "1.00", "N", "!Pending");
    Add_Other(WIN_WOW, 0, "030326", "2.00", "Y", "(ATM) cash");
    Add_Other(WIN_WOE, 0, "030426", "0.75", "N", "(interest");
    Add_Check(0, "103", "030526", "3.00", "N", "", "*Star");
    Add_Other(WIN_WAL, 0, "030626", "7.00", "N", "!Gift");
    for (int16_t W : {WIN_WC, WIN_WD, WIN_WOW, WIN_WOE})
        Set_Account(W, 0, 'C');
    Set_Account(WIN_WAL, 0, 'A');
    Reset_Totals_Pointers(AD.Totals, AF);
    ASSERT_EQ(Exp_Write_File("all.journal", Exp_Journal(Collect_Shown(AD, AF, EXP_ALL, 0), Exp_Code_Names(AF))), "");
    for (const std::string Tool : Readers) {
        if (!Installed(Tool.c_str())) {
            ADD_FAILURE() << Tool << " is not installed";
            continue;
        }
        std::string Raw;
        const auto All = Reader_Balances(Tool, false, &Raw);
        EXPECT_EQ(All.count("assets:checking:John's Checking") ? All.at("assets:checking:John's Checking") : -1,
                  *AD.Totals.Balance)
            << Tool << "\n"
            << Raw;
        const auto Cl = Reader_Balances(Tool, true, &Raw);
        EXPECT_EQ(Cl.count("assets:checking:John's Checking") ? Cl.at("assets:checking:John's Checking") : -1,
                  *AD.Totals.Cleared)
            << Tool << "\n"
            << Raw;
        int St = -1;
        const std::string D = Reader_Descriptions(Tool, &St);
        EXPECT_EQ(St, 0) << Tool << "\n" << D;
        for (const char *Text : {"*Refund", "!Pending", "(ATM) cash", "(interest", "*Star", "!Gift"})
            EXPECT_NE(("\n" + D).find("\n" + std::string(Text) + "\n"), std::string::npos)
                << Tool << ": " << Text << "\n"
                << D;
    }
}

TEST_F(Export, TheJournalIsInDateOrderForBothReaders)
{
    // The fixture's expense of 02/05 and asset of 01/01 come after checking
    // entries of later dates in register order; two more on one day.
    Add_Other(WIN_WAL, 0, "020526", "3.00", "N", "Same day asset");
    Add_Other(WIN_WD, 0, "020526", "4.00", "N", "Same day deposit");
    ASSERT_EQ(Exp_Write_File("all.journal", Exp_Journal(Collect_Shown(AD, AF, EXP_ALL, 0), Exp_Code_Names(AF))), "");
    for (const std::string Tool : Readers)
        if (!Installed(Tool.c_str()))
            ADD_FAILURE() << Tool << " is not installed";
    int St = -1;
    const std::string Check = Shell_Out("hledger -f all.journal check ordereddates 2>&1", &St);
    EXPECT_EQ(St, 0) << Check;
    // ledger's register lists the postings in the order of the file.
    const std::string Dates =
        Shell_Out("ledger -f all.journal register --empty --format '%(format_date(date, \"%Y-%m-%d\"))\\n' 2>&1", &St);
    ASSERT_EQ(St, 0) << Dates;
    std::istringstream In(Dates);
    std::string Prev, D;
    int N = 0;
    while (std::getline(In, D)) {
        EXPECT_LE(Prev, D) << Dates;
        Prev = D, ++N;
    }
    EXPECT_EQ(N, 2 * 10) << Dates;
    // Within a day the order of the accounts table and of the registers
    // holds: the asset, the check, the deposit, the expense.
    const std::string J = Exp_Journal(Collect_Shown(AD, AF, EXP_ALL, 0), Exp_Code_Names(AF));
    const size_t Asset = J.find("Same day asset"), Check101 = J.find("(101)"), Deposit = J.find("Same day deposit"),
                 Expense = J.find("Groceries");
    EXPECT_LT(Asset, Check101);
    EXPECT_LT(Check101, Deposit);
    EXPECT_LT(Deposit, Expense);
}

TEST_F(Export, ADateNoCalendarHasIsWrittenAsAValidDateWithTheStoredOneBesideIt)
{
    // The registers' date as stored, what both exports write instead, and
    // the date as the register shows it, kept when it was moved.
    struct Case {
        const char *Stored, *Desc, *Written, *Shown;
    };
    const Case Cases[] = {
        {"022926", "Interest", "2026-02-28", "02/29/26"},  // the fixture's: 2026 is no leap year
        {"023124", "Leap", "2024-02-29", "02/31/24"},        {"043125", "April", "2025-04-30", "04/31/25"},
        {"030025", "Day nought", "2025-03-01", "03/00/25"},  {"001525", "Month nought", "2025-01-15", "00/15/25"},
        {"000000", "Both nought", "2000-01-01", "00/00/00"}, {"123199", "Last of the century", "1999-12-31", ""},
    };
    for (const Case &C : Cases)
        if (std::string(C.Desc) != "Interest")
            Add_Other(WIN_WD, 0, C.Stored, "1.00", "N", C.Desc);
    const Exp_Set_T Entries = Collect_Shown(AD, AF, EXP_ALL, 0);
    const std::string Csv = Exp_Csv(Entries), J = Exp_Journal(Entries, Exp_Code_Names(AF));
    EXPECT_EQ(Csv.substr(0, Csv.find('\n') + 1),
              "register,account,number,date,amount,cleared,codes,payee,description,stored_date\r\n");
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Desc);
        // The CSV row: the valid date, and the stored one in the last column
        // only when they differ.
        const size_t Row = Csv.find("," + std::string(C.Desc) + ",");
        ASSERT_NE(Row, std::string::npos) << Csv;
        const std::string Line = Csv.substr(Csv.rfind('\n', Row) + 1, Csv.find('\r', Row) - Csv.rfind('\n', Row) - 1);
        EXPECT_NE(Line.find(std::string(",") + C.Written + ","), std::string::npos) << Line;
        EXPECT_EQ(Line.substr(Line.rfind(',') + 1), C.Shown) << Line;
        // The journal: the valid date, the stored one in the comment.
        const std::string Head = std::string(C.Written) + " " + C.Desc;
        const size_t H = J.find(Head);
        ASSERT_NE(H, std::string::npos) << J;
        const std::string HeadLine = J.substr(H, J.find('\n', H) - H);
        if (*C.Shown != 0)
            EXPECT_EQ(HeadLine, Head + "  ; register date " + C.Shown);
        else
            EXPECT_EQ(HeadLine, Head);
    }
    // Every CSV date is a day of the calendar.
    std::istringstream In(Csv);
    std::string L;
    std::getline(In, L);
    int Rows = 0;
    while (std::getline(In, L)) {
        int Y = 0, M = 0, D = 0;
        const size_t F = L.find(",20") != std::string::npos ? L.find(",20") : L.find(",19");
        ASSERT_EQ(std::sscanf(L.c_str() + F, ",%4d-%2d-%2d,", &Y, &M, &D), 3) << L;
        EXPECT_TRUE(std::chrono::year_month_day(std::chrono::year(Y), std::chrono::month(unsigned(M)),
                                                std::chrono::day(unsigned(D)))
                        .ok())
            << L;
        ++Rows;
    }
    EXPECT_EQ(Rows, 8 + 6);
    // A void check's comment keeps both.
    Add_Check(0, "104", "023026", "VOID", "N", "", "Void late");
    const std::string J2 = Exp_Journal(Collect_Shown(AD, AF, EXP_ALL, 0), Exp_Code_Names(AF));
    EXPECT_NE(J2.find("\n2026-02-28 (104) Void late  ; VOID, register date 02/30/26\n"), std::string::npos) << J2;
    // Both readers take the journal.
    ASSERT_EQ(Exp_Write_File("all.journal", J2), "");
    for (const std::string Tool : Readers) {
        std::string Raw;
        EXPECT_FALSE(Reader_Balances(Tool, false, &Raw).empty()) << Tool << "\n" << Raw;
    }
}

TEST_F(Export, EveryPrintableFirstCharacterIsReadBackAsText)
{
    // A deposit for each printable character as the first of its text
    // (a blank is trimmed; ; and | become , and /, which the journal keeps
    // for a comment and the payee's end).
    std::vector<std::string> Want;
    for (char C = '!'; C <= '~'; ++C) {
        const std::string Text = std::string(1, C) + "x" + C + "y";
        Add_Other(WIN_WD, 0, "030126", "1.00", (C % 2) != 0 ? "Y" : "N", Text.c_str());
        std::string W = Text;
        for (char &Ch : W)
            Ch = Ch == ';' ? ',' : Ch == '|' ? '/' : Ch;
        Want.push_back(W);
    }
    Set_Account(WIN_WD, 0, 'C');
    Reset_Totals_Pointers(AD.Totals, AF);
    ASSERT_EQ(Exp_Write_File("all.journal", Exp_Journal(Collect_Shown(AD, AF, EXP_ALL, 0), Exp_Code_Names(AF))), "");
    for (const std::string Tool : Readers) {
        int St = -1;
        const std::string D = Reader_Descriptions(Tool, &St);
        EXPECT_EQ(St, 0) << Tool << "\n" << D;
        for (const std::string &W : Want)
            EXPECT_NE(("\n" + D).find("\n" + W + "\n"), std::string::npos) << Tool << ": " << W;
        std::string Raw;
        const auto Cl = Reader_Balances(Tool, true, &Raw);
        EXPECT_EQ(Cl.count("assets:checking:John's Checking") ? Cl.at("assets:checking:John's Checking") : -1,
                  *AD.Totals.Cleared)
            << Tool << "\n"
            << Raw;
    }
}

// The export takes every date a register holds: an expense dated 00/00/00
// lies before the first day of any expense date range and is exported too.
TEST_F(Export, AnExpenseOfTheFirstKeyDateIsExported)
{
    Add_Expense(0, "000000", "3.00", "N", "", "Dateless");
    const std::string Csv = Exp_Csv(Collect_Shown(AD, AF, EXP_ALL, 0));
    EXPECT_NE(Csv.find("expenses,Main Expenses,,2000-01-01,3.00,N,,,Dateless,00/00/00\r\n"), std::string::npos) << Csv;
    EXPECT_EQ(Collect_Shown(AD, AF, EXP_ACCOUNT, WIN_WE).size(), 2u);
}
