// Files written on a person's say through the menu on the headless kit:
// exports and the printer file aimed at the data set refused with the data
// unchanged, the question before a file is replaced (kept, then replaced),
// a failed write leaving the old file whole, names taken from the directory
// the program was started in and shown in full, and the file-name field:
// the first key replaces the offered name and a long path scrolls in the
// field and is written whole.
#include <sys/stat.h>
#include <unistd.h>

#include "menus/reports.h"
#include "store/datadir.h"
#include "store/userfile.h"
#include "tests/childrun.h"
#include "tests/menus/rptfix.h"
#include "tests/statements/import_fixtures.h"
#include "store/reconcile.h"

namespace {

using namespace rptfix;
using childrun::Has;

// The fault the store's hook injects: the step that fails with no space.
int FailStep = -1;
int Fault_At(int Step)
{
    return Step == FailStep ? ENOSPC : 0;
}

class SaveFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        unsetenv(PRINTER_ENV);
        unsetenv(PRINTER_CP437_ENV);
        unsetenv("PENWICK_BACKUP_DIR");
        Note_Start_Directory("");
        GblRun.ReportsToScreen = 0;
        Add_Check(S.AD, S.AF, "101", "020526", "12.50", "G", "Grocer", "Y", "");
        S.Reload();
    }
    void TearDown() override
    {
        Ufile_Set_Fault(nullptr);
        unsetenv(PRINTER_ENV);
        Note_Start_Directory("");
    }

    // The screen where the menu waits after the keys, seen from a copy of
    // the run in a child process, so that this run goes on untouched.
    std::string Peek(const std::vector<unsigned> &K)
    {
        return childrun::Run_In_Child([this, &K] {
                   S.Menu(K);
                   return 0;
               })
            .Screen;
    }

    // Export To CSV of the register shown, to the name typed over the
    // offered one, then the keys given.
    static std::vector<unsigned> Csv_To(const std::string &Name, const std::vector<unsigned> &Then)
    {
        return Keys({Text("Rx"), {KC_ENTER}, Text(Name.c_str()), {KC_ENTER}, Then});
    }

    static std::map<std::string, std::string> Data_Set_Files()
    {
        std::map<std::string, std::string> M;
        for (const auto &E : std::filesystem::directory_iterator("DATA.DIR"))
            M[E.path().filename().string()] = File_Bytes(E.path().string());
        return M;
    }

    TempDir D;
    Session S;
};

TEST_F(SaveFile, AnExportOrAReportAimedAtTheDataSetIsRefusedAndTheDataKept)
{
    ASSERT_EQ(symlink("DATA.DIR/QZRCKF.DAT", "checks.csv"), 0);
    std::filesystem::create_directories("BACKUP.DIR/20260101-000000");
    Store_Quiesce(S.AF);
    const auto Before = Data_Set_Files();
    for (const char *Name :
         {"DATA.DIR/QZRCKF.DAT", "checks.csv", "BACKUP.DIR/20260101-000000/out.csv", "DATA.DIR/x.csv"}) {
        SCOPED_TRACE(Name);
        const std::string Shown = Peek(Csv_To(Name, {}));
        EXPECT_TRUE(Has(Shown, " Export Error ")) << Shown;
        EXPECT_TRUE(Has(Shown, "The file could not be written:"));
        EXPECT_TRUE(Has(Shown, "It is a file of the open data set") || Has(Shown, "It lies in")) << Shown;
        EXPECT_TRUE(Has(Shown, "Nothing was written."));
        ASSERT_TRUE(S.Menu(Csv_To(Name, {KC_SPACE})));
        // The printer file too.
        setenv(PRINTER_ENV, Name, 1);
        const std::string Printed = Peek(Text("RC"));
        EXPECT_TRUE(Has(Printed, " Printer Error ")) << Printed;
        EXPECT_TRUE(Has(Printed, "The report was not printed."));
        ASSERT_TRUE(S.Menu(Keys({Text("RC"), {KC_SPACE}})));
        unsetenv(PRINTER_ENV);
    }
    EXPECT_EQ(Data_Set_Files(), Before);
    EXPECT_TRUE(std::filesystem::is_empty("BACKUP.DIR/20260101-000000"));
    // The checks are all there.
    S.Refill();
    EXPECT_TRUE(Session::Shows(" 101       12.50 ")) << ui_screen_text();
}

TEST_F(SaveFile, AnExistingFileIsReplacedOnlyWhenThePersonSaysSo)
{
    std::ofstream("out.csv") << "mine\n";
    // The question names the file in full; Keep is the first answer.
    std::string Shown = Peek(Csv_To("out.csv", {}));
    EXPECT_TRUE(Has(Shown, " Replace The File? ")) << Shown;
    EXPECT_TRUE(Has(Shown, D.Path + "/out.csv"));
    EXPECT_TRUE(Has(Shown, " Keep The File "));
    EXPECT_TRUE(Has(Shown, " Replace It "));
    // Keep: the file name is asked again, Esc leaves; nothing written.
    Shown = Peek(Csv_To("out.csv", {KC_ENTER}));
    EXPECT_TRUE(Has(Shown, " Export To CSV ")) << Shown;
    EXPECT_TRUE(Has(Shown, "out.csv"));
    ASSERT_TRUE(S.Menu(Csv_To("out.csv", {KC_ENTER, KC_ESC})));
    EXPECT_EQ(File_Bytes("out.csv"), "mine\n");
    // Esc at the question keeps it too.
    ASSERT_TRUE(S.Menu(Csv_To("out.csv", {KC_ESC, KC_ESC})));
    EXPECT_EQ(File_Bytes("out.csv"), "mine\n");
    // Replace It: written, and the message names the file in full.
    Shown = Peek(Csv_To("out.csv", {KC_DOWN, KC_ENTER}));
    EXPECT_TRUE(Has(Shown, " Export Done ")) << Shown;
    EXPECT_TRUE(Has(Shown, D.Path + "/out.csv"));
    ASSERT_TRUE(S.Menu(Csv_To("out.csv", {KC_DOWN, KC_ENTER, KC_SPACE})));
    EXPECT_NE(File_Bytes("out.csv").find("checks,John's Checking,101"), std::string::npos);

    // The printer file: asked once for a file this run did not print to,
    // then rewritten by each report as a printer is.
    std::ofstream("prn") << "a letter\n";
    Shown = Peek(Text("RC"));
    EXPECT_TRUE(Has(Shown, " Replace The File? ")) << Shown;
    ASSERT_TRUE(S.Menu(Keys({Text("RC"), {KC_ENTER}})));
    EXPECT_EQ(File_Bytes("prn"), "a letter\n");
    ASSERT_TRUE(S.Menu(Keys({Text("RC"), {KC_DOWN, KC_ENTER, KC_SPACE}})));
    EXPECT_EQ(File_Bytes("prn").substr(0, 11), "Checks...\r\n");
    Shown = Peek(Text("RE"));
    EXPECT_TRUE(Has(Shown, "The report was written to the file")) << Shown;
    EXPECT_TRUE(Has(Shown, D.Path + "/prn"));
}

TEST_F(SaveFile, AFailedExportOrReportLeavesTheOldFileWhole)
{
    std::ofstream("out.csv") << "mine\n";
    std::ofstream("prn") << "a letter\n";
    Ufile_Set_Fault(Fault_At);
    for (int Step : {UF_STEP_CREATE, UF_STEP_WRITE, UF_STEP_SYNC, UF_STEP_RENAME}) {
        SCOPED_TRACE(Step);
        FailStep = Step;
        std::string Shown = Peek(Csv_To("out.csv", {KC_DOWN, KC_ENTER}));
        EXPECT_TRUE(Has(Shown, " Export Error ")) << Shown;
        EXPECT_TRUE(Has(Shown, "No space left on device."));
        EXPECT_TRUE(Has(Shown, "Nothing was written."));
        EXPECT_EQ(File_Bytes("out.csv"), "mine\n");
        Shown = Peek(Keys({Text("RC"), {KC_DOWN, KC_ENTER}}));
        EXPECT_TRUE(Has(Shown, "The report could not be written to")) << Shown;
        EXPECT_TRUE(Has(Shown, "The report was not printed."));
        EXPECT_EQ(File_Bytes("prn"), "a letter\n");
    }
    // In place, but its folder not synced: done, and said.
    FailStep = UF_STEP_DIRSYNC;
    const std::string Shown = Peek(Csv_To("out.csv", {KC_DOWN, KC_ENTER}));
    EXPECT_TRUE(Has(Shown, " Export Done ")) << Shown;
    EXPECT_TRUE(Has(Shown, "its folder could not be synced"));
    EXPECT_NE(File_Bytes("out.csv"), "mine\n");
}

TEST_F(SaveFile, NamesAreTakenFromTheStartDirectoryAndShownInFull)
{
    // The program was started in "home"; it works beside DATA.DIR.
    std::filesystem::create_directory("home");
    const std::string Home = D.Path + "/home";
    Note_Start_Directory(Home);
    std::string Shown = Peek(Csv_To("out.csv", {}));
    EXPECT_TRUE(Has(Shown, "1 entries were written to the file")) << Shown;
    EXPECT_TRUE(Has(Shown, Home + "/out.csv"));
    std::filesystem::remove("home/out.csv");  // what the copy of the run wrote
    ASSERT_TRUE(S.Menu(Csv_To("out.csv", {KC_SPACE})));
    EXPECT_TRUE(File_Exists("home/out.csv"));
    EXPECT_FALSE(File_Exists("out.csv"));

    Shown = Peek(Text("RC"));
    EXPECT_TRUE(Has(Shown, Home + "/prn")) << Shown;
    std::filesystem::remove("home/prn");
    ASSERT_TRUE(S.Menu(Keys({Text("RC"), {KC_SPACE}})));
    EXPECT_TRUE(File_Exists("home/prn"));
    EXPECT_FALSE(File_Exists("prn"));

    // A statement named relatively is read from there, and a refusal
    // names it in full.
    impfix::Write("home/feb.qif", impfix::Qif);
    Shown = Peek(Keys({Text("RI"), Text("feb.qif"), {KC_ENTER}}));
    EXPECT_TRUE(Has(Shown, "Import " + Home + "/feb.qif")) << Shown;
    EXPECT_TRUE(Has(Shown, "4 transactions:"));
    Shown = Peek(Keys({Text("RI"), Text("mar.qif"), {KC_ENTER}}));
    EXPECT_TRUE(Has(Shown, " Import Refused ")) << Shown;
    EXPECT_TRUE(Has(Shown, Home + "/mar.qif"));
}

TEST_F(SaveFile, TheFirstKeyReplacesTheOfferedNameAndALongPathScrolls)
{
    // Shorter names than the offered ones keep nothing of them.
    ASSERT_TRUE(S.Menu(Csv_To("out.csv", {KC_SPACE})));
    EXPECT_TRUE(File_Exists("out.csv"));
    EXPECT_FALSE(File_Exists("out.csv.csv"));
    ASSERT_TRUE(S.Menu(Keys({Text("RJ"), Text("my.journal"), {KC_ENTER, KC_SPACE}})));
    EXPECT_TRUE(File_Exists("my.journal"));
    EXPECT_FALSE(File_Exists("my.journalurnal"));
    // Moving first edits the offered name: End, then ".bak".
    ASSERT_TRUE(S.Menu(Keys({Text("Rx"), {KC_ENTER, KC_END}, Text(".bak"), {KC_ENTER, KC_SPACE}})));
    EXPECT_TRUE(File_Exists("penwick.csv.bak"));

    // A path of 130 characters, more than the field shows.
    std::string Dir = "a-folder-with-a-rather-long-name-for-the-field/and-another-one-below-it";
    std::filesystem::create_directories(Dir);
    const std::string Name = Dir + "/statement-export-of-the-year.csv";
    ASSERT_GT(Name.size(), 100u);
    // While typing, the end of the path is in view.
    std::string Shown = Peek(Keys({Text("Rx"), {KC_ENTER}, Text(Name.c_str())}));
    EXPECT_TRUE(Has(Shown, "statement-export-of-the-year.csv")) << Shown;
    // Home shows its start again.
    Shown = Peek(Keys({Text("Rx"), {KC_ENTER}, Text(Name.c_str()), {KC_HOME}}));
    EXPECT_TRUE(Has(Shown, "a-folder-with-a-rather-long-name")) << Shown;
    EXPECT_FALSE(Has(Shown, "statement-export-of-the-year.csv")) << Shown;
    ASSERT_TRUE(S.Menu(Csv_To(Name, {KC_SPACE})));
    EXPECT_NE(File_Bytes(Name).find("checks,John's Checking,101"), std::string::npos);

    // A name that fills the whole field may have been cut: it is refused,
    // and the field keeps it to be mended.
    const std::string Huge(1030, 'h');
    Shown = Peek(Csv_To(Huge, {}));
    EXPECT_TRUE(Has(Shown, " File Name Too Long ")) << Shown;
    EXPECT_TRUE(Has(Shown, "at most 1023 characters"));
    Shown = Peek(Csv_To(Huge, {KC_SPACE}));
    EXPECT_TRUE(Has(Shown, " Export To CSV ")) << Shown;
    ASSERT_TRUE(S.Menu(Csv_To(Huge, {KC_SPACE, KC_ESC})));
    EXPECT_FALSE(File_Exists(std::string(1023, 'h')));
}

}  // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
