// Window layout: sizes and coordinates for 25, 43 and 50 rows, normal and
// expanded, the record-form positions, and the even spacing of labels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "services/layout.h"
#include "types/filerecs.h"
#include "tests/settingsfix.h"

namespace {

// Edges are inclusive and count from 0: rows 4 to 8 make a window of 5 rows. The tables below are
// brace-initialised in this member order, both vertical edges first, so reordering the members
// would silently change what they mean.
struct Rect {
    int Top, Bottom, Left, Right;
};

bool operator==(const Rect &a, const Rect &b)
{
    return a.Top == b.Top && a.Bottom == b.Bottom && a.Left == b.Left && a.Right == b.Right;
}

// GoogleTest finds this operator when an EXPECT_EQ on two Rects fails and prints the edges instead
// of raw bytes.
std::ostream &operator<<(std::ostream &os, const Rect &r)
{
    return os << "(" << r.Top << ", " << r.Bottom << ", " << r.Left << ", " << r.Right << ")";
}

// Takes only the four edges. WSize and the other fields are left out of a Rect comparison, so the
// tests check them separately.
Rect Of(const WCords_T &c)
{
    return {c.Top, c.Bottom, c.Left, c.Right};
}

// Gives a fresh normal arrangement whatever sizes an earlier test left in the globals.
// Settings_Seed replaces all of GblLayout, so the row count has to be stored after it. Callers
// that need only the globals drop the result.
AllWindows_T Layout(uint8_t Rows)
{
    Settings_Seed(MonoDefaultSettings);
    GblLayout.ScrHgt = Rows;
    AllWindows_T AW;
    // An edge that Set_WCords fails to write keeps the fill pattern, which matches no expected
    // coordinate.
    std::memset(&AW, 0xAB, sizeof AW);
    Set_WSizes(WIN_ALL, 0);
    Set_WCords(AW, WIN_ALL, 0);
    return AW;
}

uint8_t Items(int WNo)
{
    // Holds addresses in window order, so the lookup is WNo - 1. WNo must be 1 to 8, as nothing
    // checks the index.
    const uint8_t *v[] = {&WAL_ITEMS, &WOE_ITEMS, &WD_ITEMS, &WOW_ITEMS, &WC_ITEMS, &WE_ITEMS, &WA_ITEMS, &WEC_ITEMS};
    return *v[WNo - 1];
}

struct NormalCase {
    uint8_t Rows;
    Rect Win[9];       // status, then windows 1 to 8
    // Shifted by one against Win, which has the status window at 0: window 5 is Win[5] but
    // ItemCount[4].
    int ItemCount[8];  // windows 1 to 8
};

// The reference layout of the normal arrangement.
const NormalCase NormalCases[] = {
    {25,
     {{0, 1, 0, 79},
      {4, 8, 1, 19},
      {11, 15, 1, 19},
      {4, 15, 21, 39},
      {4, 15, 41, 59},
      {4, 23, 61, 78},
      {18, 23, 1, 58},
      {9, 23, 9, 29},
      {9, 16, 9, 59}},
     {5, 5, 12, 12, 20, 6, 13, 6}},
    {43,
     {{0, 1, 0, 79},
      {4, 14, 1, 19},
      {17, 27, 1, 19},
      {4, 27, 21, 39},
      {4, 27, 41, 59},
      {4, 41, 61, 78},
      {30, 41, 1, 58},
      {9, 41, 9, 29},
      {9, 34, 9, 59}},
     {11, 11, 24, 24, 38, 12, 31, 24}},
    {50,
     {{0, 1, 0, 79},
      {4, 16, 1, 19},
      {19, 32, 1, 19},
      {4, 32, 21, 39},
      {4, 32, 41, 59},
      {4, 48, 61, 78},
      {35, 48, 1, 58},
      {9, 48, 9, 29},
      {9, 41, 9, 59}},
     {13, 14, 29, 29, 45, 14, 38, 31}},
};

TEST(Layout, NormalArrangementMatchesReferenceTable)
{
    for (const NormalCase &c : NormalCases) {
        SCOPED_TRACE(int(c.Rows));
        AllWindows_T AW = Layout(c.Rows);
        EXPECT_EQ(Of(AW.WSTc), c.Win[0]);
        for (int n = 1; n <= 8; ++n) {
            SCOPED_TRACE(n);
            const WCords_T &w = *Win_Cords(AW, n);
            EXPECT_EQ(Of(w), c.Win[n]);
            EXPECT_EQ(w.WSize, 0);
            EXPECT_EQ(Items(n), c.ItemCount[n - 1]);
        }
        // Borderless registers: height variables are the text rows.
        EXPECT_EQ(GblLayout.WalHgt, c.Win[1].Bottom - c.Win[1].Top + 1);
        EXPECT_EQ(GblLayout.WeHgt, c.Win[6].Bottom - c.Win[6].Top + 1);
        // Windows 2, 3, 4 end on the same row; 5 and 6 on the row above the last.
        EXPECT_EQ(AW.WOEc.Bottom, AW.WDc.Bottom);
        EXPECT_EQ(AW.WDc.Bottom, AW.WOWc.Bottom);
        // Rows count from 0, so on 25 rows the last one is 24 and these windows end on 23.
        EXPECT_EQ(AW.WCc.Bottom, c.Rows - 2);
        EXPECT_EQ(AW.WEc.Bottom, c.Rows - 2);
    }
}

TEST(Layout, FixedSizesAndExtraRowsShare)
{
    Layout(50);
    EXPECT_EQ(SCR_WIDTH, 80);
    EXPECT_EQ(WST_WIDTH, 80);
    EXPECT_EQ(WST_HEIGHT, 2);
    // 25 extra rows: 8 to window 1, 9 to window 2, 8 to window 6.
    EXPECT_EQ(GblLayout.WalHgt, 13);
    // Window 2 takes the odd row: 5 + 9 = 14, against 5 + 8 = 13 for window 1 and 6 + 8 = 14 for
    // window 6. With 43 rows the 18 extra rows split evenly into 6, 6 and 6, so only the 50-row
    // screen shows who gets the remainder.
    EXPECT_EQ(WOE_HEIGHT, 14);
    EXPECT_EQ(GblLayout.WeHgt, 14);
    const int Sizes[][2] = {{WEMDO_WIDTH, WEMDO_HEIGHT},
                            {WEMDC_WIDTH, WEMDC_HEIGHT},
                            {WEMDE_WIDTH, WEMDE_HEIGHT},
                            {WEMDA_WIDTH, WEMDA_HEIGHT},
                            {WEMDEC_WIDTH, WEMDEC_HEIGHT}};
    // These sizes are two less each way than the placed forms: 36 by 5 is the form on rows 6 to 12
    // and columns 22 to 59, which takes 38 by 7 cells on the screen.
    const int Want[][2] = {{36, 5}, {36, 9}, {36, 6}, {40, 9}, {51, 3}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Sizes[i][0], Want[i][0]);
        EXPECT_EQ(Sizes[i][1], Want[i][1]);
    }
    const int Widths[] = {WAL_WIDTH, WOE_WIDTH, WD_WIDTH, WOW_WIDTH, WC_WIDTH, WE_WIDTH, WA_WIDTH, WEC_WIDTH};
    // Windows 7 and 8 are placed two columns wider than their figures here: window 8 spans columns
    // 9 to 59, 51 columns for a width of 49. The other six are placed at exactly these widths.
    const int WantW[] = {19, 19, 19, 19, 18, 58, 19, 49};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Widths[i], WantW[i]) << "window " << i + 1;
}

TEST(Layout, RecordFormsAt25Rows)
{
    AllWindows_T AW = Layout(25);
    const Rect Want[] = {{6, 12, 22, 59}, {11, 17, 22, 59}, {9, 15, 41, 78}, {7, 13, 2, 39},
                         {6, 16, 22, 59}, {8, 15, 2, 39},   {9, 19, 30, 71}, {17, 21, 9, 61}};
    // The form of window n has number n + 30, so 31 to 38 follow the order of windows 1 to 8.
    for (int r = 31; r <= 38; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(Of(*Win_Cords(AW, r)), Want[r - 31]);
        EXPECT_EQ(Win_Cords(AW, r)->WSize, 0);
    }
}

TEST(Layout, RecordFormNeverCoversItsOwnWindow)
{
    for (uint8_t Rows : {25, 43, 50}) {
        AllWindows_T AW = Layout(Rows);
        for (int n = 1; n <= 8; ++n) {
            SCOPED_TRACE(testing::Message() << int(Rows) << " rows, window " << n);
            Rect w = Of(*Win_Cords(AW, n)), f = Of(*Win_Cords(AW, n + 30));
            // With inclusive edges two rectangles are apart only if one ends strictly before the
            // other begins. On 25 rows the form of window 6 shares columns with it, but ends on
            // row 15 while the window starts on row 18.
            bool Overlap = !(f.Right < w.Left || f.Left > w.Right || f.Bottom < w.Top || f.Top > w.Bottom);
            EXPECT_FALSE(Overlap) << "form " << f << " window " << w;
            EXPECT_LE(f.Bottom, Rows - 1);
            EXPECT_LE(f.Right, 79);
        }
    }
}

TEST(Layout, RecordFormFieldsOtherThanPlacementAreKept)
{
    Settings_Seed(MonoDefaultSettings);
    AllWindows_T AW{};
    AW.WEMDCc.WIsOpen = 1;
    AW.WEMDCc.DispAcct = 7;
    AW.WEMDCc.DispAcctTp = 'C';
    std::strcpy(AW.WEMDCc.Title, " Checks - Bank ");
    // Starts at a value other than 0, so the last check proves that WSize is written along with
    // the placement while the fields above survive.
    AW.WEMDCc.WSize = 2;
    Set_WSizes(WIN_ALL, 0);
    Set_WCords(AW, WIN_ALL, 0);
    EXPECT_EQ(AW.WEMDCc.WIsOpen, 1);
    EXPECT_EQ(AW.WEMDCc.DispAcct, 7);
    EXPECT_EQ(AW.WEMDCc.DispAcctTp, 'C');
    EXPECT_STREQ(AW.WEMDCc.Title, " Checks - Bank ");
    EXPECT_EQ(AW.WEMDCc.WSize, 0);
}

struct ExpandedCase {
    uint8_t Rows;
    int WNo;
    Rect Want;
    int ItemHeight;
    int ItemCount;
};

// On 25 rows there are 19 text rows. One-line windows show 19 entries and end on row 23; two-line
// windows fit 9 entries in 18 rows and end on row 22. On 50 rows the 44 text rows divide evenly
// into 22 entries, so both kinds end on row 48.
const ExpandedCase ExpandedCases[] = {
    // Reference values for 25 rows.
    {25, 1, {3, 23, 12, 68}, 1, 19},
    {25, 2, {3, 23, 12, 68}, 1, 19},
    {25, 3, {3, 23, 12, 68}, 1, 19},
    {25, 4, {3, 23, 12, 68}, 1, 19},
    {25, 5, {3, 22, 8, 73}, 2, 9},
    {25, 6, {3, 23, 8, 72}, 1, 19},
    {25, 7, {3, 22, 7, 73}, 2, 9},
    {25, 8, {3, 23, 15, 66}, 1, 19},
    // Taller screens: height rows - 6, two-line windows keep whole entries.
    {43, 1, {3, 41, 12, 68}, 1, 37},
    {43, 5, {3, 40, 8, 73}, 2, 18},
    {43, 6, {3, 41, 8, 72}, 1, 37},
    {43, 7, {3, 40, 7, 73}, 2, 18},
    {50, 4, {3, 48, 12, 68}, 1, 44},
    {50, 5, {3, 48, 8, 73}, 2, 22},
    {50, 8, {3, 48, 15, 66}, 1, 44},
};

TEST(Layout, ExpandedWindows)
{
    for (const ExpandedCase &c : ExpandedCases) {
        SCOPED_TRACE(testing::Message() << int(c.Rows) << " rows, window " << c.WNo);
        AllWindows_T AW = Layout(c.Rows);
        AllWindows_T Before = AW;
        Set_WSizes(c.WNo, 3);
        Set_WCords(AW, c.WNo, 3);
        // A reference into AW, not a copy: the checks after the return to normal read the new
        // placement through it.
        const WCords_T &w = *Win_Cords(AW, c.WNo);
        EXPECT_EQ(Of(w), c.Want);
        EXPECT_EQ(w.WSize, 3);
        EXPECT_EQ(Items(c.WNo), c.ItemCount);
        const uint8_t *ih[] = {&WAL_ITEM_HEIGHT, &WOE_ITEM_HEIGHT, &WD_ITEM_HEIGHT, &WOW_ITEM_HEIGHT,
                               &WC_ITEM_HEIGHT,  &WE_ITEM_HEIGHT,  &WA_ITEM_HEIGHT, &WEC_ITEM_HEIGHT};
        EXPECT_EQ(*ih[c.WNo - 1], c.ItemHeight);
        // Only that window moves.
        for (int n = 1; n <= 8; ++n)
            if (n != c.WNo) {
                EXPECT_EQ(Of(*Win_Cords(AW, n)), Of(*Win_Cords(Before, n))) << "window " << n;
            }
        // Back to normal gives the normal place again.
        Set_WSizes(c.WNo, 0);
        Set_WCords(AW, c.WNo, 0);
        EXPECT_EQ(Of(w), Of(*Win_Cords(Before, c.WNo)));
        EXPECT_EQ(w.WSize, 0);
    }
}

TEST(Layout, WalHgtAndWeHgtFollowExpansion)
{
    Layout(25);
    // Set_WSizes alone must update these heights; no Set_WCords call follows here. The expanded 19
    // is 25 - 6.
    Set_WSizes(WIN_WAL, 3);
    EXPECT_EQ(GblLayout.WalHgt, 19);
    Set_WSizes(WIN_WAL, 0);
    EXPECT_EQ(GblLayout.WalHgt, 5);
    Set_WSizes(WIN_WE, 3);
    EXPECT_EQ(GblLayout.WeHgt, 19);
    Set_WSizes(WIN_WE, 0);
    EXPECT_EQ(GblLayout.WeHgt, 6);
}

TEST(Layout, SingleWindowChangesOnlyItsOwnSizes)
{
    Layout(25);
    // Plants wrong values in three sizes. Only WA_HEIGHT belongs to the window set below, so it
    // must be computed again while the other two stay wrong.
    WEMDA_WIDTH = 1;
    WEC_HEIGHT = 99;
    WA_HEIGHT = 0;
    Set_WSizes(WIN_WA, 0);
    EXPECT_EQ(WA_HEIGHT, 13);
    EXPECT_EQ(WA_ITEMS, 13);
    EXPECT_EQ(WEMDA_WIDTH, 1);  // record forms change only with 20
    EXPECT_EQ(WEC_HEIGHT, 99);
}

TEST(Layout, ExpandOfUnknownWindowChangesNothing)
{
    AllWindows_T AW = Layout(25);
    AllWindows_T Before = AW;
    Set_WSizes(WIN_ALL, 3);
    Set_WSizes(9, 3);
    Set_WCords(AW, 9, 3);
    EXPECT_EQ(WC_ITEMS, 20);
    // Compares the whole structure byte for byte, so a change to a flag or title would show as
    // well as a moved window.
    EXPECT_EQ(0, std::memcmp(&AW, &Before, sizeof AW));
}

// List ends with a null pointer. Figure_Spacing hands back an array with one column for each
// label, which the caller owns and releases with free; it is copied into a vector first so that
// whole results can be compared.
std::vector<int> Spacing(const char *const *List, uint8_t Indent, uint8_t Len)
{
    uint8_t *Cols = nullptr;
    Figure_Spacing(List, Indent, Len, &Cols);
    std::vector<int> v;
    for (int i = 0; List[i] != nullptr; ++i)
        v.push_back(Cols[i]);
    std::free(Cols);
    return v;
}

const char Arrows[] = {0x1B, 0x19, 0x1A, 0x18, 0};

TEST(FigureSpacing, Examples)
{
    const char *Reg[] = {"F1=Help", "F2=Menu", "F3=WSize", "Ins",       "Del",  "Home",
                         "End",     "PgUp",    "PgDn",     "Enter=Mod", Arrows, nullptr};
    // The labels take 56 columns, leaving 78 - 2 * 2 - 56 = 18 for 11 labels, a gap of 18 / 11 =
    // 1. Labels and ten gaps use 66 of the 74 columns; half of the 8 left over goes in front, so
    // the first column is 2 + 4 + 1 = 7.
    EXPECT_EQ(Spacing(Reg, 2, 78), (std::vector<int>{7, 15, 23, 32, 36, 40, 45, 49, 54, 59, 69}));

    const char *Hints[] = {" ESC=Cancel ", " F1=Help ", nullptr};
    EXPECT_EQ(Spacing(Hints, 3, 36), (std::vector<int>{6, 22}));

    const char *Sel[] = {"F1=Help", "Enter=Select", "Home", "End", "ESC=Back", Arrows, nullptr};
    EXPECT_EQ(Spacing(Sel, 2, 78), (std::vector<int>{6, 19, 37, 47, 56, 70}));

    // The register keys in reconcile mode: Del is empty and takes no room.
    const char *Rec[] = {"F1=Help", "F2=RecOff", "F3=WSize", "F4=Cleared", "",     "Home",
                         "End",     "PgUp",      "PgDn",     "Enter=Mod",  Arrows, nullptr};
    // Only the ten labels with text count: 74 - 62 = 12 columns give a gap of 1. The empty label
    // gets column 42 and so does Home after it.
    EXPECT_EQ(Spacing(Rec, 2, 78), (std::vector<int>{4, 12, 22, 31, 42, 42, 47, 51, 56, 61, 71}));
}

TEST(FigureSpacing, EmptyStringSharesTheNextColumn)
{
    const char *L[] = {"F1=Help", "", "F3=WSize", "Ins", nullptr};
    std::vector<int> c = Spacing(L, 2, 78);
    EXPECT_EQ(c[1], c[2]);
    // The divisor is 3 although the list has four labels. The gap is 56 / 3 = 18, rounded down.
    EXPECT_EQ(c[1], c[0] + 7 + (78 - 4 - 18) / 3);
}

TEST(FigureSpacing, OnlyEmptyStringsDoNotDivideByZero)
{
    const char *L[] = {"", "", nullptr};
    // With no text to place, the labels land in the middle: 2 + 74 / 2 + 1 = 40.
    EXPECT_EQ(Spacing(L, 2, 78), (std::vector<int>{40, 40}));
}

TEST(FigureSpacing, EmptyListIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char *L[] = {nullptr};
    EXPECT_EXIT(Spacing(L, 2, 78), testing::ExitedWithCode(1), "");
}

}  // namespace
