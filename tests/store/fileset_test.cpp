// The data file set: first-time creation, opening with the proper-close mark,
// the lock against a second copy, committing, closing, and damaged sets.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/blkfile/blkfile.h"
#include "engine/cbfile/cbfile.h"
#include "engine/lseq/lseq.h"
#include "store/format.h"
#include "store/notice.h"
#include "store/ownfile.h"
#include "tests/childrun.h"
#include "tests/engine/faults.h"
#include "tests/store/storefix.h"
#include "screen/notice.h"
#include "store/reconcile.h"
#include "store/settings.h"
#include "tests/settingsfix.h"
#include "types/dates.h"

namespace {

const char *const SetFiles[] = {"MASTER.DAT",  "QZRCKF.DAT",   "QZREXF.DAT",  "QZROTF.DAT",
                                "QZRDESC.DAT", "QZRCKI1.NDX",  "QZREXI1.NDX", "QZREXI2.NDX",
                                "QZROTI1.NDX", "QZRSETID.DAT", "QZRDATES.DAT"};

// The settings a new set is made with: the defaults, with the expense range
// over every year of the new set's window.
SettingsFileRec_T New_Set_Settings(const SettingsFileRec_T &Defaults)
{
    SettingsFileRec_T S = Defaults;
    S.MinExpDate = Date_Window_Start();
    S.MaxExpDate = Date_Window_End();
    return S;
}

// Runs Statement in the death-test child; when the program stops at a fatal
// error (or any other message) waiting for a key, the screen is written to
// stderr and the child ends with status 1, so the test can match what the
// user would see.
#define EXPECT_FATAL_SCREEN(Statement, Regex)                                                                          \
    EXPECT_EXIT(                                                                                                       \
        {                                                                                                              \
            try {                                                                                                      \
                Statement;                                                                                             \
            } catch (const ui_script_end &) {                                                                          \
                std::fprintf(stderr, "%s\n", ui_screen_text().c_str());                                                \
                std::exit(1);                                                                                          \
            }                                                                                                          \
            std::exit(0);                                                                                              \
        },                                                                                                             \
        testing::ExitedWithCode(1), Regex)

using FileSet = StoreTest;

TEST_F(FileSet, CreateMakesTheWholeSetWithSeedTables)
{
    EXPECT_EQ(Master_Exists(), 0);
    Create_Data_Files();
    EXPECT_EQ(Master_Exists(), 1);

    std::vector<std::string> Names;
    for (const auto &E : std::filesystem::directory_iterator("DATA.DIR"))
        Names.push_back(E.path().filename().string());
    std::sort(Names.begin(), Names.end());
    std::vector<std::string> Want(std::begin(SetFiles), std::end(SetFiles));
    std::sort(Want.begin(), Want.end());
    EXPECT_EQ(Names, Want);

    std::string M = File_Bytes("DATA.DIR/MASTER.DAT");
    ASSERT_EQ(M.size(), 448u + 1 + 6 * 90 + 1 + 6 * 47);
    EXPECT_EQ(M.substr(0, 9), std::string(DATA_FORMAT_VERSION) + '\0');
    EXPECT_EQ(M[9], 0);  // proper-close byte of a new set
    EXPECT_EQ(M.substr(10, 401), std::string(401, '\0'));
    unsigned char S[SETTINGS_LEN];
    const SettingsFileRec_T Color = New_Set_Settings(ColorDefaultSettings);
    Pack_Settings(&Color, S);  // the headless display has colours
    EXPECT_EQ(M.substr(411, 37), std::string(reinterpret_cast<char *>(S), 37));

    EXPECT_EQ(static_cast<unsigned char>(M[448]), 6);
    const char *Order[] = {"A0", "A1", "C0", "C1", "E0", "E1"};
    for (int i = 0; i < 6; i++) {
        size_t Off = 449 + 90 * i;
        EXPECT_EQ(M[Off + 1], Order[i][0]) << i;
        EXPECT_EQ(M[Off], Order[i][1] - '0') << i;
        EXPECT_EQ(M.substr(Off + 82, 8), std::string(8, '\0')) << i;  // totals 0
    }
    // Account 'C' 1, text fields zero-filled behind their terminators.
    AccountFileRec_T Want1{};
    Want1.Account = 1;
    Want1.AccountType = 'C';
    std::strcpy(Want1.Owner, "Jane Doe");
    std::strcpy(Want1.ShortDesc, "Jane's Checking");
    std::strcpy(Want1.LongDesc, "Hane Doe's Checking Account");
    unsigned char AB[ACCOUNT_REC_LEN];
    Pack_Account(&Want1, AB);
    EXPECT_EQ(M.substr(449 + 90 * 3, 90), std::string(reinterpret_cast<char *>(AB), 90));
    EXPECT_EQ(M[449 + 90 * 0 + 81], 'S');  // John's Savings carries expense code S

    size_t Codes = 449 + 6 * 90;
    EXPECT_EQ(static_cast<unsigned char>(M[Codes]), 6);
    std::string Letters;
    for (int i = 0; i < 6; i++)
        Letters += M[Codes + 1 + 47 * i];
    EXPECT_EQ(Letters, "CGILSW");
    EXPECT_EQ(std::string(M.c_str() + Codes + 1 + 47 * 4 + 1), "Jane's Chruch Donations");
}

TEST_F(FileSet, MonochromeDisplayGetsTheMonochromeSet)
{
    UIEND();
    ui_use_headless(25, 1);
    ASSERT_EQ(UIINIT(), 0);
    Screen_Install_Notices();
    Create_Data_Files();
    std::string M = File_Bytes("DATA.DIR/MASTER.DAT");
    unsigned char S[SETTINGS_LEN];
    const SettingsFileRec_T Mono = New_Set_Settings(MonoDefaultSettings);
    Pack_Settings(&Mono, S);
    EXPECT_EQ(M.substr(411, 37), std::string(reinterpret_cast<char *>(S), 37));
}

// The store learns whether the screen is monochrome from the notice hook the
// program installs, not from the terminal: a hook that says so gets the
// monochrome set on a screen with colours, and no hook the colour set.
TEST_F(FileSet, TheMonochromeFactComesFromTheNoticeHook)
{
    Store_Set_Notice_Hook([](const StoreNotice_T &N) { return N.Kind == StoreNoticeKind_T::Monochrome ? 1 : 0; });
    Create_Data_Files();
    unsigned char S[SETTINGS_LEN];
    const SettingsFileRec_T Mono = New_Set_Settings(MonoDefaultSettings);
    Pack_Settings(&Mono, S);
    EXPECT_EQ(File_Bytes("DATA.DIR/MASTER.DAT").substr(411, 37), std::string(reinterpret_cast<char *>(S), 37));

    std::filesystem::remove_all("DATA.DIR");
    Store_Set_Notice_Hook(nullptr);
    Create_Data_Files();
    const SettingsFileRec_T Color = New_Set_Settings(ColorDefaultSettings);
    Pack_Settings(&Color, S);
    EXPECT_EQ(File_Bytes("DATA.DIR/MASTER.DAT").substr(411, 37), std::string(reinterpret_cast<char *>(S), 37));
    Screen_Install_Notices();
}

// A DATA.DIR that holds anything is a set (a file missing there is damage
// the open reports), never one to make anew; an empty one is no set.
TEST_F(FileSet, CreateOverAnExistingDirectoryIsFatalUnlessItIsEmpty)
{
    ASSERT_EQ(mkdir("DATA.DIR", 0777), 0);
    EXPECT_EQ(Master_Exists(), 0);
    {
        std::ofstream M("DATA.DIR/MASTER.DAT");
        M << "x";
    }
    EXPECT_EQ(Master_Exists(), 1);
    EXPECT_FATAL_SCREEN(Create_Data_Files(), "Fatal Error.*Create_Data_Files.*DATA\\.DIR.*mkdir");
    std::filesystem::remove("DATA.DIR/MASTER.DAT");
    Create_Data_Files();
    EXPECT_EQ(Master_Exists(), 1);
    EXPECT_TRUE(std::filesystem::exists(CHECKS_FNAME));
}

TEST_F(FileSet, ProperCloseMarkAcrossOpenAndClose)
{
    Create_Data_Files();
    int16_t Ok = -1;
    Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
    EXPECT_EQ(Ok, 0);  // a new set counts as not closed properly
    EXPECT_EQ(File_Bytes("DATA.DIR/MASTER.DAT")[9], 0);
    EXPECT_EQ(GblRun.Reconcile.Mode, 0);
    EXPECT_EQ(AF.NumAccounts, 6);
    EXPECT_EQ(AF.NumExpCodes, 6);
    Close_Data_Files(AD.Totals, AD.Header, AF);
    EXPECT_EQ(File_Bytes("DATA.DIR/MASTER.DAT")[9], 1);
    EXPECT_EQ(AF.NumAccounts, 0);

    Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
    EXPECT_EQ(Ok, 1);
    EXPECT_EQ(File_Bytes("DATA.DIR/MASTER.DAT")[9], 0);
    Open = true;
}

TEST_F(FileSet, TotalsPointAtTheCurrentAccountsOfTheSettings)
{
    Create_And_Open();
    int C0 = Locate_Account(AF, 0, 'C');
    int A0 = Locate_Account(AF, 0, 'A');
    int E0 = Locate_Account(AF, 0, 'E');
    ASSERT_GE(C0, 0);
    EXPECT_EQ(AD.Totals.Balance, &AF.AllAccounts[C0]->Total1);
    EXPECT_EQ(AD.Totals.Cleared, &AF.AllAccounts[C0]->Total2);
    EXPECT_EQ(AD.Totals.AssLib, &AF.AllAccounts[A0]->Total1);
    EXPECT_EQ(AD.Totals.TotExpenses, &AF.AllAccounts[E0]->Total1);
    EXPECT_EQ(AD.Totals.UPaidExpenses, &AF.AllAccounts[E0]->Total2);
}

TEST_F(FileSet, ScreenLinesThatCannotBeShownFallBackTo25)
{
    Create_Data_Files();
    {
        std::fstream F("DATA.DIR/MASTER.DAT", std::ios::in | std::ios::out | std::ios::binary);
        F.seekp(411 + 8);
        F.put(50);
    }
    int16_t Ok;
    Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
    Open = true;
    EXPECT_EQ(GblLayout.ScrHgt, 25);
    EXPECT_EQ(_VidCtl.vdep, 25);
    EXPECT_EQ(File_Bytes("DATA.DIR/MASTER.DAT")[411 + 8], 25);
}

TEST_F(FileSet, ScreenLinesThatFitAreSet)
{
    UIEND();
    ui_use_headless(50, 0);
    ASSERT_EQ(UIINIT(), 0);
    Screen_Install_Notices();
    Create_Data_Files();
    {
        std::fstream F("DATA.DIR/MASTER.DAT", std::ios::in | std::ios::out | std::ios::binary);
        F.seekp(411 + 8);
        F.put(43);
    }
    int16_t Ok;
    Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
    Open = true;
    EXPECT_EQ(GblLayout.ScrHgt, 43);
    EXPECT_EQ(_VidCtl.vdep, 43);
}

// Each call that changes the stored settings writes its own bytes of them
// and the live layout as it is then (the rows and window heights shown),
// leaving the rest as stored; the date range in use is written only by a
// settings write.
TEST_F(FileSet, TheSettingsCallsWriteTheirFieldWithTheLiveLayout)
{
    struct Case {
        const char *Name;
        void (*Call)(AllFiles_T &);
        int Offset;  // of the field within the settings
        uint8_t Want;
    };
    const Case Cases[] = {
        {"colour", [](AllFiles_T &F) { Settings_Set_Colour(F, &SettingsFileRec_T::TitleAttr, 0x1E); }, 20, 0x1E},
        {"colours",
         [](AllFiles_T &F) {
             SettingsFileRec_T From = CurSettingsRecord;
             From.ErrMsgAttr = 0x4F;
             uint8_t SettingsFileRec_T::*const Attrs[] = {&SettingsFileRec_T::ErrMsgAttr};
             Settings_Set_Colours(F, From, Attrs, 1);
         },
         29, 0x4F},
        {"date range",
         [](AllFiles_T &F) {
             Settings_Set_Date_Range(F, {2, 3, 93}, {28, 11, 93});
         },
         11, 2},
        {"shown account", [](AllFiles_T &F) { Settings_Set_Shown_Account(F, 'E', 7); }, 4, 7},
    };
    constexpr int AT = 411;  // the settings within MASTER.DAT
    Create_Data_Files();
    int16_t Ok;
    Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
    Open = true;
    const FileDate_T Lo = CurSettingsRecord.MinExpDate, Hi = CurSettingsRecord.MaxExpDate;
    const std::string Opened = File_Bytes("DATA.DIR/MASTER.DAT");
    Settings_Use_Date_Range({5, 5, 95}, {6, 6, 96});
    EXPECT_EQ(File_Bytes("DATA.DIR/MASTER.DAT"), Opened);
    Settings_Use_Date_Range(Lo, Hi);
    uint8_t Rows = 43;
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        const std::string Before = File_Bytes("DATA.DIR/MASTER.DAT");
        GblLayout = {Rows, static_cast<uint8_t>(Rows - 30), static_cast<uint8_t>(Rows - 29)};
        C.Call(AF);
        const std::string After = File_Bytes("DATA.DIR/MASTER.DAT");
        EXPECT_EQ(static_cast<uint8_t>(After[AT + 8]), Rows);
        EXPECT_EQ(static_cast<uint8_t>(After[AT + 9]), Rows - 30);
        EXPECT_EQ(static_cast<uint8_t>(After[AT + 10]), Rows - 29);
        EXPECT_EQ(static_cast<uint8_t>(After[AT + C.Offset]), C.Want);
        for (int I = 0; I < 37; ++I) {
            if (I != C.Offset && (I < 8 || I > 16)) {
                EXPECT_EQ(After[AT + I], Before[AT + I]) << "byte " << I;
            }
        }
        EXPECT_EQ(CurSettingsRecord.ScrHgt, Rows);
        Rows = Rows == 43 ? 50 : 43;
    }
    GblLayout = {25, 5, 6};
}

TEST_F(FileSet, FlushKeepsTheCurrentRecordAndItsKeyCursor)
{
    Create_And_Open();
    Add_Check(0, "101", "010593", "1.00");
    cbrpos_t Second = Add_Check(0, "102", "010693", "2.00");
    Add_Check(0, "103", "010793", "3.00");
    Move_Fhere_Sub(AF.Checks, &Second, 0);
    Flush(AF, CHECKS_FNAME);
    cbrpos_t Pos = 0;
    ASSERT_EQ(cbgetrcur(AF.Checks, &Pos), 0);
    EXPECT_EQ(Pos, Second);
    ASSERT_EQ(cbkeynext(AF.Checks, 0), 0);
    unsigned char Key[4];
    ASSERT_EQ(cbgetrf(AF.Checks, 0, Key), 0);
    ChecksFileRecKey_T K;
    Unpack_Checks_Key(Key, &K);
    EXPECT_EQ(Checks_Key_Number(&K), 103u);

    // The descriptions file keeps its record position only.
    Flush(AF, DESC_FNAME);
    Flush(AF, MASTER_FNAME);
    EXPECT_GE(AF.Master, 0);
}

TEST_F(FileSet, FlushOfANameOutsideTheSetIsFatal)
{
    Create_And_Open();
    EXPECT_FATAL_SCREEN(Flush(AF, "DATA.DIR/OTHER.DAT"), "Flush.*else.*DATA\\.DIR/OTHER\\.DAT");
}

// A change is durable when the call returns: a run killed right after it
// leaves it in the journal, and the next start writes it into the files.
TEST_F(FileSet, EveryChangeIsDurableBeforeTheCallReturns)
{
    Create_And_Open();
    Close();
    childrun::Ended_T Killed = childrun::Run_Child([this](int) {
        int16_t Ok;
        Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
        Add_Check(0, "1001", "031593", "12.34", "N", "Water bill");
        raise(SIGKILL);
        return 3;
    });
    ASSERT_TRUE(Killed.Killed_By(SIGKILL)) << Killed.Wait;
    EXPECT_EQ(bjpending(JOURNAL_FNAME), 1);

    int16_t Ok = -1;
    Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
    Open = true;
    // The files hold the check and its description.
    std::string Raw = File_Bytes(CHECKS_FNAME);
    ChecksFileRecKey_T K = Make_Checks_Key(0, 1001);
    unsigned char KB[4];
    Pack_Checks_Key(&K, KB);
    EXPECT_NE(Raw.find(std::string(reinterpret_cast<char *>(KB), 4) + std::string("\xD2\x04\x00\x00", 4)),
              std::string::npos);
    EXPECT_NE(File_Bytes(DESC_FNAME).find("Water bill"), std::string::npos);
}

// A run that ends after opening without closing leaves the mark 0 behind, and
// the next start sees it.
TEST_F(FileSet, AKilledRunLeavesTheOpenMark)
{
    Create_And_Open();
    Close();
    ASSERT_EQ(File_Bytes("DATA.DIR/MASTER.DAT")[9], 1);

    childrun::Ended_T Killed = childrun::Run_Child([this](int) {
        AllFiles_T Files{};
        int16_t Ok;
        Open_Data_Files(AD.Totals, AD.Header, Files, &Ok);
        raise(SIGKILL);
        return 3;
    });
    ASSERT_TRUE(Killed.Killed_By(SIGKILL)) << Killed.Wait;
    EXPECT_EQ(File_Bytes("DATA.DIR/MASTER.DAT")[9], 0);

    int16_t Ok = -1;
    Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
    Open = true;
    EXPECT_EQ(Ok, 0);
}

// A second copy on the same data set is told so and ends with status 1
// without changing any file.
TEST_F(FileSet, ASecondCopyIsRefusedAndChangesNothing)
{
    Create_Data_Files();
    int Quit[2];
    ASSERT_EQ(pipe(Quit), 0);
    // The first copy: holds the set open until told to stop, saying on its
    // pipe when it has it open.
    childrun::Child_T First = childrun::Start_Child([&](int Ready) {
        close(Quit[1]);
        AllFiles_T Files{};
        int16_t Ok;
        Open_Data_Files(AD.Totals, AD.Header, Files, &Ok);
        char C = 'r';
        if (write(Ready, &C, 1) != 1)
            return 2;
        if (read(Quit[0], &C, 1) != 1)
            return 2;
        Close_Data_Files(AD.Totals, AD.Header, Files);
        return 0;
    });
    close(Quit[0]);
    char C;
    ASSERT_EQ(read(First.Fd, &C, 1), 1);
    auto Before = Data_Set_Snapshot();
    EXPECT_FATAL_SCREEN(
        {
            int16_t Ok;
            Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
        },
        "Data Set In Use.*another copy");
    EXPECT_EXIT(
        {
            ui_script_keys({KC_ENTER});
            int16_t Ok;
            Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
            std::exit(0);
        },
        testing::ExitedWithCode(1), "");
    EXPECT_EQ(Data_Set_Snapshot(), Before);
    ASSERT_EQ(write(Quit[1], "q", 1), 1);
    close(Quit[1]);
    EXPECT_TRUE(childrun::Finish_Child(First).Exited(0));
    EXPECT_EQ(File_Bytes("DATA.DIR/MASTER.DAT")[9], 1);
}

// An earlier start in this process that never closed the set does not lock
// the next start out: the hooks tell the test registry (livesets.h) at the
// right moments what each start holds, so that it can let go of it.
TEST_F(FileSet, AnAbandonedStartInThisProcessIsLetGo)
{
    Create_Data_Files();
    for (int i = 0; i < 20; i++) {  // more than the engine's slots would allow if kept
        auto *Files = new AllFiles_T{};
        int16_t Ok;
        Open_Data_Files(AD.Totals, AD.Header, *Files, &Ok);
        delete Files;  // gone without closing, as an unwound start
    }
    int16_t Ok;
    Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
    Open = true;
    EXPECT_EQ(AF.NumAccounts, 6);
}

// ---- Damaged data sets ----------------------------------------------------------

struct Damage {
    const char *Name;
    void (*Apply)();
    const char *Screen;  // what the fatal-error window names
};

void Remove(const char *F)
{
    std::filesystem::remove(F);
}

void Truncate(const char *F, long Keep)
{
    std::filesystem::resize_file(F, static_cast<uintmax_t>(Keep));
}

void Poke(const char *F, long Off, char V)
{
    std::fstream S(F, std::ios::in | std::ios::out | std::ios::binary);
    S.seekp(Off);
    S.put(V);
}

const Damage Damages[] = {
    {"missing expenses file", [] { Remove("DATA.DIR/QZREXF.DAT"); },
     "Open_Data_Files.*cbopen.*DATA\\.DIR/QZREXF\\.DAT"},
    {"missing index", [] { Remove("DATA.DIR/QZROTI1.NDX"); }, "Open_Data_Files.*cbopen.*DATA\\.DIR/QZROTF\\.DAT"},
    {"missing master file", [] { Remove("DATA.DIR/MASTER.DAT"); }, "Open_Data_Files.*DATA\\.DIR/MASTER\\.DAT.*open"},
    {"truncated checks file", [] { Truncate("DATA.DIR/QZRCKF.DAT", 20 + 55 + 10); },
     "Open_Data_Files.*DATA\\.DIR/QZRCKF\\.DAT"},
    {"truncated descriptions file", [] { Truncate("DATA.DIR/QZRDESC.DAT", 10); },
     "Open_Data_Files.*DATA\\.DIR/QZRDESC\\.DAT"},
    {"truncated index", [] { Truncate("DATA.DIR/QZRCKI1.NDX", 30); }, "Open_Data_Files.*DATA\\.DIR/QZRCKF\\.DAT"},
    {"master file cut inside the accounts", [] { Truncate("DATA.DIR/MASTER.DAT", 449 + 90 * 3 + 5); },
     "Read_Accounts_And_Expenses.*read.*Acct Rec"},
    {"master count promises more accounts", [] { Poke("DATA.DIR/MASTER.DAT", 448, 9); },
     "Open_Data_Files.*DATA\\.DIR/MASTER\\.DAT.*length differs"},
    {"master count promises far more accounts", [] { Poke("DATA.DIR/MASTER.DAT", 448, 12); },
     "Read_Accounts_And_Expenses.*read.*Acct Rec"},
    {"trailing bytes behind the codes",
     [] {
         std::ofstream F("DATA.DIR/MASTER.DAT", std::ios::binary | std::ios::app);
         F << "x";
     },
     "Open_Data_Files.*DATA\\.DIR/MASTER\\.DAT.*length differs"},
    {"master count promises more codes", [] { Poke("DATA.DIR/MASTER.DAT", 449 + 6 * 90, 7); },
     "Read_Accounts_And_Expenses.*read.*Exp Code Rec"},
    {"master file without settings", [] { Truncate("DATA.DIR/MASTER.DAT", 420); }, "Read_Settings.*read"},
    {"empty master file", [] { Truncate("DATA.DIR/MASTER.DAT", 0); }, "Read_Header.*read"},
};

TEST_F(FileSet, ADamagedSetEndsInTheFatalWindowAndStaysUntouched)
{
    Create_And_Open();
    for (int i = 0; i < 3; i++)
        Add_Check(0, std::to_string(100 + i).c_str(), "010593", "1.00", "N", "with a description");
    Close();
    std::string Saved = TmpDir + "/saved";
    std::filesystem::copy("DATA.DIR", Saved);

    for (const Damage &D : Damages) {
        std::filesystem::remove_all("DATA.DIR");
        std::filesystem::copy(Saved, "DATA.DIR");
        D.Apply();
        auto Before = Data_Set_Snapshot();
        EXPECT_FATAL_SCREEN(
            {
                int16_t Ok;
                Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
            },
            std::string("Fatal Error.*") + D.Screen)
            << D.Name;
        EXPECT_EQ(Data_Set_Snapshot(), Before) << D.Name;
    }
}

}  // namespace

namespace {

TEST_F(FileSet, TotalsOfADeletedCurrentAccountLeadNowhereHarmful)
{
    Create_And_Open();
    AccountFileRec_T C0{};
    C0.Account = 0;
    C0.AccountType = 'C';
    Update_Accounts_And_ExpCodes(AD.Totals, AF, &C0, nullptr, "D");
    ASSERT_EQ(Locate_Account(AF, 0, 'C'), -1);
    // The pointers lead into no table record (the table was reread).
    for (int i = 0; i < AF.NumAccounts; i++) {
        EXPECT_NE(AD.Totals.Balance, &AF.AllAccounts[i]->Total1);
        EXPECT_NE(AD.Totals.Cleared, &AF.AllAccounts[i]->Total2);
    }
    EXPECT_EQ(*AD.Totals.Balance, 0);
    EXPECT_EQ(*AD.Totals.Cleared, 0);
    int A0 = Locate_Account(AF, 0, 'A');
    EXPECT_EQ(AD.Totals.AssLib, &AF.AllAccounts[A0]->Total1);
}

}  // namespace

namespace {

// The whole check of the data files runs at a start only when the set was
// not closed properly (or when asked for): a broken record link, which only
// that check finds, is let through after a proper close and refused after a
// run that did not close the set.
TEST_F(FileSet, TheWholeCheckRunsOnlyAfterAnImproperCloseOrOnRequest)
{
    Create_And_Open();
    for (int i = 0; i < 3; i++)
        Add_Check(0, std::to_string(100 + i).c_str(), "010593", "1.00", "N");
    Close();
    const long Size = static_cast<long>(std::filesystem::file_size(CHECKS_FNAME));
    const long Block = (Size - 20) / 3;
    // The backward link of the second record names the third.
    Poke(CHECKS_FNAME, 20 + Block + 4, 3);
    std::string Saved = TmpDir + "/saved";
    std::filesystem::copy("DATA.DIR", Saved);

    struct Case {
        const char *Name;
        bool ClosedProperly;
        bool Ask;
        bool Refused;
    };
    const Case Cases[] = {
        {"after a proper close", true, false, false},
        {"after a run that did not close the set", false, false, true},
        {"asked for", true, true, true},
    };
    for (const Case &C : Cases) {
        std::filesystem::remove_all("DATA.DIR");
        std::filesystem::copy(Saved, "DATA.DIR");
        Poke("DATA.DIR/MASTER.DAT", 9, C.ClosedProperly ? 1 : 0);
        if (C.Refused) {
            EXPECT_FATAL_SCREEN(
                {
                    if (C.Ask)
                        Store_Ask_Full_Check();
                    int16_t Ok;
                    Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
                },
                "Fatal Error.*cbverify.*DATA\\.DIR/QZRCKF\\.DAT")
                << C.Name;
        } else {
            int16_t Ok = -1;
            Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
            EXPECT_FALSE(Store_Open_Was_Checked()) << C.Name;
            Close();
        }
    }
}

}  // namespace

namespace {

int Failing_Dir_Sync(int)
{
    errno = EIO;
    return -1;
}

// A directory sync that fails is a failed change wherever the change needs
// it: the engine's creation of a file, the journal made anew, the store's
// own syncs (first-time setup, files of our own).
TEST_F(FileSet, AFailedDirectorySyncIsAFailedChange)
{
    struct Case {
        const char *Name;
        void (*Prepare)();
        void (*Run)(AllData_T &, AllFiles_T &);
        const char *Screen;
    };
    static const OwnFileInfo_T Own = {"DATA.DIR/DIRSYNC.DAT", 0x7E57, 1};
    const Case Cases[] = {
        {"first-time setup", [] { std::filesystem::remove_all("DATA.DIR"); },
         [](AllData_T &, AllFiles_T &) { Create_Data_Files(); }, "Fatal Error.*Create_Data_Files.*5.*QZRCKF"},
        {"journal made anew", [] { std::filesystem::remove("DATA.DIR/QZRJRNL.DAT"); },
         [](AllData_T &D, AllFiles_T &F) {
             int16_t Ok;
             Open_Data_Files(D.Totals, D.Header, F, &Ok);
         },
         "Fatal Error.*Open_Data_Files.*bjopen"},
        {"file of our own", [] {},
         [](AllData_T &D, AllFiles_T &F) {
             int16_t Ok;
             Open_Data_Files(D.Totals, D.Header, F, &Ok);
             bsetdirsync(Failing_Dir_Sync);
             Own_File_Write(F, Own, {1, 2, 3});
         },
         "Fatal Error.*Store_Sync_Dir"},
    };
    Create_And_Open();
    Close();
    std::filesystem::copy("DATA.DIR", TmpDir + "/saved");
    for (const Case &C : Cases) {
        std::filesystem::remove_all("DATA.DIR");
        std::filesystem::copy(TmpDir + "/saved", "DATA.DIR");
        C.Prepare();
        EXPECT_FATAL_SCREEN(
            {
                if (std::string(C.Name) != "file of our own")
                    bsetdirsync(Failing_Dir_Sync);
                C.Run(AD, AF);
            },
            C.Screen)
            << C.Name;
    }
    bsetdirsync(Failing_Dir_Sync);
    errno = 0;
    EXPECT_EQ(bopen("DATA.DIR/NEW.BLK", "c", 16, 64, 0), nullptr);
    EXPECT_EQ(errno, EIO);
    bsetdirsync(nullptr);
}

}  // namespace

namespace {

// A symbolic link planted in DATA.DIR in place of a file the program opens
// for writing, creates or truncates is refused, and what it points at is
// left as it was.
TEST_F(FileSet, ASymbolicLinkInPlaceOfAFileIsRefused)
{
    Create_And_Open();
    Add_Check(0, "1001", "031593", "12.34", "N", "Water bill");
    Close();
    std::string Saved = TmpDir + "/saved";
    std::filesystem::copy("DATA.DIR", Saved);
    struct Case {
        const char *File;
        const char *Screen;
    };
    const Case Cases[] = {
        {"MASTER.DAT", "Open_Data_Files.*MASTER\\.DAT.*open"}, {"QZRJRNL.DAT", "Open_Data_Files.*bjpending"},
        {"QZRCKF.DAT", "Open_Data_Files.*cbopen.*QZRCKF"},     {"QZREXF.DAT", "Open_Data_Files.*cbopen.*QZREXF"},
        {"QZROTF.DAT", "Open_Data_Files.*cbopen.*QZROTF"},     {"QZRDESC.DAT", "Open_Data_Files.*cbopen.*QZRDESC"},
        {"QZRCKI1.NDX", "Open_Data_Files.*cbopen.*QZRCKI1"},   {"QZREXI1.NDX", "Open_Data_Files.*cbopen.*QZREXI1"},
        {"QZREXI2.NDX", "Open_Data_Files.*cbopen.*QZREXI2"},   {"QZROTI1.NDX", "Open_Data_Files.*cbopen.*QZROTI1"},
    };
    for (const Case &C : Cases) {
        std::filesystem::remove_all("DATA.DIR");
        std::filesystem::copy(Saved, "DATA.DIR");
        const std::string In = std::string("DATA.DIR/") + C.File, Target = TmpDir + "/target";
        {
            std::ofstream T(Target, std::ios::binary | std::ios::trunc);
            T << (std::filesystem::exists(In) ? File_Bytes(In) : std::string("not a journal"));
        }
        const std::string Before = File_Bytes(Target);
        std::filesystem::remove(In);
        std::filesystem::create_symlink(Target, In);
        EXPECT_FATAL_SCREEN(
            {
                int16_t Ok;
                Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
            },
            std::string("Fatal Error.*") + C.Screen)
            << C.File;
        EXPECT_EQ(File_Bytes(Target), Before) << C.File;
        EXPECT_TRUE(std::filesystem::is_symlink(In)) << C.File;
    }
}

}  // namespace

namespace {

// A journal that names a file outside DATA.DIR (a relative path out of it,
// an absolute path, a file beside it) is refused as damage at the start:
// nothing of it is applied, neither to that file nor to the set's own.
TEST_F(FileSet, AJournalNamingAFileOutsideTheSetIsRefusedAtTheStart)
{
    Create_And_Open();
    Close();
    const std::string Saved = TmpDir + "/saved", Victim = TmpDir + "/victim";
    std::filesystem::copy("DATA.DIR", Saved);
    for (const std::string &Name : {std::string("DATA.DIR/../victim"), Victim, std::string("victim")}) {
        SCOPED_TRACE(Name);
        std::filesystem::remove_all("DATA.DIR");
        std::filesystem::copy(Saved, "DATA.DIR");
        Put_Bytes(Victim, std::string(300, 'v'));
        Plant_Journal(Name);
        const auto Before = Data_Set_Snapshot();
        EXPECT_FATAL_SCREEN(
            {
                int16_t Ok;
                Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
            },
            "Journal Not Applied.*is damaged before its last whole entry");
        EXPECT_EQ(File_Bytes(Victim), std::string(300, 'v'));
        EXPECT_EQ(Data_Set_Snapshot(), Before);
    }
}

// With the set's identity missing or damaged a journal holding changes
// cannot be shown to be the set's own: the start applies none of it, says
// why, and changes nothing.  With nothing in the journal the start says so
// and gives the set a new identity.
TEST_F(FileSet, AMissingOrDamagedIdentityIsReportedAndAppliesNoJournal)
{
    Create_And_Open();
    Close();
    const std::string Closed = TmpDir + "/closed", Killed = TmpDir + "/killed";
    std::filesystem::copy("DATA.DIR", Closed);
    const uint64_t Id = Stored_Set_Identity();
    ASSERT_NE(Id, 0u);
    // A run killed after a committed entry.
    const pid_t Pid = fork();
    ASSERT_GE(Pid, 0);
    if (Pid == 0) {
        int16_t Ok;
        Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
        Add_Check(0, "77", "010693", "7.00", "N", "before the kill");
        _exit(0);
    }
    int St = 0;
    ASSERT_EQ(waitpid(Pid, &St, 0), Pid);
    ASSERT_EQ(bjpending(JOURNAL_FNAME), 1);
    std::filesystem::copy("DATA.DIR", Killed);
    struct Case {
        const char *Name;
        void (*Apply)();
        const char *Missing, *Replaced;  // what the start says with a journal to apply, and with none
    };
    const Case Cases[] = {
        {"missing", [] { std::filesystem::remove(SetIdentityFile.Name); }, "is missing", "was missing"},
        {"damaged", [] { Poke(SetIdentityFile.Name, 20, 'x'); }, "is damaged", "was damaged"},
        {"an identity of 0",
         [] {
             AllFiles_T None{};
             None.Master = -1;
             Own_File_Write(None, SetIdentityFile, std::vector<uint8_t>(8, 0));
         },
         "is damaged", "was damaged"},
    };
    for (const Case &K : Cases) {
        SCOPED_TRACE(K.Name);
        std::filesystem::remove_all("DATA.DIR");
        std::filesystem::copy(Killed, "DATA.DIR");
        K.Apply();
        const auto Before = Data_Set_Snapshot();
        EXPECT_FATAL_SCREEN(
            {
                int16_t Ok;
                Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
            },
            std::string("Journal Not Applied.*DATA.DIR/QZRSETID.DAT.*") + K.Missing);
        EXPECT_EQ(Data_Set_Snapshot(), Before);

        std::filesystem::remove_all("DATA.DIR");
        std::filesystem::copy(Closed, "DATA.DIR");
        K.Apply();
        EXPECT_FATAL_SCREEN(
            {
                int16_t Ok;
                Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
            },
            std::string("New Data Set Identity.*DATA.DIR/QZRSETID.DAT.*") + K.Replaced);
        ui_script_keys({KC_ENTER});
        int16_t Ok;
        Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
        Open = true;
        Close();
        EXPECT_NE(Stored_Set_Identity(), 0u);
        EXPECT_NE(Stored_Set_Identity(), Id);
    }
}

// What is not a regular file in place of the journal, a data file, an
// index or the set's identity (a FIFO, a folder, a symbolic link) ends the
// start in the fatal-error window, which says in words what is wrong and
// what to do; nothing waits on a FIFO (the alarm ends a start that would).
TEST_F(FileSet, AFifoAFolderOrALinkInPlaceOfAFileIsRefusedInWords)
{
    Create_And_Open();
    Close();
    const std::string Saved = TmpDir + "/saved";
    std::filesystem::copy("DATA.DIR", Saved);
    enum Kind { FIFO, FOLDER, LINK };
    struct Case {
        const char *File;
        Kind What;
        const char *Screen;
    };
    const Case Cases[] = {
        {"QZRJRNL.DAT", FIFO, "bjpending.*DATA.DIR/QZRJRNL.DAT is not a file: move it away, run penwick-check"},
        {"QZRJRNL.DAT", FOLDER, "bjpending.*DATA.DIR/QZRJRNL.DAT is a folder: move it away, run penwick-check"},
        {"QZRJRNL.DAT", LINK, "bjpending.*DATA.DIR/QZRJRNL.DAT is a link: move it away, run penwick-check"},
        {"MASTER.DAT", FIFO, "DATA.DIR/MASTER.DAT is not a file: move it away"},
        {"QZRCKF.DAT", FIFO, "cbopen.*DATA.DIR/QZRCKF.DAT is not a file: move it away"},
        {"QZRCKI1.NDX", FIFO, "cbopen.*DATA.DIR/QZRCKI1.NDX is not a file: move it away"},
        {"QZREXI2.NDX", LINK, "cbopen.*DATA.DIR/QZREXI2.NDX is a link: move it away"},
        {"QZRSETID.DAT", FIFO, "DATA.DIR/QZRSETID.DAT is not a file: move it away"},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(std::string(C.File) + " " + std::to_string(C.What));
        std::filesystem::remove_all("DATA.DIR");
        std::filesystem::copy(Saved, "DATA.DIR");
        const std::string In = std::string("DATA.DIR/") + C.File;
        std::filesystem::remove(In);
        if (C.What == FIFO)
            ASSERT_EQ(mkfifo(In.c_str(), 0600), 0);
        else if (C.What == FOLDER)
            std::filesystem::create_directory(In);
        else
            std::filesystem::create_symlink(TmpDir + "/saved/QZRCKF.DAT", In);
        EXPECT_FATAL_SCREEN(
            {
                alarm(20);
                int16_t Ok;
                Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
            },
            std::string("Fatal Error.*") + C.Screen);
    }
}

}  // namespace

namespace {

// A file of our own written inside an operation changes with it: a run
// killed before the operation ends leaves the file as it was (absent when
// the operation made it) together with the data; an ended operation keeps
// both.
TEST_F(FileSet, AFileOfOurOwnChangesInTheSameTransactionAsTheData)
{
    // One of the set's files of our own: the journal's recovery writes only
    // files of the set (OwnFiles).
    static const OwnFileInfo_T Own = {"DATA.DIR/CSVMAP.DAT", 18, 1};
    Create_And_Open();
    Close();
    std::filesystem::copy("DATA.DIR", TmpDir + "/saved");
    struct Case {
        bool Existed;
        bool Ended;
    };
    for (const Case C : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(std::string(C.Existed ? "existed" : "new") + (C.Ended ? ", ended" : ", killed"));
        std::filesystem::remove_all("DATA.DIR");
        std::filesystem::copy(TmpDir + "/saved", "DATA.DIR");
        if (C.Existed) {
            int16_t Ok;
            Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
            Open = true;
            Own_File_Write(AF, Own, {1, 2, 3});
            Close();
        }
        pid_t Pid = fork();
        ASSERT_GE(Pid, 0);
        if (Pid == 0) {
            int16_t Ok;
            Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
            Store_Begin_Op();
            Add_Check(0, "1001", "031593", "12.34", "N", "Water bill");
            Own_File_Write(AF, Own, {9, 9, 9, 9, 9, 9});
            if (C.Ended)
                Store_End_Op(AF);
            _exit(0);
        }
        int St = 0;
        ASSERT_EQ(waitpid(Pid, &St, 0), Pid);
        int16_t Ok;
        Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
        Open = true;
        std::vector<uint8_t> P;
        const OwnResult_T R = Own_File_Read(Own, P);
        if (C.Ended) {
            EXPECT_EQ(R, OWN_OK);
            EXPECT_EQ(P, (std::vector<uint8_t>{9, 9, 9, 9, 9, 9}));
            EXPECT_EQ(AF.Checks->lsp->lshdr.reccnt, 1u);
        } else {
            EXPECT_EQ(R, C.Existed ? OWN_OK : OWN_ABSENT);
            const std::vector<uint8_t> Old = C.Existed ? std::vector<uint8_t>{1, 2, 3} : std::vector<uint8_t>();
            EXPECT_EQ(P, Old);
            EXPECT_EQ(AF.Checks->lsp->lshdr.reccnt, 0u);
        }
        Close();
    }
}

}  // namespace

namespace {

// A first-time setup killed at any step leaves no set: the next start
// offers the setup again, and it makes the whole set; killed after its
// last step, the set is whole.
TEST_F(FileSet, ASetupKilledAtAnyStepLeavesNoSetOrAWholeOne)
{
    long N = 1;
    for (; N < 1000; N++) {
        SCOPED_TRACE("killed at step " + std::to_string(N));
        std::filesystem::remove_all("DATA.DIR");
        std::filesystem::remove_all("DATA.NEW");
        pid_t Pid = fork();
        ASSERT_GE(Pid, 0);
        if (Pid == 0) {
            bjtrap(N);
            Create_Data_Files();
            bjtrap(0);
            _exit(0);
        }
        int St = 0;
        ASSERT_EQ(waitpid(Pid, &St, 0), Pid);
        const bool Killed = WIFSIGNALED(St);
        ASSERT_TRUE(Killed || (WIFEXITED(St) && WEXITSTATUS(St) == 0));
        if (Master_Exists() == 0)
            Create_Data_Files();
        int16_t Ok;
        Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
        Open = true;
        EXPECT_EQ(AF.NumAccounts, 6);
        EXPECT_EQ(AF.NumExpCodes, 6);
        Close();
        if (!Killed)
            break;
    }
    EXPECT_GT(N, 10);
    EXPECT_LT(N, 1000);
}

}  // namespace
