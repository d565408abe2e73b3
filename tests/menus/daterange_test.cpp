// The expense date range and the month copy: choosing a range through the
// date form (written to the master file, title, totals and register
// following), a cancelled or invalid range changing nothing, and the copy of
// the range's last month one month forward with the end of a month and of a
// year.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ledger/ledger.h"
#include "menus/daterange.h"
#include "menus/menu.h"
#include "tests/engine/faults.h"
#include "tests/menus/rptfix.h"
#include "working/view.h"
#include "tests/settingsfix.h"
#include "store/settings.h"

using namespace rptfix;

namespace {

bool Same(const FileDate_T &A, const FileDate_T &B)
{
    return A.Day == B.Day && A.Month == B.Month && A.Year == B.Year;
}

std::string Trim(std::string S)
{
    while (!S.empty() && S.back() == ' ')
        S.pop_back();
    return S;
}

// Every expense of the account in key order, as "MMDDYY amount paid check
// description", whatever the range; the registers are filled again after.
std::vector<std::string> All_Expenses(Session &S, uint8_t Acct = 0)
{
    const FileDate_T Lo = CurSettingsRecord.MinExpDate, Hi = CurSettingsRecord.MaxExpDate;
    const uint8_t Shown = S.AD.WEData.Account;
    Settings_Owned().MinExpDate = MIN_DT;
    Settings_Owned().MaxExpDate = MAX_DT;
    S.AD.WEData.Account = Acct;
    std::vector<std::string> V;
    for (int F = Move_File(S.AD, S.AF, WIN_WE, DIR_FIRST); F; F = Move_File(S.AD, S.AF, WIN_WE, DIR_NEXT)) {
        Read_Record(S.AD, S.AF, WIN_WE, 0);
        const WEDataItem_T &It = *S.AD.WEData.WEDataItem[0];
        V.push_back(std::string(It.Date) + " " + It.Amount + " " + It.Paid + " " + Trim(It.CheckNo) + " " + It.Desc1);
    }
    Settings_Owned().MinExpDate = Lo;
    Settings_Owned().MaxExpDate = Hi;
    S.AD.WEData.Account = Shown;
    S.Refill();
    return V;
}

std::vector<std::string> Sorted(std::vector<std::string> V)
{
    std::sort(V.begin(), V.end());
    return V;
}

FileDate_T Date(const char *Text)
{
    FileDate_T D;
    CXL_To_Date(&D, Text);
    return D;
}

void Set_Range(Session &S, const char *Lo, const char *Hi)
{
    Settings_Owned().MinExpDate = Date(Lo);
    Settings_Owned().MaxExpDate = Date(Hi);
    Settings_Write(S.AF);
    *S.AD.Totals.TotExpenses = 0;
    *S.AD.Totals.UPaidExpenses = 0;
    Compute_Totals(S.AD, S.AF, WIN_WE);
    S.Refill();
}

// ---- Dates ----------------------------------------------------------------------------

TEST(MonthStep, NextMonthKeepsTheDay)
{
    struct Case {
        const char *From, *To;
        int Moved;
    };
    // The window 1950 to 2049: 1999 goes on into 2000, 2049 cannot go on.
    Date_Set_Window(1950);
    const Case Cases[] = {
        {"031593", "041593", 1}, {"013193", "023193", 1},  // no real day: sorts after 28 February
        {"121593", "011594", 1},                           // into the next year
        {"123100", "013101", 1}, {"061599", "071599", 1}, {"121599", "011500", 1},
        {"121548", "011549", 1}, {"121549", "121549", 0},  // the window's last year cannot go on
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.From);
        FileDate_T D = Date(C.From);
        EXPECT_EQ(Advance_One_Month(&D), C.Moved);
        EXPECT_TRUE(Same(D, Date(C.To)));
    }
}

TEST(MonthStep, DatesOrderByYearMonthDay)
{
    Date_Set_Window(1950);
    EXPECT_LT(Date_Order(Date("022893")), Date_Order(Date("023193")));
    EXPECT_LT(Date_Order(Date("023193")), Date_Order(Date("030193")));
    EXPECT_LT(Date_Order(Date("123192")), Date_Order(Date("010193")));
    EXPECT_LT(Date_Order(Date("123199")), Date_Order(Date("010100")));  // 1999 before 2000
    EXPECT_LT(Date_Order(Date("010150")), Date_Order(Date("123149")));  // the window's first and last years
    EXPECT_LT(Date_Order(Date("033193")), Date_Order(Date("040193")));  // one order for every date: types/dates.h
}

// ---- Selecting the range ------------------------------------------------------------------

class DateRange : public ::testing::Test {
protected:
    void SetUp() override
    {
        Add_Expense(S.AD, S.AF, "011593", "10.00", "N", "", "January");
        Add_Expense(S.AD, S.AF, "021093", "20.00", "Y", "", "February");
        Add_Expense(S.AD, S.AF, "031093", "40.00", "N", "", "March");
        Add_Expense(S.AD, S.AF, "021193", "80.00", "N", "", "Other account", 1);
        S.Reload();
    }

    // The menu's Options pull-down, its date range item, and then Keys in
    // the date form.
    bool Ask(const char *Keys) { return S.Menu(rptfix::Keys({Text("OS"), Text(Keys)})); }

    static std::string Stored_Settings()
    {
        return File_Bytes("DATA.DIR/MASTER.DAT").substr(size_t(SETTINGS_OFFSET), size_t(SETTINGS_LEN));
    }

    std::vector<std::string> Shown_Dates()
    {
        std::vector<std::string> V;
        for (int I = 0; I <= S.AD.WEData.LastItem; ++I)
            V.push_back(S.AD.WEData.WEDataItem[I]->Date);
        return V;
    }

    TempDir D;
    Session S;
};

TEST_F(DateRange, ANewRangeIsStoredShownAndTotalled)
{
    ASSERT_TRUE(Ask("020193\r033193\r"));
    EXPECT_TRUE(Same(CurSettingsRecord.MinExpDate, Date("020193")));
    EXPECT_TRUE(Same(CurSettingsRecord.MaxExpDate, Date("033193")));

    // Written to the master file at once.
    SettingsFileRec_T Stored{};
    const std::string Bytes = Stored_Settings();
    Unpack_Settings(reinterpret_cast<const unsigned char *>(Bytes.data()), &Stored);
    EXPECT_TRUE(Same(Stored.MinExpDate, Date("020193")));
    EXPECT_TRUE(Same(Stored.MaxExpDate, Date("033193")));

    EXPECT_TRUE(Session::Shows("Expenses for 02/01/1993 through 03/31/1993"));
    EXPECT_EQ(*S.AD.Totals.TotExpenses, 6000);
    EXPECT_EQ(*S.AD.Totals.UPaidExpenses, 4000);
    EXPECT_EQ(Shown_Dates(), (std::vector<std::string>{"021093", "031093"}));
    EXPECT_FALSE(Session::Shows(" Expenses Date Range "));
}

// The expense accounts not shown are totalled over the new range as well
// and written at once (the table is read back from the master file), so a
// verification afterwards finds every total right.
TEST_F(DateRange, EveryExpenseAccountIsTotalledOverTheNewRange)
{
    const struct {
        const char *Keys;
        int32_t Other;  // total and unpaid of expense account 1
    } Cases[] = {{"020193\r033193\r", 8000}, {"030193\r033193\r", 0}, {"010193\r123193\r", 8000}};
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Keys);
        ASSERT_TRUE(Ask(C.Keys));
        const int I = Locate_Account(S.AF, 1, 'E');
        ASSERT_GE(I, 0);
        EXPECT_EQ(S.AF.AllAccounts[I]->Total1, C.Other);
        EXPECT_EQ(S.AF.AllAccounts[I]->Total2, C.Other);
        ui_script_keys({KC_SPACE});
        Verify_All_Totals(S.AD.Totals, S.AF);
        EXPECT_FALSE(Session::Shows("Account Validation Error")) << ui_screen_text();
    }
}

TEST_F(DateRange, ALowDateAfterTheHighOneEmptiesTheRegister)
{
    ASSERT_TRUE(Ask("063093\r010193\r"));
    EXPECT_TRUE(Same(CurSettingsRecord.MinExpDate, Date("063093")));
    EXPECT_TRUE(Same(CurSettingsRecord.MaxExpDate, Date("010193")));
    EXPECT_EQ(S.AD.WEData.LastItem, -1);
    EXPECT_EQ(*S.AD.Totals.TotExpenses, 0);
    EXPECT_EQ(*S.AD.Totals.UPaidExpenses, 0);
    EXPECT_TRUE(Session::Shows("Expenses for 06/30/1993 through 01/01/1993"));
}

// Esc in the form, before or after an invalid date was refused: range,
// master file, title, totals and register as they were.
TEST_F(DateRange, CancelledOrInvalidChangesNothing)
{
    const char *const Inputs[] = {
        "\x1b",
        "0201\x1b",
        "133193\r\x1b",          // month 13
        "010193\r023293\r\x1b",  // day 32
        "010193\r\r\x1b",        // no high date
    };
    for (const char *In : Inputs) {
        SCOPED_TRACE(testing::PrintToString(std::string(In)));
        const SettingsFileRec_T Before = CurSettingsRecord;
        const std::string StoredBefore = Stored_Settings();
        const std::string ScreenBefore = Session::Screen();
        const int32_t Tot = *S.AD.Totals.TotExpenses, Unpaid = *S.AD.Totals.UPaidExpenses;
        ASSERT_TRUE(Ask(In));
        EXPECT_TRUE(Same(CurSettingsRecord.MinExpDate, Before.MinExpDate));
        EXPECT_TRUE(Same(CurSettingsRecord.MaxExpDate, Before.MaxExpDate));
        EXPECT_EQ(Stored_Settings(), StoredBefore);
        EXPECT_EQ(*S.AD.Totals.TotExpenses, Tot);
        EXPECT_EQ(*S.AD.Totals.UPaidExpenses, Unpaid);
        EXPECT_EQ(Shown_Dates(), (std::vector<std::string>{"011593", "021093", "031093"}));
        EXPECT_TRUE(Session::Screen() == ScreenBefore) << ui_screen_text();
    }
}

TEST_F(DateRange, AnInvalidDateIsRefusedInTheForm)
{
    // The keys run out while the form waits in the refused field.
    const SettingsFileRec_T Before = CurSettingsRecord;
    EXPECT_FALSE(Ask("133193\r"));
    EXPECT_TRUE(Session::Shows("Invalid Date"));
    EXPECT_TRUE(Session::Shows(" Expenses Date Range "));
    EXPECT_TRUE(Same(CurSettingsRecord.MinExpDate, Before.MinExpDate));
    EXPECT_TRUE(Same(CurSettingsRecord.MaxExpDate, Before.MaxExpDate));
}

// ---- Month copy ---------------------------------------------------------------------------

struct Expense {
    const char *Date, *Amount, *Paid, *CheckNo, *Desc;
};

struct CopyCase {
    const char *Name;
    const char *Lo, *Hi;                // the range
    std::vector<Expense> Seeded;        // expenses of account 0
    int Runs;                           // month copies in a row
    std::vector<std::string> Expected;  // every expense of account 0 afterwards
};

std::string Row(const Expense &E)
{
    return std::string(E.Date) + " " + E.Amount + " " + E.Paid + " " + E.CheckNo + " " + E.Desc;
}

std::vector<std::string> Rows(const std::vector<Expense> &V)
{
    std::vector<std::string> R;
    for (const Expense &E : V)
        R.push_back(Row(E));
    return R;
}

std::vector<std::string> Plus(std::vector<std::string> A, const std::vector<std::string> &B)
{
    A.insert(A.end(), B.begin(), B.end());
    return A;
}

const std::vector<Expense> March = {
    {"021493", "1.00", "N", "", "Fourteenth"},
    {"021593", "2.00", "N", "", "Fifteenth"},
    {"021693", "3.00", "Y", "101", "Sixteenth"},
    {"030193", "4.00", "N", "", "First"},
    {"031593", "5.00", "N", "", "Ides"},
    {"031593", "6.00", "Y", "102", "Ides too"},
    {"031793", "7.00", "N", "", "Beyond the range"},
};
const std::vector<std::string> MarchCopies = {"031693 3.00 N 101 Sixteenth", "040193 4.00 N  First",
                                              "041593 5.00 N  Ides", "041593 6.00 N 102 Ides too"};

class MonthCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(MonthCopy, CopiesTheLastMonthForward)
{
    const CopyCase &C = GetParam();
    TempDir D;
    Session S;
    for (const Expense &E : C.Seeded)
        Add_Expense(S.AD, S.AF, E.Date, E.Amount, E.Paid, E.CheckNo, E.Desc);
    // An expense of another account inside the range is never copied.
    Add_Expense(S.AD, S.AF, C.Hi, "99.00", "N", "", "Other account", 1);
    S.Reload();
    Set_Range(S, C.Lo, C.Hi);

    for (int I = 0; I < C.Runs; ++I) {
        // Copies already there are made again only when asked to (A).
        ui_script_keys({'A'});
        EXPECT_EQ(COPY_EXPENSES_DATE_RANGE(State()), 6);
        S.Refill();
    }
    EXPECT_EQ(Sorted(All_Expenses(S)), Sorted(C.Expected));
    EXPECT_EQ(All_Expenses(S, 1), (std::vector<std::string>{std::string(C.Hi) + " 99.00 N  Other account"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MonthCopy,
    ::testing::Values(
        // The latest expense is dated 15 March: everything after 15 February
        // is copied to the same day a month later, unpaid; 15 February is not.
        CopyCase{"MidMarch", "010193", "031593", March, 1, Plus(Rows(March), MarchCopies)},
        // Copies outside the range: a second copy copies the same again.
        CopyCase{"TwiceOutsideTheRange", "010193", "031593", March, 2,
                 Plus(Plus(Rows(March), MarchCopies), MarchCopies)},
        // Copies inside the range are the latest expenses next time.
        CopyCase{"TwiceInsideTheRange",
                 "010193",
                 "123193",
                 {{"031093", "1.00", "N", "", "Tenth"}, {"032093", "2.00", "N", "", "Twentieth"}},
                 2,
                 {"031093 1.00 N  Tenth", "032093 2.00 N  Twentieth", "041093 1.00 N  Tenth",
                  "042093 2.00 N  Twentieth", "051093 1.00 N  Tenth", "052093 2.00 N  Twentieth"}},
        // December to January of the next year.
        CopyCase{"December",
                 "110193",
                 "123193",
                 {{"111593", "5.00", "N", "", "November"},
                  {"121093", "10.00", "Y", "", "Tenth"},
                  {"122093", "20.00", "N", "", "Twentieth"}},
                 1,
                 {"111593 5.00 N  November", "121093 10.00 Y  Tenth", "122093 20.00 N  Twentieth",
                  "011094 10.00 N  Tenth", "012094 20.00 N  Twentieth"}},
        // 31 January becomes 31 February.
        CopyCase{"EndOfJanuary",
                 "010193",
                 "013193",
                 {{"011593", "2.00", "N", "", "Middle"}, {"013193", "1.00", "N", "", "Last"}},
                 1,
                 {"011593 2.00 N  Middle", "013193 1.00 N  Last", "021593 2.00 N  Middle", "023193 1.00 N  Last"}},
        // Nothing inside the range: nothing copied.
        CopyCase{"NothingInRange",
                 "010194",
                 "123194",
                 {{"061093", "3.00", "N", "", "Earlier"}},
                 1,
                 {"061093 3.00 N  Earlier"}},
        // A latest expense of year 00.
        CopyCase{
            "YearZero",
            "010100",
            "063000",
            {{"011000", "1.00", "N", "", "Tenth"}, {"011500", "2.00", "N", "", "Fifteenth"}},
            1,
            {"011000 1.00 N  Tenth", "011500 2.00 N  Fifteenth", "021000 1.00 N  Tenth", "021500 2.00 N  Fifteenth"}},
        // December 1999 goes on into January 2000.
        CopyCase{"December99",
                 "110199",
                 "123199",
                 {{"111099", "4.00", "N", "", "Tenth"},
                  {"112599", "1.00", "N", "", "Late November"},
                  {"121599", "2.00", "N", "", "Fifteenth"},
                  {"122099", "3.00", "N", "", "Twentieth"}},
                 1,
                 {"111099 4.00 N  Tenth", "112599 1.00 N  Late November", "121599 2.00 N  Fifteenth",
                  "122099 3.00 N  Twentieth", "122599 1.00 N  Late November", "011500 2.00 N  Fifteenth",
                  "012000 3.00 N  Twentieth"}}),
    [](const ::testing::TestParamInfo<CopyCase> &I) { return std::string(I.param.Name); });

TEST(MonthCopyOrder, CopiesSortByTheirBytes)
{
    TempDir D;
    Session S;
    Add_Expense(S.AD, S.AF, "013193", "1.00", "N", "", "Last");
    Add_Expense(S.AD, S.AF, "022893", "2.00", "N", "", "February");
    Add_Expense(S.AD, S.AF, "030193", "3.00", "N", "", "March");
    S.Reload();
    Set_Range(S, "010193", "013193");
    COPY_EXPENSES_DATE_RANGE(State());
    EXPECT_EQ(All_Expenses(S), (std::vector<std::string>{"013193 1.00 N  Last", "022893 2.00 N  February",
                                                         "023193 1.00 N  Last", "030193 3.00 N  March"}));
}

TEST(MonthCopyTotals, TheTotalsCountTheCopiesInsideTheRangeOnly)
{
    TempDir D;
    Session S;
    for (const Expense &E : March)
        Add_Expense(S.AD, S.AF, E.Date, E.Amount, E.Paid, E.CheckNo, E.Desc);
    S.Reload();
    Set_Range(S, "010193", "031593");
    EXPECT_EQ(*S.AD.Totals.TotExpenses, 2100);
    EXPECT_EQ(*S.AD.Totals.UPaidExpenses, 1200);
    COPY_EXPENSES_DATE_RANGE(State());
    // Copies of 3, 4, 5 and 6, all unpaid, lie outside the range: the totals
    // count only the expenses in it, as the register and a verification do.
    EXPECT_EQ(*S.AD.Totals.TotExpenses, 2100);
    EXPECT_EQ(*S.AD.Totals.UPaidExpenses, 1200);
    ui_script_keys({KC_SPACE});
    Verify_All_Totals(S.AD.Totals, S.AF);
    EXPECT_FALSE(Session::Shows("Account Validation Error")) << ui_screen_text();
    // A range moved on a month counts what lies in it.
    Set_Range(S, "021693", "041593");
    // 3, 4, 5, 6 and 7 of before, 3, 4, 5 and 6 of the copies; 3 and 6 of
    // before are paid.
    EXPECT_EQ(*S.AD.Totals.TotExpenses, 4300);
    EXPECT_EQ(*S.AD.Totals.UPaidExpenses, 3400);
}

TEST(MonthCopyMenu, TheMenuItemCopiesAndTheRegisterShowsTheCopies)
{
    TempDir D;
    Session S;
    Add_Expense(S.AD, S.AF, "031093", "1.00", "N", "", "Tenth");
    S.Reload();
    Set_Range(S, "010193", "123193");
    // Options, then " Add One Month To Selected Expenses"; a window says
    // how many were copied, and any key closes it.
    std::vector<unsigned> Keys = Text("OA");
    Keys.push_back(KC_SPACE);
    ASSERT_TRUE(S.Menu(Keys));
    ASSERT_EQ(S.AD.WEData.LastItem, 1);
    EXPECT_STREQ(S.AD.WEData.WEDataItem[0]->Date, "031093");
    EXPECT_STREQ(S.AD.WEData.WEDataItem[1]->Date, "041093");
    EXPECT_TRUE(Session::Shows("Total Expenses       2.00,"));
}

TEST(MonthCopyMenu, TheMenuItemSaysHowManyExpensesItCopied)
{
    struct Case {
        const char *Lo, *Hi, *Said;
    } const Cases[] = {{"010193", "123193", "1 expense copied one month forward."},
                       {"050193", "053193", "There were no expenses in the range to copy."}};
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Said);
        TempDir D;
        Session S;
        Add_Expense(S.AD, S.AF, "031093", "1.00", "N", "", "Tenth");
        S.Reload();
        Set_Range(S, C.Lo, C.Hi);
        // The window waits for its key: the run stops there.
        EXPECT_THROW(COPY_EXPENSES_CONFIRMED(State()), ui_script_end);
        EXPECT_TRUE(Session::Shows(" Month Copied ")) << ui_screen_text();
        EXPECT_TRUE(Session::Shows(C.Said)) << ui_screen_text();
    }
}

}  // namespace

// ---- A crash part way ------------------------------------------------------------------------

namespace {

// Runs Body in a child on the set in the working directory, killed at the
// N-th step that changes a file (see bjtrap); true when it was killed there,
// false when Body ran to its end first.
template <typename F>
bool Killed_At(long N, F Body)
{
    pid_t Pid = fork();
    if (Pid == 0) {
        {
            Session S;
            bjtrap(N);
            Body(S);
            bjtrap(0);
        }
        _exit(0);
    }
    int St = 0;
    waitpid(Pid, &St, 0);
    return WIFSIGNALED(St) && WTERMSIG(St) == SIGKILL;
}

// For every step of the operation Body in turn: the set as it was saved is
// put back, Body is killed at that step, and Check must find the set with
// the operation wholly done or not at all; ends at the first step Body
// finishes before.
template <typename F, typename G>
void Kill_At_Every_Step(F Body, G Check)
{
    std::filesystem::copy("DATA.DIR", "SAVED.DIR");
    long N = 1;
    for (; N < 2000; ++N) {
        std::filesystem::remove_all("DATA.DIR");
        std::filesystem::copy("SAVED.DIR", "DATA.DIR");
        const bool K = Killed_At(N, Body);
        SCOPED_TRACE("killed at step " + std::to_string(N));
        Check();
        if (!K)
            break;
    }
    // A commit has at least its journal write, its sync and a write in place.
    EXPECT_GT(N, 3);
    EXPECT_LT(N, 2000);
}

// The new range and the totals of every expense account it changes are
// one: the account not shown holds the old range's total under the old
// range and the new one's under the new.
TEST(DateRangeCrash, AKillAtEveryStepLeavesTheOldRangeAndTotalsOrTheNew)
{
    TempDir D;
    {
        Session S;
        Add_Expense(S.AD, S.AF, "021093", "20.00", "N", "", "February");
        Add_Expense(S.AD, S.AF, "031093", "40.00", "N", "", "March");
        Add_Expense(S.AD, S.AF, "021193", "80.00", "N", "", "Other account", 1);
        S.Reload();
        ASSERT_TRUE(S.Menu(rptfix::Keys({Text("OS"), Text("010193\r123193\r")})));
    }
    Kill_At_Every_Step(
        [](Session &S) {
            S.Menu(rptfix::Keys({Text("OS"), Text("030193\r033193\r")}));
        },
        [] {
            Session S;
            const bool New = Same(CurSettingsRecord.MinExpDate, Date("030193"));
            EXPECT_TRUE(New || Same(CurSettingsRecord.MinExpDate, Date("010193")));
            const int I = Locate_Account(S.AF, 1, 'E');
            ASSERT_GE(I, 0);
            EXPECT_EQ(S.AF.AllAccounts[I]->Total1, New ? 0 : 8000) << (New ? "new" : "old");
        });
}

// The month copy is one transaction: a kill part way leaves no copy at all,
// so that running it again copies every expense once.
TEST(MonthCopyCrash, AKillAtEveryStepLeavesEveryCopyOrNone)
{
    TempDir D;
    {
        Session S;
        for (const Expense &E : March)
            Add_Expense(S.AD, S.AF, E.Date, E.Amount, E.Paid, E.CheckNo, E.Desc);
        S.Reload();
        Set_Range(S, "010193", "031593");
    }
    Kill_At_Every_Step([](Session &) { COPY_EXPENSES_DATE_RANGE(State()); },
                       [] {
                           Session S;
                           const std::vector<std::string> Now = Sorted(All_Expenses(S));
                           EXPECT_EQ(Now,
                                     Sorted(Now.size() == March.size() ? Rows(March) : Plus(Rows(March), MarchCopies)));
                       });
}

}  // namespace

namespace {

// ---- Totals beyond their 32 bits ------------------------------------------------------

// Runs Op with no key for a message window: whether one stopped it.
template <typename F>
bool Stopped_By_A_Message(F Op)
{
    ui_script_keys({});
    try {
        Op();
    } catch (const ui_script_end &) {
        return true;
    }
    return false;
}

std::map<std::string, std::string> Files_Of_The_Set()
{
    std::map<std::string, std::string> M;
    for (const auto &E : std::filesystem::directory_iterator("DATA.DIR"))
        M[E.path().filename().string()] = File_Bytes(E.path().string());
    return M;
}

// 220 expenses of 99,999.99 in February add up to 21,999,997.80, beyond
// what the expense total holds: a range taking them in is refused and the
// range stays as it was, in memory and on disk.
TEST(DateRangeTotals, ARangeWhoseExpensesTheTotalsCannotHoldIsRefused)
{
    TempDir D;
    Session S;
    Set_Range(S, "010193", "013193");
    Add_Expense(S.AD, S.AF, "011593", "10.00", "N", "", "January");
    // Written while another expense account is current, whose totals take
    // them; account 0's totals are then added up over January again.
    Settings_Owned().DefExpAcct = 9;
    Reset_Totals_Pointers(S.AD.Totals, S.AF);
    for (int K = 0; K < 220; ++K) {
        *S.AD.Totals.TotExpenses = *S.AD.Totals.UPaidExpenses = 0;
        Add_Expense(S.AD, S.AF, "020193", "99999.99", "N", "", "");
    }
    Settings_Owned().DefExpAcct = 0;
    Reset_Totals_Pointers(S.AD.Totals, S.AF);
    Set_Range(S, "010193", "013193");
    ASSERT_EQ(*S.AD.Totals.TotExpenses, 1000);
    const auto Before = Files_Of_The_Set();

    // The menu stops at the message, for want of a key.
    EXPECT_FALSE(S.Menu(rptfix::Keys({Text("OS"), Text("010193\r022893\r")})));
    EXPECT_TRUE(Session::Shows(" Total Too Large ")) << ui_screen_text();
    EXPECT_TRUE(Session::Shows("the expense total")) << ui_screen_text();
    WCLOSE();
    // The range is the old one and nothing was written.
    EXPECT_TRUE(Same(CurSettingsRecord.MinExpDate, Date("010193")));
    EXPECT_TRUE(Same(CurSettingsRecord.MaxExpDate, Date("013193")));
    EXPECT_EQ(*S.AD.Totals.TotExpenses, 1000);
    EXPECT_TRUE(Files_Of_The_Set() == Before);
    // A range that holds only part of them is taken.
    ASSERT_TRUE(S.Menu(rptfix::Keys({Text("OS"), Text("010193\r013193\r")})));
}

// 110 expenses of 99,999.99 in February: their copies into March, inside
// the range, would double the total beyond what it holds; the copy is
// refused before any copy is written.
TEST(MonthCopyTotals, ACopyTheTotalsCannotHoldIsRefusedWhole)
{
    TempDir D;
    Session S;
    Set_Range(S, "010193", "123193");
    for (int K = 0; K < 110; ++K)
        Add_Expense(S.AD, S.AF, K % 2 ? "020293" : "020393", "99999.99", "N", "", "");
    S.Reload();
    ASSERT_EQ(*S.AD.Totals.TotExpenses, 110LL * 9999999);
    const auto Before = Files_Of_The_Set();
    EXPECT_TRUE(Stopped_By_A_Message([] { COPY_EXPENSES_DATE_RANGE(State()); }));
    EXPECT_TRUE(Session::Shows(" Total Too Large ")) << ui_screen_text();
    EXPECT_EQ(*S.AD.Totals.TotExpenses, 110LL * 9999999);
    EXPECT_TRUE(Files_Of_The_Set() == Before);
}

}  // namespace

namespace {

// A second month copy onto a month that holds the copies already says so
// first: any key but A or O copies nothing, O only what is not there yet,
// and the screen names how many are there.
TEST(MonthCopyAgain, AsksBeforeCopyingWhatTheMonthHoldsAlready)
{
    TempDir D;
    Session S;
    for (const Expense &E : March)
        Add_Expense(S.AD, S.AF, E.Date, E.Amount, E.Paid, E.CheckNo, E.Desc);
    S.Reload();
    Set_Range(S, "010193", "031593");
    ui_script_keys({});
    EXPECT_EQ(COPY_EXPENSES_DATE_RANGE(State()), 6);
    S.Refill();
    const std::vector<std::string> Once = Sorted(All_Expenses(S));
    ASSERT_EQ(Once, Sorted(Plus(Rows(March), MarchCopies)));

    // Esc: nothing copied, and the window said how many were there.
    ui_script_keys({KC_ESC});
    COPY_EXPENSES_DATE_RANGE(State());
    S.Refill();
    EXPECT_EQ(Sorted(All_Expenses(S)), Once);

    // One copy taken out by hand: O copies only that one again.
    Query_T Q;
    Q.Account = {'E', 0};
    Q.Reg = Register_T::Expenses;
    for (const Entry_T &E : Ledger_Entries(S.AF, Q))
        if (E.Desc == "First" && E.Month == 4)
            Ledger_Delete(S.AD.Totals, S.AF, E.Id);
    S.Refill();
    ui_script_keys({'O'});
    EXPECT_EQ(COPY_EXPENSES_DATE_RANGE(State()), 6);
    S.Refill();
    EXPECT_EQ(Sorted(All_Expenses(S)), Once);

    // The question names how many are there.
    ui_script_keys({});
    EXPECT_THROW(COPY_EXPENSES_DATE_RANGE(State()), ui_script_end);
    EXPECT_NE(ui_screen_text().find("4 of the 4 expenses to copy are already in"), std::string::npos)
        << ui_screen_text();
}

}  // namespace
