// Dates of two centuries: a set of the older format, whose indexes order
// the two digits (2000 before 1999), is backed up and rebuilt at its first
// opening, and from then on lists, walks and adds up its entries by their
// full dates across 1 January 2000; the window of years the set holds
// stays as it was stored.
#include <filesystem>

#include "store/backup.h"
#include "store/check.h"
#include "store/format.h"
#include "store/settings.h"
#include "tests/settingsfix.h"
#include "tests/store/oldset.h"

namespace {

struct Dates : StoreTest {
    void Make_Old_Set()
    {
        oldset::Make(AD, AF, [&](const oldset::Seed_T &S) {
            if (S.Window == WIN_WE)
                Add_Expense(S.Account, S.Date, S.Amount);
            else
                Add_Other(S.Window, S.Account, S.Date, S.Amount);
        });
    }

    // Opens the set; the message an upgrade shows, "" when none.
    std::string Open_Set()
    {
        std::string Told;
        int16_t Ok = -1;
        try {
            Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
        } catch (const ui_script_end &) {
            Told = ui_screen_text();
        }
        Open = true;
        return Told;
    }
};

FileDate_T D(int M, int Dd, int Y)
{
    return FileDate_T{static_cast<uint8_t>(Dd), static_cast<uint8_t>(M), static_cast<uint8_t>(Y)};
}

int Problems = 0;
void Count(const char *File, const char *What)
{
    if (std::string(What).rfind("ok", 0) != 0) {
        ++Problems;
        ADD_FAILURE() << File << ": " << What;
    }
}

TEST_F(Dates, AnOlderSetIsBackedUpRebuiltAndThenOrdersByFullDates)
{
    Make_Old_Set();
    const auto Old = Data_Set_Snapshot();
    // As it was made: 2000 before 1999, and the checker agrees with that
    // order for a set of that format.
    Problems = 0;
    EXPECT_EQ(Check_Data_Set(Count), 0);
    EXPECT_EQ(Problems, 0);

    const std::string Told = Open_Set();
    EXPECT_NE(Told.find("Data Set Upgraded"), std::string::npos) << Told;
    EXPECT_NE(Told.find("1999 before 2000"), std::string::npos) << Told;
    EXPECT_STREQ(AD.Header.Version, DATA_FORMAT_VERSION);
    // The years its exports always showed: 1970 to 2069.
    EXPECT_EQ(Date_Window_First(), DATE_WINDOW_CLASSIC);

    EXPECT_EQ(oldset::Dates(AF, Register_T::Expenses, 0), oldset::ExpensesInOrder);
    EXPECT_EQ(oldset::Dates(AF, Register_T::Deposits, 0), oldset::DepositsInOrder);
    EXPECT_EQ(oldset::Dates(AF, Register_T::AssetLiab, 0), oldset::AssetInOrder);
    // A range from 99 to 00 holds what lies between.
    EXPECT_EQ(oldset::Dates(AF, Register_T::Expenses, 0, D(12, 1, 99), D(1, 31, 0)),
              (std::vector<std::string>{"121599", "123199", "010500"}));
    EXPECT_EQ(oldset::Dates(AF, Register_T::Deposits, 0, D(12, 31, 99), D(1, 1, 0)), oldset::DepositsInOrder);
    int64_t T1 = 0, T2 = 0;
    Store_Account_Sums(AF, {'E', 0}, D(12, 1, 99), D(1, 31, 0), &T1, &T2);
    EXPECT_EQ(T1, 1000);
    // The range that covered every two-digit year covers the window now.
    EXPECT_EQ(Date_Order(CurSettingsRecord.MinExpDate), Date_Order(Date_Window_Start()));
    EXPECT_EQ(Date_Order(CurSettingsRecord.MaxExpDate), Date_Order(Date_Window_End()));
    Close();

    // The backup holds the set as it was, and it passes its check.
    const std::vector<BackupInfo_T> B = Backup_List();
    ASSERT_EQ(B.size(), 1u);
    EXPECT_EQ(B[0].Kind, BK_AUTO);
    EXPECT_FALSE(B[0].Damaged) << B[0].Damage;
    EXPECT_EQ(File_Bytes(B[0].Path + "/DATA.DIR/QZREXI1.NDX"), Old.at("QZREXI1.NDX"));
    std::string Err;
    EXPECT_EQ(Backup_Verify(B[0].Path, &Err), 0) << Err;

    // The rebuilt set passes the check, and opens again as it is: no second
    // upgrade, the same window even when stored long ago.
    Problems = 0;
    EXPECT_EQ(Check_Data_Set(Count), 0);
    EXPECT_EQ(Problems, 0);
    EXPECT_EQ(Open_Set(), "");
    Close();
}

// A window stored once is the set's for good: a set made in 1990 keeps
// 1940 to 2039, whatever year it is opened in, and its indexes stay in order.
TEST_F(Dates, TheStoredWindowDecidesTheCenturyOfEveryYear)
{
    Create_And_Open();
    Format_Write_Dates(AF, 1940);
    Close();
    Open_Set();
    EXPECT_EQ(Date_Window_First(), 1940);
    Store_Begin_Op();
    Settings_Owned().MinExpDate = Date_Window_Start();
    Settings_Owned().MaxExpDate = Date_Window_End();
    Settings_Write(AF);
    Store_End_Op(AF);
    EXPECT_EQ(Full_Year(39), 2039);
    EXPECT_EQ(Full_Year(40), 1940);
    Add_Expense(0, "010139", "1.00");
    Add_Expense(0, "010140", "2.00");
    Add_Expense(0, "010100", "3.00");
    EXPECT_EQ(oldset::Dates(AF, Register_T::Expenses, 0), (std::vector<std::string>{"010140", "010100", "010139"}));
    Close();
    Problems = 0;
    EXPECT_EQ(Check_Data_Set(Count), 0);
    EXPECT_EQ(Problems, 0);
}

// A set of this format whose window is gone cannot be read in order: the
// check says so.
TEST_F(Dates, AMissingWindowIsReported)
{
    Create_And_Open();
    Close();
    ASSERT_EQ(std::remove(DatesFile.Name), 0);
    std::vector<std::string> Said;
    static std::vector<std::string> *Out;
    Out = &Said;
    EXPECT_EQ(Check_Data_Set([](const char *F, const char *W) { Out->push_back(std::string(F) + ": " + W); }), 1);
    bool Found = false;
    for (const std::string &S : Said)
        Found = Found || S.rfind(std::string(DatesFile.Name) + ": missing", 0) == 0;
    EXPECT_TRUE(Found);
}

TEST(DateRules, TwoDigitsTakeTheNearestCenturyAndTheWindowTheStoredOne)
{
    struct Case {
        int Digits, ThisYear, Year;
    };
    const Case Cases[] = {
        {99, 2027, 1999}, {0, 2027, 2000},  {26, 2027, 2026},
        {76, 2027, 2076}, {77, 2027, 1977},  // 50 years either way: the earlier
        {78, 2027, 1978}, {5, 1999, 2005},  {48, 1999, 2048},
        {49, 1999, 1949}, {50, 1999, 1950},
    };
    for (const Case &C : Cases)
        EXPECT_EQ(Date_Typed_Year(C.Digits, C.ThisYear), C.Year) << C.Digits << " in " << C.ThisYear;
    EXPECT_EQ(Date_Window_For(2027), 1977);
    Date_Set_Window(1977);
    EXPECT_EQ(Full_Year(77), 1977);
    EXPECT_EQ(Full_Year(76), 2076);
    EXPECT_EQ(Full_Year(0), 2000);
    EXPECT_TRUE(Date_Year_Storable(1977));
    EXPECT_TRUE(Date_Year_Storable(2076));
    EXPECT_FALSE(Date_Year_Storable(1976));
    EXPECT_FALSE(Date_Year_Storable(2077));
    // Typed two digits: the nearest year when the set holds it, else the
    // set's own year of those digits.
    Date_Set_Window(1900);
    EXPECT_EQ(Date_Two_Digit_Year(5), 1905);
    EXPECT_EQ(Date_Two_Digit_Year(99), 1999);
    Date_Set_Window(1977);
    EXPECT_TRUE(Date_Before(D(12, 31, 99), D(1, 1, 0)));
    EXPECT_TRUE(Date_Before(MIN_DT, Date_Window_Start()));
    EXPECT_TRUE(Date_Before(Date_Window_End(), MAX_DT));
    Date_Set_Window(DATE_WINDOW_CLASSIC);
}

// A date is typed in the order dates are shown in, with six digits (the
// set's year of those two) or eight (the full year, which the set must
// hold); as the screens write it, with slashes, for find.
TEST(DateRules, SixOrEightDigitsInEachOrderAndTheWindowsYearsOnly)
{
    Date_Set_Window(1977);
    const FileDate_T Dec31{31, 12, 99}, Jan1{1, 1, 0};
    struct Case {
        DateOrder_T Order;
        const char *Text;
        DateTyped_T Result;
        FileDate_T Date;
    };
    const Case Digits[] = {
        {DateOrder_T::MDY, "123199", DateTyped_T::Ok, Dec31},
        {DateOrder_T::MDY, "12311999", DateTyped_T::Ok, Dec31},
        {DateOrder_T::MDY, "01012000", DateTyped_T::Ok, Jan1},
        {DateOrder_T::MDY, "123199  ", DateTyped_T::Ok, Dec31},
        {DateOrder_T::DMY, "311299", DateTyped_T::Ok, Dec31},
        {DateOrder_T::DMY, "31121999", DateTyped_T::Ok, Dec31},
        {DateOrder_T::YMD, "991231", DateTyped_T::Ok, Dec31},
        {DateOrder_T::YMD, "19991231", DateTyped_T::Ok, Dec31},
        {DateOrder_T::YMD, "991231  ", DateTyped_T::Ok, Dec31},
        {DateOrder_T::YMD, "20000101", DateTyped_T::Ok, Jan1},
        {DateOrder_T::MDY, "12311976", DateTyped_T::Outside, {}},
        {DateOrder_T::MDY, "01012077", DateTyped_T::Outside, {}},
        {DateOrder_T::DMY, "31121976", DateTyped_T::Outside, {}},
        {DateOrder_T::YMD, "20770101", DateTyped_T::Outside, {}},
        {DateOrder_T::MDY, "01011977", DateTyped_T::Ok, {1, 1, 77}},
        {DateOrder_T::MDY, "12312076", DateTyped_T::Ok, {31, 12, 76}},
        {DateOrder_T::MDY, "13011999", DateTyped_T::Bad, {}},
        {DateOrder_T::DMY, "12311999", DateTyped_T::Bad, {}},
        {DateOrder_T::YMD, "19991331", DateTyped_T::Bad, {}},
        {DateOrder_T::MDY, "1231199", DateTyped_T::Bad, {}},
        {DateOrder_T::MDY, "123119999", DateTyped_T::Bad, {}},
        {DateOrder_T::MDY, "12 31 99", DateTyped_T::Bad, {}},
        {DateOrder_T::MDY, "", DateTyped_T::Bad, {}},
    };
    for (const Case &C : Digits) {
        Date_Set_Display_Order(C.Order);
        FileDate_T Got{7, 7, 7};
        EXPECT_EQ(Date_Read_Digits(C.Text, &Got), C.Result) << C.Text;
        if (C.Result == DateTyped_T::Ok) {
            EXPECT_EQ(Date_Order(Got), Date_Order(C.Date)) << C.Text;
            // Shown back with the full year, in the same order.
            char Long[9];
            Date_Digits_Long(Got, Long);
            EXPECT_EQ(Date_Read_Digits(Long, &Got), DateTyped_T::Ok) << Long;
            EXPECT_EQ(std::string(Long).size(), 8u);
        }
    }
    const Case Shown[] = {
        {DateOrder_T::MDY, "12/31/99", DateTyped_T::Ok, Dec31},
        {DateOrder_T::MDY, "12/31/1999", DateTyped_T::Ok, Dec31},
        {DateOrder_T::DMY, "31/12/1999", DateTyped_T::Ok, Dec31},
        {DateOrder_T::YMD, "1999/12/31", DateTyped_T::Ok, Dec31},
        {DateOrder_T::YMD, "99/12/31", DateTyped_T::Ok, Dec31},
        {DateOrder_T::MDY, "12/31/1899", DateTyped_T::Outside, {}},
        {DateOrder_T::YMD, "2099/12/31", DateTyped_T::Outside, {}},
        {DateOrder_T::MDY, "1999/12/31", DateTyped_T::Bad, {}},
        {DateOrder_T::MDY, "123199", DateTyped_T::Bad, {}},
        {DateOrder_T::MDY, "12/31/199", DateTyped_T::Bad, {}},
        {DateOrder_T::MDY, "1/31/99", DateTyped_T::Bad, {}},
        {DateOrder_T::MDY, "fresh", DateTyped_T::Bad, {}},
    };
    for (const Case &C : Shown) {
        Date_Set_Display_Order(C.Order);
        FileDate_T Got{};
        EXPECT_EQ(Date_Read_Shown(C.Text, &Got), C.Result) << C.Text;
        if (C.Result == DateTyped_T::Ok) {
            EXPECT_EQ(Date_Order(Got), Date_Order(C.Date)) << C.Text;
        }
    }
    Date_Set_Display_Order(DateOrder_T::MDY);
    char Long[9];
    Date_Digits_Long(Dec31, Long);
    EXPECT_STREQ(Long, "12311999");
    Date_Set_Display_Order(DateOrder_T::YMD);
    Date_Digits_Long(Jan1, Long);
    EXPECT_STREQ(Long, "20000101");
    Date_Set_Display_Order(DateOrder_T::MDY);
    EXPECT_EQ(Date_Outside_Message(), "Year Must Be 1977 To 2076");
    Date_Set_Window(DATE_WINDOW_CLASSIC);
}

}  // namespace
