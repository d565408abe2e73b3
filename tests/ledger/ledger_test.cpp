// The ledger's entries against the same entries read through the register
// buffers and the file cursor, and its changes with their totals and
// descriptions, also when the process dies in the middle of one; on
// generated sets, the seeks through the indexes against the walks they
// replace (an entry found again for an undo, going to a date), the exports
// written as they are read against their whole texts, and the completion
// lists against every text with their memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "types/dates.h"
#include "bench/gendata.h"
#include "tests/ledger/genset.h"
#include "engine/blkfile/bjrnl.h"
#include "ledger/ledger.h"
#include "screen/winio.h"
#include "store/fileio.h"
#include "store/reconcile.h"
#include "store/regfile.h"
#include "store/undo.h"
#include "ledger/export.h"
#include "store/complete.h"
#include "types/dates.h"
#include "types/fields.h"
#include "tests/childrun.h"
#include "tests/engine/faults.h"
#include "tests/store/livesets.h"
#include "tests/tempdir.h"
#include "types/filerecs.h"
#include "ui/ui.h"
#include "working/dataio.h"
#include "working/view.h"
#include "screen/notice.h"
#include "tests/settingsfix.h"

namespace {

// One entry as compared: what both ways of reading give.
struct Seen_T {
    // The position in the file keeps two entries with the same texts apart, so a comparison also
    // proves that the same record was read.
    uint32_t Pos;
    // Texts as the register buffers hold them. Payee and codes are filled for checks only, and
    // CheckNo stays empty for the registers that show no number.
    std::string Date, Amount, Mark, Desc, Payee, Codes, CheckNo;
    bool operator==(const Seen_T &) const = default;
};

// gtest prints a failed comparison through this operator, which it finds because it stands in the
// namespace of Seen_T. The brackets make blanks at the ends of a text visible.
std::ostream &operator<<(std::ostream &O, const Seen_T &S)
{
    return O << S.Pos << " " << S.Date << " " << S.Amount << " " << S.Mark << " [" << S.Desc << "] [" << S.Payee << "] "
             << S.Codes << " " << S.CheckNo;
}

struct Reg_T {
    int16_t WindowNo;
    Register_T Reg;
};
// Ties each register window to the register the ledger calls by Reg, so that one loop can read
// both ways for all six.
const Reg_T Regs[] = {{WIN_WAL, Register_T::AssetLiab}, {WIN_WOE, Register_T::OtherEntries},
                      {WIN_WD, Register_T::Deposits},   {WIN_WOW, Register_T::Withdrawals},
                      {WIN_WC, Register_T::Checks},     {WIN_WE, Register_T::Expenses}};

// Account type that goes with a register window: 'A' for WIN_WAL, 'E' for WIN_WE, and 'C' for the
// other four.
char Type_Of(int16_t W)
{
    return W == WIN_WAL ? 'A' : W == WIN_WE ? 'E' : 'C';
}

// A void entry is shown by the word, whatever its amount, so that test comes before the cents are
// turned into text.
std::string Amount_Text(const Entry_T &E)
{
    if (E.Void)
        return "VOID";
    char B[16];
    Cents_To_Text(static_cast<int32_t>(E.Cents), B, 9);
    return B;
}

// Turns a ledger entry into the texts the window buffer would hold, so both readings can be
// compared as strings.
Seen_T Seen(const Entry_T &E)
{
    FileDate_T D = Entry_Date(E);
    char Date[8];
    Date_To_CXL(&D, Date);
    char No[8] = "";
    // A check always shows its number, an expense only when it has one. The remainder keeps at
    // most six digits and the format pads to six, so 101 becomes "101" and three blanks, and the
    // text always fits the eight bytes.
    if (E.Id.Reg == Register_T::Checks || (E.Id.Reg == Register_T::Expenses && E.CheckNo != 0))
        std::snprintf(No, sizeof No, "%-6ld", static_cast<long>(E.CheckNo % 1000000));
    return {E.Id.Pos, Date, Amount_Text(E), E.Cleared ? "Y" : "N", E.Desc, E.Payee, E.Codes, No};
}

// Reads the same registers in two ways: Old_Way moves the window's file cursor and reads its
// buffer, New_Way asks the ledger with a query. Total and Descs look at what the files keep beside
// the entries, so a test can tell whether a change carried them along.
class LedgerTest : public GenSetTest {
protected:
    // The generated set has 1020 entries in all: 300 checks, 150 deposits, 150 withdrawals, 300
    // expenses, 60 other entries and 60 asset or liability entries, spread over two accounts of
    // each kind.
    void Start(bool Generate)
    {
        const GenCounts_T C = Small_Counts(300, 300, 60, 60);
        Start_With(Generate ? &C : nullptr);
    }

    // The entries the register window shows of the account, read through
    // its file cursor and slot 0 of its buffer.
    std::vector<Seen_T> Old_Way(int16_t W, uint8_t Acct)
    {
        // The account has to be set before the first move, since the cursor walks the register of
        // the account the window data names. Not every window's data has these fields, hence the
        // test at compile time.
        Visit_Window_Data(AD, W, [&](auto &D) {
            if constexpr (Is_Register_Data<decltype(D)>)
                D.Account = Acct, D.AccountType = Type_Of(W);
        });
        std::vector<Seen_T> Out;
        for (int Found = Move_File(AD, AF, W, DIR_FIRST); Found; Found = Move_File(AD, AF, W, DIR_NEXT)) {
            // Each read fills slot 0 anew, so the texts are copied into Out before the cursor
            // moves on.
            Read_Record(AD, AF, W, 0);
            if (W == WIN_WC) {
                const WCDataItem_T *I = AD.WCData.WCDataItem[0];
                Out.push_back(
                    {I->CBCurPos, I->Date, I->Amount, I->Cleared, I->Desc1, I->Payee, I->ExpCodes, I->CheckNo});
            } else if (W == WIN_WE) {
                const WEDataItem_T *I = AD.WEData.WEDataItem[0];
                Out.push_back({I->CBCurPos, I->Date, I->Amount, I->Paid, I->Desc1, "", "", I->CheckNo});
            } else {
                // The array is indexed by window number, with nothing at 0. It is right only while
                // WIN_WAL, WIN_WOE, WIN_WD and WIN_WOW are 1 to 4 in this order.
                WOData_T *O[] = {nullptr, &AD.WALData, &AD.WOEData, &AD.WDData, &AD.WOWData};
                const WODataItem_T *I = O[W]->WODataItem[0];
                Out.push_back({I->CBCurPos, I->Date, I->Amount, I->Cleared, I->Desc1, "", "", ""});
            }
        }
        return Out;
    }

    std::vector<Seen_T> New_Way(const Query_T &Q)
    {
        std::vector<Seen_T> Out;
        for (const Entry_T &E : Ledger_Entries(AF, Q))
            Out.push_back(Seen(E));
        return Out;
    }

    // Gives the first kept total when Which is 1 and the second for any other value. For a 'C'
    // account these are the balance and its cleared part; for an 'E' account all expenses and the
    // unpaid ones.
    int64_t Total(AccountRef_T A, int Which)
    {
        int64_t T1 = 0, T2 = 0;
        Store_Account_Totals(AF, A, &T1, &T2);
        return Which == 1 ? T1 : T2;
    }

    // The record count in the description file's header. It shows whether a description was added
    // or removed together with its entry.
    uint32_t Descs() { return AF.Desc->lsp->lshdr.reccnt; }
};

TEST_F(LedgerTest, EntriesInKeyOrderAreTheOnesTheCursorShows)
{
    Start(true);
    // The expense window shows only the dates between these two settings, while the query below
    // sets no dates. The range is opened fully so that both cover the same entries.
    Settings_Owned().MinExpDate = MIN_DT;
    Settings_Owned().MaxExpDate = MAX_DT;
    // This counter hides the function Seen inside this test; New_Way, being a member, still calls
    // the function.
    size_t Seen = 0;
    for (const Reg_T &R : Regs)
        for (uint8_t Acct = 0; Acct < 2; Acct++) {
            Query_T Q;
            Q.Account = {Type_Of(R.WindowNo), Acct};
            Q.Reg = R.Reg;
            const std::vector<Seen_T> Old = Old_Way(R.WindowNo, Acct);
            EXPECT_EQ(New_Way(Q), Old) << "window " << R.WindowNo << " account " << int(Acct);
            Seen += Old.size();
        }
    // Two empty readings would be equal as well, so the number compared is checked: nearly all of
    // the 1020 generated entries must have passed through.
    EXPECT_GT(Seen, 900u);
}

TEST_F(LedgerTest, FilteredEntriesAreTheOnesTheFiltersOfTheCursorLeave)
{
    Start(true);
    // A date range: the expense register shows only the entries inside it.
    Settings_Owned().MinExpDate = {1, 3, 22};
    // The dates are day, month, year: the range runs from 1 March 2022 to 30 September 2023. The
    // query gets the same two settings, so both readings are cut at the same days.
    Settings_Owned().MaxExpDate = {30, 9, 23};
    for (uint8_t Acct = 0; Acct < 2; Acct++) {
        Query_T Q;
        Q.Account = {'E', Acct};
        Q.Reg = Register_T::Expenses;
        Q.From = CurSettingsRecord.MinExpDate;
        Q.To = CurSettingsRecord.MaxExpDate;
        const std::vector<Seen_T> Old = Old_Way(WIN_WE, Acct);
        EXPECT_FALSE(Old.empty());
        EXPECT_EQ(New_Way(Q), Old);
        // Reconcile mode leaves out the paid ones; the query asks for the unpaid.
        GblRun.Reconcile.Mode = 1;
        const std::vector<Seen_T> Unpaid = Old_Way(WIN_WE, Acct);
        // The mode is shared state and is switched off again at once; otherwise the full reading
        // for the next account would leave out its paid entries too.
        GblRun.Reconcile.Mode = 0;
        Q.Cleared = ClearedQuery_T::No;
        EXPECT_EQ(New_Way(Q), Unpaid);
        // Proves that the range held at least one paid entry. Without one, the comparison before
        // it would hold even if the mark were ignored.
        EXPECT_LT(Unpaid.size(), Old.size());
    }
    Settings_Owned().MinExpDate = MIN_DT;
    Settings_Owned().MaxExpDate = MAX_DT;
    // Cleared, text and code against the whole register filtered by hand.
    const std::vector<Seen_T> All = Old_Way(WIN_WC, 1);
    struct Case_T {
        ClearedQuery_T Cleared;
        std::string Text;
        char Code;
    };
    // An empty text and a code of 0 mean that the entry is not filtered by them. The last case
    // joins all three filters and uses a capital E, which must also find a small one.
    const Case_T Cases[] = {{ClearedQuery_T::Yes, "", 0},
                            {ClearedQuery_T::No, "", 0},
                            {ClearedQuery_T::Any, "a", 0},
                            {ClearedQuery_T::Any, "", 'G'},
                            {ClearedQuery_T::No, "E", 'S'}};
    for (const Case_T &C : Cases) {
        Query_T Q;
        Q.Account = {'C', 1};
        Q.Reg = Register_T::Checks;
        Q.Cleared = C.Cleared;
        Q.Text = C.Text;
        Q.Code = C.Code;
        std::vector<Seen_T> Want;
        // An entry stays only if it passes every filter the case sets. Any mark other than "Y"
        // counts as not cleared, and the text may stand in the payee or in the description.
        for (const Seen_T &S : All) {
            if (C.Cleared == ClearedQuery_T::Yes && S.Mark != "Y")
                continue;
            if (C.Cleared == ClearedQuery_T::No && S.Mark == "Y")
                continue;
            if (C.Code != 0 && S.Codes.find(C.Code) == std::string::npos)
                continue;
            auto Low = [](std::string T) {
                for (char &Ch : T)
                    Ch = static_cast<char>(std::tolower(static_cast<unsigned char>(Ch)));
                return T;
            };
            if (!C.Text.empty() && Low(S.Payee).find(Low(C.Text)) == std::string::npos &&
                Low(S.Desc).find(Low(C.Text)) == std::string::npos)
                continue;
            Want.push_back(S);
        }
        EXPECT_EQ(New_Way(Q), Want) << C.Text << " " << C.Code;
    }
}

// For every account the ledger's kept totals must equal those in the account record and those
// Account_Totals64 gives, and both ways of asking whether an account has entries must agree.
TEST_F(LedgerTest, TotalsOfEveryAccountAreTheOnesItKeeps)
{
    Start(true);
    for (int i = 0; i < AF.NumAccounts; i++) {
        const AccountFileRec_T *A = AF.AllAccounts[i];
        const AccountRef_T Ref{static_cast<char>(A->AccountType), A->Account};
        const LedgerTotals_T T =
            Ledger_Kept_Totals(AF, Ref, CurSettingsRecord.MinExpDate, CurSettingsRecord.MaxExpDate);
        EXPECT_EQ(T.Total1, A->Total1) << A->ShortDesc;
        EXPECT_EQ(T.Total2, A->Total2) << A->ShortDesc;
        int64_t O1 = 0, O2 = 0;
        Account_Totals64(AF, A->Account, Ref.Type, &O1, &O2);
        EXPECT_EQ(T.Total1, O1);
        EXPECT_EQ(T.Total2, O2);
        EXPECT_EQ(Ledger_Has_Entries(AF, Ref), Account_Has_Entries(AD, AF, A->Account, Ref.Type) != 0);
    }
}

// Follows one check and one expense through insert, replace and delete, looking at both totals and
// the number of descriptions after each step. The steps build on each other: the later figures
// hold only if the earlier changes left nothing behind.
TEST_F(LedgerTest, InsertReplaceAndDeleteKeepTheTotalsAndTheDescriptions)
{
    Start(false);
    const AccountRef_T Chk{'C', 0}, Exp{'E', 1};
    Entry_T C;
    C.Id.Reg = Register_T::Checks;
    C.Account = Chk;
    C.Year = 4, C.Month = 5, C.Day = 6;
    C.Cents = 12345;
    C.Cleared = true;
    C.CheckNo = 101;
    C.Payee = "Grocer";
    C.Codes = "GS";
    C.Desc = "weekly shop";
    ASSERT_EQ(Ledger_Insert(AD.Totals, AF, &C), LedgerResult_T::Done);
    // The insert writes the new position back into the entry. The later read, replace and delete
    // all name the entry by this Id.
    EXPECT_NE(C.Id.Pos, 0u);
    // A check takes money out, so 123.45 gives -12345. It was entered as cleared, so the second
    // total moves by the same amount.
    EXPECT_EQ(Total(Chk, 1), -12345);
    EXPECT_EQ(Total(Chk, 2), -12345);
    EXPECT_EQ(Descs(), 1u);
    Entry_T R;
    ASSERT_TRUE(Ledger_Read(AF, C.Id, &R));
    EXPECT_EQ(Seen(R), Seen(C));
    EXPECT_EQ(R.Account.Type, 'C');
    EXPECT_EQ(R.Account.No, 0);

    Entry_T E;
    E.Id.Reg = Register_T::Expenses;
    E.Account = Exp;
    E.Year = 4, E.Month = 5, E.Day = 6;
    E.Cents = 500;
    E.CheckNo = 101;
    ASSERT_EQ(Ledger_Insert(AD.Totals, AF, &E), LedgerResult_T::Done);
    EXPECT_EQ(Total(Exp, 1), 500);
    // For an expense the second total is the unpaid part. This one is not paid yet, so it stands
    // in both totals. It has no description, so the count of descriptions stays at one.
    EXPECT_EQ(Total(Exp, 2), 500);
    EXPECT_EQ(Descs(), 1u);

    // The check loses its description and its mark and becomes void.
    Entry_T V = C;
    // V is a copy of C and keeps its Id, which is how the replace knows the entry. Losing the text
    // must also remove its record from the description file.
    V.Desc = "";
    V.Cleared = false;
    V.Void = true;
    V.Cents = 0;
    ASSERT_EQ(Ledger_Replace(AD.Totals, AF, &V), LedgerResult_T::Done);
    EXPECT_EQ(Total(Chk, 1), 0);
    EXPECT_EQ(Total(Chk, 2), 0);
    EXPECT_EQ(Descs(), 0u);
    ASSERT_TRUE(Ledger_Read(AF, V.Id, &R));
    EXPECT_TRUE(R.Void);
    EXPECT_EQ(R.Desc, "");
    // The expense is paid and gets a description.
    E.Cleared = true;
    E.Desc = "paid by check";
    // Paying leaves the first total at 500 and takes the amount out of the second. The description
    // is new, so one record is added for it.
    ASSERT_EQ(Ledger_Replace(AD.Totals, AF, &E), LedgerResult_T::Done);
    EXPECT_EQ(Total(Exp, 1), 500);
    EXPECT_EQ(Total(Exp, 2), 0);
    EXPECT_EQ(Descs(), 1u);

    // The totals as written are the totals of the entries.
    Close();
    Reopen();
    EXPECT_EQ(Total(Exp, 1), 500);
    // After the files were closed and opened again, Total answers from what was written, and
    // Ledger_Totals is held against the same figures.
    LedgerTotals_T T = Ledger_Totals(AF, Exp);
    EXPECT_EQ(T.Total1, 500);
    EXPECT_EQ(T.Total2, 0);

    ASSERT_EQ(Ledger_Delete(AD.Totals, AF, E.Id), LedgerResult_T::Done);
    EXPECT_EQ(Descs(), 0u);
    EXPECT_EQ(Total(Exp, 1), 0);
    EXPECT_FALSE(Ledger_Read(AF, E.Id, &R));
    // A second delete of the same Id must report that there is no entry, and not take out
    // something else.
    EXPECT_EQ(Ledger_Delete(AD.Totals, AF, E.Id), LedgerResult_T::NoEntry);

    // A deposit that would carry the balance beyond 32 bits is refused and
    // writes nothing.
    Entry_T D;
    D.Id.Reg = Register_T::Deposits;
    D.Account = Chk;
    // The void check left the balance at zero, so this deposit brings it exactly to the largest
    // value 32 bits can hold. One cent more is then the smallest amount that has to be refused.
    D.Cents = INT32_MAX;
    ASSERT_EQ(Ledger_Insert(AD.Totals, AF, &D), LedgerResult_T::Done);
    D.Cents = 1;
    // The key is queued before the call, so that a message put up by the refusal finds its answer
    // on the headless screen.
    ui_script_keys(ui_text_keys(" "));
    EXPECT_EQ(Ledger_Insert(AD.Totals, AF, &D), LedgerResult_T::TooLarge);
    EXPECT_EQ(Total(Chk, 1), INT32_MAX);
    Query_T Q;
    Q.Account = Chk;
    Q.Reg = Register_T::Deposits;
    EXPECT_EQ(Ledger_Entries(AF, Q).size(), 1u);
}

TEST_F(LedgerTest, MonthCopiesAreTheExpensesOfTheLastMonthOneMonthOn)
{
    Start(false);
    // Day, month, year. Only the two of March 2005 belong to the last month of the first range
    // asked for; January, February and December 1999 must not be copied.
    const int Days[][3] = {{10, 1, 5}, {20, 2, 5}, {3, 3, 5}, {28, 3, 5}, {15, 12, 99}};
    for (const auto &D : Days) {
        Entry_T E;
        E.Id.Reg = Register_T::Expenses;
        E.Account = {'E', 0};
        E.Day = uint8_t(D[0]), E.Month = uint8_t(D[1]), E.Year = uint8_t(D[2]);
        E.Cents = D[0] * 100;
        E.Cleared = true;
        E.Desc = "rent";
        ASSERT_EQ(Ledger_Insert(AD.Totals, AF, &E), LedgerResult_T::Done);
    }
    // The copies come latest first: 28 March becomes 28 April, then 3 March becomes 3 April. They
    // are new entries not yet on file, so they are unpaid and have position 0, though the
    // originals were paid.
    std::vector<Entry_T> C = Ledger_Month_Copies(AF, 0, {1, 1, 5}, {31, 3, 5});
    ASSERT_EQ(C.size(), 2u);
    EXPECT_EQ(C[0].Day, 28);
    EXPECT_EQ(C[0].Month, 4);
    EXPECT_EQ(C[1].Day, 3);
    EXPECT_FALSE(C[0].Cleared);
    EXPECT_EQ(C[0].Desc, "rent");
    EXPECT_EQ(C[0].Id.Pos, 0u);
    // December of the set's last year has no next month.
    const uint8_t Last = Date_Window_End().Year;
    EXPECT_TRUE(Ledger_Month_Copies(AF, 0, {1, 12, Last}, {31, 12, Last}).empty());
    // A range ending in January: the December before it counts too.
    for (const auto &D : {std::array<int, 3>{15, 12, 6}, std::array<int, 3>{10, 1, 7}, std::array<int, 3>{20, 11, 6}}) {
        Entry_T E;
        E.Id.Reg = Register_T::Expenses;
        E.Account = {'E', 0};
        E.Day = uint8_t(D[0]), E.Month = uint8_t(D[1]), E.Year = uint8_t(D[2]);
        E.Cents = 100;
        ASSERT_EQ(Ledger_Insert(AD.Totals, AF, &E), LedgerResult_T::Done);
    }
    // The range ends in January 2007. The entry of 10 January becomes 10 February, and that of 15
    // December 2006 becomes 15 January 2007, with the year moved on. The one of 20 November is
    // inside the range but is not copied.
    C = Ledger_Month_Copies(AF, 0, {1, 6, 5}, {31, 1, 7});
    ASSERT_EQ(C.size(), 2u);
    EXPECT_EQ(C[0].Day, 10);
    EXPECT_EQ(C[0].Month, 2);
    EXPECT_EQ(C[1].Day, 15);
    EXPECT_EQ(C[1].Month, 1);
    EXPECT_EQ(C[1].Year, 7);
    // With the marks filter (reconcile mode) the same copies come.
    EXPECT_EQ(Ledger_Month_Copies(AF, 0, {1, 6, 5}, {31, 1, 7}, ClearedQuery_T::No).size(), 2u);
}

// A child inserts a check with a description, killed at step Trap of its
// writes; after the recovery the set holds the check, its description and
// the totals with it, or none of them.
TEST_F(LedgerTest, AKillInTheMiddleOfAnInsertLeavesAllOrNothing)
{
    Start(false);
    // The set is closed before the loop because the child opens the files itself, and the parent
    // opens them again only after the child has ended.
    Close();
    int Whole = 0, None = 0;
    // Each round lets the child get one step further. The loop ends with the first child that
    // exits normally, because then the trap lay beyond the last step of the insert.
    for (long Trap = 1; Trap < 200; Trap++) {
        childrun::Ended_T End = childrun::Run_Child([&](int) {
            Reopen();
            // Armed after the set is open, so the steps counted are those of the insert; the call
            // with 0 disarms it before the child leaves.
            bjtrap(Trap);
            Entry_T C;
            C.Id.Reg = Register_T::Checks;
            C.Account = {'C', 1};
            C.Year = 7, C.Month = 1, C.Day = 2;
            C.Cents = 4200;
            C.CheckNo = 7;
            C.Payee = "Landlord";
            C.Desc = "January";
            Ledger_Insert(AD.Totals, AF, &C);
            bjtrap(0);
            return 0;
        });
        // Opening the set after the kill is what runs the recovery. What is read from here on is
        // the state a user would find at the next start.
        Reopen();
        Query_T Q;
        Q.Account = {'C', 1};
        const std::vector<Entry_T> In = Ledger_Entries(AF, Q);
        const int64_t T1 = Total({'C', 1}, 1);
        if (In.empty()) {
            EXPECT_EQ(T1, 0) << "trap " << Trap;
            EXPECT_EQ(Descs(), 0u) << "trap " << Trap;
            None++;
        } else {
            ASSERT_EQ(In.size(), 1u);
            EXPECT_EQ(In[0].Desc, "January") << "trap " << Trap;
            EXPECT_EQ(T1, -4200) << "trap " << Trap;
            EXPECT_EQ(Descs(), 1u) << "trap " << Trap;
            Whole++;
            // Taken out again for the next round.
            ASSERT_EQ(Ledger_Delete(AD.Totals, AF, In[0].Id), LedgerResult_T::Done);
        }
        Close();
        if (End.Exited(0))
            break;
        // A child that did not exit normally must have been killed by the trap. Any other end,
        // such as a crash of its own, is a failure.
        EXPECT_TRUE(End.Killed_By(SIGKILL)) << "trap " << Trap;
    }
    // Both outcomes must have been met over the rounds; otherwise the traps never reached both
    // sides of the point where the change takes hold.
    EXPECT_GT(None, 0);
    EXPECT_GT(Whole, 0);
}

}  // namespace

namespace {

// A change of one entry killed part way: what the set may hold after.
struct KillCase_T {
    const char *Name;
    // Chooses the call the child makes. For a delete the two fields below it are not used.
    bool Replace;  // replace the entry (else delete it)
    // An empty text on a replace means that the description record has to go, so the test then
    // expects none on file.
    const char *NewDesc;
    int64_t NewCents;
};

// The first case changes amount and description together. The second keeps the amount of 4200, so
// old and new state have the same total and differ only in the description.
const KillCase_T KillCases[] = {
    {"replace, the description goes", true, "", 900},
    {"replace, a new description", true, "February", 4200},
    {"delete", false, "", 0},
};

}  // namespace

// A child changes a check with a description, killed at step Trap of its
// writes; after the recovery the set holds the check as it was (with its
// description and the totals with it) or as the change left it, nothing
// in between.
TEST_F(LedgerTest, AKillInTheMiddleOfAReplaceOrDeleteLeavesOneSideWhole)
{
    Start(false);
    Entry_T C;
    C.Id.Reg = Register_T::Checks;
    C.Account = {'C', 1};
    C.Year = 7, C.Month = 1, C.Day = 2;
    C.Cents = 4200;
    C.CheckNo = 7;
    C.Payee = "Landlord";
    C.Desc = "January";
    for (const KillCase_T &K : KillCases) {
        SCOPED_TRACE(K.Name);
        Query_T Q;
        Q.Account = {'C', 1};
        // Clears what the case before left, so that each case starts with exactly one check and
        // one description.
        for (const Entry_T &E : Ledger_Entries(AF, Q))
            ASSERT_EQ(Ledger_Delete(AD.Totals, AF, E.Id), LedgerResult_T::Done);
        // C stays the pattern without a position; Was receives the position of the inserted check,
        // which the child needs for its replace or delete.
        Entry_T Was = C;
        ASSERT_EQ(Ledger_Insert(AD.Totals, AF, &Was), LedgerResult_T::Done);
        Close();
        int Old = 0, New = 0;
        for (long Trap = 1; Trap < 200; Trap++) {
            childrun::Ended_T End = childrun::Run_Child([&](int) {
                Reopen();
                bjtrap(Trap);
                if (K.Replace) {
                    Entry_T N = Was;
                    N.Desc = K.NewDesc;
                    N.Cents = K.NewCents;
                    Ledger_Replace(AD.Totals, AF, &N);
                } else {
                    Ledger_Delete(AD.Totals, AF, Was.Id);
                }
                bjtrap(0);
                return 0;
            });
            Reopen();
            const std::vector<Entry_T> In = Ledger_Entries(AF, Q);
            const int64_t T1 = Total({'C', 1}, 1);
            // The entry, its total and the number of descriptions must all belong to the same
            // side. A check with its old text but a new total counts as neither old nor new and
            // fails below.
            const bool IsOld =
                In.size() == 1 && In[0].Desc == "January" && In[0].Cents == 4200 && T1 == -4200 && Descs() == 1u;
            bool IsNew;
            // For a replace, the total must be the negative of the new amount, and a description
            // is counted only if the new text is not empty. After a delete nothing may be left: no
            // entry, no total, no description.
            if (K.Replace)
                IsNew = In.size() == 1 && In[0].Desc == K.NewDesc && In[0].Cents == K.NewCents && T1 == -K.NewCents &&
                        Descs() == (K.NewDesc[0] != 0 ? 1u : 0u);
            else
                IsNew = In.empty() && T1 == 0 && Descs() == 0u;
            EXPECT_TRUE(IsOld || IsNew) << "trap " << Trap << ": " << In.size() << " entries, total " << T1 << ", "
                                        << Descs() << " descriptions";
            IsOld ? Old++ : New++;
            const bool Done = End.Exited(0);
            if (!Done) {
                EXPECT_TRUE(End.Killed_By(SIGKILL)) << "trap " << Trap;
            }
            // The entry as it was, for the next round.
            if (!IsOld) {
                // The change went through, so whatever it left is taken out and the check is
                // inserted afresh. Was must receive the new position, or the next child would name
                // an entry that is no longer there.
                for (const Entry_T &E : In)
                    ASSERT_EQ(Ledger_Delete(AD.Totals, AF, E.Id), LedgerResult_T::Done);
                Was = C;
                ASSERT_EQ(Ledger_Insert(AD.Totals, AF, &Was), LedgerResult_T::Done);
            }
            Close();
            if (Done)
                break;
        }
        EXPECT_GT(Old, 0);
        EXPECT_GT(New, 0);
        // The loop leaves the set closed. The next case reads and deletes entries at once, so it
        // has to be open again.
        Reopen();
    }
}

namespace {

// ---- Finding entries again through the key index ------------------------------

// One record of a register file as the history keeps it: the packed record
// with its description pointer zeroed, and its description text.
struct Kept_T {
    Register_T Reg;
    uint32_t Pos;
    // The pointer is zeroed because equal entries keep their descriptions at different places in
    // the description file. The text is compared in its stead.
    std::vector<unsigned char> Img;
    std::string Desc;
};

// Copies the packed record and clears the bytes of its description pointer, found through the
// field table. Checks and expenses have tables of their own; the other registers share one.
std::vector<unsigned char> Without_Desc_Ptr(Register_T Reg, const unsigned char *Rec)
{
    std::vector<unsigned char> Img(Rec, Rec + Register_Rec_Len(Reg));
    const FieldDef_T &F = Reg == Register_T::Checks     ? ChecksFields[CK_DESCPTR]
                          : Reg == Register_T::Expenses ? ExpensesFields[EX_DESCPTR]
                                                        : OtherFields[OT_DESCPTR];
    std::memset(Img.data() + F.Offset, 0, F.Length);
    return Img;
}

// First adds copies that make keys ambiguous, then collects every record of every register and
// searches for each one both ways. The plain walk is the reference for the search through the
// index.
TEST_F(LedgerTest, AnEntryFoundThroughTheKeyIndexIsTheOneTheWalkFinds)
{
    Start(true);
    // Copies that share a key with an entry: exact copies (the walk finds
    // the first of them) and copies of another amount, in every register
    // but the checks (whose keys are unique), at the first and last entries
    // of each group and in the middle.
    int Copies = 0;
    for (int I = 0; I < AF.NumAccounts; ++I) {
        const AccountRef_T A{static_cast<char>(AF.AllAccounts[I]->AccountType), AF.AllAccounts[I]->Account};
        Register_T Regs_[4];
        for (int R = 0, N = Account_Registers(A.Type, Regs_); R < N; ++R) {
            if (Regs_[R] == Register_T::Checks)
                continue;
            Query_T Q;
            Q.Account = A;
            Q.Reg = Regs_[R];
            const std::vector<Entry_T> Es = Ledger_Entries(AF, Q);
            if (Es.empty())
                continue;
            // In a register with a single entry all three places are the same one, which then gets
            // six copies. Es is a list of its own, so the inserts do not shift it.
            for (size_t K : {size_t{0}, Es.size() / 2, Es.size() - 1}) {
                Entry_T Same = Es[K], Other = Es[K];
                // One cent more leaves the key as it was but makes another record. The search must
                // look past the key to tell the two apart.
                Other.Cents += 1;
                ASSERT_EQ(Ledger_Insert(AD.Totals, AF, &Same), LedgerResult_T::Done);
                ASSERT_EQ(Ledger_Insert(AD.Totals, AF, &Other), LedgerResult_T::Done);
                Copies += 2;
            }
        }
    }
    ASSERT_GT(Copies, 20);

    std::vector<Kept_T> All;
    for (int I = 0; I < AF.NumAccounts; ++I) {
        const AccountFileRec_T &A = *AF.AllAccounts[I];
        Register_T Regs_[4];
        for (int R = 0, N = Account_Registers(static_cast<char>(A.AccountType), Regs_); R < N; ++R)
            Store_Walk_Register(AF, Regs_[R], A.Account, WHOLE_FROM, WHOLE_TO,
                                [&](cbrpos_t Pos, const unsigned char *Rec) {
                                    Kept_T K{Regs_[R], Pos, Without_Desc_Ptr(Regs_[R], Rec), ""};
                                    // The pointer is followed only if the record's flag says it
                                    // has a description; otherwise the text stays empty.
                                    if (Register_Rec_Info(Regs_[R], Rec) & INFO_HASDESC)
                                        Store_Read_Desc_Text(AF, Register_Rec_Desc_Ptr(Regs_[R], Rec), &K.Desc);
                                    All.push_back(K);
                                    return true;
                                });
    }
    ASSERT_GT(All.size(), 1000u);
    int Earlier = 0;
    for (const Kept_T &K : All) {
        // For exact copies the walk stops at the first, so the position found can differ from that
        // of the record searched for. The index must then give that same first one, not just any
        // match.
        const uint32_t Walk = Undo_Walk_Find_Entry(AF, K.Reg, K.Img, K.Desc);
        EXPECT_EQ(Undo_Index_Find_Entry(AF, K.Reg, K.Img, K.Desc), Walk) << "at " << K.Pos;
        EXPECT_NE(Walk, 0u);
        Earlier += Walk != K.Pos;  // an exact copy: the first of them
        // Another description, or a record that is on file nowhere.
        EXPECT_EQ(Undo_Index_Find_Entry(AF, K.Reg, K.Img, K.Desc + "x"), 0u);
        std::vector<unsigned char> None = K.Img;
        // Changes one byte of the record. The result is held against the walk and not against
        // zero, so the test does not depend on whether the altered record happens to match
        // another.
        None[None.size() - 6] ^= 0x55;
        EXPECT_EQ(Undo_Index_Find_Entry(AF, K.Reg, None, K.Desc), Undo_Walk_Find_Entry(AF, K.Reg, None, K.Desc));
    }
    // Shows that exact copies really were met, so the rule of the first one was tested.
    EXPECT_GT(Earlier, 0);
}

// ---- Going to a date through the date index ------------------------------------

struct DateCtx_T {
    FileDate_T Date;
};

// The test Find_In_Window applies to each entry: true for the first one not before the wanted
// date. The item's type depends on the window, as the expense window has its own.
bool On_Or_After_Test(int16_t W, const void *Item, void *Ctx)
{
    const char *D =
        W == WIN_WE ? static_cast<const WEDataItem_T *>(Item)->Date : static_cast<const WODataItem_T *>(Item)->Date;
    // Reads two digits of a date text in the order month, day, year. "123126" gives month 12 from
    // index 0, day 31 from index 2 and year 26 from index 4.
    auto Two = [&](int I) { return static_cast<uint8_t>((D[I] - '0') * 10 + (D[I + 1] - '0')); };
    return !Date_Before(FileDate_T{Two(2), Two(0), Two(4)}, static_cast<DateCtx_T *>(Ctx)->Date);
}

// Compares Move_File_To_Date with a walk that tests entry after entry. Both must agree on whether
// there is such an entry and on its position, for each window, account and mode.
TEST_F(LedgerTest, GoingToADateSeeksTheEntryTheWalkFinds)
{
    Start(true);
    struct Mode_T {
        FileDate_T Min, Max;
        bool Reconcile;
    };
    // The whole range, then a cut one from 15 March 2022 to 10 September 2024, then the whole
    // range in reconcile mode. The seek must respect the same limits as the walk.
    const Mode_T Modes[] = {{MIN_DT, MAX_DT, false}, {{15, 3, 22}, {10, 9, 24}, false}, {MIN_DT, MAX_DT, true}};
    const int16_t Windows[] = {WIN_WAL, WIN_WOE, WIN_WD, WIN_WOW, WIN_WE};
    int Compared = 0, Found = 0;
    for (const Mode_T &M : Modes) {
        Settings_Owned().MinExpDate = M.Min;
        Settings_Owned().MaxExpDate = M.Max;
        GblRun.Reconcile.Mode = M.Reconcile ? 1 : 0;
        for (int16_t W : Windows)
            for (uint8_t Acct = 0; Acct < 2; Acct++) {
                // Must run after the settings are changed. It also leaves the account set in the
                // window's data, which both searches below depend on.
                const std::vector<Seen_T> Shown = Old_Way(W, Acct);
                // Every date shown, the days around it (between entries),
                // and dates before the first and past the last.
                std::vector<FileDate_T> Dates = {MIN_DT, {1, 1, 0}, {31, 12, 19}, {1, 1, 27}, MAX_DT, M.Min, M.Max};
                for (const Seen_T &S : Shown) {
                    auto Two = [&](int I) {
                        return static_cast<uint8_t>((S.Date[size_t(I)] - '0') * 10 + (S.Date[size_t(I) + 1] - '0'));
                    };
                    const FileDate_T D{Two(2), Two(0), Two(4)};
                    Dates.push_back(D);
                    // The days beside an entry are made by plain arithmetic and need not exist:
                    // the 31st gives 32 and the 1st gives 0. They serve as points between entries,
                    // and both searches get the same value.
                    Dates.push_back({static_cast<uint8_t>(D.Day + 1), D.Month, D.Year});
                    Dates.push_back({static_cast<uint8_t>(D.Day - 1), D.Month, D.Year});
                }
                for (const FileDate_T &D : Dates) {
                    DateCtx_T Ctx{D};
                    uint32_t WalkPos = 0, SeekPos = 0;
                    WODataItem_T O{};
                    WEDataItem_T E{};
                    // Points to the buffer whose type fits the window, since Read_Record_Into gets
                    // only an untyped pointer.
                    void *Item = W == WIN_WE ? static_cast<void *>(&E) : static_cast<void *>(&O);
                    const int WalkFound = Find_In_Window(AD, AF, W, -1, On_Or_After_Test, &Ctx);
                    // The record is read only after a hit. If neither search finds an entry, both
                    // positions stay 0 and agree.
                    if (WalkFound) {
                        Read_Record_Into(AF, W, Item);
                        WalkPos = W == WIN_WE ? E.CBCurPos : O.CBCurPos;
                    }
                    const int SeekFound = Move_File_To_Date(AD, AF, W, D);
                    if (SeekFound) {
                        Read_Record_Into(AF, W, Item);
                        SeekPos = W == WIN_WE ? E.CBCurPos : O.CBCurPos;
                    }
                    ASSERT_EQ(SeekFound, WalkFound) << "window " << W << " account " << int(Acct) << " date "
                                                    << int(D.Month) << "/" << int(D.Day) << "/" << int(D.Year);
                    EXPECT_EQ(SeekPos, WalkPos);
                    if (!Shown.empty() && WalkFound) {
                        Found++;
                        if (Date_Order(D) == Date_Order(MIN_DT)) {
                            EXPECT_EQ(WalkPos, Shown.front().Pos);  // the first entry
                        }
                    }
                    Compared++;
                }
            }
    }
    // Mode and dates are shared by the whole program, so they are put back for the tests that
    // follow.
    GblRun.Reconcile.Mode = 0;
    Settings_Owned().MinExpDate = MIN_DT;
    Settings_Owned().MaxExpDate = MAX_DT;
    // Guards against a run in which nearly every search failed; the next line asks for some dates
    // past the last entry as well.
    EXPECT_GT(Found, 1000);
    EXPECT_GT(Compared, Found);
}

}  // namespace

// ---- Exports written as they are read ------------------------------------------

namespace {

// Joins the pieces an export hands to its sink into one text, which can then be compared with the
// text made from the collected set. The sink always returns true, so the export runs to its end.
std::string Streamed(AllFiles_T &AF, char Scope, bool Journal, Register_T Reg, AccountRef_T Account, size_t *Count)
{
    std::string Out;
    int Pieces = 0;
    EXPECT_TRUE(Exp_Stream(
        AF, Scope, Reg, Account, Journal,
        [&](const std::string &B) {
            Out += B;
            ++Pieces;
            return true;
        },
        Count));
    EXPECT_GE(Pieces, 1);
    return Out;
}

}  // namespace

// Years are kept as two digits, so 99 must sort before 0. The journal is written in parts, and
// however the parts fall around the turn of the century, the text has to stay the same.
TEST_F(LedgerTest, AStreamedJournalAcrossTheCenturyIsTheCollectedOne)
{
    Start(true);
    // Expenses and deposits on both sides of 2000, of two accounts, some
    // on the same day, beside the generated ones.
    const struct {
        // The entries of 31 December 1999 and 1 January 2000 stand on either side of the change,
        // and two expenses of different accounts share the latter day.
        Register_T Reg;
        char Type;
        uint8_t Account, Year, Month, Day;
    } Added[] = {
        {Register_T::Expenses, 'E', 0, 99, 12, 31}, {Register_T::Expenses, 'E', 1, 0, 1, 1},
        {Register_T::Expenses, 'E', 0, 0, 1, 1},    {Register_T::Deposits, 'C', 0, 99, 12, 30},
        {Register_T::Deposits, 'C', 1, 0, 1, 2},    {Register_T::Checks, 'C', 0, 99, 12, 31},
    };
    uint32_t No = 970000;
    for (const auto &A : Added) {
        Entry_T E;
        E.Id.Reg = A.Reg;
        E.Account = {A.Type, A.Account};
        if (A.Reg == Register_T::Checks)
            E.CheckNo = No++, E.Payee = "Century";
        E.Year = A.Year, E.Month = A.Month, E.Day = A.Day;
        E.Cents = 100;
        E.Desc = "around the century";
        ASSERT_EQ(Ledger_Insert(AD.Totals, AF, &E), LedgerResult_T::Done);
    }
    const Exp_Set_T Set = Exp_Collect(AF, EXP_ALL, Register_T::Checks, {'C', 0});
    const std::string Want = Exp_Journal(Set, Exp_Code_Names(AF));
    // Makes sure the expected text really contains the old century, so the comparison covers both
    // sides.
    ASSERT_NE(Want.find("1999"), std::string::npos);
    // From a window that takes everything at once down to a single entry. The size may change only
    // how the work is split, not the text or the count.
    for (size_t Window : {size_t{1} << 20, size_t{300}, size_t{7}, size_t{1}}) {
        SCOPED_TRACE(Window);
        Exp_Set_Journal_Window(Window);
        size_t Count = 0;
        EXPECT_EQ(Streamed(AF, EXP_ALL, true, Register_T::Checks, {'C', 0}, &Count), Want);
        EXPECT_EQ(Count, Set.size());
    }
    // The window outlives this test, so it is set back to 4194304 for later ones.
    Exp_Set_Journal_Window(size_t{4} << 20);
}

TEST_F(LedgerTest, AStreamedExportIsTheTextOfTheWholeSet)
{
    Start(true);
    struct Case_T {
        char Scope;
        Register_T Reg;
        AccountRef_T Account;
    };
    // One case for everything, one for a whole account and two for single registers. Each is
    // written both as CSV and as a journal.
    const Case_T Cases[] = {{EXP_ALL, Register_T::Checks, {'C', 0}},
                            {EXP_ACCOUNT, Register_T::Checks, {'C', 1}},
                            {EXP_REGISTER, Register_T::Expenses, {'E', 0}},
                            {EXP_REGISTER, Register_T::Deposits, {'C', 0}}};
    // The journal in one part, in parts of a few hundred entries, and one
    // day at a time.
    for (size_t Window : {size_t{1} << 20, size_t{300}, size_t{1}}) {
        Exp_Set_Journal_Window(Window);
        for (const Case_T &C : Cases) {
            SCOPED_TRACE(std::string(1, C.Scope) + " window " + std::to_string(Window));
            const Exp_Set_T Set = Exp_Collect(AF, C.Scope, C.Reg, C.Account);
            // An empty set would give equal texts without testing anything.
            ASSERT_FALSE(Set.Entries.empty());
            size_t Count = 0;
            EXPECT_EQ(Streamed(AF, C.Scope, false, C.Reg, C.Account, &Count), Exp_Csv(Set));
            EXPECT_EQ(Count, Set.size());
            EXPECT_EQ(Streamed(AF, C.Scope, true, C.Reg, C.Account, &Count), Exp_Journal(Set, Exp_Code_Names(AF)));
            EXPECT_EQ(Count, Set.size());
        }
    }
    Exp_Set_Journal_Window(size_t{4} << 20);

    // To a file descriptor, and a sink that fails ends the export with its
    // error.
    const std::string Whole = Exp_Journal(Exp_Collect(AF, EXP_ALL), Exp_Code_Names(AF));
    FILE *F = std::tmpfile();
    ASSERT_NE(F, nullptr);
    size_t Count = 0;
    EXPECT_EQ(Exp_Write_Fd(AF, fileno(F), EXP_ALL, true, Register_T::Checks, {'C', 0}, &Count), 0);
    // One byte longer than expected, so that a file with something too much at its end would be
    // noticed. The text is then cut to what was read.
    std::string Back(Whole.size() + 1, '\0');
    // The export wrote through the descriptor and left the file position at the end; reading
    // starts again from the beginning.
    std::rewind(F);
    Back.resize(std::fread(Back.data(), 1, Back.size(), F));
    std::fclose(F);
    EXPECT_EQ(Back, Whole);
    // Cleared first, so that ENOSPC afterwards can only come from the sink below. The export must
    // stop, return false and leave that error in place.
    errno = 0;
    EXPECT_FALSE(Exp_Stream(
        AF, EXP_ALL, Register_T::Checks, {'C', 0}, false,
        [](const std::string &) {
            errno = ENOSPC;
            return false;
        },
        &Count));
    EXPECT_EQ(errno, ENOSPC);
}

// ---- The completion lists ------------------------------------------------------

namespace {

// The cast to unsigned char is needed because tolower is not defined for negative values, which
// bytes above 127 can be in a plain char.
std::string Low_Of(std::string T)
{
    for (char &C : T)
        C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    return T;
}

// Takes blanks from both ends. A text of blanks only is emptied by the loop, and the search then
// finds no start, so the result is an empty string.
std::string Trim_Of(const char *S)
{
    std::string T(S);
    while (!T.empty() && T.back() == ' ')
        T.pop_back();
    const size_t L = T.find_first_not_of(' ');
    return L == std::string::npos ? "" : T.substr(L);
}

// The lists as texts in maps, from every record walked from the last to
// the first, each text as its last record walked gives it: what the
// completion answers.
struct Model_T {
    struct Fill_T {
        bool Has = false;
        // Ranks the checks of a payee by recency: the highest one supplies amount and codes.
        uint64_t Order = 0;
        int32_t Amount = 0;
        std::string Codes;
    };
    // From the text in small letters to the text as written. A later assignment overwrites an
    // earlier one, and the walk goes from the last record to the first, so the spelling of the
    // earliest record stays.
    std::map<std::string, std::string> Payees, Descs;
    std::map<std::string, Fill_T> Fills;

    void Check(const ChecksFileRec_T &R)
    {
        const std::string T = Trim_Of(R.Payee);
        if (T.empty())
            return;
        // The name is taken before the test for void checks: a void check still offers its payee
        // but gives no amount or codes.
        Payees[Low_Of(T)] = T;
        if (R.Amount == VOID_AMOUNT)
            return;
        Fill_T &F = Fills[Low_Of(T)];
        // The date stands above the low 24 bits, which hold the check number. A later date thus
        // beats any number, and on the same date 105 beats 101. On equal rank the record walked
        // later wins.
        const uint64_t O = (static_cast<uint64_t>(Date_Order(R.Date)) << 24) | (R.Key.CheckNo & 0xFFFFFFu);
        if (!F.Has || O >= F.Order)
            F = {true, O, R.Amount, Trim_Of(R.ExpCodes)};
    }

    void Read(AllFiles_T &AF)
    {
        unsigned char Buf[MAX_RECORD_LENGTH];
        for (cbfile_t *F : {AF.Checks, AF.Desc}) {
            // With no current record, the first step back lands on the last record of the file.
            // Position 0 after a step means that the first record has been passed.
            ASSERT_EQ(cbsetrcur(F, nullptr), 0);
            for (;;) {
                ASSERT_EQ(cbrecprev(F), 0);
                cbrpos_t Pos = 0;
                cbgetrcur(F, &Pos);
                if (Pos == 0)
                    break;
                ASSERT_EQ(cbgetr(F, Buf), 0);
                if (F == AF.Checks) {
                    ChecksFileRec_T R;
                    Unpack_Checks_Rec(Buf, &R);
                    Check(R);
                } else {
                    DescFileRec_T D;
                    Unpack_Desc_Rec(Buf, &D);
                    // Ends the text within its field, so that Trim_Of cannot read past it.
                    D.Desc[sizeof D.Desc - 1] = '\0';
                    const std::string T = Trim_Of(D.Desc);
                    if (!T.empty())
                        Descs[Low_Of(T)] = T;
                }
            }
        }
    }

    // The map is sorted, so the first key not below the typed text is the only candidate: if it
    // does not begin with that text, no key does. Typing "z" with "zed" on file gives the spelling
    // kept for "zed".
    static std::string First(const std::map<std::string, std::string> &M, const std::string &Typed)
    {
        const std::string P = Low_Of(Typed);
        auto It = M.lower_bound(P);
        return It == M.end() || It->first.compare(0, P.size(), P) != 0 ? "(none)" : It->second;
    }
};

// A null answer becomes the same word the model uses for no match, so both can be compared as
// strings.
std::string Got(const char *T)
{
    return T == nullptr ? "(none)" : T;
}

}  // namespace

TEST_F(LedgerTest, CompletionAnswersAsTheListsOfEveryTextInBlocksOfAnySize)
{
    Start(true);
    // Texts that differ in case only, a payee whose most recent check is
    // void, and equal dates and numbers in two accounts.
    const char *const Payees[] = {"PAYEE NUMBER 7", "payee number 7", "Zed", "zed", "Payee number 12"};
    uint32_t No = 900000;
    for (const char *P : Payees)
        for (uint8_t Acct = 0; Acct < 2; ++Acct) {
            Entry_T E;
            E.Id.Reg = Register_T::Checks;
            E.Account = {'C', Acct};
            E.CheckNo = No++;
            E.Year = 26, E.Month = 12, E.Day = 30;
            E.Cents = 1234 + Acct;
            // The two spellings of Zed get the numbers 900004 to 900007, and the last of these is
            // void. Among them the amount therefore has to come from 900006, which is 12.34.
            E.Void = std::string(P) == "zed" && Acct == 1;
            if (E.Void)
                E.Cents = 0;
            E.Payee = P;
            E.Desc = std::string("Generated ENTRY ") + std::to_string(No % 7);
            ASSERT_EQ(Ledger_Insert(AD.Totals, AF, &E), LedgerResult_T::Done);
        }
    Model_T M;
    M.Read(AF);
    ASSERT_GT(M.Payees.size(), 100u);
    ASSERT_GT(M.Descs.size(), 100u);
    std::vector<std::string> Typed = {"p",
                                      "payee number 1",
                                      "PAYEE NUMBER 7",
                                      "payee number 30",
                                      "z",
                                      "zed",
                                      "g",
                                      "generated entry 1",
                                      "GENERATED entry 9",
                                      "x",
                                      "payee number 3000"};
    for (const auto &[L, T] : M.Payees)
        Typed.push_back(T);
    // Cuts the last character off a part of the descriptions, so the lists are also asked with
    // beginnings and not just with whole texts.
    for (const auto &[L, T] : M.Descs)
        if (L.size() % 3 == 0)
            Typed.push_back(T.substr(0, T.size() - 1));
    for (size_t Block : {size_t{1} << 16, size_t{97}, size_t{1}}) {
        SCOPED_TRACE("block " + std::to_string(Block));
        // The answers must not depend on the block size. Later rounds are held against the same
        // model, so changing the size must also drop the check noted at the end of the round
        // before, which was never written to a file.
        Complete_Set_Block(Block);
        for (const std::string &T : Typed) {
            EXPECT_EQ(Got(Complete_Text(AF, COMPLETE_PAYEE, T.c_str())), Model_T::First(M.Payees, T)) << T;
            EXPECT_EQ(Got(Complete_Text(AF, COMPLETE_DESC, T.c_str())), Model_T::First(M.Descs, T)) << T;
        }
        for (const auto &[L, T] : M.Payees) {
            char Amount[16] = "", Codes[8] = "";
            const bool Has = Payee_Fill(AF, T.c_str(), Amount, sizeof Amount, Codes, sizeof Codes);
            // A payee with only void checks has no entry here; the access then creates one with
            // Has false, which is the expected answer.
            const Model_T::Fill_T &F = M.Fills[L];
            ASSERT_EQ(Has, F.Has) << T;
            if (Has) {
                char Want[24];
                const int32_t A = F.Amount < 0 ? -F.Amount : F.Amount;
                // The sign is written separately because -5 / 100 is 0 and would lose it. 1234
                // becomes "12.34".
                std::snprintf(Want, sizeof Want, "%s%d.%02d", F.Amount < 0 ? "-" : "", A / 100, A % 100);
                EXPECT_STREQ(Amount, Want) << T;
                EXPECT_EQ(Codes, F.Codes) << T;
            }
        }
        // A check written now goes before what was on file.
        Complete_Note_Check({"123126", "5.00", "PAYEE number 12", "999999", "G", "generated entry 100"});
        // The noted check is dated December 31, 2026, a day after those added above, so its
        // spelling, amount and code must win.
        EXPECT_EQ(Got(Complete_Text(AF, COMPLETE_PAYEE, "payee number 12")), "PAYEE number 12");
        EXPECT_EQ(Got(Complete_Text(AF, COMPLETE_DESC, "GENERATED ENTRY 100")), "generated entry 100");
        char Amount[16] = "", Codes[8] = "";
        ASSERT_TRUE(Payee_Fill(AF, "payee number 12", Amount, sizeof Amount, Codes, sizeof Codes));
        EXPECT_STREQ(Amount, "5.00");
        EXPECT_STREQ(Codes, "G");
    }
    Complete_Set_Block(size_t{1} << 16);
}

TEST_F(LedgerTest, CompletionListsBuiltInSlicesBetweenChangesAnswerAsTheFiles)
{
    Start(true);
    Complete_Set_Block(97);
    // Puts the block size back when the test ends, also when a failed ASSERT leaves it early.
    struct Reset_T {
        ~Reset_T() { Complete_Set_Block(size_t{1} << 16); }
    } Reset;
    // Slices of a few dozen records each (the time is looked at every 64
    // records), with a check written after the second, as the check
    // form notes it, and the lists dropped after the fourth, as a deleted
    // entry drops them, and another written after the sixth; the register's place in the checks file stays.
    Complete_Forget();
    int Slices = 0;
    uint32_t No = 950000;
    for (;;) {
        // Building reads the checks file in between the user's own work, so each slice must leave
        // the file's current record where it was.
        cbrpos_t Before = 0, After = 0;
        cbgetrcur(AF.Checks, &Before);
        const bool More = Complete_Build_Some(AF, 1);
        cbgetrcur(AF.Checks, &After);
        ASSERT_EQ(Before, After) << "slice " << Slices;
        ++Slices;
        if (!More)
            break;
        // The check goes into the file and is also noted, while the build is only part way. It
        // must be answered with whether or not the build has already passed its place.
        if (Slices == 2 || Slices == 6) {
            Entry_T E;
            E.Id.Reg = Register_T::Checks;
            E.Account = {'C', 0};
            E.CheckNo = No++;
            E.Year = 26, E.Month = 12, E.Day = 31;
            E.Cents = 4321;
            E.Payee = Slices == 2 ? "Written While Building" : "Written Later";
            E.Desc = "a description written while building";
            ASSERT_EQ(Ledger_Insert(AD.Totals, AF, &E), LedgerResult_T::Done);
            const std::string CheckNo = std::to_string(E.CheckNo);
            Complete_Note_Check({"123126", "43.21", E.Payee.c_str(), CheckNo.c_str(), "", E.Desc.c_str()});
        }
        if (Slices == 4) {
            Query_T Q;
            Q.Account = {'C', 0};
            Q.Reg = Register_T::Checks;
            const std::vector<Entry_T> Es = Ledger_Entries(AF, Q);
            ASSERT_FALSE(Es.empty());
            ASSERT_EQ(Ledger_Delete(AD.Totals, AF, Es.front().Id, false), LedgerResult_T::Done);
            // The deleted check may already be in the lists, so they are dropped and the following
            // slices start over. The counter runs on, so these actions happen once each.
            Complete_Forget();
        }
    }
    // With few slices the changes would not have fallen between parts of a build, so their number
    // is checked.
    EXPECT_GT(Slices, 10);
    EXPECT_GT(Complete_Built_Count(), 0u);
    EXPECT_FALSE(Complete_Build_Some(AF, 1)) << "nothing left to build";
    Model_T M;
    // The model is read from the files only now, after all inserts and the delete, and so
    // describes the state the lists must have reached.
    M.Read(AF);
    for (const char *T : {"w", "written while", "written l", "payee number 1", "a description written", "g", "zz"}) {
        EXPECT_EQ(Got(Complete_Text(AF, COMPLETE_PAYEE, T)), Model_T::First(M.Payees, T)) << T;
        EXPECT_EQ(Got(Complete_Text(AF, COMPLETE_DESC, T)), Model_T::First(M.Descs, T)) << T;
    }
    char Amount[16] = "", Codes[8] = "";
    ASSERT_TRUE(Payee_Fill(AF, "written while building", Amount, sizeof Amount, Codes, sizeof Codes));
    EXPECT_STREQ(Amount, "43.21");
    // A first use that comes while the build is under way finishes it.
    Complete_Forget();
    // Leaves the build unfinished on purpose. The first question below then has to complete it
    // before it can answer.
    for (int I = 0; I < 3; ++I)
        ASSERT_TRUE(Complete_Build_Some(AF, 1));
    for (const auto &[L, T] : M.Payees)
        ASSERT_EQ(Got(Complete_Text(AF, COMPLETE_PAYEE, T.c_str())), Model_T::First(M.Payees, T)) << T;
}

// Needs a larger set than Start makes, so it goes through the steps of Start_With for a generated
// set with counts of its own.
TEST_F(LedgerTest, CompletionListsStayWithinTheirMemoryBound)
{
    livesets::Install();
    GenCounts_T C;
    C.AccountsPerKind = 2;
    C.Checks = 8000, C.Deposits = 2000, C.Withdrawals = 2000, C.Expenses = 8000, C.OtherEntries = 500;
    C.AssLibEntries = 500;
    Generate_Data_Set(C);
    ui_use_headless(25, 0);
    ASSERT_EQ(UIINIT(), 0);
    Screen_Install_Notices();
    Settings_Seed(MonoDefaultSettings);
    Set_WSizes(WIN_ALL, 0);
    Resize_Data_Structures(AD, WIN_ALL, 0);
    Reopen();
    // The first question builds the lists; the counts and sizes read afterwards describe that
    // build.
    ASSERT_NE(Complete_Text(AF, COMPLETE_DESC, "gen"), nullptr);
    const size_t Records = Complete_Built_Count();
    ASSERT_GT(Records, 12000u);
    // 16 MB at ten million entries, in proportion here (the generated
    // sets' texts: a description for three entries in ten, a few hundred
    // payees); the block sorted
    // while they were built (at most 65,536 records of 64 bytes) on top.
    const int Entries = C.Checks + C.Deposits + C.Withdrawals + C.Expenses + C.OtherEntries + C.AssLibEntries;
    // The counts add up to 21000 entries, which allows 16777216 * 21000 / 10000000, or about 35232
    // bytes.
    const double Bound = 16.0 * 1024 * 1024 * Entries / 10e6;
    EXPECT_LE(static_cast<double>(Complete_Held_Bytes()), Bound) << Complete_Held_Bytes();
    // While building, one block of records may be held on top of the finished lists. With fewer
    // than 65536 records the block is counted at their real number, so the limit stays tight for
    // this small set.
    EXPECT_LE(Complete_Peak_Bytes(), Complete_Held_Bytes() + 64 * std::min<size_t>(Records, 65536));
    EXPECT_GE(Complete_Peak_Bytes(), Complete_Held_Bytes());
}
