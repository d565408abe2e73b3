// Entries moved between display items and records: round trips of every
// register, descriptions kept in step, the stored bytes, and the tables.
#include "engine/cbfile/cbfile.h"
#include "tests/store/storefix.h"
#include "working/view.h"

namespace {

// Entries go in through the fixture's Add functions and are judged twice: as the bytes on file,
// through Raw, and as the texts a window shows, through Read_At. An error made alike in writing
// and in reading would pass the second look but not the first.
class RecordIO : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // Each test starts from a new set with no entries, and the record counts asserted below
        // depend on that.
        Create_And_Open();
    }

    // The count comes from the file's own header, not from the entries, so a description that no
    // entry points at any more still shows here.
    uint32_t Desc_Count() { return AF.Desc->lsp->lshdr.reccnt; }

    // The raw record at a position of a data file.
    std::string Raw(cbfile_t *File, cbrpos_t Pos, size_t Len)
    {
        // The whole record is copied in whatever Len says, so the buffer has to hold the longest
        // record of the files passed in. Len only sets how much of it is returned.
        unsigned char Buf[64];
        EXPECT_EQ(cbsetrcur(File, &Pos), 0);
        EXPECT_EQ(cbgetr(File, Buf), 0);
        return std::string(reinterpret_cast<char *>(Buf), Len);
    }

    // Reads the record at Pos into slot 0 of the window.
    void Read_At(int16_t WindowNo, cbrpos_t Pos)
    {
        // Deposits, asset entries and both owed registers share one file, so every window but
        // checks and expenses falls through to it. The account and code windows have no data file
        // and must not be passed.
        cbfile_t *File = WindowNo == WIN_WC ? AF.Checks : WindowNo == WIN_WE ? AF.Expenses : AF.Other;
        // Read_Record takes no position: it reads where the file stands, so the file is moved to
        // Pos first.
        Move_Fhere_Sub(File, &Pos, 0);
        Read_Record(AD, AF, WindowNo, 0);
    }
};

TEST_F(RecordIO, ChecksRoundTrip)
{
    struct Case {
        const char *CheckNo, *Date, *Amount, *Cleared, *Desc, *Payee, *Codes;
        const char *WantNo, *WantAmount, *WantDesc;
    };
    // The last three columns hold what comes back where it differs from what went in: a check
    // number is padded to six places (7 returns as 7 and five spaces), and a description of blanks
    // alone returns empty.
    const Case Cases[] = {
        {"1001", "031593", "12.34", "N", "", "Grocer", "GS", "1001  ", "12.34", ""},
        {"999999", "123199", "VOID", "Y", "Spoiled", "Nobody", "", "999999", "VOID", "Spoiled"},
        {"7", "010100", "0.05", "Y", "   ", "A", "CGIL", "7     ", "0.05", ""},
        {"42", "020294", "99999.99", "N", "Thirty characters of text here", "Twenty-five characters!!!", "W", "42    ",
         "99999.99", "Thirty characters of text here"},
    };
    for (const Case &C : Cases) {
        cbrpos_t Pos = Add_Check(3, C.CheckNo, C.Date, C.Amount, C.Cleared, C.Desc, C.Payee, C.Codes);
        Read_At(WIN_WC, Pos);
        const WCDataItem_T *It = AD.WCData.WCDataItem[0];
        EXPECT_EQ(It->CBCurPos, Pos);
        EXPECT_STREQ(It->CheckNo, C.WantNo);
        EXPECT_STREQ(It->Date, C.Date);
        EXPECT_STREQ(It->Amount, C.WantAmount);
        EXPECT_STREQ(It->Cleared, C.Cleared);
        EXPECT_STREQ(It->Payee, C.Payee);
        EXPECT_STREQ(It->ExpCodes, C.Codes);
        EXPECT_STREQ(It->Desc1, C.WantDesc);
    }
    // The stored bytes of check 1001 of account 3.
    cbrpos_t First = 0;
    unsigned char Key[4];
    ChecksFileRecKey_T K = Make_Checks_Key(3, 1001);
    Pack_Checks_Key(&K, Key);
    ASSERT_EQ(cbkeysrch(AF.Checks, 0, Key), 1);
    ASSERT_EQ(cbgetrcur(AF.Checks, &First), 0);
    std::string R = Raw(AF.Checks, First, CHECKS_REC_LEN);
    // Number and account share the first four bytes, low byte first: E9 03 00 is 1001 and the
    // fourth byte is account 3. D2 04 00 00 is 1234, the amount in cents, and 0F 03 5D is day 15,
    // month 3, year 93.
    EXPECT_EQ(R.substr(0, 11), std::string("\xE9\x03\x00\x03\xD2\x04\x00\x00\x0F\x03\x5D", 11));
    EXPECT_EQ(R[42], 0);  // not cleared, no description
}

TEST_F(RecordIO, VoidCheckStoresMinusOne)
{
    cbrpos_t Pos = Add_Check(0, "12", "010593", "VOID");
    std::string R = Raw(AF.Checks, Pos, CHECKS_REC_LEN);
    // The amount follows the four bytes of number and account; minus one in 32 bits is four FF
    // bytes.
    EXPECT_EQ(R.substr(4, 4), std::string("\xFF\xFF\xFF\xFF", 4));
}

TEST_F(RecordIO, ExpensesRoundTrip)
{
    struct Case {
        const char *Date, *Amount, *Paid, *CheckNo, *Desc;
        const char *WantAmount, *WantCheckNo;
    };
    // An amount of -0.01 is minus one in cents, the number a voided check stores; in an expense it
    // must come back as an amount. A check number of six blanks counts as none.
    const Case Cases[] = {
        {"031593", "20.00", "Y", "1001", "Paid by check", "20.00", "1001  "},
        {"040193", "-0.01", "N", "", "", "-0.01", ""},
        {"123199", "-12.50", "N", "      ", "Refund", "-12.50", ""},
    };
    for (const Case &C : Cases) {
        cbrpos_t Pos = Add_Expense(7, C.Date, C.Amount, C.Paid, C.CheckNo, C.Desc);
        Read_At(WIN_WE, Pos);
        const WEDataItem_T *It = AD.WEData.WEDataItem[0];
        EXPECT_STREQ(It->Date, C.Date);
        EXPECT_STREQ(It->Amount, C.WantAmount);
        EXPECT_STREQ(It->Paid, C.Paid);
        EXPECT_STREQ(It->CheckNo, C.WantCheckNo);
        EXPECT_STREQ(It->Desc1, C.Desc);
    }
    // An expense that names no check stores the no-check number.
    cbrpos_t Pos = Add_Expense(7, "050593", "1.00");
    std::string R = Raw(AF.Expenses, Pos, EXPENSES_REC_LEN);
    EXPECT_EQ(R.substr(0, 4), std::string("\x05\x05\x5D\x07", 4));
    // The account is in the top byte here too: 7 * 16,777,216 + 1,000,000, where 1,000,000 stands
    // for no check. It lies above 999999, the largest number six digits can give.
    EXPECT_EQ(R.substr(9, 4), std::string("\x40\x42\x0F\x07", 4));  // 118,440,512
}

TEST_F(RecordIO, OtherEntriesRoundTripAndGroupBytes)
{
    struct Case {
        int16_t WindowNo;
        uint8_t Acct;
        const char *Date, *Amount, *Cleared, *Desc;
        unsigned char Group;
    };
    // For accounts 2 and 31 the group byte is the account times eight plus a number for the
    // register: 2 * 8 + 2 is 18, 2 * 8 + 0 is 16, and 31 * 8 + 4 is 252. An account of 32 would no
    // longer fit the byte.
    const Case Cases[] = {
        {WIN_WD, 2, "031593", "100.00", "N", "Pay", 18},
        {WIN_WAL, 5, "031593", "-250.00", "Y", "", 11},
        {WIN_WOE, 2, "010100", "0.29", "Y", "Interest", 16},
        {WIN_WOW, 31, "123199", "5.00", "N", "", 31 * 8 + 4},
    };
    for (const Case &C : Cases) {
        cbrpos_t Pos = Add_Other(C.WindowNo, C.Acct, C.Date, C.Amount, C.Cleared, C.Desc);
        std::string R = Raw(AF.Other, Pos, OTHER_REC_LEN);
        // Where char is signed, 252 would compare as -4 without the cast.
        EXPECT_EQ(static_cast<unsigned char>(R[3]), C.Group) << C.WindowNo;
        Read_At(C.WindowNo, Pos);
        const WODataItem_T *It = OItem(C.WindowNo, 0);
        EXPECT_STREQ(It->Date, C.Date);
        EXPECT_STREQ(It->Amount, C.Amount);
        EXPECT_STREQ(It->Cleared, C.Cleared);
        EXPECT_STREQ(It->Desc1, C.Desc);
    }
    // The deposit of account 2 dated 15 March 93: bytes 0F 03 5D 12.
    cbrpos_t Pos = Add_Other(WIN_WD, 2, "031593", "1.00");
    EXPECT_EQ(Raw(AF.Other, Pos, OTHER_REC_LEN).substr(0, 4), std::string("\x0F\x03\x5D\x12", 4));
}

TEST_F(RecordIO, DescriptionFollowsEveryReplace)
{
    cbrpos_t Pos = Add_Other(WIN_WD, 0, "010593", "5.00", "N", "First text");
    EXPECT_EQ(Desc_Count(), 1u);
    // Reads the record from the file again at each call and returns all of it, since a copy taken
    // before a replace would hold the old pointer and info bits.
    auto DescPtr = [&] {
        std::string R = Raw(AF.Other, Pos, OTHER_REC_LEN);
        OtherFileRec_T O;
        Unpack_Other_Rec(reinterpret_cast<const unsigned char *>(R.data()), &O);
        return O;
    };
    OtherFileRec_T O = DescPtr();
    ASSERT_EQ(O.Info & INFO_HASDESC, INFO_HASDESC);
    cbrpos_t FirstDesc = O.DescPtr;

    // A changed text is rewritten in place.
    Read_At(WIN_WD, Pos);
    // Only the description is changed; the other fields written back are those Read_At has just
    // put in the slot.
    std::strcpy(OItem(WIN_WD, 0)->Desc1, "Second text");
    Write_Record(AD, AF, WIN_WD, 0, "R");
    O = DescPtr();
    // The same pointer with a count still at one shows that no second description was made and
    // none was left behind.
    EXPECT_EQ(O.DescPtr, FirstDesc);
    EXPECT_EQ(Desc_Count(), 1u);
    Read_At(WIN_WD, Pos);
    EXPECT_STREQ(OItem(WIN_WD, 0)->Desc1, "Second text");

    // A blank text removes the description record and clears info bit 1.
    std::strcpy(OItem(WIN_WD, 0)->Desc1, " \t ");
    Write_Record(AD, AF, WIN_WD, 0, "R");
    O = DescPtr();
    EXPECT_EQ(O.Info & INFO_HASDESC, 0);
    EXPECT_EQ(Desc_Count(), 0u);
    Read_At(WIN_WD, Pos);
    EXPECT_STREQ(OItem(WIN_WD, 0)->Desc1, "");

    // A text given again gets a new description record.
    Add_Other(WIN_WD, 0, "010693", "1.00", "N", "Someone else's");
    // The insert has moved on to another entry, so the one at Pos is loaded again before its text
    // is changed.
    Read_At(WIN_WD, Pos);
    std::strcpy(OItem(WIN_WD, 0)->Desc1, "Back again");
    Write_Record(AD, AF, WIN_WD, 0, "R");
    O = DescPtr();
    EXPECT_EQ(O.Info & INFO_HASDESC, INFO_HASDESC);
    // One description for each of the two entries.
    EXPECT_EQ(Desc_Count(), 2u);
    Read_At(WIN_WD, Pos);
    EXPECT_STREQ(OItem(WIN_WD, 0)->Desc1, "Back again");
    // The replaced record keeps its position.
    EXPECT_EQ(OItem(WIN_WD, 0)->CBCurPos, Pos);
}

TEST_F(RecordIO, DeleteRemovesRecordAndDescription)
{
    Add_Check(0, "1", "010593", "1.00", "N", "keep me");
    cbrpos_t Pos = Add_Check(0, "2", "010593", "2.00", "N", "delete me");
    EXPECT_EQ(Desc_Count(), 2u);
    Read_At(WIN_WC, Pos);
    Delete_Record(AD, AF, WIN_WC, 0);
    EXPECT_EQ(AF.Checks->lsp->lshdr.reccnt, 1u);
    EXPECT_EQ(Desc_Count(), 1u);
    // Both files are on disk in their new state.
    EXPECT_EQ(File_Bytes(DESC_FNAME).find("delete me"), std::string::npos);
    // This also shows that the search above looked at a file with text in it, as an empty one
    // would pass that too.
    EXPECT_NE(File_Bytes(DESC_FNAME).find("keep me"), std::string::npos);
}

TEST_F(RecordIO, AccountsAndCodesThroughTheTables)
{
    // Insert: a new account with totals 0; the cursor lands on it.
    WADataItem_T *A = AD.WAData.WADataItem[0];
    std::memset(A, 0, sizeof *A);
    A->Account = 2;
    std::strcpy(A->AccountType, "L");
    std::strcpy(A->Owner, "Bank");
    std::strcpy(A->ShortDesc, "Mortgage");
    std::strcpy(A->LongDesc, "House mortgage");
    std::strcpy(A->ExpCode, "L");
    // An amount typed into the item must not reach the table: the insert sets the total to 0 in
    // spite of the 55.00.
    std::strcpy(A->Total1, "55.00");
    Write_Record(AD, AF, WIN_WA, 0, "I");
    int I = Locate_Account(AF, 2, 'L');
    ASSERT_GE(I, 0);
    EXPECT_EQ(AF.CurAccount, I);
    EXPECT_EQ(AF.AllAccounts[I]->Total1, 0);
    EXPECT_STREQ(AF.AllAccounts[I]->LongDesc, "House mortgage");

    // Replace: texts change, totals stay.
    AF.AllAccounts[I]->Total1 = 1234;
    AF.CurAccount = 0;
    std::strcpy(A->Owner, "Other Bank");
    Write_Record(AD, AF, WIN_WA, 0, "R");
    I = Locate_Account(AF, 2, 'L');
    EXPECT_STREQ(AF.AllAccounts[I]->Owner, "Other Bank");
    EXPECT_EQ(AF.AllAccounts[I]->Total1, 1234);
    AF.CurAccount = static_cast<uint8_t>(I);
    // Accounts are read at CurAccount, not at a file position. Slot 1 is used so that the texts
    // typed into slot 0 cannot pass for the result.
    Read_Record(AD, AF, WIN_WA, 1);
    EXPECT_STREQ(AD.WAData.WADataItem[1]->Total1, "12.34");
    EXPECT_STREQ(AD.WAData.WADataItem[1]->AccountType, "L");

    // Delete: only the table changes; entries of the account stay on file.
    Add_Other(WIN_WAL, 2, "010593", "9.00");
    Delete_Record(AD, AF, WIN_WA, 0);
    EXPECT_EQ(Locate_Account(AF, 2, 'L'), -1);
    EXPECT_EQ(AF.Other->lsp->lshdr.reccnt, 1u);

    // Expense codes.
    WECDataItem_T *E = AD.WECData.WECDataItem[0];
    std::strcpy(E->ExpCode, "B");
    std::strcpy(E->ExpCodeDesc, "Books");
    Write_Record(AD, AF, WIN_WEC, 0, "I");
    ASSERT_EQ(AF.NumExpCodes, 7);
    EXPECT_EQ(AF.AllExpCodes[AF.CurExpCode]->ExpCode, 'B');
    std::strcpy(E->ExpCodeDesc, "Books and papers");
    Write_Record(AD, AF, WIN_WEC, 0, "R");
    // B stands at index 0, ahead of the six codes of a new set, so an inserted code is not simply
    // added at the end.
    EXPECT_STREQ(AF.AllExpCodes[0]->ExpCodeDesc, "Books and papers");
    Delete_Record(AD, AF, WIN_WEC, 0);
    EXPECT_EQ(AF.NumExpCodes, 6);
}

TEST_F(RecordIO, TotalsTooLongForTheirFieldNeverOverrun)
{
    int I = Locate_Account(AF, 0, 'C');
    // As text these are 20000000.00 and -1000000.00, eleven characters each, one more than the ten
    // the field shows; stars replace them instead of a cut number.
    AF.AllAccounts[I]->Total1 = 2000000000;
    AF.AllAccounts[I]->Total2 = -100000000;
    AF.CurAccount = static_cast<uint8_t>(I);
    WADataItem_T *A = AD.WAData.WADataItem[0];
    // With no zero byte left in the item, the comparisons below pass only if Read_Record ends each
    // text itself.
    std::memset(A, 'z', sizeof *A);
    Read_Record(AD, AF, WIN_WA, 0);
    EXPECT_STREQ(A->Total1, "**********");
    EXPECT_STREQ(A->Total2, "**********");
}

}  // namespace

namespace {

// Many inserts, replaces and deletes with and without descriptions, against
// a model; the set then reopens (the engine's check runs at every open) and
// holds exactly the model's entries.
TEST_F(RecordIO, RandomEditsKeepFilesAndModelInStep)
{
    std::map<int, std::pair<std::string, std::string>> Model;  // check number -> amount, description
    // Positions are noted at the insert alone, which works because a replace leaves a record where
    // it is.
    std::map<int, cbrpos_t> Where;
    // A fixed seed and a generator of the test's own make a failure repeatable. The upper bits are
    // used because the low bits of such a generator repeat after few steps.
    unsigned Seed = 12345;
    auto Rand = [&](unsigned N) {
        Seed = Seed * 1103515245u + 12345u;
        return (Seed >> 16) % N;
    };
    for (int Step = 0; Step < 300; Step++) {
        // Sixty numbers over 300 steps come up again often, so replaces and deletes get their
        // share beside the inserts.
        int No = static_cast<int>(Rand(60)) + 1;
        char Amount[9];
        std::snprintf(Amount, sizeof Amount, "%u.%02u", Rand(1000), Rand(100));
        // About a third have no description, so replaces also add one to an entry without and take
        // one away.
        std::string Desc = Rand(3) == 0 ? "" : "text " + std::to_string(Rand(1000));
        auto It = Model.find(No);
        if (It == Model.end()) {
            Where[No] = Add_Check(0, std::to_string(No).c_str(), "010593", Amount, "N", Desc.c_str());
            Model[No] = {Amount, Desc};
        } else if (Rand(2) == 0) {
            Read_At(WIN_WC, Where[No]);
            WCDataItem_T *I = AD.WCData.WCDataItem[0];
            std::snprintf(I->Amount, sizeof I->Amount, "%s", Amount);
            std::snprintf(I->Desc1, sizeof I->Desc1, "%s", Desc.c_str());
            Write_Record(AD, AF, WIN_WC, 0, "R");
            EXPECT_EQ(I->CBCurPos, Where[No]);
            It->second = {Amount, Desc};
        } else {
            Read_At(WIN_WC, Where[No]);
            Delete_Record(AD, AF, WIN_WC, 0);
            Model.erase(It);
            // The number may be drawn again; it is then inserted as new and gets a new position.
            Where.erase(No);
        }
    }
    size_t WithDesc = 0;
    for (auto &M : Model)
        WithDesc += M.second.second.empty() ? 0 : 1;
    // A description left behind by a delete or a replace would make the count too high, a lost one
    // too low.
    EXPECT_EQ(Desc_Count(), WithDesc);

    Close();
    int16_t Ok;
    Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
    Open = true;
    Set_Account(WIN_WC, 0, 'C');
    std::map<int, std::pair<std::string, std::string>> Found;
    for (int Ok2 = Move_File(AD, AF, WIN_WC, DIR_FIRST); Ok2; Ok2 = Move_File(AD, AF, WIN_WC, DIR_NEXT)) {
        Read_Record(AD, AF, WIN_WC, 0);
        const WCDataItem_T *I = AD.WCData.WCDataItem[0];
        // The number is read back padded with blanks, and atoi stops at the first of them.
        Found[std::atoi(I->CheckNo)] = {I->Amount, I->Desc1};
    }
    // Comparing whole maps finds missing and surplus checks as well as changed ones.
    EXPECT_EQ(Found, Model);
}

}  // namespace
