// The master file's tables: ordered insertion, deletion of equal entries,
// rewriting, the 255-entry limit, free account numbers and lookups.
#include <sys/stat.h>

#include "tests/store/storefix.h"

namespace {

// Zeroing the record first leaves the totals at 0 and the unused tail of each text as NUL bytes.
// The type and number are also printed into the texts, so Acct(2, 'C') has the owner "Owner C2".
// The texts don't matter for a deletion: the stored entry with the same type and number goes even
// when its texts differ.
AccountFileRec_T Acct(uint8_t No, char Tp, const char *Short = "Short")
{
    AccountFileRec_T A{};
    A.Account = No;
    A.AccountType = static_cast<uint8_t>(Tp);
    std::snprintf(A.Owner, sizeof A.Owner, "Owner %c%d", Tp, No);
    std::snprintf(A.ShortDesc, sizeof A.ShortDesc, "%s", Short);
    std::snprintf(A.LongDesc, sizeof A.LongDesc, "Long %c%d", Tp, No);
    return A;
}

// As with Acct, the description is filler when the record is for a deletion, which goes by the
// code letter; such calls pass an empty one.
ExpCodeFileRec_T Code(char C, const char *Desc)
{
    ExpCodeFileRec_T E{};
    E.ExpCode = C;
    std::snprintf(E.ExpCodeDesc, sizeof E.ExpCodeDesc, "%s", Desc);
    return E;
}

// Each test starts from a newly created, open set with the accounts A0 A1 C0 C1 E0 E1 and the
// codes CGILSW, and the expected strings build on that. A change is checked in memory, on disk or
// both, because the tables are kept in the two places.
class Master : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        Create_And_Open();
    }

    // Gives the type letter before the number, as in "A0 C1 ", the same form Tables_On_Disk uses
    // for its part before the bar, so the expected strings read alike.
    std::string Accounts_In_Memory()
    {
        std::string S;
        for (int i = 0; i < AF.NumAccounts; i++)
            S += std::string(1, static_cast<char>(AF.AllAccounts[i]->AccountType)) +
                 std::to_string(AF.AllAccounts[i]->Account) + " ";
        return S;
    }

    std::string Codes_In_Memory()
    {
        std::string S;
        for (int i = 0; i < AF.NumExpCodes; i++)
            S += AF.AllExpCodes[i]->ExpCode;
        return S;
    }

    // The tables as the file holds them, checked against its length.
    std::string Tables_On_Disk()
    {
        // Reading with at() makes a file that is too short throw and fail the test instead of
        // reading past its end.
        std::string M = File_Bytes("DATA.DIR/MASTER.DAT");
        // The account count is the byte at 448, read as unsigned so that a count above 127 does
        // not turn negative. Records of 90 bytes follow from 449.
        size_t Na = static_cast<unsigned char>(M.at(448));
        std::string S;
        for (size_t i = 0; i < Na; i++) {
            // On disk the number comes first and the type letter second; they are swapped here to
            // give "C1".
            S += M.at(449 + 90 * i + 1);
            S += std::to_string(static_cast<unsigned char>(M.at(449 + 90 * i)));
            S += ' ';
        }
        // The code count sits right behind the last account, so it moves with the account count:
        // with 6 accounts it is at 449 + 540 = 989. Six codes of 47 bytes then end the file at 990
        // + 282 = 1272.
        size_t C = 449 + 90 * Na;
        size_t Nc = static_cast<unsigned char>(M.at(C));
        S += "|";
        for (size_t i = 0; i < Nc; i++)
            S += M.at(C + 1 + 47 * i);
        EXPECT_EQ(M.size(), C + 1 + 47 * Nc) << "file must end behind the last code";
        return S;
    }
};

TEST_F(Master, InsertGoesInTableOrder)
{
    // The table 'A' 0, 'C' 0, 'C' 1, 'E' 0, then 'C' 2 inserted.
    AccountFileRec_T A1 = Acct(1, 'A'), E1 = Acct(1, 'E');
    // A1 and E1 are taken out of the starting six so that C2 has to land between two types, behind
    // C1 and before E0.
    ASSERT_EQ(Update_Accounts_And_ExpCodes(AD.Totals, AF, &A1, nullptr, "D"), 1);
    ASSERT_EQ(Update_Accounts_And_ExpCodes(AD.Totals, AF, &E1, nullptr, "D"), 1);
    EXPECT_EQ(Accounts_In_Memory(), "A0 C0 C1 E0 ");
    AccountFileRec_T C2 = Acct(2, 'C');
    ASSERT_EQ(Update_Accounts_And_ExpCodes(AD.Totals, AF, &C2, nullptr, "I"), 1);
    EXPECT_EQ(Accounts_In_Memory(), "A0 C0 C1 C2 E0 ");
    EXPECT_EQ(Tables_On_Disk(), "A0 C0 C1 C2 E0 |CGILSW");

    // A9 sorts before C0 although 9 is greater than 0, since the type letter outranks the number;
    // L5 goes to the very end.
    AccountFileRec_T L5 = Acct(5, 'L'), A9 = Acct(9, 'A');
    Update_Accounts_And_ExpCodes(AD.Totals, AF, &L5, nullptr, "I");
    Update_Accounts_And_ExpCodes(AD.Totals, AF, &A9, nullptr, "I");
    EXPECT_EQ(Tables_On_Disk(), "A0 A9 C0 C1 C2 E0 L5 |CGILSW");
}

TEST_F(Master, EqualCodeGoesFirstAndDeleteRemovesAllEqual)
{
    ExpCodeFileRec_T G2 = Code('G', "Second grocer");
    Update_Accounts_And_ExpCodes(AD.Totals, AF, nullptr, &G2, "I");
    ASSERT_EQ(Codes_In_Memory(), "CGGILSW");
    EXPECT_STREQ(AF.AllExpCodes[1]->ExpCodeDesc, "Second grocer");
    EXPECT_STREQ(AF.AllExpCodes[2]->ExpCodeDesc, "Family Grocries");

    // One deletion takes the count from 7 to 5, as both G entries match despite their different
    // descriptions.
    ExpCodeFileRec_T G = Code('G', "");
    Update_Accounts_And_ExpCodes(AD.Totals, AF, nullptr, &G, "D");
    EXPECT_EQ(Codes_In_Memory(), "CILSW");
    // The count on disk matches the records that follow it.
    EXPECT_EQ(Tables_On_Disk(), "A0 A1 C0 C1 E0 E1 |CILSW");

    // Deleting what is not there changes nothing and keeps the file whole.
    ExpCodeFileRec_T Z = Code('Z', "");
    Update_Accounts_And_ExpCodes(AD.Totals, AF, nullptr, &Z, "D");
    EXPECT_EQ(Tables_On_Disk(), "A0 A1 C0 C1 E0 E1 |CILSW");
}

TEST_F(Master, BothRecordsAtOnceAndOnlyTheFirstFlagLetterCounts)
{
    AccountFileRec_T E7 = Acct(7, 'E');
    ExpCodeFileRec_T A = Code('A', "Auto");
    Update_Accounts_And_ExpCodes(AD.Totals, AF, &E7, &A, "Insert");
    EXPECT_EQ(Tables_On_Disk(), "A0 A1 C0 C1 E0 E1 E7 |ACGILSW");
    Update_Accounts_And_ExpCodes(AD.Totals, AF, &E7, &A, "Delete");
    EXPECT_EQ(Tables_On_Disk(), "A0 A1 C0 C1 E0 E1 |CGILSW");
}

TEST_F(Master, RewriteUnchangedCutsFlushesAndReloads)
{
    {
        // The inner block closes the stream, so the junk has reached the file before the rewrite
        // has to cut it off.
        std::ofstream F("DATA.DIR/MASTER.DAT", std::ios::binary | std::ios::app);
        F << "trailing junk";
    }
    AF.AllAccounts[0]->Total1 = 4321;  // changed in place, as the totals are
    // With no record and an empty flag nothing is inserted or deleted, but the tables are still
    // written out and read back.
    Update_Accounts_And_ExpCodes(AD.Totals, AF, nullptr, nullptr, "");
    EXPECT_EQ(Tables_On_Disk(), "A0 A1 C0 C1 E0 E1 |CGILSW");
    EXPECT_EQ(AF.AllAccounts[0]->Total1, 4321);
    std::string M = File_Bytes("DATA.DIR/MASTER.DAT");
    // 4321 is 0x10E1, stored low byte first as E1 10 00 00, at offset 82 of the first account
    // record. The explicit length 4 keeps the two zero bytes in the expected string.
    EXPECT_EQ(M.substr(449 + 82, 4), std::string("\xE1\x10\x00\x00", 4));
    // The totals pointers lead into the reloaded table.
    int C0 = Locate_Account(AF, 0, 'C');
    EXPECT_EQ(AD.Totals.Balance, &AF.AllAccounts[C0]->Total1);
}

TEST_F(Master, DeletingTheLastCodeLeavesTheCountByteZero)
{
    const char Codes[] = "CGILSW";
    for (const char *P = Codes; *P; P++) {
        ExpCodeFileRec_T E = Code(*P, "");
        Update_Accounts_And_ExpCodes(AD.Totals, AF, nullptr, &E, "D");
    }
    EXPECT_EQ(AF.NumExpCodes, 0);
    std::string M = File_Bytes("DATA.DIR/MASTER.DAT");
    // Six accounts and no codes give 449 + 540 + 1 = 990 bytes, so the last byte is the code count
    // itself.
    ASSERT_EQ(M.size(), 449u + 6 * 90 + 1);
    EXPECT_EQ(M.back(), '\0');
    EXPECT_EQ(Tables_On_Disk(), "A0 A1 C0 C1 E0 E1 |");
}

TEST_F(Master, AFullTableRefusesOneMoreAndWritesNothing)
{
    for (int i = AF.NumExpCodes; i < MAX_TABLE_ENTRIES; i++) {
        // Equal codes are accepted, so the lower-case letters can repeat until the table is full.
        // None of them equals the upper-case C deleted at the end.
        ExpCodeFileRec_T E = Code(static_cast<char>('a' + i % 26), "filler");
        ASSERT_EQ(Update_Accounts_And_ExpCodes(AD.Totals, AF, nullptr, &E, "I"), 1);
    }
    ASSERT_EQ(AF.NumExpCodes, 255);
    auto Before = Data_Set_Snapshot();
    // The key is queued before the call because the refusal waits for one. An empty script
    // afterwards shows that the message did come up.
    ui_script_keys({KC_ENTER});  // for the limit message
    ExpCodeFileRec_T One = Code('Q', "one too many");
    EXPECT_EQ(Update_Accounts_And_ExpCodes(AD.Totals, AF, nullptr, &One, "I"), 0);
    EXPECT_EQ(ui_script_left(), 0u);
    EXPECT_EQ(AF.NumExpCodes, 255);
    EXPECT_EQ(Data_Set_Snapshot(), Before);
    // Deleting and rewriting still work on a full table.
    ExpCodeFileRec_T C = Code('C', "");
    EXPECT_EQ(Update_Accounts_And_ExpCodes(AD.Totals, AF, nullptr, &C, "D"), 1);
    EXPECT_EQ(AF.NumExpCodes, 254);
}

TEST_F(Master, FreeAccountNumbers)
{
    AccountFileRec_T L2 = Acct(2, 'L');
    Update_Accounts_And_ExpCodes(AD.Totals, AF, &L2, nullptr, "I");
    // Assets and liabilities share one range.
    EXPECT_EQ(Get_Free_Account_Num(AF, "L"), 3);
    EXPECT_EQ(Get_Free_Account_Num(AF, "A"), 3);
    EXPECT_EQ(Get_Free_Account_Num(AF, "E"), 2);
    EXPECT_EQ(Get_Free_Account_Num(AF, "C"), 2);
    // Checking accounts 0 to 31 are then all taken and the answer is -1. Removing number 7 makes
    // that gap the next free number.
    for (uint8_t No = 2; No <= 31; No++) {
        AccountFileRec_T C = Acct(No, 'C');
        Update_Accounts_And_ExpCodes(AD.Totals, AF, &C, nullptr, "I");
    }
    EXPECT_EQ(Get_Free_Account_Num(AF, "C"), -1);
    AccountFileRec_T C7 = Acct(7, 'C');
    Update_Accounts_And_ExpCodes(AD.Totals, AF, &C7, nullptr, "D");
    EXPECT_EQ(Get_Free_Account_Num(AF, "C"), 7);
}

TEST_F(Master, AnUnknownTypeLetterIsFatal)
{
    // The statement runs in a child process, so its exit does not end the test run. The queued key
    // answers the error message, and the empty pattern accepts any error output.
    EXPECT_EXIT(
        {
            ui_script_keys({KC_ESC});
            Get_Free_Account_Num(AF, "X");
        },
        testing::ExitedWithCode(1), "");
}

TEST_F(Master, Lookups)
{
    // The result is an index into the sorted table: A0, A1 and C0 come before C1, hence 3. An
    // account that is not there gives -1 here, whereas asking for its long name ends the program.
    EXPECT_EQ(Locate_Account(AF, 1, 'C'), 3);
    EXPECT_EQ(Locate_Account(AF, 1, 'L'), -1);
    EXPECT_STREQ(Get_Long_Account_Name(AF, 1, 'C'), "Hane Doe's Checking Account");
    // This compares addresses, not text: the name returned is the table's own field, so it must
    // not be used after a rewrite has reloaded the table.
    EXPECT_EQ(Get_Short_Account_Name(AF, 0, 'E'), AF.AllAccounts[4]->ShortDesc);
    EXPECT_STREQ(Get_Short_Account_Name(AF, 1, 'E'), "Entertainment");
    EXPECT_EQ(Is_Acct_Available(AF, 1, 'A'), 0);
    EXPECT_EQ(Is_Acct_Available(AF, 2, 'A'), 1);
    EXPECT_EXIT(
        {
            ui_script_keys({KC_ESC});
            Get_Long_Account_Name(AF, 9, 'C');
        },
        testing::ExitedWithCode(1), "");
}

// The comparisons need no data set, so this is a plain test without the fixture. They return
// exactly -1, 0 or 1.
TEST(TableOrder, Comparisons)
{
    AccountFileRec_T A0 = Acct(0, 'A'), A5 = Acct(5, 'A'), C0 = Acct(0, 'C'), L0 = Acct(0, 'L'), E200 = Acct(200, 'E');
    EXPECT_EQ(Account_Cmp(&A0, &C0), -1);
    EXPECT_EQ(Account_Cmp(&C0, &A5), 1);
    EXPECT_EQ(Account_Cmp(&A5, &A0), 1);
    EXPECT_EQ(Account_Cmp(&E200, &L0), -1);
    EXPECT_EQ(Account_Cmp(&A5, &A5), 0);
    // As a signed byte 200 would be -56 and sort before 100.
    AccountFileRec_T E100 = Acct(100, 'E');
    EXPECT_EQ(Account_Cmp(&E100, &E200), -1);  // numbers compare unsigned

    // 0xE9 as a signed byte is -23, which puts it before 'A' at 65.
    ExpCodeFileRec_T A = Code('A', ""), B = Code('B', ""), High = Code(static_cast<char>(0xE9), "");
    EXPECT_EQ(ExpCode_Cmp(&A, &B), -1);
    EXPECT_EQ(ExpCode_Cmp(&B, &A), 1);
    EXPECT_EQ(ExpCode_Cmp(&A, &A), 0);
    EXPECT_EQ(ExpCode_Cmp(&High, &A), -1);  // codes compare as signed bytes
}

}  // namespace

namespace {

// The tables are rewritten in place under the data set's journal (which
// takes an interrupted rewrite back): the file stays the same file, with
// the mode and owner it was given, and ends behind the tables.
TEST_F(Master, RewriteInPlaceKeepsTheFileItsModeAndOwner)
{
    ASSERT_EQ(chmod("DATA.DIR/MASTER.DAT", 0600), 0);
    // Taken after the chmod, so it holds the inode and owner that the file must still have at the
    // end.
    struct stat Old;
    ASSERT_EQ(stat("DATA.DIR/MASTER.DAT", &Old), 0);
    std::string Before = File_Bytes("DATA.DIR/MASTER.DAT");
    AccountFileRec_T E5 = Acct(5, 'E');
    Update_Accounts_And_ExpCodes(AD.Totals, AF, &E5, nullptr, "I");
    EXPECT_FALSE(std::filesystem::exists("DATA.DIR/MASTER.NEW"));
    std::string After = File_Bytes("DATA.DIR/MASTER.DAT");
    // The comparison stops before byte 448, the account count, which rises from 6 to 7 with the
    // insertion.
    EXPECT_EQ(After.substr(0, 448), Before.substr(0, 448));  // header and settings kept
    EXPECT_EQ(Tables_On_Disk(), "A0 A1 C0 C1 E0 E1 E5 |CGILSW");
    EXPECT_EQ(After.size(), Before.size() + 90);
    Update_Accounts_And_ExpCodes(AD.Totals, AF, &E5, nullptr, "D");
    EXPECT_EQ(Tables_On_Disk(), "A0 A1 C0 C1 E0 E1 |CGILSW");
    EXPECT_EQ(File_Bytes("DATA.DIR/MASTER.DAT").size(), Before.size());
    // The set is closed before the second stat, so that the check also covers whatever closing
    // does to the file.
    Close();
    struct stat New;
    ASSERT_EQ(stat("DATA.DIR/MASTER.DAT", &New), 0);
    // The mask drops the file type bits and leaves the permissions. The equal inode below shows
    // that the file was not replaced by a new one under the same name.
    EXPECT_EQ(New.st_mode & 07777, 0600u);
    EXPECT_EQ(New.st_ino, Old.st_ino);
    EXPECT_EQ(New.st_uid, Old.st_uid);
    EXPECT_EQ(New.st_gid, Old.st_gid);
}

}  // namespace
