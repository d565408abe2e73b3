// The whole start-up of the program through the kit's headless backend, on a
// data set made by the record store: the registers are filled from the files.
// What the start reads of the data files, after a proper close and after an
// improper one.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/shell.h"
#include "engine/blkfile/blkfile.h"
#include "engine/cbfile/cbfile.h"
#include "tests/childrun.h"
#include "tests/store/storefix.h"
#include "working/view.h"
#include "tests/settingsfix.h"

namespace {

using childrun::Has;
using childrun::Outcome;
using childrun::Run_Program;

class StartUp : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        Create_And_Open();
        Add_Check(0, "1001", "031593", "12.34", "N", "", "Corner Grocer");
        Add_Check(0, "1002", "031693", "56.78", "Y", "", "Gas Company");
        Add_Check(1, "2001", "031793", "99.99", "N", "", "Not this account");
        Add_Other(WIN_WD, 0, "030193", "1500.00");
        Add_Other(WIN_WOW, 0, "030293", "42.00");
        Add_Other(WIN_WAL, 0, "030393", "777.00");
        Add_Expense(0, "030493", "31.41");
        Close();
        Settings_Seed(MonoDefaultSettings);
        UIEND();
    }
};

TEST_F(StartUp, TheRegistersShowTheEntriesOfTheCurrentAccounts)
{
    // Two notices; the main menu that opens first is left with Esc, and the
    // main screen waits for a key.
    Outcome R = Run_Program({KC_SPACE, KC_SPACE, KC_ESC});
    EXPECT_EQ(R.Status, -1);
    const std::string &S = R.Screen;
    for (const char *Want : {"1001      12.34", "1002      56.78", "03/01/93  1500.00", "03/02/93    42.00",
                             "03/03/93   777.00", "03/04/93    31.41"})
        EXPECT_TRUE(Has(S, Want)) << Want << "\n" << S;
    EXPECT_FALSE(Has(S, "99.99")) << S;  // a check of another account
    EXPECT_FALSE(Has(S, "2001")) << S;
    // The run is open on disk while the program works.
    EXPECT_EQ(File_Bytes("DATA.DIR/MASTER.DAT")[9], 0);

    // The next start (the earlier one was killed) ends normally and leaves
    // the set closed properly.
    const unsigned Key_T = 0x1454, Key_E = 0x1245;  // Terminate, Exit Now
    EXPECT_EQ(Run_Program({KC_SPACE, KC_SPACE, Key_T, Key_E}).Status, 0);
    EXPECT_EQ(File_Bytes("DATA.DIR/MASTER.DAT")[9], 1);
}

// A data set of a few thousand entries over every register and two
// checking accounts, closed properly.
class StartUpReads : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        Create_And_Open();
        char No[8], Date[8], Amount[12], Desc[24];
        Store_Begin_Op();
        for (int I = 0; I < 1000; ++I) {
            std::snprintf(No, sizeof No, "%d", 1001 + I);
            std::snprintf(Date, sizeof Date, "%02d%02d93", 1 + I % 12, 1 + I % 28);
            std::snprintf(Amount, sizeof Amount, "%d.%02d", 1 + I % 400, I % 100);
            std::snprintf(Desc, sizeof Desc, I % 3 == 0 ? "Entry %d" : "", I);
            const auto Acct = static_cast<uint8_t>(I % 2);
            Add_Check(Acct, No, Date, Amount, "N", Desc);
            Add_Other(WIN_WD, Acct, Date, Amount, "Y", Desc);
            Add_Expense(0, Date, Amount, "N", "", Desc);
            if (I % 2 == 0)
                Add_Other(WIN_WOW, Acct, Date, Amount);
            if (I % 4 == 0)
                Add_Other(WIN_WAL, 0, Date, Amount);
        }
        Store_End_Op(AF);
        Close();
    }

    struct Start_T {
        uint64_t Reads = 0;    // reads from the files made by the start
        uint64_t Blocks = 0;   // blocks of the data files and their indexes
        uint64_t Records = 0;  // records of the data files
        bool Checked = false;  // the whole check ran
    };

    // Opens the set and fills every register as the program's start does,
    // counting the reads from the files.
    Start_T Counted_Start()
    {
        Start_T S;
        bstat_t Before, After;
        bstats(&Before);
        int16_t Ok = -1;
        Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
        Open = true;
        Initialize_Data_Structures(AD, AF);
        bstats(&After);
        S.Reads = After.reads - Before.reads;
        S.Checked = Store_Open_Was_Checked();
        for (cbfile_t *H : {AF.Checks, AF.Expenses, AF.Other, AF.Desc}) {
            S.Records += H->lsp->lshdr.reccnt;
            S.Blocks += H->lsp->bp->endblk;
            for (int I = 0; I < H->fldc; ++I)
                if (H->btpv[I] != nullptr)
                    S.Blocks += H->btpv[I]->bp->endblk;
        }
        return S;
    }
};

TEST_F(StartUpReads, AStartAfterAProperCloseReadsTheHeadersAndTheShownEntriesOnly)
{
    const Start_T S = Counted_Start();
    ASSERT_GE(S.Records, 4750u);  // the entries and their descriptions
    EXPECT_FALSE(S.Checked);
    EXPECT_LT(S.Reads * 10, S.Blocks) << S.Reads << " reads, " << S.Blocks << " blocks";
}

TEST_F(StartUpReads, AStartAfterAnImproperCloseReadsEveryBlock)
{
    std::string M = File_Bytes("DATA.DIR/MASTER.DAT");
    ASSERT_EQ(M[9], 1);
    M[9] = 0;
    std::FILE *F = std::fopen("DATA.DIR/MASTER.DAT", "wb");
    ASSERT_NE(F, nullptr);
    ASSERT_EQ(std::fwrite(M.data(), 1, M.size(), F), M.size());
    ASSERT_EQ(std::fclose(F), 0);

    const Start_T S = Counted_Start();
    EXPECT_TRUE(S.Checked);
    EXPECT_GE(S.Reads, S.Blocks) << S.Reads << " reads, " << S.Blocks << " blocks";
}

// A FIFO in place of the journal or of a data file: the program's start
// ends in the fatal-error window, which says what is wrong and what to do,
// instead of waiting for ever (the alarm ends a start that would wait).
TEST_F(StartUp, AFifoInPlaceOfTheJournalOrADataFileEndsTheStartInWords)
{
    for (const char *File : {"DATA.DIR/QZRJRNL.DAT", "DATA.DIR/QZREXF.DAT"}) {
        SCOPED_TRACE(File);
        const std::string Saved = File_Bytes(File);
        std::filesystem::remove(File);
        ASSERT_EQ(mkfifo(File, 0600), 0);
        const Outcome O = Run_Program({}, 25, 0, [] { alarm(20); });
        EXPECT_EQ(O.Status, -1) << O.Text();
        EXPECT_TRUE(Has(O.Screen, "Fatal Error")) << O.Text();
        EXPECT_TRUE(Has(O.Screen, std::string(File) + " is not a file: move it away, run penwick-check")) << O.Text();
        std::filesystem::remove(File);
        Put_Bytes(File, Saved);
    }
}

}  // namespace
