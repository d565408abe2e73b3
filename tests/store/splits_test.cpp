// The split lines of the entries: kept across a close, carried along when
// their entry changes and dropped with it, refused when they do not add
// up, read as none (and left alone) when the file is damaged, undone and
// redone with their entry, and judged by the data set check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ledger/export.h"
#include "ledger/ledger.h"
#include "ledger/shares.h"
#include "store/check.h"
#include "store/export.h"
#include "store/prefs.h"
#include "store/splits.h"
#include "store/undo.h"
#include "tests/store/storefix.h"
#include "working/undo_view.h"

namespace {

// Writes each share as code=cents followed by a space, in the order Entry_Shares gives them, so
// shares of 7000 under G and 3000 under S read "G=7000 S=3000 ". The expected strings therefore
// end in a space, and a share with code 0 shows as "-".
std::string Shares_Text(AllFiles_T &AF, const Entry_T &E)
{
    std::vector<CodeShare_T> S;
    Entry_Shares(AF, E, S);
    std::string T;
    for (const CodeShare_T &C : S)
        T += std::string(1, C.Code == 0 ? '-' : C.Code) + "=" + std::to_string(C.Cents) + " ";
    return T;
}

// Gathers what the command prints on its standard output; error text comes along only when Cmd
// itself redirects it. Status gets the raw result of pclose, where 0 means a normal exit with code
// 0. When popen fails Status is left untouched, so the caller has to preset it to a failing value.
std::string Shell_Out(const std::string &Cmd, int *Status)
{
    std::string Out;
    FILE *P = popen(Cmd.c_str(), "r");
    if (P == nullptr)
        return Out;
    char Buf[512];
    size_t N;
    // Reads up to the end of the output before pclose, because a command still writing into a
    // closed pipe could be ended by a signal and look like a failure.
    while ((N = std::fread(Buf, 1, sizeof Buf, P)) > 0)
        Out.append(Buf, N);
    *Status = pclose(P);
    return Out;
}

// Global because Collect gets no context argument through which a fixture could be reached.
// Verdict clears it before each check.
std::vector<std::string> Findings;
void Collect(const char *File, const char *What)
{
    Findings.push_back(std::string(File) + ": " + What);
}

// Gives each test three entries on checking account 0: check 101 of 10000 cents under code G,
// check 102 of 2000 cents without a code, and an other entry of -450 cents. The expected sums
// below rest on these amounts.
class Splits : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        Create_And_Open();
        Add_Check(0, "101", "010293", "100.00", "N", "weekly shop", "Market", "GS");
        Add_Check(0, "102", "010393", "20.00", "N", "", "Cinema", "");
        Add_Other(WIN_WOE, 0, "010493", "-4.50", "N", "charges");
        // Loads the stored entries into the window slots. The tests edit a slot in place and write
        // it back, so slot 0 must hold check 101 and slot 1 check 102.
        Initialize_Line_Items(AD, AF, WIN_WC, 0, 'C');
        Initialize_Line_Items(AD, AF, WIN_WOE, 0, 'C');
        Reset_Totals_Pointers(AD.Totals, AF);
    }

    void TearDown() override
    {
        // Undo may have been armed with this fixture's AD and AF, so it is disarmed before the
        // base class closes the files and frees the line items. Tests that never armed it pass
        // through here too.
        Undo_Arm(nullptr, {});
        StoreTest::TearDown();
    }

    // Reads the register again on each call and returns a copy. A copy taken before a write keeps
    // the old field values, so tests fetch the entry anew after changing it.
    Entry_T Entry(Register_T Reg, size_t I = 0)
    {
        Query_T Q;
        Q.Reg = Reg;
        std::vector<Entry_T> V = Ledger_Entries(AF, Q);
        // An EXPECT, since the fatal ASSERT forms cannot be used in a function that returns a
        // value. The next line therefore still has to guard the index, and gives an empty entry
        // when it is out of range.
        EXPECT_LT(I, V.size());
        return I < V.size() ? V[I] : Entry_T{};
    }

    // Puts a close and an open between what was written and what is read next, then refills the
    // slots. The close is skipped when the test has already closed the set to alter its files.
    void Reopen()
    {
        if (Open)
            Close();
        int16_t Ok = -1;
        Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
        Open = true;
        Initialize_Line_Items(AD, AF, WIN_WC, 0, 'C');
        Initialize_Line_Items(AD, AF, WIN_WOE, 0, 'C');
        Reset_Totals_Pointers(AD.Totals, AF);
    }

    // The verdict of the data set check on the split lines' file.
    std::string Verdict()
    {
        // The check is run on a closed set, and the set is open again on return, so slots and
        // entries fetched earlier should be read anew. Findings for the split file are joined
        // without a separator; comparing the result with a single "ok" text thus also proves that
        // there was no second finding.
        Close();
        Findings.clear();
        Check_Data_Set(Collect);
        std::string V;
        for (const std::string &F : Findings)
            if (F.rfind(SplitFile.Name, 0) == 0)
                V += F;
        Reopen();
        return V;
    }

    // Code, cents and memo of each line. 7000 + 3000 makes the 10000 cents of check 101, so the
    // set is accepted for that check as long as its amount stays 100.00.
    const SplitLines_T Shop{{'G', 7000, "food"}, {'S', 3000, "school books"}};
};

TEST_F(Splits, LinesLastAcrossACloseAndCountAsTheEntrysShares)
{
    const Entry_T Check = Entry(Register_T::Checks);
    // Without split lines the whole amount is one share under the entry's own code, or under "-"
    // when it has none, as with check 102.
    EXPECT_EQ(Shares_Text(AF, Check), "G=10000 ");
    EXPECT_EQ(Shares_Text(AF, Entry(Register_T::Checks, 1)), "-=2000 ");
    ASSERT_EQ(Splits_Set(AF, Check, Shop), SplitVerdict_T::Ok);
    EXPECT_EQ(Shares_Text(AF, Check), "G=7000 S=3000 ");
    Reopen();
    // The lookup uses an entry read after the reopening, so the lines must be matched by what the
    // entry holds and not by the object they were set with. An entry without lines gives a null
    // pointer.
    const SplitLines_T *L = Splits_Find(Entry(Register_T::Checks));
    ASSERT_NE(L, nullptr);
    EXPECT_EQ(*L, Shop);
    EXPECT_EQ(Splits_Find(Entry(Register_T::Checks, 1)), nullptr);
    EXPECT_EQ(Verdict(), std::string(SplitFile.Name) + ": ok");
}

TEST_F(Splits, LinesThatDoNotFitTheEntryAreRefusedAndNothingIsWritten)
{
    const Entry_T Check = Entry(Register_T::Checks);
    // File_Bytes gives an empty string for a file that cannot be read, so the later comparison
    // also holds, and shows that none was made, if there is no split file yet.
    const std::string Before = File_Bytes(SplitFile.Name);
    int64_t Diff = 0;
    // Each case breaks one rule and keeps the others: the first adds up to only 9000 of 10000,
    // while the zero line, the missing code and the memo one character too long all come with a
    // correct sum.
    struct Case_T {
        SplitLines_T Lines;
        SplitVerdict_T Says;
    } const Cases[] = {
        {{{'G', 7000, ""}, {'S', 2000, ""}}, SplitVerdict_T::Differ},
        {{{'G', 10000, ""}, {'S', 0, ""}}, SplitVerdict_T::ZeroLine},
        {{{0, 10000, ""}}, SplitVerdict_T::NoCode},
        {{{'G', 10000, std::string(SPLIT_MEMO_MAX + 1, 'x')}}, SplitVerdict_T::LongMemo},
    };
    for (const Case_T &C : Cases)
        EXPECT_EQ(Splits_Set(AF, Check, C.Lines), C.Says);
    EXPECT_EQ(Split_Check(10000, false, Cases[0].Lines, &Diff), SplitVerdict_T::Differ);
    // The difference is the amount less the sum of the lines, 10000 - 9000, so it is positive when
    // the lines fall short.
    EXPECT_EQ(Diff, 1000);
    EXPECT_EQ(File_Bytes(SplitFile.Name), Before);
    EXPECT_FALSE(Splits_Any());
    // A negative entry divides into lines of either sign.
    const Entry_T Charge = Entry(Register_T::OtherEntries);
    // -600 + 150 = -450, the amount of the entry. The lines are compared with the signed sum, so a
    // positive line may stand in a negative entry.
    EXPECT_EQ(Splits_Set(AF, Charge, {{'L', -600, "fee"}, {'I', 150, "refund"}}), SplitVerdict_T::Ok);
    EXPECT_EQ(Shares_Text(AF, Charge), "L=-600 I=150 ");
}

TEST_F(Splits, LinesFollowTheirEntrysChangesAndGoWithIt)
{
    ASSERT_EQ(Splits_Set(AF, Entry(Register_T::Checks), Shop), SplitVerdict_T::Ok);
    // Another field changed: the lines follow the entry.
    WCDataItem_T *It = AD.WCData.WCDataItem[0];
    Copy_Text(It->Payee, "Grocer", sizeof It->Payee);
    Copy_Text(It->Cleared, "Y", sizeof It->Cleared);
    // "R" rewrites the entry held in the slot. The amount is unchanged at 10000, so the two lines
    // still add up and can stay.
    ASSERT_TRUE(Write_Record(AD, AF, WIN_WC, 0, "R"));
    Entry_T Now = Entry(Register_T::Checks);
    EXPECT_EQ(Now.Payee, "Grocer");
    EXPECT_EQ(Shares_Text(AF, Now), "G=7000 S=3000 ");
    // An entry without lines changes: the file is not written.
    const std::string Before = File_Bytes(SplitFile.Name);
    WCDataItem_T *Other = AD.WCData.WCDataItem[1];
    Copy_Text(Other->Payee, "Theatre", sizeof Other->Payee);
    ASSERT_TRUE(Write_Record(AD, AF, WIN_WC, 1, "R"));
    EXPECT_EQ(File_Bytes(SplitFile.Name), Before);
    // The amount changed where the lines were not given: they are dropped.
    Copy_Text(It->Amount, "90.00", sizeof It->Amount);
    // The lines still add up to 10000 while the entry is now 9000, so they cannot be kept, and the
    // full amount falls back to the entry's own code G.
    ASSERT_TRUE(Write_Record(AD, AF, WIN_WC, 0, "R"));
    EXPECT_EQ(Shares_Text(AF, Entry(Register_T::Checks)), "G=9000 ");
    EXPECT_FALSE(Splits_Any());
    // Lines staged by the entry form go with the entry's write.
    Splits_Stage({{'G', 4000, ""}, {'C', 5000, "shoes"}});
    ASSERT_TRUE(Write_Record(AD, AF, WIN_WC, 0, "R"));
    EXPECT_FALSE(Splits_Staged());
    EXPECT_EQ(Shares_Text(AF, Entry(Register_T::Checks)), "G=4000 C=5000 ");
    // Voided: a void check has no lines and counts nothing.
    Copy_Text(It->Amount, "VOID", sizeof It->Amount);
    ASSERT_TRUE(Write_Record(AD, AF, WIN_WC, 0, "R"));
    EXPECT_EQ(Shares_Text(AF, Entry(Register_T::Checks)), "G=0 ");
    EXPECT_FALSE(Splits_Any());
    // The refusal comes from the entry being void: its amount counts as 0, and even a line with a
    // code and a nonzero amount is turned down.
    EXPECT_EQ(Splits_Set(AF, Entry(Register_T::Checks), {{'G', 1, ""}}), SplitVerdict_T::Void);
    // Deleted with the entry.
    ASSERT_EQ(Splits_Set(AF, Entry(Register_T::Checks, 1), {{'C', 2000, ""}}), SplitVerdict_T::Ok);
    ASSERT_TRUE(Delete_Record(AD, AF, WIN_WC, 1));
    EXPECT_FALSE(Splits_Any());
    EXPECT_EQ(Verdict(), std::string(SplitFile.Name) + ": ok");
}

TEST_F(Splits, UndoAndRedoTakeTheLinesBackWithTheirEntry)
{
    Undo_Arm_View(AD, AF);
    std::string What;
    Register_T W;
    uint32_t Pos;
    // A change of the lines alone.
    ASSERT_EQ(Splits_Set(AF, Entry(Register_T::Checks), Shop), SplitVerdict_T::Ok);
    // One undo must take back one step, so the change of lines has to be recorded as a step of its
    // own. What names the step, and is printed if the undo does not succeed.
    ASSERT_EQ(Undo_Undo(&What, &W, &Pos), UNDO_DONE) << What;
    EXPECT_EQ(What, "split lines changed");
    EXPECT_FALSE(Splits_Any());
    ASSERT_EQ(Undo_Redo(&What, &W, &Pos), UNDO_DONE) << What;
    EXPECT_EQ(Shares_Text(AF, Entry(Register_T::Checks)), "G=7000 S=3000 ");
    // The entry deleted, and put back by undo (at whatever position).
    ASSERT_TRUE(Delete_Record(AD, AF, WIN_WC, 0));
    EXPECT_FALSE(Splits_Any());
    // Deleting the entry and dropping its lines is a single step: one undo restores both, and the
    // redo below removes both again.
    ASSERT_EQ(Undo_Undo(&What, &W, &Pos), UNDO_DONE) << What;
    EXPECT_EQ(What, "check 101 deleted");
    EXPECT_EQ(Shares_Text(AF, Entry(Register_T::Checks)), "G=7000 S=3000 ");
    ASSERT_EQ(Undo_Redo(&What, &W, &Pos), UNDO_DONE) << What;
    EXPECT_FALSE(Splits_Any());
    ASSERT_EQ(Undo_Undo(&What, &W, &Pos), UNDO_DONE) << What;
    // Undo was armed on the set as it is open now, so it is disarmed before Reopen closes that
    // set. The shares read afterwards show that the restored lines had reached the file.
    Undo_Arm(nullptr, {});
    Reopen();
    EXPECT_EQ(Shares_Text(AF, Entry(Register_T::Checks)), "G=7000 S=3000 ");
    EXPECT_EQ(Verdict(), std::string(SplitFile.Name) + ": ok");
}

TEST_F(Splits, LinesFollowTheirCodesNewLetterAndUndoTakesItBack)
{
    Undo_Arm_View(AD, AF);
    ASSERT_EQ(Splits_Set(AF, Entry(Register_T::Checks), Shop), SplitVerdict_T::Ok);
    EXPECT_TRUE(Splits_Use_Code('S'));
    EXPECT_FALSE(Splits_Use_Code('W'));
    {
        // The inner block ends the store operation before the shares are read and before undo is
        // asked to take the rename back.
        const Store_Op_T Op(AF);
        Splits_Rename_Code(AF, 'S', 'W');
    }
    EXPECT_EQ(Shares_Text(AF, Entry(Register_T::Checks)), "G=7000 W=3000 ");
    EXPECT_FALSE(Splits_Use_Code('S'));
    std::string What;
    Register_T W;
    uint32_t Pos;
    ASSERT_EQ(Undo_Undo(&What, &W, &Pos), UNDO_DONE) << What;
    // Only the rename is undone. Had it been joined with the earlier Splits_Set into one step, the
    // lines would be gone and the check would read "G=10000 ".
    EXPECT_EQ(Shares_Text(AF, Entry(Register_T::Checks)), "G=7000 S=3000 ");
}

TEST_F(Splits, EntriesAlikeInEveryFieldShareTheirLinesUntilTheLastGoes)
{
    // Two equal deposits of one day, and a third alike made later.
    Add_Other(WIN_WD, 0, "010893", "10.00", "N", "coffee");
    Add_Other(WIN_WD, 0, "010893", "10.00", "N", "coffee");
    Initialize_Line_Items(AD, AF, WIN_WD, 0, 'C');
    // Set on one deposit only. Lines are matched by the entry's fields, so the second, identical
    // deposit shows them as well.
    ASSERT_EQ(Splits_Set(AF, Entry(Register_T::Deposits), {{'G', 600, ""}, {'I', 400, ""}}), SplitVerdict_T::Ok);
    EXPECT_EQ(Shares_Text(AF, Entry(Register_T::Deposits, 1)), "G=600 I=400 ");
    // One changed: its lines go with it, the other keeps them.
    WODataItem_T *It = AD.WDData.WODataItem[0];
    Copy_Text(It->Desc1, "tea", sizeof It->Desc1);
    ASSERT_TRUE(Write_Record(AD, AF, WIN_WD, 0, "R"));
    // The slots are filled again after the write, so that later code does not rely on the old
    // order. For the same reason the two results are sorted before they are compared.
    Initialize_Line_Items(AD, AF, WIN_WD, 0, 'C');
    std::vector<std::string> Seen;
    for (size_t I = 0; I < 2; ++I) {
        const Entry_T E = Entry(Register_T::Deposits, I);
        Seen.push_back(E.Desc + " " + Shares_Text(AF, E));
    }
    std::sort(Seen.begin(), Seen.end());
    EXPECT_EQ(Seen, (std::vector<std::string>{"coffee G=600 I=400 ", "tea G=600 I=400 "}));
    // The set is now held twice, once for "coffee" and once for "tea". Entries that are alike
    // count as one set, however many there are.
    EXPECT_EQ(Splits_All().size(), 2u);
    // Deleted: the lines of "coffee" go with the last one of its kind.
    Add_Other(WIN_WD, 0, "010893", "10.00", "N", "coffee");
    Initialize_Line_Items(AD, AF, WIN_WD, 0, 'C');
    // Deletes the first deposit described as coffee within the three slots in use, stops there
    // because the slots no longer match the file, then reloads them. An ASSERT failing in here
    // leaves only the lambda, not the test.
    auto Delete_Coffee = [&] {
        for (int16_t I = 0; I < 3; ++I)
            if (std::string(AD.WDData.WODataItem[I]->Desc1).rfind("coffee", 0) == 0) {
                ASSERT_TRUE(Delete_Record(AD, AF, WIN_WD, I));
                break;
            }
        Initialize_Line_Items(AD, AF, WIN_WD, 0, 'C');
    };
    Delete_Coffee();
    // Of the two coffees one is left, so both sets stay. The next deletion takes the last coffee
    // and leaves the set of "tea" alone.
    EXPECT_EQ(Splits_All().size(), 2u);
    Delete_Coffee();
    EXPECT_EQ(Splits_All().size(), 1u);
    EXPECT_EQ(Verdict(), std::string(SplitFile.Name) + ": ok");
}

TEST_F(Splits, ADamagedFileReadsAsNoLinesAndIsNotWrittenOver)
{
    ASSERT_EQ(Splits_Set(AF, Entry(Register_T::Checks), Shop), SplitVerdict_T::Ok);
    Close();
    std::string B = File_Bytes(SplitFile.Name);
    // Makes sure that the byte changed next exists. Flipping a bit in place keeps the length, so
    // the damage has to be noticed from the contents and not from the size.
    ASSERT_GT(B.size(), 30u);
    B[24] ^= 0x10;
    Put_Bytes(SplitFile.Name, B);
    Reopen();
    EXPECT_FALSE(Splits_Any());
    bool Refused = false;
    // The verdict alone is the same as for a void check; Refused tells the two apart. The lines
    // are the ones accepted before, so the state of the file is what stops them.
    EXPECT_EQ(Splits_Set(AF, Entry(Register_T::Checks), Shop, &Refused), SplitVerdict_T::Void);
    EXPECT_TRUE(Refused);
    EXPECT_EQ(File_Bytes(SplitFile.Name), B);
    EXPECT_NE(Verdict().find("damaged"), std::string::npos);
}

TEST_F(Splits, TheCheckNamesLinesOfNoEntryOfNoCodeAndThatDoNotAddUp)
{
    // A copy of a real entry with only the check number changed, so that it matches nothing in the
    // register.
    Entry_T Gone = Entry(Register_T::Checks);
    Gone.CheckNo = 999;
    Entry_T Bad_Code = Entry(Register_T::Checks);
    Entry_T Short = Entry(Register_T::OtherEntries);
    const std::vector<SplitSet_T> Sets = {
        {Gone, {{'G', 10000, ""}}},
        {Bad_Code, {{'Q', 10000, ""}}},
        {Short, {{'L', -400, ""}}},
    };
    {
        const Store_Op_T Op(AF);
        // Written straight to the file, since Splits_Set refuses lines that do not add up. Packing
        // and parsing pass such sets through unjudged; finding fault with them is left to the data
        // set check.
        Own_File_Write(AF, SplitFile, Splits_Pack(Sets));
    }
    std::vector<SplitSet_T> Back;
    ASSERT_TRUE(Splits_Parse(Splits_Pack(Sets), Back));
    ASSERT_EQ(Back.size(), 3u);
    EXPECT_EQ(Back[1].Lines, Sets[1].Lines);
    EXPECT_EQ(Back[2].Entry.Cents, -450);
    const std::string V = Verdict();
    EXPECT_NE(V.find("check 999 of checking account 0: no such entry on file"), std::string::npos) << V;
    EXPECT_NE(V.find("check 101 of checking account 0: expense code Q is not on file"), std::string::npos) << V;
    // The entry is -450 and its line -400, so the difference is -450 - -400 = -50 cents.
    EXPECT_NE(V.find("other entry of 01/04/93 of checking account 0: the lines do not add up to the amount "
                     "(difference -0.50)"),
              std::string::npos)
        << V;
    // A payload cut short or with bytes left over does not read.
    std::vector<uint8_t> P = Splits_Pack(Sets);
    P.pop_back();
    EXPECT_FALSE(Splits_Parse(P, Back));
    P = Splits_Pack(Sets);
    P.push_back(0);
    EXPECT_FALSE(Splits_Parse(P, Back));
}

TEST_F(Splits, ExportsGiveARowAndAPostingPerLineAndHledgerBalancesByCode)
{
    ASSERT_EQ(Splits_Set(AF, Entry(Register_T::Checks), Shop), SplitVerdict_T::Ok);
    ASSERT_EQ(Splits_Set(AF, Entry(Register_T::OtherEntries), {{'L', -600, "fee; monthly"}, {'I', 150, ""}}),
              SplitVerdict_T::Ok);
    const Exp_Set_T Set = Exp_Collect(AF, EXP_ALL);
    const std::string Csv = Exp_Csv(Set);
    // A line's memo is appended to the entry's description after " - ", and a line without one
    // shows the description alone. Check 102 has no lines and keeps its single row with an empty
    // code.
    EXPECT_NE(Csv.find("checks,John's Checking,101,1993-01-02,70.00,N,G,Market,weekly shop - food,\r\n"
                       "checks,John's Checking,101,1993-01-02,30.00,N,S,Market,weekly shop - school books,\r\n"
                       "checks,John's Checking,102,1993-01-03,20.00,N,,Cinema,,\r\n"),
              std::string::npos)
        << Csv;
    EXPECT_NE(Csv.find("other,John's Checking,,1993-01-04,-6.00,N,L,,charges - fee; monthly,\r\n"
                       "other,John's Checking,,1993-01-04,1.50,N,I,,charges,\r\n"),
              std::string::npos)
        << Csv;
    // Preset to a failure, so that a shell that cannot be started counts as hledger missing. The
    // CSV rows are tested before this point and so do not depend on hledger.
    int St = -1;
    Shell_Out("hledger --version >/dev/null 2>&1", &St);
    if (St != 0)
        GTEST_SKIP() << "hledger is not installed";
    const std::map<char, std::string> Names = Exp_Code_Names(AF);
    ASSERT_EQ(Exp_Write_File("all.journal", Exp_Journal(Set, Names)), "");
    // Error output is merged in so that a failing run explains itself in the test message. The
    // journal is named relative to the working directory it was just written to.
    const std::string Out = Shell_Out("hledger -f all.journal balance --flat --no-total -O csv expenses 2>&1", &St);
    ASSERT_EQ(St, 0) << Out;
    std::map<std::string, int64_t> Got;
    std::istringstream In(Out);
    std::string L;
    // Drops the heading row of the CSV output, which holds no account.
    std::getline(In, L);
    while (std::getline(In, L)) {
        // Finds the quotes and comma between the two fields. In "a:b","70.00" Sep is 4: the name
        // is the 3 characters from 1, and the number starts at 7. strtod stops at the closing
        // quote, and rounding avoids losing a cent to the binary fraction.
        const size_t Sep = L.find("\",\"");
        if (Sep != std::string::npos)
            Got[L.substr(1, Sep - 1)] = std::llround(std::strtod(L.c_str() + Sep + 3, nullptr) * 100);
    }
    // What each code was spent, from the entries' shares: money out of the
    // account is spending.
    std::map<std::string, int64_t> Want;
    for (const Entry_T &E : Set.Entries) {
        std::vector<CodeShare_T> Shares;
        Entry_Shares(AF, E, Shares);
        const bool Out_ = E.Id.Reg == Register_T::Checks || E.Id.Reg == Register_T::Withdrawals;
        for (const CodeShare_T &C : Shares)
            if (C.Code != 0 && Names.count(C.Code) != 0)
                Want["expenses:" + Names.at(C.Code)] += Out_ ? C.Cents : -C.Cents;
    }
    for (const auto &[Account, Cents] : Want)
        EXPECT_EQ(Got[Account], Cents) << Account << "\n" << Out;
    EXPECT_EQ(Got["expenses:" + Names.at('G')], 7000) << Out;
    EXPECT_EQ(Got["expenses:" + Names.at('L')], 600) << Out;
    // The memo is the posting's comment, its semicolon made harmless.
    const std::string Print = Shell_Out("hledger -f all.journal print 2>&1", &St);
    EXPECT_NE(Print.find("; fee, monthly"), std::string::npos) << Print;
}

// The expense entries of account E:No as "date amount paid no [desc]".
std::string Expenses_Of(AllFiles_T &AF, uint8_t No)
{
    // Narrowed to one expense account, so a posting made to the wrong account shows up as missing
    // in one text and extra in the other. An entry without a check number prints 0.
    Query_T Q;
    Q.Account = {'E', No};
    Q.Reg = Register_T::Expenses;
    std::string Out;
    for (const Entry_T &E : Ledger_Entries(AF, Q))
        Out += std::to_string(E.Month) + "/" + std::to_string(E.Day) + " " + std::to_string(E.Cents) +
               (E.Cleared ? " Y " : " N ") + std::to_string(E.CheckNo) + " [" + E.Desc + "] ";
    return Out;
}

TEST_F(Splits, PostedLinesFollowTheirCheckIntoTheExpenseAccountsAndBackOut)
{
    // Main Expenses (E0) keeps groceries, Entertainment (E1) the church.
    for (unsigned I = 0; I < AF.NumAccounts; ++I)
        if (AF.AllAccounts[I]->AccountType == 'E')
            AF.AllAccounts[I]->ExpCode = AF.AllAccounts[I]->Account == 0 ? 'G' : 'S';
    Update_Accounts_And_ExpCodes(AD.Totals, AF, nullptr, nullptr, "");
    Undo_Arm_View(AD, AF);
    // Off at first: lines post nothing.
    EXPECT_FALSE(Splits_Post_On());
    // Set while posting is off. The accounts stay empty, so the postings compared below can come
    // only from writes made after the preference is switched on.
    ASSERT_EQ(Splits_Set(AF, Entry(Register_T::Checks), Shop), SplitVerdict_T::Ok);
    EXPECT_EQ(Expenses_Of(AF, 0), "");
    ASSERT_TRUE(Pref_Set_Int(AF, SPLIT_POST_PREF, 1));
    ASSERT_TRUE(Splits_Post_On());
    // Given through the form: each line is an expense of its code's
    // account, paid, with the check's number where the accounts' numbers
    // agree.
    Splits_Stage({{'G', 6000, ""}, {'S', 4000, "school books"}});
    // The G line of 6000 goes to E0 and the S line of 4000 to E1. The first has no memo and takes
    // the payee as its description; the second uses its memo. The check is on account 0, so only
    // the posting in E0 carries 101.
    ASSERT_TRUE(Write_Record(AD, AF, WIN_WC, 0, "R"));
    EXPECT_EQ(Expenses_Of(AF, 0), "1/2 6000 Y 101 [Market] ");
    EXPECT_EQ(Expenses_Of(AF, 1), "1/2 4000 Y 0 [school books] ");
    int64_t T1 = 0, T2 = 0;
    ASSERT_TRUE(Store_Account_Totals(AF, {'E', 0}, &T1, &T2));
    EXPECT_EQ(T1, 6000);
    EXPECT_EQ(T2, 0);
    // The check moved to another day: so are its postings.
    WCDataItem_T *It = AD.WCData.WCDataItem[0];
    Copy_Text(It->Date, "010593", sizeof It->Date);
    // The whole text of each account is compared, so a posting left behind on 1/2 would show next
    // to the new one on 1/5.
    ASSERT_TRUE(Write_Record(AD, AF, WIN_WC, 0, "R"));
    EXPECT_EQ(Expenses_Of(AF, 0), "1/5 6000 Y 101 [Market] ");
    EXPECT_EQ(Expenses_Of(AF, 1), "1/5 4000 Y 0 [school books] ");
    // A deposit's lines post as income (the sign turned).
    Add_Other(WIN_WD, 0, "010693", "25.00", "N", "refund");
    Initialize_Line_Items(AD, AF, WIN_WD, 0, 'C');
    Query_T Q;
    Q.Reg = Register_T::Deposits;
    // The deposit's 2500 is posted to E0 as -2500, with the deposit's description because the line
    // has no memo.
    ASSERT_EQ(Splits_Set(AF, Ledger_Entries(AF, Q)[0], {{'G', 2500, ""}}), SplitVerdict_T::Ok);
    EXPECT_EQ(Expenses_Of(AF, 0), "1/5 6000 Y 101 [Market] 1/6 -2500 Y 0 [refund] ");
    // Deleted: the check's postings go with it, and undo brings all back.
    ASSERT_TRUE(Delete_Record(AD, AF, WIN_WC, 0));
    EXPECT_EQ(Expenses_Of(AF, 0), "1/6 -2500 Y 0 [refund] ");
    EXPECT_EQ(Expenses_Of(AF, 1), "");
    ASSERT_TRUE(Store_Account_Totals(AF, {'E', 0}, &T1, &T2));
    // Before the deletion the account stood at 6000 - 2500 = 3500. Taking out the check's 6000
    // leaves the deposit's -2500, which must not be touched.
    EXPECT_EQ(T1, -2500);
    std::string What;
    Register_T W;
    uint32_t Pos;
    // A single undo has to restore the check, its lines and the postings in both expense accounts,
    // so all of them belong to one step.
    ASSERT_EQ(Undo_Undo(&What, &W, &Pos), UNDO_DONE) << What;
    EXPECT_EQ(Expenses_Of(AF, 0), "1/5 6000 Y 101 [Market] 1/6 -2500 Y 0 [refund] ");
    EXPECT_EQ(Expenses_Of(AF, 1), "1/5 4000 Y 0 [school books] ");
    Undo_Arm(nullptr, {});
    // The totals the accounts keep are what their entries add up to.
    for (uint8_t No : {0, 1}) {
        int64_t Want1 = 0, Want2 = 0;
        // Works out the sums to compare with the stored totals, after postings were added, moved,
        // deleted and restored. A step that changed the entries but not the totals would show
        // here.
        Account_Totals64(AF, No, 'E', &Want1, &Want2);
        ASSERT_TRUE(Store_Account_Totals(AF, {'E', No}, &T1, &T2));
        EXPECT_EQ(T1, Want1) << int(No);
        EXPECT_EQ(T2, Want2) << int(No);
    }
    EXPECT_EQ(Verdict(), std::string(SplitFile.Name) + ": ok");
}

}  // namespace
