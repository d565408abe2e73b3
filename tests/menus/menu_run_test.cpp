// The main menu, the maintenance windows and the colours in the running
// program, driven through the kit's headless backend.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/blkfile/blkfile.h"
#include "menus/menu.h"
#include "menufix.h"
#include "forms/forms.h"
#include "services/messages.h"
#include "store/fileio.h"
#include "store/prefs.h"
#include "types/filerecs.h"
#include "ui/ui.h"
#include "tests/settingsfix.h"

namespace {

using namespace menufix;

// Screen row of the menu bar's items and of its description line.
constexpr int BAR_ROW = 5;
constexpr int BAR_TEXT_ROW = 7;

// The bar item whose text carries the bar attribute.
std::string Current_Bar_Item(const Outcome &O)
{
    for (const char *Item : {"Terminate", "Backups", "Options", "Reports", "Accounts", "Expense Codes"}) {
        // P is an offset in bytes, while Attr wants a screen column. The two differ as soon as a
        // border character stands before the item.
        size_t P = O.Row(BAR_ROW).find(Item);
        if (P == std::string::npos)
            continue;
        int Col = 0;
        // In UTF-8 a continuation byte has 10 as its top two bits, so the mask 0xC0 gives 0x80 for
        // it. Counting the other bytes counts characters: a three-byte border character adds 1 to
        // Col, not 3.
        for (size_t I = 0; I < P; ++I)
            if ((static_cast<unsigned char>(O.Row(BAR_ROW)[I]) & 0xC0) != 0x80)
                ++Col;
        // The comparison is with the default bar colour, so this helper works just for screens
        // drawn with that default. A test that changes MenuBarAttr cannot use it.
        if (O.Attr(BAR_ROW, Col) == ColorDefaultSettings.MenuBarAttr)
            return Item;
    }
    // An empty result means that no item was found in the bar colour, for example because the menu
    // is closed. It equals no item name, so a comparison with one fails.
    return "";
}

class MenuRun : public testing::Test {
protected:
    TempDir Dir;
    void SetUp() override
    {
        Make_Data_Set();
        // The settings live in globals such as CurSettingsRecord, which outlast a single test in
        // the same process. Seeding them gives each test the colour defaults that its attribute
        // checks compare with.
        Settings_Seed(ColorDefaultSettings);
    }
};

// ---- The bar and Terminate ---------------------------------------------------------------

TEST_F(MenuRun, TheMenuOpensFirstWithItsBarAndLeavingItWithEscGoesBackToTheRegisters)
{
    // Notices alone gets the program to its first menu. The keys end there, so the run reports -1
    // and the screen shows the menu still open.
    Outcome Open = Run_Program(Notices);
    EXPECT_EQ(Open.Status, -1);
    for (const char *Item : {"Terminate", "Backups", "Options", "Reports", "Accounts", "Expense Codes"})
        EXPECT_TRUE(Has(Open.Row(BAR_ROW), Item)) << Item << "\n" << Open.Text();
    EXPECT_TRUE(Has(Open.Text(), "Enter=Select")) << Open.Text();

    Outcome Left = Run_Program(Keys({Notices, {KC_ESC}}));
    EXPECT_EQ(Left.Status, -1);
    // "Expense Codes" stands on the bar, so its absence means the menu has gone; "F2=Menu" is the
    // key help of the registers.
    EXPECT_FALSE(Has(Left.Text(), "Expense Codes")) << Left.Text();
    EXPECT_TRUE(Has(Left.Text(), "F2=Menu")) << Left.Text();

    // F2 opens it again.
    Outcome Again = Run_Program(Keys({Notices, {KC_ESC, KC_F2}}));
    EXPECT_TRUE(Has(Again.Row(BAR_ROW), "Expense Codes")) << Again.Text();
}

TEST_F(MenuRun, ContinueKeepsTheProgramRunningAndExitNowEndsItClosedProperly)
{
    // Continue, by its letter or with Enter, leaves the Terminate pull-down open.
    for (const std::vector<unsigned> &Choose : {Text("C"), std::vector<unsigned>{KC_ENTER}}) {
        Outcome O = Run_Program(Keys({Notices, Text("T"), Choose}));
        EXPECT_EQ(O.Status, -1);
        EXPECT_TRUE(Has(O.Text(), "Exit Now")) << O.Text();
        // Byte 9 of the master file tells how the program ended: it is 0 after a run that was cut
        // off and 1 after Exit Now.
        EXPECT_EQ(File_Bytes("DATA.DIR/MASTER.DAT")[9], 0);
    }
    // The E goes to the pull-down that Continue left open. Had Continue closed it, the letter
    // would not have reached Exit Now and the status would not be 0.
    Outcome Continued = Run_Program(Keys({Notices, Text("T"), Text("C"), Text("E")}));
    EXPECT_EQ(Continued.Status, 0);
    EXPECT_EQ(File_Bytes("DATA.DIR/MASTER.DAT")[9], 1);

    // Exit Now through the arrows and Enter as well; the screen is given back.
    Outcome Arrows = Run_Program(Keys({Notices, {KC_HOME, KC_DOWN, KC_DOWN, KC_ENTER}}));
    // Home is needed because the bar starts on Backups, not on Terminate. Continue is the first
    // item of the pull-down, so the arrows have to go past it.
    EXPECT_EQ(Arrows.Status, 0);
    EXPECT_EQ(File_Bytes("DATA.DIR/MASTER.DAT")[9], 1);
    // A search for the first character that is neither a space nor a line end finds none, so the
    // screen was left blank.
    EXPECT_EQ(Arrows.Text().find_first_not_of(" \n"), std::string::npos) << Arrows.Text();
}

TEST_F(MenuRun, SelectLettersWorkInEitherCase)
{
    // "t" opens Terminate and "e" chooses Exit Now, as "T" and "E" do.
    EXPECT_EQ(Run_Program(Keys({Notices, Text("t"), Text("e")})).Status, 0);
}

TEST_F(MenuRun, UnknownKeysAndClicksOutsideTheMenuChangeNothing)
{
    const std::string Before = Stored_Settings_Bytes();
    std::vector<unsigned> Noise = {KC_F11, KC_F4, 0x1E01, KC_INS, KC_DEL, 0x0000};
    Outcome O = Run_Program(Keys({Notices, Noise}));
    EXPECT_EQ(O.Status, -1);
    EXPECT_TRUE(Has(O.Row(BAR_ROW), "Expense Codes")) << O.Text();
    // The stored settings are compared byte by byte, which also catches a change in a field that
    // the screen does not show.
    EXPECT_EQ(Stored_Settings_Bytes(), Before);
}

TEST_F(MenuRun, AClickOnABarItemChoosesItAndAClickOutsideTheMenuIsIgnored)
{
    // "Options" begins at column 23 of the bar's text area (screen column 28).
    Outcome Hit = Run_Program(Notices, 25, 0, [] { ui_script_mouse(MOU_LCLICK, BAR_ROW, 29); });
    // Column 29 is one to the right of the first letter of "Options", inside the word. The click
    // both selects the item and opens its pull-down, as its letter would.
    EXPECT_EQ(Hit.Status, -1);
    EXPECT_TRUE(Has(Hit.Text(), " Verify Account Totals")) << Hit.Text();

    const std::string Before = Stored_Settings_Bytes();
    // The callback queues mouse events in place of further keys: a left click in the corner, one
    // low on the screen, and a right click near the middle.
    Outcome Miss = Run_Program(Notices, 25, 0, [] {
        ui_script_mouse(MOU_LCLICK, 0, 0);
        ui_script_mouse(MOU_LCLICK, 20, 70);
        ui_script_mouse(MOU_RCLICK, 12, 40);
    });
    EXPECT_EQ(Miss.Status, -1);
    EXPECT_TRUE(Has(Miss.Row(BAR_ROW), "Expense Codes")) << Miss.Text();
    EXPECT_FALSE(Has(Miss.Text(), " Verify Account Totals")) << Miss.Text();
    // Backups is the item the bar starts on, so the clicks did not move the highlight either.
    EXPECT_EQ(Current_Bar_Item(Miss), "Backups") << Miss.Text();
    EXPECT_EQ(Stored_Settings_Bytes(), Before);
}

TEST_F(MenuRun, TheBackupItemsRunTheirActions)
{
    // Create, then Freshen: each says what it did and leaves one backup.
    Outcome Made = Run_Program(Keys({Notices, Text("B"), {KC_ENTER}}));
    EXPECT_TRUE(Has(Made.Text(), " Backup Created ")) << Made.Text();
    EXPECT_TRUE(Has(Made.Text(), "BACKUP.DIR/")) << Made.Text();
    Outcome Fresh = Run_Program(Keys({Notices, Text("B"), {KC_DOWN, KC_ENTER}}));
    EXPECT_TRUE(Has(Fresh.Text(), " Backup Freshened ")) << Fresh.Text();
    int Count = 0;
    // Each true condition adds 1. Names that begin with a dot and the AUTO folder are left out, so
    // Count is the number of backups made through the menu: 1 after Create and Freshen, because
    // Freshen reuses the existing one.
    for (const auto &E : std::filesystem::directory_iterator("BACKUP.DIR"))
        Count += E.path().filename().string()[0] != '.' && E.path().filename() != "AUTO";
    EXPECT_EQ(Count, 1);
    // Restore lists the backup with its entries; Esc leaves it.
    Outcome List = Run_Program(Keys({Notices, Text("B"), {KC_DOWN, KC_DOWN, KC_ENTER}}));
    // The seed registers are empty, so the backup is listed with 0 entries.
    EXPECT_TRUE(Has(List.Text(), "0 entries")) << List.Text();
    EXPECT_TRUE(Has(List.Text(), "Backup And Restore Records/Accounts/All") || Has(List.Text(), "entries"))
        << List.Text();
}

// Fails the sync of every folder below the backup folder.
int Failing_Backup_Sync(int Fd)
{
    // The hook receives just a descriptor, so the folder's name is found by reading the
    // descriptor's link under /proc, which ties this helper to Linux.
    char Link[64], Where[4096];
    std::snprintf(Link, sizeof Link, "/proc/self/fd/%d", Fd);
    // readlink does not end its result with a null, so one byte of the buffer is held back for it.
    // On failure N is -1, Where becomes empty, and the call falls through to the real fsync.
    const ssize_t N = readlink(Link, Where, sizeof Where - 1);
    Where[N > 0 ? N : 0] = '\0';
    // The search covers the whole path, so BACKUP.DIR itself matches as well as the folders below
    // it. The other folders are synced as usual.
    if (std::strstr(Where, "BACKUP.DIR") != nullptr) {
        errno = EIO;
        return -1;
    }
    return fsync(Fd);
}

TEST_F(MenuRun, ABackupThatCannotBeSyncedSaysBackupFailedAndTheProgramGoesOn)
{
    // The folder is made beforehand because is_empty at the end throws if its path does not exist,
    // which could happen after two failed backups.
    std::filesystem::create_directory("BACKUP.DIR");
    bsetdirsync(Failing_Backup_Sync);
    Outcome Made = Run_Program(Keys({Notices, Text("B"), {KC_ENTER}}));
    Outcome Fresh = Run_Program(Keys({Notices, Text("B"), {KC_DOWN, KC_ENTER}}));
    // The hook stays set for the whole process until it is replaced. It is taken off straight
    // after the two runs so that later tests sync normally.
    bsetdirsync(nullptr);
    for (const Outcome *O : {&Made, &Fresh}) {
        EXPECT_EQ(O->Status, -1) << O->Text();
        EXPECT_TRUE(Has(O->Text(), " Backup Failed ")) << O->Text();
        EXPECT_TRUE(Has(O->Text(), "cannot sync")) << O->Text();
    }
    // Neither attempt may leave a partly written backup behind. The check covers hidden names too,
    // since is_empty counts entries that begin with a dot.
    EXPECT_TRUE(std::filesystem::is_empty("BACKUP.DIR"));
}

TEST_F(MenuRun, ABackupOfASetThatFailsItsCheckSaysSoAndTheRestoreListMarksItDamaged)
{
    // A backup of the intact set comes first. It shows that "damaged" is not reported without
    // cause, and it is the one good row in the list below.
    Outcome Good = Run_Program(Keys({Notices, Text("B"), {KC_ENTER}}));
    EXPECT_TRUE(Has(Good.Text(), " Backup Created ")) << Good.Text();
    EXPECT_FALSE(Has(Good.Text(), "damaged")) << Good.Text();
    // A file of the set that a start does not read, spoilt.
    std::ofstream("DATA.DIR/CSVMAP.DAT", std::ios::trunc) << "not a mapping";
    Outcome Made = Run_Program(Keys({Notices, Text("B"), {KC_ENTER}}));
    EXPECT_TRUE(Has(Made.Text(), " Backup Created ")) << Made.Text();
    EXPECT_TRUE(Has(Made.Text(), "CSVMAP.DAT")) << Made.Text();
    EXPECT_TRUE(Has(Made.Text(), "failed the data set check")) << Made.Text();
    // Create makes the backup and reports the failed check; Freshen does not overwrite the latest
    // backup with data that failed it.
    Outcome Fresh = Run_Program(Keys({Notices, Text("B"), {KC_DOWN, KC_ENTER}}));
    EXPECT_TRUE(Has(Fresh.Text(), " Backup Not Freshened ")) << Fresh.Text();
    EXPECT_TRUE(Has(Fresh.Text(), "CSVMAP.DAT")) << Fresh.Text();
    Outcome List = Run_Program(Keys({Notices, Text("B"), {KC_DOWN, KC_DOWN, KC_ENTER}}));
    // Three rows are expected: the good backup, the one made after the file was spoilt, and one
    // more from the Freshen run. The last two hold the spoilt file, so 2 of the 3 are marked
    // damaged.
    int Damaged = 0, Listed = 0;
    for (const std::string &Row : List.Rows) {
        Listed += Has(Row, " entries ");
        Damaged += Has(Row, " entries ") && Has(Row, "damaged");
    }
    EXPECT_EQ(Listed, 3) << List.Text();
    EXPECT_EQ(Damaged, 2) << List.Text();
}

TEST_F(MenuRun, TheBackupItemsHaveHotLetters)
{
    // B, then the item's letter.
    Outcome Made = Run_Program(Keys({Notices, Text("BC")}));
    EXPECT_TRUE(Has(Made.Text(), " Backup Created ")) << Made.Text();
    Outcome Fresh = Run_Program(Keys({Notices, Text("BF")}));
    EXPECT_TRUE(Has(Fresh.Text(), " Backup Freshened ")) << Fresh.Text();
    Outcome List = Run_Program(Keys({Notices, Text("BR")}));
    EXPECT_TRUE(Has(List.Text(), "0 entries")) << List.Text();
    // The pull-down shows the letters in their colour (the first item is
    // under the bar).
    Outcome Open = Run_Program(Keys({Notices, Text("B")}));
    for (const char *Item : {"Freshen Existing Backup", "Restore From Backup"}) {
        // Finds the first of the 25 rows that shows the item, or -1. The assertion after it stops
        // the test before -1 is used as a row.
        const int Row = [&] {
            for (int R = 0; R < 25; ++R)
                if (Has(Open.Row(R), Item))
                    return R;
            return -1;
        }();
        ASSERT_GE(Row, 0) << Item << "\n" << Open.Text();
        const std::string Line = Open.Row(Row);
        int Col = 0;  // in characters: the borders are wider in UTF-8
        for (size_t I = 0; I < Line.find(Item); ++I)
            Col += (static_cast<unsigned char>(Line[I]) & 0xC0) != 0x80;
        // The hot letters F and R are the first letters of their items, so the cell where the item
        // begins is the one in the letter colour. Create is not tested here, as the bar covers it.
        EXPECT_EQ(Open.Attr(Row, Col), CurSettingsRecord.MenuSelCharAttr) << Item << "\n" << Open.Text();
    }
}

TEST_F(MenuRun, FreshenWithNoBackupYetSaysItMadeTheFirst)
{
    Outcome First = Run_Program(Keys({Notices, Text("BF")}));
    // The title is that of a created backup although Freshen was chosen: with nothing to replace,
    // Freshen makes a backup and says so.
    EXPECT_TRUE(Has(First.Text(), " Backup Created ")) << First.Text();
    EXPECT_TRUE(Has(First.Text(), "no backup yet")) << First.Text();
    EXPECT_TRUE(Has(First.Text(), "the first one")) << First.Text();
    EXPECT_FALSE(Has(First.Text(), "now holds the current data")) << First.Text();
    EXPECT_TRUE(Has(First.Text(), "BACKUP.DIR/")) << First.Text();
    // Then there is one to freshen.
    Outcome Again = Run_Program(Keys({Notices, Text("BF")}));
    EXPECT_TRUE(Has(Again.Text(), " Backup Freshened ")) << Again.Text();
    EXPECT_TRUE(Has(Again.Text(), "The latest backup now holds the current data")) << Again.Text();
    // A first one that cannot be written speaks of no old backup.
    setenv("PENWICK_BACKUP_DIR", "missing", 1);
    // The variable points to a folder that does not exist, so the backup made earlier in
    // BACKUP.DIR plays no part. It is unset right after the run because the environment is shared
    // with the tests that follow.
    Outcome Failed = Run_Program(Keys({Notices, Text("BF")}));
    unsetenv("PENWICK_BACKUP_DIR");
    EXPECT_TRUE(Has(Failed.Text(), " Backup Failed ")) << Failed.Text();
    EXPECT_TRUE(Has(Failed.Text(), "No backup was made")) << Failed.Text();
    EXPECT_FALSE(Has(Failed.Text(), "The old backup")) << Failed.Text();
}

TEST_F(MenuRun, F1OnTheBackupsMenuDescribesItsItems)
{
    // The program looks for its help under this name in the working directory. Without the copy,
    // F1 would have no text to show and the "not available" check below would fail.
    std::filesystem::copy_file(PENWICK_HELP_SOURCE, "HELP.NDX");
    Outcome O = Run_Program(Keys({Notices, {KC_F1}}));
    // Inside this loop Text is the string searched for and hides the key helper of the same name,
    // so a key script cannot be built here.
    for (const char *Text : {"Create New Backup", "Freshen Existing Backup", "Restore From Backup", "BACKUP.DIR/AUTO",
                             "Esc goes back to the bar"})
        EXPECT_TRUE(Has(O.Text(), Text)) << Text << "\n" << O.Text();
    EXPECT_FALSE(Has(O.Text(), "not available")) << O.Text();
    EXPECT_FALSE(Has(O.Text(), "cp -a DATA.DIR")) << O.Text();
}

// ---- Options: reconcile mode and the colour items --------------------------------------

TEST_F(MenuRun, TheReconcileItemSwitchesTheModeOnAndF2SwitchesItOff)
{
    Outcome Options = Run_Program(Keys({Notices, Text("O")}));
    EXPECT_TRUE(Has(Options.Text(), " Reconsile Mode On ")) << Options.Text();
    // "Reconsile" follows the spelling on the screen. A check for absence passes with any spelling
    // that never appears, so keep these strings in step with the menu.
    EXPECT_FALSE(Has(Options.Text(), " Reconsile Mode Off ")) << Options.Text();

    // The mode asks for the statement first; Esc goes on without one.
    Outcome Asked = Run_Program(Keys({Notices, Text("O"), Text("M")}));
    EXPECT_TRUE(Has(Asked.Text(), " Statement Of John's Checking ")) << Asked.Text();
    // Esc closes the statement window but leaves the mode on, which the key help shows by offering
    // "F2=RecOff" in place of "F2=Menu".
    Outcome On = Run_Program(Keys({Notices, Text("O"), Text("M"), {KC_ESC}}));
    EXPECT_EQ(On.Status, -1);
    EXPECT_TRUE(Has(On.Text(), "F2=RecOff")) << On.Text();
    EXPECT_FALSE(Has(On.Text(), " Statement Of ")) << On.Text();

    // F2 in the registers leaves the mode; the next F2 opens the menu, which
    // offers to switch it on again.
    Outcome Off = Run_Program(Keys({Notices, Text("O"), Text("M"), {KC_ESC, KC_F2, KC_F2}, Text("O")}));
    // The item names what choosing it would do, so "On" here means that the mode is off again.
    EXPECT_TRUE(Has(Off.Text(), " Reconsile Mode On ")) << Off.Text();
    EXPECT_FALSE(Has(Off.Text(), "F2=RecOff")) << Off.Text();
}

TEST_F(MenuRun, TheScreenLinesItemsSwitchBetween25And50Lines)
{
    // On a display of 50 rows the program starts with the stored 25.
    Outcome Start = Run_Program(Notices, 50);
    // The second argument is the height of the display. The stored 25 wins over the 50 rows
    // available.
    EXPECT_EQ(Start.Rows.size(), 25u);

    Outcome To50 = Run_Program(Keys({Notices, Text("O"), Text("L"), Text("5")}), 50);
    EXPECT_EQ(To50.Status, -1);
    ASSERT_EQ(To50.Rows.size(), 50u);
    // Rows count from 0, so row 49 is the last of 50: the key help has moved to the new bottom
    // line.
    EXPECT_TRUE(Has(To50.Row(49), "F2=Menu")) << To50.Text();
    // Choosing a screen height closes the menu, so F2 must open it again before T and E can end
    // the program.
    EXPECT_EQ(Run_Program(Keys({Notices, Text("O"), Text("L"), Text("5"), {KC_F2}, Text("T"), Text("E")}), 50).Status,
              0);
    EXPECT_EQ(Stored_Settings().ScrHgt, 50);

    // Back to 25 through the other item; a display of 43 rows gives 43.
    Outcome To25 = Run_Program(Keys({Notices, Text("O"), Text("L"), Text("2")}), 50);
    EXPECT_EQ(To25.Rows.size(), 25u);
    Outcome To43 = Run_Program(Keys({Notices, Text("O"), Text("L"), Text("5")}), 43);
    // The same item that gives 50 lines on a display of 50 rows is limited by the display here: 43
    // rows are what the screen then uses.
    EXPECT_EQ(To43.Rows.size(), 43u);
}

TEST_F(MenuRun, VerifyAccountTotalsChecksEveryAccountAndRepairsAWrongTotal)
{
    Outcome Good = Run_Program(Keys({Notices, Text("O"), Text("V")}));
    EXPECT_EQ(Good.Status, -1);
    EXPECT_TRUE(Has(Good.Text(), " Verification Completed ")) << Good.Text();

    // A total that does not match the (empty) registers is put right.
    Change_Data_Set([](AllData_T &, AllFiles_T &F) {
        // Account 1 of type C is Jane's Checking, which the registers do not show, so the check
        // has to reach beyond the accounts in view. A failed ASSERT in a lambda returns from the
        // lambda alone; the test itself would go on.
        int I = Locate_Account(F, 1, 'C');
        ASSERT_GE(I, 0);
        F.AllAccounts[I]->Total1 = 12345;
    });
    Outcome Bad = Run_Program(Keys({Notices, Text("O"), Text("V")}));
    EXPECT_TRUE(Has(Bad.Text(), " Account Validation Error ")) << Bad.Text();
    // The Spaces answer the messages that the wrong total brings up, until the program is back in
    // the registers and shows "F2=Menu".
    Outcome Fixed = Run_Program(Keys({Notices, Text("O"), Text("V"), {KC_SPACE, KC_SPACE, KC_SPACE}}));
    EXPECT_TRUE(Has(Fixed.Text(), "F2=Menu")) << Fixed.Text();
    // Starts at -1 so that the final comparison with 0 cannot pass unless the callback really read
    // the account.
    int32_t Total = -1;
    Change_Data_Set([&Total](AllData_T &, AllFiles_T &F) { Total = F.AllAccounts[Locate_Account(F, 1, 'C')]->Total1; });
    EXPECT_EQ(Total, 0);
}

TEST_F(MenuRun, TheColourItemsCannotBeChosenOnAMonochromeDisplay)
{
    // A second directory takes the place of the fixture's, whose data set was made for colour. The
    // argument 1 makes this one for a monochrome display, and the runs below pass 1 for the
    // display as well.
    TempDir MonoDir;
    Make_Data_Set(1);
    const std::string Before = Stored_Settings_Bytes();
    EXPECT_EQ(Stored_Settings().WindowAttr, MonoDefaultSettings.WindowAttr);

    // Neither by letter nor with Enter on it (the arrows pass over them).
    Outcome Letter = Run_Program(Keys({Notices, Text("O"), Text("C")}), 25, 1);
    // The letter leaves the pull-down as it was: the colour item is still listed and the list of
    // components has not opened.
    EXPECT_EQ(Letter.Status, -1);
    EXPECT_TRUE(Has(Letter.Text(), " Set Colors For Windows/Menus/Fields")) << Letter.Text();
    EXPECT_FALSE(Has(Letter.Text(), "Status Window Color")) << Letter.Text();

    Outcome Arrows = Run_Program(Keys({Notices, Text("O"), {KC_DOWN, KC_DOWN, KC_ENTER}}), 25, 1);
    EXPECT_FALSE(Has(Arrows.Text(), "Status Window Color")) << Arrows.Text();
    // Two Downs and Enter end up in the screen-lines choice. That shows the highlight skipping the
    // colour items, not resting on one and having Enter ignored.
    EXPECT_TRUE(Has(Arrows.Text(), "25 Lines On Screen")) << Arrows.Text();

    Outcome Restore = Run_Program(Keys({Notices, Text("O"), Text("R")}), 25, 1);
    EXPECT_EQ(Restore.Status, -1);
    EXPECT_TRUE(Has(Restore.Text(), " Restore Colors To Sane Defaults")) << Restore.Text();
    // Compared with the bytes saved before the three runs, so Restore wrote nothing, not even
    // values equal to the old ones in another form.
    EXPECT_EQ(Stored_Settings_Bytes(), Before);
}

TEST_F(MenuRun, OnAColourDisplayTheColourComponentsOpen)
{
    Outcome O = Run_Program(Keys({Notices, Text("O"), Text("C")}));
    EXPECT_EQ(O.Status, -1);
    // The names are matched as the menu spells them, "Defination" included.
    for (const char *Item : {"Status Window Color", "Key Defination Color", "Menu No Select Color", "Menu Bar Color"})
        EXPECT_TRUE(Has(O.Text(), Item)) << Item << "\n" << O.Text();
}

// ---- Colours --------------------------------------------------------------------------------

TEST_F(MenuRun, ThePickerTitleNamesTheComponent)
{
    // The titles are compared with their exact spacing and spelling, such as the two spaces after
    // "Main Window". A change to a title in the menu needs the same change here.
    struct Case {
        const char *Letter;
        const char *Title;
    } Cases[] = {
        {"S", " Select Color For Status Window "},
        {"W", " Select Color For Main Window  "},
        {"n", " Select Color For Selection Window Border "},
        {"K", " Select Color For Key Definations "},
    };
    for (const Case &C : Cases) {
        // Each run stops with the picker open and chooses nothing, so the cases can share one data
        // set.
        Outcome O = Run_Program(Keys({Notices, Text("O"), Text("C"), Text(C.Letter)}));
        EXPECT_EQ(O.Status, -1);
        EXPECT_TRUE(Has(O.Text(), C.Title)) << C.Title << "\n" << O.Text();
    }
    // The last two items have no letter: reached with the arrows.
    Outcome Last = Run_Program(Keys({Notices, Text("O"), Text("C"), {KC_END, KC_ENTER}}));
    // End reaches the last component, the menu bar, and Up from there reaches the one before it.
    EXPECT_TRUE(Has(Last.Text(), " Select Color For Menu Bar ")) << Last.Text();
    Outcome NoSel = Run_Program(Keys({Notices, Text("O"), Text("C"), {KC_END, KC_UP, KC_ENTER}}));
    EXPECT_TRUE(Has(NoSel.Text(), " Select Color For Menu Non Selectable Item ")) << NoSel.Text();
}

TEST_F(MenuRun, LeftAndRightInTheColourPullDownMoveAlongTheBar)
{
    // Options lies between Backups and Reports on the bar, so Left and Right must reach those two.
    // The third case sends Right with the KC_GREY flag set, which has to act like the plain key.
    struct Case {
        unsigned Key;
        const char *Bar;    // the bar item reached
        const char *Shows;  // its pull-down
    } Cases[] = {
        {KC_LEFT, "Backups", "Freshen Existing Backup"},
        {KC_RIGHT, "Reports", " List Expense Codes"},
        {KC_RIGHT | KC_GREY, "Reports", " List Expense Codes"},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Bar);
        Outcome O = Run_Program(Keys({Notices, Text("O"), Text("C"), {C.Key}}));
        EXPECT_EQ(O.Status, -1);
        EXPECT_EQ(Current_Bar_Item(O), C.Bar) << O.Text();
        EXPECT_TRUE(Has(O.Text(), C.Shows)) << O.Text();
        EXPECT_FALSE(Has(O.Text(), "Status Window Color")) << O.Text();
    }
}

TEST_F(MenuRun, EscInThePickerChangesNothingAndWritesNothing)
{
    const std::string Before = Stored_Settings_Bytes();
    // Left moves the picker off the current colour before Esc; without that move an Esc that
    // wrongly stored the choice would go unnoticed.
    Outcome O = Run_Program(Keys({Notices, Text("O"), Text("C"), Text("S"), {KC_LEFT, KC_ESC}}));
    EXPECT_EQ(O.Status, -1);
    EXPECT_EQ(Stored_Settings_Bytes(), Before);
    // The menu has closed and the status window keeps its colour.
    EXPECT_TRUE(Has(O.Text(), "F2=Menu")) << O.Text();
    EXPECT_EQ(O.Attr(0, 10), ColorDefaultSettings.StatusAttr);
}

TEST_F(MenuRun, AChosenColourIsUsedAfterTheMenuClosesAndAfterARestart)
{
    // The picker starts on the status window's colour; Left picks its
    // neighbour in the row.
    Outcome O = Run_Program(Keys({Notices, Text("O"), Text("C"), Text("S"), {KC_LEFT, KC_ENTER}}));
    EXPECT_EQ(O.Status, -1);
    // The run was cut off and did not exit, so finding the new colour in the file shows that Enter
    // in the picker stores it at once.
    const uint8_t Chosen = Stored_Settings().StatusAttr;
    EXPECT_NE(Chosen, ColorDefaultSettings.StatusAttr);
    EXPECT_EQ(O.Attr(0, 10), Chosen) << O.Text();
    EXPECT_TRUE(Has(O.Text(), "F2=Menu")) << O.Text();
    // The other colours stay.
    SettingsFileRec_T S = Stored_Settings();
    // Putting the default back in the one changed field makes the two records comparable: a
    // difference that remains must come from another field.
    S.StatusAttr = ColorDefaultSettings.StatusAttr;
    SettingsFileRec_T D = ColorDefaultSettings;
    D.ScrHgt = S.ScrHgt;
    unsigned char A[SETTINGS_LEN], B[SETTINGS_LEN];
    Pack_Settings(&S, A);
    Pack_Settings(&D, B);
    // Compares the twenty packed bytes at offsets 17 to 36. Packing first avoids comparing padding
    // in the structs, and giving the length lets the strings hold zero bytes.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(A) + 17, 20), std::string(reinterpret_cast<char *>(B) + 17, 20));

    // That run was cut off; the next one starts with the chosen colour.
    Outcome Next = Run_Program(Keys({Notices, {KC_ESC}}));
    // Esc closes the menu at the start, so the cell read is drawn in the registers by a new run
    // that took its colour from the file.
    EXPECT_EQ(Next.Attr(0, 10), Chosen) << Next.Text();
    EXPECT_EQ(Run_Program(Keys({Notices, Text("T"), Text("E")})).Status, 0);
    EXPECT_EQ(Stored_Settings().StatusAttr, Chosen);
}

TEST_F(MenuRun, EachChosenColourIsUsedWhereItBelongs)
{
    // The component, its settings field, what to do after the menu closed to
    // see it, and a screen cell that shows it then.
    struct Case {
        const char *Letter;
        // A pointer to member lets one loop read a different colour field for each case, from the
        // stored record as well as from the defaults.
        uint8_t SettingsFileRec_T::*Attr;
        // Choosing a colour closes the menu. Colours of the registers can be read at once, while
        // those of the menu need F2 to draw it again first.
        std::vector<unsigned> Then;
        int Row, Col;
    } Cases[] = {
        {"W", &SettingsFileRec_T::WindowAttr, {}, 6, 30},         // a register's text area
        {"B", &SettingsFileRec_T::BorderAttr, {}, 2, 0},          // the main frame
        {"u", &SettingsFileRec_T::MenuWinAttr, {KC_F2}, 6, 30},   // inside the next menu
        {"x", &SettingsFileRec_T::MenuTextAttr, {KC_F2}, 5, 29},  // "Options" on the bar
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Letter);
        // A new data set for each case, so that a colour chosen in an earlier case is not on the
        // screen when the next one is read.
        TempDir Own;
        Make_Data_Set();
        Outcome O = Run_Program(Keys({Notices, Text("O"), Text("C"), Text(C.Letter), {KC_LEFT, KC_ENTER}, C.Then}));
        EXPECT_EQ(O.Status, -1);
        const uint8_t Chosen = Stored_Settings().*C.Attr;
        // This guards the cell check below: if Left had not moved the picker, the old colour would
        // match its own cell and prove nothing.
        EXPECT_NE(Chosen, ColorDefaultSettings.*C.Attr);
        EXPECT_EQ(O.Attr(C.Row, C.Col), Chosen) << O.Text();
    }
}

TEST_F(MenuRun, RestoreWritesTheColourDefaultsAndKeepsTheDateRangeAndTheScreenLines)
{
    Change_Data_Set([](AllData_T &, AllFiles_T &) {
        // Three colours, the height and the date range all get values that differ from the
        // defaults, so the test can tell what Restore overwrites from what it leaves alone.
        Settings_Owned().StatusAttr = 0x2E;
        Settings_Owned().MenuBarAttr = 0x35;
        Settings_Owned().ErrMsgAttr = 0x07;
        // The height is set in GblLayout and not through Settings_Owned, as the colours are; it
        // turns up in the stored record as ScrHgt, which is checked below.
        GblLayout.ScrHgt = 50;
        Settings_Owned().MinExpDate = {2, 3, 21};
        Settings_Owned().MaxExpDate = {28, 11, 24};
    });
    Outcome O = Run_Program(Keys({Notices, Text("O"), Text("R")}), 50);
    EXPECT_EQ(O.Status, -1);
    // The display was given 50 rows for this run, since a smaller one would limit the stored
    // height. Restoring the colours must not bring back 25 lines.
    ASSERT_EQ(O.Rows.size(), 50u);
    SettingsFileRec_T S = Stored_Settings();
    unsigned char Got[SETTINGS_LEN], Want[SETTINGS_LEN];
    Pack_Settings(&S, Got);
    Pack_Settings(&ColorDefaultSettings, Want);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(Got) + 17, 20),
              std::string(reinterpret_cast<char *>(Want) + 17, 20));
    // The plain numbers check the defaults themselves. The comparison above takes its expected
    // bytes from ColorDefaultSettings and would not notice if that table changed.
    EXPECT_EQ(S.StatusAttr, 0x1F);
    EXPECT_EQ(S.MenuBarAttr, 0x71);
    EXPECT_EQ(S.ScrHgt, 50);
    EXPECT_EQ(S.MinExpDate.Day, 2);
    EXPECT_EQ(S.MinExpDate.Month, 3);
    EXPECT_EQ(S.MinExpDate.Year, 21);
    EXPECT_EQ(S.MaxExpDate.Day, 28);
    EXPECT_EQ(S.MaxExpDate.Month, 11);
    EXPECT_EQ(S.MaxExpDate.Year, 24);
    // The windows are open again in the restored colours.
    EXPECT_EQ(O.Attr(0, 10), 0x1F) << O.Text();
}

// ---- Account and expense-code maintenance ------------------------------------------------

TEST_F(MenuRun, EscInTheAccountsWindowGoesBackToTheBarOnAccounts)
{
    Outcome In = Run_Program(Keys({Notices, Text("A")}));
    EXPECT_EQ(In.Status, -1);
    EXPECT_TRUE(Has(In.Text(), " Accounts ")) << In.Text();
    EXPECT_TRUE(Has(In.Text(), "John's Checking")) << In.Text();
    EXPECT_TRUE(Has(In.Text(), "F2=Select")) << In.Text();

    Outcome Out = Run_Program(Keys({Notices, Text("A"), {KC_ESC}}));
    EXPECT_EQ(Out.Status, -1);
    EXPECT_FALSE(Has(Out.Text(), "John's Checking")) << Out.Text();
    // The description line below the bar follows the highlighted item, so it confirms the position
    // independently of the colour test in the next check.
    EXPECT_TRUE(Has(Out.Row(BAR_TEXT_ROW), "Add/Modify/Delete Accounts")) << Out.Text();
    EXPECT_EQ(Current_Bar_Item(Out), "Accounts") << Out.Text();
    EXPECT_TRUE(Has(Out.Text(), "Enter=Select")) << Out.Text();
}

TEST_F(MenuRun, LeftAndRightInTheMaintenanceWindowsMoveAlongTheBar)
{
    // The bar runs in a ring here: Right from Expense Codes, its last item, comes to Terminate,
    // its first. Tab acts as Right, Shift+Tab as Left, and Left with KC_GREY as plain Left.
    struct Case {
        const char *Start;
        unsigned Key;
        const char *Bar;     // the bar item reached
        const char *Shows;   // what its pull-down or window shows
        const char *Hidden;  // the window left behind
        const char *Help;    // on the key-help line
    } Cases[] = {
        {"A", KC_RIGHT, "Expense Codes", "Family Grocries", "John's Checking", "Enter=Mod"},
        {"A", KC_TAB, "Expense Codes", "Family Grocries", "John's Checking", "Enter=Mod"},
        {"E", KC_RIGHT, "Terminate", "Exit Now", "Family Grocries", "Enter=Select"},
        {"E", KC_LEFT, "Accounts", "John's Checking", "Family Grocries", "F2=Select"},
        {"E", KC_SHIFT_TAB, "Accounts", "John's Checking", "Family Grocries", "F2=Select"},
        {"A", KC_LEFT, "Reports", " List Expense Codes", "John's Checking", "Enter=Select"},
        {"A", KC_LEFT | KC_GREY, "Reports", " List Expense Codes", "John's Checking", "Enter=Select"},
    };
    for (const Case &C : Cases) {
        // The key code is part of the trace because several cases share the same starting letter.
        SCOPED_TRACE(std::string(C.Start) + " " + std::to_string(C.Key));
        Outcome O = Run_Program(Keys({Notices, Text(C.Start), {C.Key}}));
        EXPECT_EQ(O.Status, -1);
        EXPECT_EQ(Current_Bar_Item(O), C.Bar) << O.Text();
        // Moving along the bar opens the neighbour at once, without Enter: its pull-down or window
        // is already on the screen, and the one left behind is gone.
        EXPECT_TRUE(Has(O.Text(), C.Shows)) << O.Text();
        EXPECT_FALSE(Has(O.Text(), C.Hidden)) << O.Text();
        EXPECT_TRUE(Has(O.Text(), C.Help)) << O.Text();
    }
}

TEST_F(MenuRun, F2InTheExpenseCodeWindowDoesNothing)
{
    // F2 is sent twice because in the accounts window that pair closes the menu and opens it
    // again. Here the expense codes must still be listed afterwards.
    Outcome O = Run_Program(Keys({Notices, Text("E"), {KC_F2, KC_F2}}));
    EXPECT_EQ(O.Status, -1);
    EXPECT_TRUE(Has(O.Text(), "Family Grocries")) << O.Text();
    EXPECT_TRUE(Has(O.Row(BAR_ROW), "Expense Codes")) << O.Text();
    // The window still takes keys: Esc goes back to the bar.
    Outcome Back = Run_Program(Keys({Notices, Text("E"), {KC_F2, KC_ESC}}));
    // Esc acts on the window itself, so the F2 before it neither closed the window nor left
    // something else open in front of it.
    EXPECT_FALSE(Has(Back.Text(), "Family Grocries")) << Back.Text();
    EXPECT_EQ(Current_Bar_Item(Back), "Expense Codes") << Back.Text();
}

}  // namespace

namespace {

// The preferences as the data set now holds them.
std::string Stored_Pref(const char *Key)
{
    // A key that is not stored comes back as "(none)", which a test can tell from a key stored
    // with an empty value.
    std::string Value;
    Change_Data_Set([&](AllData_T &, AllFiles_T &) { Value = Pref_Get(Key, "(none)"); });
    return Value;
}

TEST_F(MenuRun, TheOptionsItemsSwitchHowANewDateStartsAndTheNoticesAndSaySo)
{
    // Each item says what it did; a key closes its window; Exit Now ends.
    Outcome Date = Run_Program(Keys({Notices, Text("O"), Text("N")}));
    EXPECT_TRUE(Has(Date.Text(), "A new entry's date now starts at the date typed last.")) << Date.Text();
    // The run was cut off while its message was still showing, so the preference is written before
    // the message waits for a key.
    EXPECT_EQ(Stored_Pref(PREF_DATE_START), DATE_START_LAST);
    // The data set still holds the last-date setting from the run above, so choosing the same item
    // again switches back. Space closes the message and F2 opens the menu, whose item now offers
    // the last date again.
    Outcome Back = Run_Program(Keys({Notices, Text("O"), Text("N"), {KC_SPACE, KC_F2}, Text("O")}));
    EXPECT_TRUE(Has(Back.Text(), " New Entries Start At Last Date")) << Back.Text();
    EXPECT_EQ(Stored_Pref(PREF_DATE_START), DATE_START_TODAY);

    Outcome Welcome = Run_Program(Keys({Notices, Text("O"), Text("W")}));
    EXPECT_TRUE(Has(Welcome.Text(), "The notices now show at every start.")) << Welcome.Text();
    // The preference is stored as text, so the expected value is the string "1" and not a number.
    EXPECT_EQ(Stored_Pref(PREF_NOTICES_WELCOME), "1");
    // The next start shows them, and the item now switches them off.
    Outcome Next = Run_Program(Keys({Notices, Text("O")}));
    // The label names the change the item would make. "Off" therefore shows that the new run has
    // read the stored preference as on.
    EXPECT_TRUE(Has(Next.Text(), " Welcome Notices At Start Off")) << Next.Text();
}

}  // namespace
