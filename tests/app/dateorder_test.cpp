// The order dates are shown and typed in: a data set's preference
// "date.order" (else the locale's order) puts every register line, the
// expenses title and the forms' dates in day-month-year or
// year-month-day order, and a date is typed in that order.
#include "store/format.h"
#include "store/prefs.h"
#include "tests/app/appfix.h"
#include "types/dates.h"

namespace {

using appfix::Seeder;
using appfix::Session;
using appfix::TempDir;

std::vector<unsigned> Keys(std::initializer_list<unsigned> Head, const char *Typed = "")
{
    std::vector<unsigned> K(Head);
    std::vector<unsigned> T = ui_text_keys(Typed);
    K.insert(K.end(), T.begin(), T.end());
    return K;
}

TEST(DateOrder, EveryDateIsShownAndTypedInTheSetsOrder)
{
    TempDir Dir;
    {
        Seeder S;
        S.Other(WIN_WD, "123199", "1.00");
        S.Other(WIN_WD, "010100", "2.00");
        ASSERT_TRUE(Format_Set_Date_Order(S.AF, DateOrder_T::DMY));
    }
    {
        Session Sh(25, WIN_WD);
        EXPECT_EQ(Date_Display_Order(), DateOrder_T::DMY);
        Sh.Keys({KC_HOME});
        EXPECT_TRUE(Session::Shows(" 31/12/99     1.00")) << ui_screen_text();
        EXPECT_TRUE(Session::Shows(" 01/01/00     2.00")) << ui_screen_text();
        char Lo[11], Hi[11];
        Date_Show_Long(Date_Window_Start(), Lo);
        Date_Show_Long(Date_Window_End(), Hi);
        EXPECT_TRUE(Session::Shows(std::string("Expenses for ") + Lo + " through " + Hi)) << ui_screen_text();
        EXPECT_EQ(Lo, std::string("01/01/") + std::string(Lo).substr(6));
        EXPECT_EQ(Hi, std::string("31/12/") + std::string(Hi).substr(6));
        // 15 February 2000, typed day first; a month of 15 is refused.
        Sh.Keys(Keys({KC_INS}, "021500\r"));
        EXPECT_TRUE(Session::Shows("Invalid Date")) << ui_screen_text();
        Sh.Keys(Keys({KC_ESC}));
        Sh.Keys(Keys({KC_INS}, "150200\r3.00\r\r\r"));
        EXPECT_TRUE(Session::Shows(" 15/02/00     3.00")) << ui_screen_text();
    }
    {
        Seeder S;
        ASSERT_TRUE(Format_Set_Date_Order(S.AF, DateOrder_T::YMD));
    }
    {
        Session Sh(25, WIN_WD);
        Sh.Keys({KC_HOME});
        EXPECT_TRUE(Session::Shows(" 99/12/31     1.00")) << ui_screen_text();
        EXPECT_TRUE(Session::Shows(" 00/02/15     3.00")) << ui_screen_text();
        Sh.Keys(Keys({KC_INS}, "000301\r4.00\r\r\r"));
        EXPECT_TRUE(Session::Shows(" 00/03/01     4.00")) << ui_screen_text();
    }
    // The order is the set's: stored by name, and read back as stored.
    {
        Seeder S;
        EXPECT_EQ(Pref_Get(DATE_ORDER_PREF), "ymd");
    }
    Date_Set_Display_Order(DateOrder_T::MDY);
}

TEST(DateOrder, TheLocaleGivesTheOrderOfASetWithoutOne)
{
    const struct {
        const char *Format;
        DateOrder_T Order;
    } Cases[] = {
        {"%m/%d/%y", DateOrder_T::MDY},  {"%d.%m.%Y", DateOrder_T::DMY}, {"%Y-%m-%d", DateOrder_T::YMD},
        {"%F", DateOrder_T::YMD},        {"%e/%m/%Y", DateOrder_T::DMY}, {"%D", DateOrder_T::MDY},
        {"%Ey/%m/%d", DateOrder_T::YMD}, {"", DateOrder_T::MDY},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(Date_Order_Of_Format(C.Format), C.Order) << C.Format;
}

// A date typed with eight digits gives its year outright, in each order;
// the form beside the register shows the date with its century, the
// register's narrow column with two digits; find takes the date as the form
// shows it, and a year the set cannot hold is refused in find's form.
TEST(DateOrder, EightDigitsGiveTheYearInEveryOrderAndTheFormShowsIt)
{
    TempDir Dir;
    {
        Seeder S;
        S.Other(WIN_WD, "123199", "1.00");
        S.Other(WIN_WD, "010100", "2.00");
    }
    const struct {
        DateOrder_T Order;
        const char *Typed, *Amount, *Line, *Long, *Find, *Outside;
    } Cases[] = {
        {DateOrder_T::MDY, "02152000", "3.00", " 02/15/00     3.00", "02/15/2000", "12/31/1999", "12/31/%d"},
        {DateOrder_T::DMY, "15022000", "4.00", " 15/02/00     4.00", "15/02/2000", "31/12/1999", "31/12/%d"},
        {DateOrder_T::YMD, "20000215", "5.00", " 00/02/15     5.00", "2000/02/15", "1999/12/31", "%d/12/31"},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Typed);
        {
            Seeder S;
            ASSERT_TRUE(Format_Set_Date_Order(S.AF, C.Order));
        }
        Session Sh(25, WIN_WD);
        Sh.Keys(Keys({KC_INS}, (std::string(C.Typed) + "\r" + C.Amount + "\r\r\r").c_str()));
        EXPECT_TRUE(Session::Shows(C.Line)) << ui_screen_text();
        EXPECT_TRUE(Session::Shows(std::string("Date           ") + C.Long)) << ui_screen_text();
        // Find goes to the first entry on or after the date typed.
        Sh.Keys(Keys({}, (std::string("/") + C.Find + "\r").c_str()));
        EXPECT_EQ(Sh.Highlighted(WIN_WD), 0) << ui_screen_text();
        char Outside[16];
        std::snprintf(Outside, sizeof Outside, C.Outside, Date_Window_First() - 1);
        Sh.Keys(Keys({}, (std::string("/") + Outside + "\r").c_str()));
        EXPECT_TRUE(Session::Shows(Date_Outside_Message())) << ui_screen_text();
        Sh.Keys({KC_ESC});
        EXPECT_FALSE(Session::Shows(Date_Outside_Message())) << ui_screen_text();
    }
    Date_Set_Display_Order(DateOrder_T::MDY);
}

}  // namespace
