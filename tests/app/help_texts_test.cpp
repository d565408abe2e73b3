// The shipped help file against the help categories the program uses.  The
// file is read with the kit's own reader; the categories come from the
// program itself where it shows them: the list windows' categories from the
// shell, the form fields' from the form table, and for both, and for the
// menu tree, from F1 pressed on every window, field and menu item through
// the headless backend, with the category of each help window that opened
// recorded.  The notices' categories, pushed inside start-up, are a table.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell.h"
#include "appfix.h"
#include "forms/forms.h"
#include "menus/menu.h"
#include "screen/winio.h"
#include "store/fileio.h"
#include "types/filerecs.h"
#include "ui/menu.h"
#include "ui/ui.h"
#include "ui/uicore.h"
#include "working/dataio.h"
#include "screen/notice.h"

namespace {

using appfix::Session;
using appfix::TempDir;

std::string Shipped_Text()
{
    std::ifstream In(PENWICK_HELP_SOURCE, std::ios::binary);
    std::ostringstream S;
    S << In.rdbuf();
    return S.str();
}

// The shipped file as the kit reads it.
const ui_help &Shipped()
{
    static ui_help H = [] {
        ui_help R;
        ui_help_load(R, Shipped_Text());
        return R;
    }();
    return H;
}

// Categories pushed by start-up: 24 before the first notice and 22 before
// the second (22 then stays current on the main screen); 0 is current
// before either, while start-up can still end in the fatal-error window.
const int StartUpCategories[] = {0, 24, 22};

// Every field of every layout of the form table, display positions
// included, in definition order per layout.
std::vector<std::vector<const Fmt_T *>> Form_Layouts()
{
    const AllFmts_T &F = *Get_All_Formats();
    return {
        {&F.WEMDO_Fmt.Date, &F.WEMDO_Fmt.Amount, &F.WEMDO_Fmt.Cleared, &F.WEMDO_Fmt.Desc1},
        {&F.WEMDC_Fmt.CheckNo, &F.WEMDC_Fmt.Date, &F.WEMDC_Fmt.Amount, &F.WEMDC_Fmt.ExpCodes, &F.WEMDC_Fmt.Payee,
         &F.WEMDC_Fmt.Cleared, &F.WEMDC_Fmt.Desc1},
        {&F.WEMDE_Fmt.Date, &F.WEMDE_Fmt.Amount, &F.WEMDE_Fmt.Paid, &F.WEMDE_Fmt.CheckNo, &F.WEMDE_Fmt.Desc1},
        {&F.WEMDA_Fmt.AccountType, &F.WEMDA_Fmt.Owner, &F.WEMDA_Fmt.ShortDesc, &F.WEMDA_Fmt.LongDesc,
         &F.WEMDA_Fmt.ExpCode, &F.WEMDA_Fmt.Total1, &F.WEMDA_Fmt.Total2},
        {&F.WEMDEC_Fmt.ExpCode, &F.WEMDEC_Fmt.ExpCodeDesc},
        {&F.WEMDR_Fmt.LowDate, &F.WEMDR_Fmt.HighDate},
        {&F.WEMDCR_Fmt.LowDate, &F.WEMDCR_Fmt.HighDate, &F.WEMDCR_Fmt.NewDate},
    };
}

// ---- Recording the category of every help window that opens ----------------------

std::vector<int> Opened;

void Record_Open()
{
    Opened.push_back(HLPCUR());
}

// Defines help on the shipped file, recording each opening.
void Define_Recording_Help()
{
    Opened.clear();
    ASSERT_EQ(HLPDEF(PENWICK_HELP_SOURCE, KC_F1, 0x07, 0x0F, 0x07, 0x0F, 0x70, BOX_DOUBLE, Record_Open), 0);
}

// Shows the help window of the current category and closes it again.
const std::vector<unsigned> Help_And_Close = {KC_F1, KC_ESC};

void Append(std::vector<unsigned> &Keys, const std::vector<unsigned> &More)
{
    Keys.insert(Keys.end(), More.begin(), More.end());
}

// What a person types into the form fields of the walk below: a value the
// field's check accepts (nothing where a blank or the starting text passes).
const char *Valid_Text(int16_t Tag)
{
    switch (Tag) {
    case 0:
    case 21:
    case 40:
    case 80:
    case 81: return "010193";
    case 1:
    case 22:
    case 41: return "5";
    case 20: return "4242";
    case 60: return "C";
    case 61:
    case 62:
    case 71: return "x";
    case 70: return "Z";
    default: return "";
    }
}

// Keys that press F1 on every field of a form in turn, typing a valid value
// into each before moving on, and cancel the form at the end.
std::vector<unsigned> Form_Walk(const std::vector<const Fmt_T *> &Fields)
{
    std::vector<unsigned> Keys;
    for (size_t I = 0; I < Fields.size(); ++I) {
        Append(Keys, Help_And_Close);
        Append(Keys, ui_text_keys(Valid_Text(Fields[I]->TagId)));
        if (I + 1 < Fields.size())
            Keys.push_back(KC_TAB);
    }
    Keys.push_back(KC_ESC);
    return Keys;
}

std::vector<int> Help_Tags(const std::vector<const Fmt_T *> &Fields)
{
    std::vector<int> V;
    for (const Fmt_T *F : Fields)
        V.push_back(F->HelpTag);
    return V;
}

// ---- The file itself ------------------------------------------------------------------

TEST(HelpFile, TheKitReadsTheShippedFile)
{
    EXPECT_EQ(Shipped().status, HELP_OK) << Shipped().problem;
}

// Two texts under one number: the kit would show one of them for both.
TEST(HelpFile, EveryCategoryIsDefinedOnce)
{
    std::istringstream In(Shipped_Text());
    std::string Line;
    std::map<std::string, int> Seen;
    while (std::getline(In, Line)) {
        if (Line.rfind("@category ", 0) == 0) {
            EXPECT_EQ(++Seen[Line.substr(10)], 1) << "category " << Line.substr(10) << " is defined twice";
        }
    }
    EXPECT_FALSE(Seen.empty());
}

// A longer line would be broken by the help window and spoil the key tables.
TEST(HelpFile, NoTextLineIsBrokenByTheHelpWindow)
{
    std::istringstream In(Shipped_Text());
    std::string Line;
    int No = 0;
    while (std::getline(In, Line)) {
        ++No;
        if (!Line.empty() && Line.back() == '\r')
            Line.pop_back();
        if (Line.compare(0, 1, "@") == 0 && Line.compare(0, 2, "@@") != 0)
            continue;  // a directive or a comment, not shown
        EXPECT_LE(Line.size(), 72u) << "line " << No << ": " << Line;
        EXPECT_EQ(Line.find('\t'), std::string::npos) << "line " << No;
    }
}

// Every category the program uses has a title and a text.
void Expect_Text(int Cat, const std::string &Where)
{
    auto It = Shipped().topics.find(Cat);
    ASSERT_NE(It, Shipped().topics.end()) << "no help category " << Cat << " (" << Where << ")";
    EXPECT_FALSE(It->second.title.empty()) << "category " << Cat << " has no title (" << Where << ")";
    EXPECT_FALSE(It->second.lines.empty()) << "category " << Cat << " has no text (" << Where << ")";
}

TEST(HelpFile, EveryListWindowHasItsText)
{
    for (uint8_t W = WIN_WAL; W <= WIN_WEC; ++W)
        Expect_Text(Window_Help_Category(W), "window " + std::to_string(W));
}

TEST(HelpFile, EveryFieldOfTheFormTableHasItsText)
{
    for (const auto &Layout : Form_Layouts())
        for (const Fmt_T *F : Layout)
            Expect_Text(F->HelpTag, "field tag " + std::to_string(F->TagId));
}

TEST(HelpFile, TheStatementAndFindFormsHaveTheirTexts)
{
    for (int Cat : {300, 301, 302})
        Expect_Text(Cat, "statement or find form");
}

TEST(HelpFile, TheStartUpCategoriesHaveTheirTexts)
{
    for (int Cat : StartUpCategories)
        Expect_Text(Cat, "start-up");
}

// ---- F1 where the program pushes its categories ----------------------------------------

TEST(HelpKey, EachListWindowShowsItsOwnCategory)
{
    TempDir Dir;
    Session S;
    Define_Recording_Help();
    for (uint8_t W = WIN_WAL; W <= WIN_WEC; ++W) {
        Opened.clear();
        S.Activate(W);
        std::vector<unsigned> Keys = Help_And_Close;
        Keys.push_back(KC_ESC);
        EXPECT_EQ(S.Keys(Keys), KC_ESC) << "window " << int(W);
        ASSERT_EQ(Opened.size(), 1u) << "window " << int(W);
        EXPECT_EQ(Opened[0], Window_Help_Category(W)) << "window " << int(W);
        Expect_Text(Opened[0], "F1 in window " + std::to_string(W));
    }
}

TEST(HelpKey, EveryFieldOfEveryRecordFormShowsItsCategory)
{
    TempDir Dir;
    Session S;
    Define_Recording_Help();
    const auto Layouts = Form_Layouts();
    // Window and the layout of its record form; the accounts form's two
    // display positions take no input.
    struct Case {
        uint8_t Window;
        std::vector<const Fmt_T *> Fields;
    } Cases[] = {
        {WIN_WAL, Layouts[0]},
        {WIN_WOE, Layouts[0]},
        {WIN_WD, Layouts[0]},
        {WIN_WOW, Layouts[0]},
        {WIN_WC, Layouts[1]},
        {WIN_WE, Layouts[2]},
        {WIN_WA, {Layouts[3].begin(), Layouts[3].begin() + Get_All_Formats()->WEMDA_Fmt.Fields}},
        {WIN_WEC, Layouts[4]},
    };
    for (const Case &C : Cases) {
        Opened.clear();
        S.Activate(C.Window);
        Raise_WEMD(S.AF, *S.Fmts, S.Act);
        ui_script_keys(Form_Walk(C.Fields));
        uint8_t Canceled = 0;
        try {
            Input_Line_Item(S.AD, S.AF, *S.Fmts, S.Act, static_cast<int16_t>(*S.Act.WindowItems - 1), &Canceled);
        } catch (const ui_script_end &) {
            ADD_FAILURE() << "the form of window " << int(C.Window) << " did not end with Esc";
        }
        EXPECT_EQ(Canceled, 1) << "window " << int(C.Window);
        EXPECT_EQ(Opened, Help_Tags(C.Fields)) << "window " << int(C.Window);
        for (int Cat : Opened)
            Expect_Text(Cat, "F1 on a field of window " + std::to_string(C.Window));
    }
}

TEST(HelpKey, BothFieldsOfTheDateRangeFormShowTheirCategory)
{
    TempDir Dir;
    Session S;
    Define_Recording_Help();
    const auto Layouts = Form_Layouts();
    ui_script_keys(Form_Walk(Layouts[5]));
    uint8_t Canceled = 0;
    char Low[8] = "", High[8] = "";
    try {
        Get_Date_Range(S.AD, S.AF, *S.Fmts, &Canceled, 9, 50, " Expenses Date Range ", Low, High);
    } catch (const ui_script_end &) {
        ADD_FAILURE() << "the date-range form did not end with Esc";
    }
    EXPECT_EQ(Canceled, 1);
    EXPECT_EQ(Opened, Help_Tags(Layouts[5]));
    for (int Cat : Opened)
        Expect_Text(Cat, "F1 in the date-range form");
}

// The menu tree, item by item in the order of the walk below, with the
// category of each.
struct MenuStop {
    const char *Item;
    int Help;
};
const MenuStop MenuStops[] = {
    {"Terminate", 100},
    {"Continue", 201},
    {"Exit Now", 200},
    {"Backups", 101},
    {"Create New Backup", 180},
    {"Freshen Existing Backup", 181},
    {"Restore From Backup", 182},
    {"Options", 102},
    {"Select Date Range For Expenses", 170},
    {"Add One Month To Selected Expenses", 102},
    {"Set Colors For Windows/Menus/Fields", 172},
    {"Status Window Color", 206},
    {"Border Color", 207},
    {"Main Window Color", 208},
    {"Title Color", 209},
    {"Highlight Color", 210},
    {"Input Field Color", 211},
    {"Shadow Color", 212},
    {"Current Item Color", 213},
    {"Selection Bar Color", 214},
    {"Select Window Color", 215},
    {"Select Window Border", 216},
    {"Prompt Message Color", 217},
    {"Error Message Color", 218},
    {"Key Defination Color", 219},
    {"Menu Border Color", 220},
    {"Menu Window Color", 221},
    {"Menu Text Color", 222},
    {"Menu Select Character Color", 223},
    {"Menu No Select Color", 224},
    {"Menu Bar Color", 225},
    {"Restore Colors To Sane Defaults", 173},
    {"Set Lines On Screen", 175},
    {"25 Lines On Screen", 202},
    {"43/50 Lines On Screen", 203},
    {"Reconsile Mode On", 174},
    {"Verify Account Totals", 176},
    {"Reports", 104},
    {"List Accounts", 140},
    {"List Expense Codes", 141},
    {"Checking Report", 142},
    {"Expenses Report", 143},
    {"Assets/Liabilities Report", 144},
    {"Uncleared Checking Report", 145},
    {"Unpaid Expenses Report", 146},
    {"Uncleared Ass/Lib Report", 147},
    {"Send Reports To Screen", 151},
    {"Import Bank Statement", 148},
    {"Export To CSV", 149},
    {"Export Journal", 150},
    {"Account Register", 262},
    {"Accounts", 105},
    {"Expense Codes", 106},
};

// Keys that press F1 on every item of the menu tree, in the order of
// MenuStops, without choosing anything, and leave the menu with Esc.
std::vector<unsigned> Menu_Walk()
{
    std::vector<unsigned> K;
    auto Help = [&K] { Append(K, Help_And_Close); };
    // Items of a pull-down from its first one: help on each, Down between.
    auto Down_Through = [&K, &Help](int N) {
        for (int I = 0; I < N; ++I) {
            if (I > 0)
                K.push_back(KC_DOWN);
            Help();
        }
    };
    K.push_back(KC_HOME);  // the bar opens on Backups
    Help();                // Terminate
    K.push_back(KC_DOWN);
    Down_Through(2);
    K.push_back(KC_ESC);
    K.push_back(KC_RIGHT);
    Help();  // Backups
    K.push_back(KC_DOWN);
    Down_Through(3);
    K.push_back(KC_ESC);
    K.push_back(KC_RIGHT);
    Help();  // Options
    K.push_back(KC_DOWN);
    Down_Through(3);  // date range, month copy, colours
    K.push_back(KC_ENTER);
    Down_Through(20);  // the colour components
    K.push_back(KC_ESC);
    K.push_back(KC_DOWN);
    Help();  // restore colours
    K.push_back(KC_DOWN);
    Help();  // screen lines
    K.push_back(KC_ENTER);
    Down_Through(2);
    K.push_back(KC_ESC);
    K.push_back(KC_DOWN);
    Help();  // reconcile mode
    K.push_back(KC_DOWN);
    Help();  // verify totals
    K.push_back(KC_ESC);
    K.push_back(KC_RIGHT);
    Help();  // Reports
    K.push_back(KC_DOWN);
    Down_Through(13);
    K.push_back(KC_ESC);
    K.push_back(KC_RIGHT);
    Help();  // Accounts
    K.push_back(KC_RIGHT);
    Help();  // Expense Codes
    K.push_back(KC_ESC);
    return K;
}

TEST(HelpKey, EveryItemOfTheMenuTreeShowsItsCategory)
{
    ui_use_headless(25, 0);
    UIINIT();
    Screen_Install_Notices();
    Define_Recording_Help();
    GblIsColor = 1;
    BUILD_MAIN_MENU();
    ui_script_keys(Menu_Walk());
    int Tag = -2;
    try {
        Tag = MNUGET();
    } catch (const ui_script_end &) {
        ADD_FAILURE() << "the menu walk did not end with Esc on the bar";
    }
    EXPECT_EQ(Tag, 0);
    const size_t Stops = sizeof MenuStops / sizeof MenuStops[0];
    ASSERT_EQ(Opened.size(), Stops);
    for (size_t I = 0; I < Stops; ++I) {
        EXPECT_EQ(Opened[I], MenuStops[I].Help) << MenuStops[I].Item;
        Expect_Text(Opened[I], MenuStops[I].Item);
    }
    UIEND();
}

}  // namespace
