// Bank statements into a checking account: the import into a data set (and
// a second import adding nothing), matches marked cleared, the CSV mapping
// kept, undo, and a kill at every step of the import's commit leaving none
// of it or all.  The readers and the plan alone: tests/statements/.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/blkfile/bjrnl.h"
#include "tests/engine/faults.h"
#include "store/import.h"
#include "store/ownfile.h"
#include "store/undo.h"
#include "tests/statements/import_fixtures.h"
#include "tests/store/storefix.h"
#include "working/view.h"
#include "working/undo_view.h"

namespace {

using impfix::Fixture_Map;
using impfix::Format_T;
using impfix::Formats;

}  // namespace

class ImportStore : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        Create_And_Open();
        Show_Account(0);
    }

    void Show_Account(uint8_t A)
    {
        for (int16_t W : {WIN_WC, WIN_WD, WIN_WOW, WIN_WOE})
            Set_Account(W, A, 'C');
        Reset_Totals_Pointers(AD.Totals, AF);
    }

    Imp_Done_T Import(const std::string &Name, std::vector<Imp_Row_T> *Rows = nullptr)
    {
        Imp_Parsed_T P = Imp_Parse_File(Name, 0, Fixture_Map());
        EXPECT_EQ(P.Error, "");
        std::vector<Entry_T> E = Imp_Account_Entries(AF, 0);
        std::vector<Imp_Row_T> R = Imp_Plan(P.Txns, E, Imp_Known_Ids(0));
        if (Rows != nullptr)
            *Rows = R;
        return Imp_Apply(AD.Totals, AF, 0, R, E);
    }

    // The entries of a register of account 0 as "date amount cleared", the
    // amount as the statement shows it (money out negative).
    std::vector<std::string> Register(Register_T Reg)
    {
        std::vector<std::string> Out;
        for (const Entry_T &E : Imp_Account_Entries(AF, 0)) {
            if (E.Id.Reg != Reg)
                continue;
            const bool Out_ = Reg == Register_T::Checks || Reg == Register_T::Withdrawals;
            const long long Cents = Out_ ? -E.Cents : E.Cents;
            char B[64];
            std::snprintf(B, sizeof B, "%02d/%02d %lld %c", E.Month, E.Day, Cents, E.Cleared ? 'Y' : 'N');
            Out.push_back(B);
        }
        return Out;
    }
};

TEST_F(ImportStore, EachFormatIntoTheRegistersAndTheSecondImportAddsNothing)
{
    for (const Format_T &F : Formats) {
        Close();
        std::filesystem::remove_all("DATA.DIR");
        Create_And_Open();
        Show_Account(0);
        impfix::Write(F.Name, *F.Bytes);
        Imp_Done_T D = Import(F.Name);
        EXPECT_EQ(D.Added, 4) << F.Name;
        EXPECT_EQ(D.Cleared, 0);
        EXPECT_EQ(Register(Register_T::Checks), std::vector<std::string>{"02/05 -1250 Y"}) << F.Name;
        EXPECT_EQ(Register(Register_T::Deposits), std::vector<std::string>{"02/10 100000 Y"});
        if (F.FeeKind == IMP_OTHER) {
            EXPECT_EQ(Register(Register_T::Withdrawals), std::vector<std::string>{"02/12 -4000 Y"});
            EXPECT_EQ(Register(Register_T::OtherEntries), std::vector<std::string>{"02/28 -450 Y"});
        } else {
            EXPECT_EQ(Register(Register_T::Withdrawals), (std::vector<std::string>{"02/12 -4000 Y", "02/28 -450 Y"}))
                << F.Name;
        }
        EXPECT_EQ(*AD.Totals.Balance, 100000 - 1250 - 4000 - 450) << F.Name;
        EXPECT_EQ(*AD.Totals.Cleared, 100000 - 1250 - 4000 - 450);
        // The payee and the check as stored.
        Set_Account(WIN_WC, 0, 'C');
        ASSERT_TRUE(Move_File(AD, AF, WIN_WC, DIR_FIRST));
        Read_Record(AD, AF, WIN_WC, 0);
        EXPECT_STREQ(AD.WCData.WCDataItem[0]->CheckNo, "101   ");
        EXPECT_STREQ(AD.WCData.WCDataItem[0]->Payee, "Caf\x82 Rouge");
        EXPECT_EQ(Imp_Known_Ids(0).size(), 4u);
        EXPECT_TRUE(Imp_Known_Ids(1).empty());

        std::vector<Imp_Row_T> Rows;
        D = Import(F.Name, &Rows);
        EXPECT_EQ(D.Added + D.Cleared, 0) << F.Name;
        for (const Imp_Row_T &R : Rows)
            EXPECT_TRUE(R.Imported && R.Action == IMP_SKIP) << F.Name;
        EXPECT_EQ(*AD.Totals.Balance, 100000 - 1250 - 4000 - 450);
        EXPECT_EQ(Own_File_Check(ImportedFile), "ok");
    }
}

// A transaction imported before never comes in again, whatever became of
// its entry: edited (6.60 made 6.70) or deleted.
TEST_F(ImportStore, AnEditedOrDeletedImportedEntryIsNotImportedAgain)
{
    impfix::Write("all.qif", impfix::QifSections);
    ASSERT_EQ(Import("all.qif").Added, 3);
    Set_Account(WIN_WOW, 0, 'C');
    bool Edited = false;
    for (int Found = Move_File(AD, AF, WIN_WOW, DIR_FIRST); Found && !Edited;
         Found = Move_File(AD, AF, WIN_WOW, DIR_NEXT)) {
        Read_Record(AD, AF, WIN_WOW, 0);
        WODataItem_T *It = AD.WOWData.WODataItem[0];
        if (std::string(It->Amount).find("6.60") != std::string::npos) {
            Copy_Text(It->Amount, "6.70", sizeof It->Amount);
            Write_Record(AD, AF, WIN_WOW, 0, "R");
            Edited = true;
        }
    }
    ASSERT_TRUE(Edited);
    Set_Account(WIN_WD, 0, 'C');
    ASSERT_TRUE(Move_File(AD, AF, WIN_WD, DIR_FIRST));
    Read_Record(AD, AF, WIN_WD, 0);
    Delete_Record(AD, AF, WIN_WD, 0);
    Show_Account(0);
    EXPECT_EQ(Register(Register_T::Withdrawals), (std::vector<std::string>{"01/01 -670 Y", "06/01 -450 Y"}));
    EXPECT_TRUE(Register(Register_T::Deposits).empty());

    std::vector<Imp_Row_T> Rows;
    const Imp_Done_T D = Import("all.qif", &Rows);
    EXPECT_EQ(D.Added, 0);
    EXPECT_EQ(D.Cleared, 0);
    for (const Imp_Row_T &R : Rows)
        EXPECT_TRUE(R.Imported && R.Action == IMP_SKIP) << R.Txn.Cents;
    EXPECT_EQ(Register(Register_T::Withdrawals), (std::vector<std::string>{"01/01 -670 Y", "06/01 -450 Y"}));
    EXPECT_TRUE(Register(Register_T::Deposits).empty());
}

TEST_F(ImportStore, AMatchedCheckAndWithdrawalAreMarkedClearedNotAddedTwice)
{
    Add_Check(0, "101", "020326", "12.50", "N", "", "Cafe Rouge");
    Add_Other(WIN_WOW, 0, "021026", "40.00");
    Show_Account(0);
    EXPECT_EQ(*AD.Totals.Cleared, 0);
    impfix::Write("feb.ofx", impfix::Ofx);
    std::vector<Imp_Row_T> Rows;
    Imp_Done_T D = Import("feb.ofx", &Rows);
    EXPECT_EQ(D.Added, 2);
    EXPECT_EQ(D.Cleared, 2);
    EXPECT_EQ(Rows[0].Action, IMP_CLEAR);
    EXPECT_EQ(Rows[2].Action, IMP_CLEAR);
    EXPECT_EQ(Register(Register_T::Checks), std::vector<std::string>{"02/03 -1250 Y"});
    EXPECT_EQ(Register(Register_T::Withdrawals), std::vector<std::string>{"02/10 -4000 Y"});
    EXPECT_EQ(*AD.Totals.Balance, 100000 - 1250 - 4000 - 450);
    EXPECT_EQ(*AD.Totals.Cleared, 100000 - 1250 - 4000 - 450);
    D = Import("feb.ofx");
    EXPECT_EQ(D.Added + D.Cleared, 0);
}

// An undone import forgets the transactions it remembered, so that the
// statement imported again does what it did the first time: the entries it
// matched are marked cleared again, not passed over as imported before.
// A redo remembers them again.
TEST_F(ImportStore, AnUndoneImportIsForgottenAndTheSameFileImportsAgain)
{
    Undo_Arm_View(AD, AF);
    Add_Check(0, "101", "020326", "12.50", "N", "", "Cafe Rouge");
    Add_Other(WIN_WOW, 0, "021026", "40.00");
    Show_Account(0);
    impfix::Write("feb.ofx", impfix::Ofx);
    std::vector<Imp_Row_T> First;
    Imp_Done_T D = Import("feb.ofx", &First);
    ASSERT_EQ(D.Added, 2);
    ASSERT_EQ(D.Cleared, 2);
    std::string What;
    Register_T W;
    uint32_t Pos = 0;
    ASSERT_EQ(Undo_Undo(&What, &W, &Pos), UNDO_DONE) << What;
    EXPECT_TRUE(Imp_Known_Ids(0).empty());
    EXPECT_EQ(Own_File_Check(ImportedFile), "ok");
    EXPECT_EQ(*AD.Totals.Cleared, 0);
    ASSERT_EQ(Undo_Redo(&What, &W, &Pos), UNDO_DONE) << What;
    EXPECT_EQ(Imp_Known_Ids(0).size(), 4u);
    ASSERT_EQ(Undo_Undo(&What, &W, &Pos), UNDO_DONE) << What;

    std::vector<Imp_Row_T> Again;
    D = Import("feb.ofx", &Again);
    ASSERT_EQ(Again.size(), First.size());
    for (size_t I = 0; I < First.size(); ++I) {
        EXPECT_EQ(Again[I].Action, First[I].Action) << I;
        EXPECT_FALSE(Again[I].Imported) << I;
    }
    EXPECT_EQ(D.Added, 2);
    EXPECT_EQ(D.Cleared, 2);
    EXPECT_EQ(*AD.Totals.Cleared, 100000 - 1250 - 4000 - 450);
    Undo_Arm(nullptr, {});
}

TEST_F(ImportStore, ACheckNumberThatIsTakenComesInAsAWithdrawal)
{
    // Check 101 is void in the registers; the statement's check 101 cannot
    // take its number.  A row changed from its match to "added" cannot
    // either.
    Add_Check(0, "101", "020326", "VOID", "N", "", "Spoilt");
    Add_Check(0, "102", "020326", "7.00", "N", "", "Other");
    Show_Account(0);
    std::vector<Imp_Txn_T> T(2);
    T[0].Id = "a", T[0].Year = 2026, T[0].Month = 2, T[0].Day = 5, T[0].Cents = -1250, T[0].CheckNo = 101;
    T[0].Kind = IMP_CHECK;
    T[1] = T[0];
    T[1].Id = "b", T[1].CheckNo = 102, T[1].Cents = -700;
    std::vector<Entry_T> E = Imp_Account_Entries(AF, 0);
    std::vector<Imp_Row_T> R = Imp_Plan(T, E, {});
    EXPECT_EQ(R[0].Action, IMP_ADD);
    EXPECT_EQ(R[0].Txn.Kind, IMP_WITHDRAW);
    EXPECT_EQ(R[1].Action, IMP_CLEAR);
    R[1].Action = IMP_ADD;
    Imp_Done_T D = Imp_Apply(AD.Totals, AF, 0, R, E);
    EXPECT_EQ(D.Added, 2);
    EXPECT_EQ(Register(Register_T::Withdrawals), (std::vector<std::string>{"02/05 -1250 Y", "02/05 -700 Y"}));
    EXPECT_EQ(Register(Register_T::Checks).size(), 2u);
}

TEST_F(ImportStore, TheCsvMappingIsKeptPerAccount)
{
    Imp_CsvMap_T M;
    EXPECT_FALSE(Imp_Load_Csv_Map(1, &M));
    Imp_Save_Csv_Map(AF, 1, Fixture_Map());
    Imp_CsvMap_T Other;
    Other.DateOrder = 'Y', Other.Decimal = ',', Other.AmountCol = 7;
    // Saved after the map of account 1, with other values, so the reads below show that one
    // account's map does not overwrite the other's.
    Imp_Save_Csv_Map(AF, 0, Other);
    ASSERT_TRUE(Imp_Load_Csv_Map(1, &M));
    EXPECT_EQ(M.DebitCol, 4);
    EXPECT_EQ(M.CreditCol, 5);
    EXPECT_EQ(M.DateOrder, 'D');
    ASSERT_TRUE(Imp_Load_Csv_Map(0, &M));
    EXPECT_EQ(M.AmountCol, 7);
    EXPECT_EQ(M.Decimal, ',');
    EXPECT_EQ(Own_File_Check(CsvMapFile), "ok");
    // Both files are in the table the data set check walks.
    int Found = 0;
    // The table ends at an entry with a null name. Each row adds 1 when name and kind both agree,
    // so the two files listed once each give 2.
    for (const OwnFileInfo_T *O = OwnFiles; O->Name != nullptr; ++O)
        Found += (std::string(O->Name) == ImportedFile.Name && O->Kind == ImportedFile.Kind) +
                 (std::string(O->Name) == CsvMapFile.Name && O->Kind == CsvMapFile.Kind);
    EXPECT_EQ(Found, 2);
}

// Version 2 of the mapping file keeps the sign column and the invert
// choice; a file of version 1 (without them) is still read, and its other
// accounts' mappings are kept when one is saved.  The data set check
// looks inside it.
TEST_F(ImportStore, TheCsvMappingKeepsTheSignColumnAndReadsTheFirstVersion)
{
    const OwnFileInfo_T V1 = {CsvMapFile.Name, CsvMapFile.Kind, 1};
    // Two version 1 records: account 2 and account 3.
    std::vector<uint8_t> Old = {2, 0, 2, 1, 0, 4, 5, 0, 3, 0, 'D', ',', 1, 3, 1, 3, 0, 0, 0, 2, 0, 'Y', '.', 0};
    Own_File_Write(AF, V1, Old);
    uint16_t Version = 0;
    std::vector<uint8_t> B;
    ASSERT_EQ(Own_File_Read(CsvMapFile, B, &Version), OWN_OK);
    ASSERT_EQ(Version, 1);
    EXPECT_EQ(Imp_Csv_Map_Check(), "ok");
    Imp_CsvMap_T M;
    ASSERT_TRUE(Imp_Load_Csv_Map(2, &M));
    EXPECT_EQ(M.AmountCol, 0);
    EXPECT_EQ(M.DebitCol, 4);
    EXPECT_EQ(M.DateOrder, 'D');
    EXPECT_EQ(M.Decimal, ',');
    EXPECT_EQ(M.SignCol, 0);
    EXPECT_FALSE(M.Invert);

    Imp_CsvMap_T New;
    New.AmountCol = 3, New.SignCol = 4, New.Invert = true;
    Imp_Save_Csv_Map(AF, 0, New);
    ASSERT_EQ(Own_File_Read(CsvMapFile, B, &Version), OWN_OK);
    EXPECT_EQ(Version, 2);
    EXPECT_EQ(Imp_Csv_Map_Check(), "ok");
    ASSERT_TRUE(Imp_Load_Csv_Map(0, &M));
    EXPECT_EQ(M.SignCol, 4);
    EXPECT_TRUE(M.Invert);
    ASSERT_TRUE(Imp_Load_Csv_Map(3, &M));
    EXPECT_EQ(M.AmountCol, 3);
    EXPECT_EQ(M.DateOrder, 'Y');
    EXPECT_EQ(M.HeaderRows, 0);
    EXPECT_EQ(M.SignCol, 0);
    ASSERT_TRUE(Imp_Load_Csv_Map(2, &M));
    EXPECT_EQ(M.DebitCol, 4);

    // What the check finds wrong inside the file.
    const struct {
        std::vector<uint8_t> Payload;
        const OwnFileInfo_T *Info;
        const char *Problem;
    } Bad[] = {
        {{1, 0, 0, 1, 2}, &CsvMapFile, "the count 1 does not fit the 3 bytes after it"},
        {{1, 0, 0, 1, 2, 0, 0, 0, 3, 0, 'Q', '.', 1, 0, 0}, &CsvMapFile, "account 0: date order 'Q'"},
        {{1, 0, 0, 1, 2, 0, 0, 0, 3, 0, 'M', '.', 1, 0, 7}, &CsvMapFile, "account 0: invert mark 7"},
        {{1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 'M', '.', 1}, &V1, "account 0: no date column"},
        {{2, 0, 0, 1, 2, 0, 0, 0, 3, 0, 'M', '.', 1, 0, 1, 2, 0, 0, 0, 3, 0, 'M', '.', 1},
         &V1,
         "account 0 has two mappings"},
    };
    for (const auto &C : Bad) {
        Own_File_Write(AF, *C.Info, C.Payload);
        EXPECT_NE(Imp_Csv_Map_Check().find(C.Problem), std::string::npos) << C.Problem << ": " << Imp_Csv_Map_Check();
    }
}

// A child imports the fixture with the journal's trap at step N; afterwards
// the set holds none of the import or all of it, and importing again
// completes it exactly once.
TEST_F(ImportStore, AKillAtEveryStepOfTheCommitLeavesNoneOrAll)
{
    impfix::Write("feb.qif", impfix::Qif);
    Close();
    bool Finished = false;
    for (long Trap = 1; Trap < 400 && !Finished; ++Trap) {
        std::filesystem::remove_all("DATA.DIR");
        Create_Data_Files();
        pid_t Pid = fork();
        if (Pid == 0) {
            int16_t Ok;
            Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
            Show_Account(0);
            Imp_Parsed_T P = Imp_Parse_File("feb.qif", 0, Fixture_Map());
            std::vector<Entry_T> E = Imp_Account_Entries(AF, 0);
            std::vector<Imp_Row_T> R = Imp_Plan(P.Txns, E, Imp_Known_Ids(0));
            bjtrap(Trap);
            Imp_Apply(AD.Totals, AF, 0, R, E);
            bjtrap(0);
            _exit(0);
        }
        int St = 0;
        waitpid(Pid, &St, 0);
        Finished = WIFEXITED(St) && WEXITSTATUS(St) == 0;
        ASSERT_TRUE(Finished || (WIFSIGNALED(St) && WTERMSIG(St) == SIGKILL)) << "status " << St;

        int16_t Ok;
        Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
        Open = true;
        Show_Account(0);
        const size_t Have = Imp_Account_Entries(AF, 0).size();
        EXPECT_TRUE(Have == 0 || Have == 4) << "trap " << Trap << ": " << Have << " entries";
        if (Finished) {
            EXPECT_EQ(Have, 4u);
        }
        Imp_Done_T D = Import("feb.qif");
        EXPECT_EQ(static_cast<size_t>(D.Added), 4 - Have) << "trap " << Trap;
        EXPECT_EQ(Imp_Account_Entries(AF, 0).size(), 4u);
        Close();
    }
    EXPECT_TRUE(Finished);
}

// The whole import is one step of the history: one undo takes every entry
// of it away and puts the totals back, one redo brings it all again.
TEST_F(ImportStore, AnImportIsOneStepOfUndo)
{
    Undo_Arm_View(AD, AF);
    impfix::Write("feb.qif", *Formats[0].Bytes);
    const int32_t Before = *AD.Totals.Balance;
    ASSERT_EQ(Import("feb.qif").Added, 4);
    std::string What;
    Register_T W;
    uint32_t Pos = 0;
    ASSERT_EQ(Undo_Undo(&What, &W, &Pos), UNDO_DONE) << What;
    EXPECT_NE(What.find("import"), std::string::npos) << What;
    EXPECT_TRUE(Imp_Account_Entries(AF, 0).empty());
    EXPECT_EQ(*AD.Totals.Balance, Before);
    ASSERT_EQ(Undo_Redo(&What, &W, &Pos), UNDO_DONE) << What;
    EXPECT_EQ(Imp_Account_Entries(AF, 0).size(), 4u);
    EXPECT_EQ(Undo_Undo(&What, &W, &Pos), UNDO_DONE);
    EXPECT_EQ(Undo_Undo(&What, &W, &Pos), UNDO_NONE);
    Undo_Arm(nullptr, {});
}
