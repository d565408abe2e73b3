// Adding, changing and deleting accounts and expense codes, and choosing the
// account the registers show, in the running program through the kit's
// headless backend; the tables are checked in the master file afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "menus/menu.h"
#include "menufix.h"
#include "store/fileio.h"
#include "types/filerecs.h"
#include "ui/ui.h"

namespace {

using namespace menufix;

// The account and expense-code tables as the master file holds them.
struct Tables_T {
    // Both tables hold copies of the records, not the pointers the data set keeps, so a test may
    // go on reading them after the callback in Stored_Tables has returned.
    std::vector<AccountFileRec_T> Accounts;
    std::vector<ExpCodeFileRec_T> ExpCodes;
    SettingsFileRec_T Settings{};
    // Type and short name must both match, and the first match wins. The result is a table
    // position, or -1 for no match, so a caller has to check it before using it as an index.
    int Find(char Type, const char *Short) const
    {
        for (size_t I = 0; I < Accounts.size(); ++I)
            if (Accounts[I].AccountType == uint8_t(Type) && std::strcmp(Accounts[I].ShortDesc, Short) == 0)
                return int(I);
        return -1;
    }
};

Tables_T Stored_Tables()
{
    // T is filled by reference from inside the Change_Data_Set callback. Call this between program
    // runs: what it returns is a snapshot, and a later run does not alter it.
    Tables_T T;
    Change_Data_Set([&T](AllData_T &, AllFiles_T &F) {
        for (int I = 0; I < F.NumAccounts; ++I)
            T.Accounts.push_back(*F.AllAccounts[I]);
        for (int I = 0; I < F.NumExpCodes; ++I)
            T.ExpCodes.push_back(*F.AllExpCodes[I]);
        // The settings are read from the global CurSettingsRecord, not from F, so they are copied
        // in the same callback as the tables and belong to the same moment.
        T.Settings = CurSettingsRecord;
    });
    return T;
}

AccountFileRec_T Account(uint8_t No, char Type, const char *Short)
{
    // The braces zero the whole record first, so fields not set below, the two totals among them,
    // start at 0. The snprintf calls cut an overlong text to its field and still end it with a
    // null, which the strcmp in Find depends on.
    AccountFileRec_T A{};
    A.Account = No;
    A.AccountType = uint8_t(Type);
    std::snprintf(A.Owner, sizeof A.Owner, "%s", "Test Owner");
    std::snprintf(A.ShortDesc, sizeof A.ShortDesc, "%s", Short);
    std::snprintf(A.LongDesc, sizeof A.LongDesc, "%s", Short);
    return A;
}

// Leaves the maintenance window and ends the program through the menu.
const std::vector<unsigned> Leave_And_Exit = {KC_ESC, 0x1454, 0x1245};

// Dir is constructed with the fixture object, before SetUp runs, so the data set is made once the
// temporary directory exists. Each test gets a new fixture and therefore starts from the seed
// tables.
class Maintenance : public testing::Test {
protected:
    TempDir Dir;
    void SetUp() override { Make_Data_Set(); }
};

// The seed tables: A0 John's Savings, A1 Jane's Savings, C0 John's Checking,
// C1 Jane's Checking, E0 Main Expenses, E1 Entertainment; codes C G I L S W.

TEST_F(Maintenance, AnAddedAccountTakesTheLowestFreeNumberOfItsType)
{
    // The seed holds numbers 0 and 1 of types C, E and A, so 2 is the lowest free one. It holds no
    // L account, yet L also expects 2 and not 0: L takes its number from the same range as A,
    // where A0 and A1 are in use.
    struct Case {
        const char *Type;
        uint8_t WantNo;
    } Cases[] = {{"C", 2}, {"L", 2}, {"E", 2}, {"A", 2}};
    for (const Case &C : Cases) {
        // Each case needs its own seed data set. With a shared one the table would grow past 7,
        // and A, coming after L, would get 3 because L had just taken 2.
        TempDir Own;
        Make_Data_Set();
        std::string Short = std::string("New ") + C.Type;
        // Ins asks for the type, which a letter and Enter choose. The owner and the short name are
        // typed, and the two bare Enters pass the remaining fields without typing anything.
        Outcome O = Run_Program(Keys({Notices,
                                      Text("A"),
                                      {KC_INS},
                                      Text(C.Type),
                                      {KC_ENTER},
                                      Text("Tess Owner\r"),
                                      Text((Short + "\r").c_str()),
                                      Text("\r\r"),
                                      Leave_And_Exit}));
        EXPECT_EQ(O.Status, 0) << C.Type << "\n" << O.Text();
        Tables_T T = Stored_Tables();
        EXPECT_EQ(T.Accounts.size(), 7u) << C.Type;
        int I = T.Find(C.Type[0], Short.c_str());
        ASSERT_GE(I, 0) << C.Type;
        EXPECT_EQ(T.Accounts[size_t(I)].Account, C.WantNo) << C.Type;
        EXPECT_STREQ(T.Accounts[size_t(I)].Owner, "Tess Owner");
        EXPECT_EQ(T.Accounts[size_t(I)].Total1, 0);
        EXPECT_EQ(T.Accounts[size_t(I)].Total2, 0);
    }
}

TEST_F(Maintenance, NoFreeNumberShowsTheLimitMessageAndAddsNothing)
{
    // Checking accounts 0 to 31: the range is full.
    Change_Data_Set([](AllData_T &D, AllFiles_T &F) {
        // Numbers 2 to 31 make 30 accounts; with the six seed accounts that gives the 36 asserted
        // below. The repeated short name does no harm here, since the records differ in their
        // numbers.
        for (uint8_t No = 2; No <= 31; ++No) {
            AccountFileRec_T A = Account(No, 'C', "Filler");
            Update_Accounts_And_ExpCodes(D.Totals, F, &A, nullptr, "I");
        }
    });
    ASSERT_EQ(Stored_Tables().Accounts.size(), 36u);
    // The script stops after the last field, so the message is still on the screen when the keys
    // run out. The second run reuses it and adds the keys that close the message and leave.
    std::vector<unsigned> Add = Keys({Notices,
                                      Text("A"),
                                      {KC_INS},
                                      Text("C"),
                                      {KC_ENTER},
                                      Text("Tess Owner\r"),
                                      Text("One Too Many\r"),
                                      Text("\r\r")});
    Outcome Shown = Run_Program(Add);
    // Status is -1 when the script ends before the program does, and 0 when the program ended
    // through Exit Now.
    EXPECT_EQ(Shown.Status, -1);
    EXPECT_TRUE(Has(Shown.Text(), " Account Limit Reached ")) << Shown.Text();

    Outcome Done = Run_Program(Keys({Add, {KC_SPACE}, Leave_And_Exit}));
    EXPECT_EQ(Done.Status, 0) << Done.Text();
    Tables_T T = Stored_Tables();
    EXPECT_EQ(T.Accounts.size(), 36u);
    EXPECT_EQ(T.Find('C', "One Too Many"), -1);
}

TEST_F(Maintenance, AFullTableOf255RefusesOneMoreWithAMessage)
{
    // 255 accounts: the seed six and expense accounts 2 to 250; 255 codes.
    Change_Data_Set([](AllData_T &D, AllFiles_T &F) {
        // Numbers 2 to 250 are 249 accounts, and 249 + 6 = 255. The counter is an int and is
        // narrowed to uint8_t for the record.
        for (int No = 2; No <= 250; ++No) {
            AccountFileRec_T A = Account(uint8_t(No), 'E', "Filler");
            Update_Accounts_And_ExpCodes(D.Totals, F, &A, nullptr, "I");
        }
        // The loop tests the live count, so it ends only if each insert raises NumExpCodes. From
        // the six seed codes it makes 249 inserts, all with the code X, which the table accepts as
        // duplicates.
        while (F.NumExpCodes < 255) {
            ExpCodeFileRec_T E{};
            E.ExpCode = 'X';
            std::snprintf(E.ExpCodeDesc, sizeof E.ExpCodeDesc, "%s", "Filler");
            Update_Accounts_And_ExpCodes(D.Totals, F, nullptr, &E, "I");
        }
    });
    Tables_T Before = Stored_Tables();
    ASSERT_EQ(Before.Accounts.size(), 255u);
    ASSERT_EQ(Before.ExpCodes.size(), 255u);

    std::vector<unsigned> AddAcct = Keys({Notices,
                                          Text("A"),
                                          {KC_INS},
                                          Text("E"),
                                          {KC_ENTER},
                                          Text("Tess Owner\r"),
                                          Text("One Too Many\r"),
                                          Text("\r\r")});
    Outcome Acct = Run_Program(AddAcct);
    EXPECT_TRUE(Has(Acct.Text(), " Account Limit Reached ")) << Acct.Text();
    // An expense code has no type to choose: the code letter comes straight after Ins, and the
    // Enter after the description finishes the entry.
    std::vector<unsigned> AddCode = Keys({Notices, Text("E"), {KC_INS}, Text("Z\r"), Text("One Too Many\r")});
    Outcome Code = Run_Program(AddCode);
    EXPECT_TRUE(Has(Code.Text(), " Expense Code Limit Reached ")) << Code.Text();

    // After the message the program goes on and nothing was added.
    EXPECT_EQ(Run_Program(Keys({AddAcct, {KC_SPACE}, Leave_And_Exit})).Status, 0);
    EXPECT_EQ(Run_Program(Keys({AddCode, {KC_SPACE}, Leave_And_Exit})).Status, 0);
    // Read after four runs, two cut off at the message and two that went on to Exit Now, so the
    // counts show that neither way of ending added a record.
    Tables_T After = Stored_Tables();
    EXPECT_EQ(After.Accounts.size(), 255u);
    EXPECT_EQ(After.ExpCodes.size(), 255u);
    EXPECT_EQ(After.Find('E', "One Too Many"), -1);
    for (const ExpCodeFileRec_T &E : After.ExpCodes)
        EXPECT_NE(E.ExpCode, 'Z');
}

TEST_F(Maintenance, DeletingAnExpenseCodeRemovesItFromTheTable)
{
    // The first code, C, is highlighted; Delete is the second choice.
    Outcome Asked = Run_Program(Keys({Notices, Text("E"), {KC_DEL}}));
    EXPECT_TRUE(Has(Asked.Text(), " Delete ")) << Asked.Text();

    // Esc at the question has to keep the code. The table still holds six afterwards, which is
    // also what the next run starts from.
    Outcome Kept = Run_Program(Keys({Notices, Text("E"), {KC_DEL, KC_ESC}, Leave_And_Exit}));
    EXPECT_EQ(Kept.Status, 0);
    EXPECT_EQ(Stored_Tables().ExpCodes.size(), 6u);

    // Down moves to Delete before Enter; without it Enter would take the first choice and the code
    // would stay.
    Outcome Deleted = Run_Program(Keys({Notices, Text("E"), {KC_DEL, KC_DOWN, KC_ENTER}, Leave_And_Exit}));
    EXPECT_EQ(Deleted.Status, 0) << Deleted.Text();
    Tables_T T = Stored_Tables();
    ASSERT_EQ(T.ExpCodes.size(), 5u);
    for (const ExpCodeFileRec_T &E : T.ExpCodes)
        EXPECT_NE(E.ExpCode, 'C');
}

TEST_F(Maintenance, AnAccountTheRegistersShowIsNotDeleted)
{
    // John's Checking (C0) is the checking account shown.
    Outcome Refused = Run_Program(Keys({Notices, Text("A"), {KC_DOWN, KC_DOWN, KC_DEL}}));
    EXPECT_EQ(Refused.Status, -1);
    EXPECT_TRUE(Has(Refused.Text(), " Account In Use ")) << Refused.Text();
    // Without " Keep " on the screen the usual keep-or-delete question was not asked: the refusal
    // comes before it, not after the user has confirmed.
    EXPECT_FALSE(Has(Refused.Text(), " Keep ")) << Refused.Text();

    Outcome Done = Run_Program(Keys({Notices, Text("A"), {KC_DOWN, KC_DOWN, KC_DEL, KC_SPACE}, Leave_And_Exit}));
    EXPECT_EQ(Done.Status, 0) << Done.Text();
    EXPECT_EQ(Stored_Tables().Accounts.size(), 6u);

    // The same for the shown asset account and the shown expense account.
    for (const std::vector<unsigned> &To : {std::vector<unsigned>{}, std::vector<unsigned>{KC_END, KC_UP}}) {
        // An empty To leaves the highlight on the first row, A0. End goes to the last row, E1, and
        // Up from there to E0.
        Outcome O = Run_Program(Keys({Notices, Text("A"), To, {KC_DEL}}));
        EXPECT_TRUE(Has(O.Text(), " Account In Use ")) << O.Text();
    }
}

TEST_F(Maintenance, AnyOtherAccountIsDeletedFromTheTable)
{
    // Jane's Checking (C1) is not shown.
    Outcome O =
        Run_Program(Keys({Notices, Text("A"), {KC_DOWN, KC_DOWN, KC_DOWN, KC_DEL, KC_DOWN, KC_ENTER}, Leave_And_Exit}));
    // Three Downs from A0 pass A1 and C0 and stop on C1. The Down after Del then chooses Delete in
    // the question.
    EXPECT_EQ(O.Status, 0) << O.Text();
    Tables_T T = Stored_Tables();
    EXPECT_EQ(T.Accounts.size(), 5u);
    EXPECT_EQ(T.Find('C', "Jane's Checking"), -1);
    EXPECT_GE(T.Find('C', "John's Checking"), 0);
}

TEST_F(Maintenance, ChangingAnAccountOrAnExpenseCodeRewritesItInPlace)
{
    // John's Checking: the owner "John Doe" becomes "Jim Roe".
    std::vector<unsigned> Erase(8, KC_BACKSPACE);
    // End puts the cursor behind the owner, and eight Backspaces remove the eight characters of
    // "John Doe". The four Enters finish the owner and pass the three fields after it, which keep
    // their text.
    Outcome Acct = Run_Program(Keys({Notices,
                                     Text("A"),
                                     {KC_DOWN, KC_DOWN, KC_ENTER, KC_END},
                                     Erase,
                                     Text("Jim Roe"),
                                     Text("\r\r\r\r"),
                                     Leave_And_Exit}));
    EXPECT_EQ(Acct.Status, 0) << Acct.Text();
    Tables_T T = Stored_Tables();
    ASSERT_EQ(T.Accounts.size(), 6u);
    int I = T.Find('C', "John's Checking");
    // John's Checking was third in the seed order, so position 2 shows that the record was
    // rewritten where it stood and not removed and added again elsewhere.
    ASSERT_EQ(I, 2);
    EXPECT_STREQ(T.Accounts[2].Owner, "Jim Roe");
    EXPECT_EQ(T.Accounts[2].Account, 0);

    // The expense code G: its description is replaced.
    std::vector<unsigned> EraseDesc(15, KC_BACKSPACE);
    // The first Enter opens the highlighted code and the second passes the code letter. The
    // Backspaces from the end clear the old description, as "Food" would otherwise be added to it.
    Outcome Code = Run_Program(
        Keys({Notices, Text("E"), {KC_DOWN, KC_ENTER, KC_ENTER, KC_END}, EraseDesc, Text("Food\r"), Leave_And_Exit}));
    EXPECT_EQ(Code.Status, 0) << Code.Text();
    T = Stored_Tables();
    ASSERT_EQ(T.ExpCodes.size(), 6u);
    EXPECT_EQ(T.ExpCodes[1].ExpCode, 'G');
    EXPECT_STREQ(T.ExpCodes[1].ExpCodeDesc, "Food");
}

TEST_F(Maintenance, RenamingTheShownAccountRenamesItsRecordFormAtOnce)
{
    // A check so that the checks register shows its record form, then John's
    // Checking gets the short name "Main Chk" and the menu is left.
    std::vector<unsigned> Erase(15, KC_BACKSPACE);
    // The first Esc closes the menu the program starts with, so that Ins adds a check. In the menu
    // the second Enter passes the owner, and the fifteen Backspaces match the length of "John's
    // Checking". The last two Escs leave the window and then the menu.
    Outcome O = Run_Program(Keys({Notices,
                                  {KC_ESC, KC_INS},
                                  Text("101\r010193\r5\r\rBob\r\r\r"),
                                  {KC_F2},
                                  Text("A"),
                                  {KC_DOWN, KC_DOWN, KC_ENTER, KC_ENTER, KC_END},
                                  Erase,
                                  Text("Main Chk\r\r\r"),
                                  {KC_ESC, KC_ESC}}));
    EXPECT_EQ(O.Status, -1);
    EXPECT_TRUE(Has(O.Text(), "F2=Menu")) << O.Text();
    EXPECT_TRUE(Has(O.Text(), " Checks | Main Chk ")) << O.Text();
    // The old name must be gone from the whole screen, so a title or form still drawn from the
    // earlier record would fail here.
    EXPECT_FALSE(Has(O.Text(), "John's Checking")) << O.Text();
}

TEST_F(Maintenance, F2InTheAccountsWindowShowsTheHighlightedAccountInTheRegisters)
{
    // Jane's Checking, then the menu ends; F2 opens it again to exit.
    Outcome Chosen = Run_Program(Keys({Notices, Text("A"), {KC_DOWN, KC_DOWN, KC_DOWN, KC_F2}}));
    EXPECT_EQ(Chosen.Status, -1);
    EXPECT_TRUE(Has(Chosen.Text(), "F2=Menu")) << Chosen.Text();
    // "Expense Codes" is an item of the menu bar, so its absence shows that the menu itself has
    // closed and not just the accounts window.
    EXPECT_FALSE(Has(Chosen.Text(), "Expense Codes")) << Chosen.Text();

    // The first F2 chooses the account and closes the menu, the second opens the menu again.
    // Leave_And_Exit does not fit here because its Esc would close that menu, so just its last two
    // keys are sent.
    Outcome O = Run_Program(Keys({Notices, Text("A"), {KC_DOWN, KC_DOWN, KC_DOWN, KC_F2, KC_F2, 0x1454, 0x1245}}));
    EXPECT_EQ(O.Status, 0) << O.Text();
    Tables_T T = Stored_Tables();
    EXPECT_EQ(T.Settings.DefChkAcct, 1);
    EXPECT_EQ(T.Settings.DefChkAcctType, 'C');
    // The other kinds stay.
    EXPECT_EQ(T.Settings.DefAssLibAcct, 0);
    EXPECT_EQ(T.Settings.DefExpAcct, 0);
}

TEST_F(Maintenance, F2InAnEmptyAccountsWindowChoosesNothing)
{
    Change_Data_Set([](AllData_T &D, AllFiles_T &F) {
        while (F.NumAccounts > 0) {
            // The record is copied before the delete, since the delete changes the very table that
            // AllAccounts[0] points into. Removing the first entry until the count is 0 works for
            // a table of any size.
            AccountFileRec_T A = *F.AllAccounts[0];
            Update_Accounts_And_ExpCodes(D.Totals, F, &A, nullptr, "D");
        }
    });
    ASSERT_EQ(Stored_Tables().Accounts.size(), 0u);
    Outcome O = Run_Program(Keys({Notices, Text("A"), {KC_F2}}));
    EXPECT_EQ(O.Status, -1);
    // "F2=Select" is the key help of the accounts window, so the window is still open after F2 had
    // nothing to choose.
    EXPECT_TRUE(Has(O.Text(), "F2=Select")) << O.Text();
    EXPECT_TRUE(Has(O.Row(5), "Expense Codes")) << O.Text();
    EXPECT_FALSE(Has(O.Text(), "Current Account")) << O.Text();
    // The window is left as usual and the settings are unchanged.
    EXPECT_EQ(Run_Program(Keys({Notices, Text("A"), {KC_F2}, Leave_And_Exit})).Status, 0);
    SettingsFileRec_T S = Stored_Settings();
    // The choice stays at C0 although that account no longer exists: deleting directly in the
    // tables does not touch the settings, and neither does F2 in the empty window.
    EXPECT_EQ(S.DefChkAcct, 0);
    EXPECT_EQ(S.DefChkAcctType, 'C');
}

TEST_F(Maintenance, AnEmptyExpenseCodeWindowShowsNoRecordFormAndInsAddsTheFirstCode)
{
    Change_Data_Set([](AllData_T &D, AllFiles_T &F) {
        while (F.NumExpCodes > 0) {
            // Copied first for the same reason as the accounts above; here the account argument is
            // null and the code is passed instead.
            ExpCodeFileRec_T E = *F.AllExpCodes[0];
            Update_Accounts_And_ExpCodes(D.Totals, F, nullptr, &E, "D");
        }
    });
    ASSERT_EQ(Stored_Tables().ExpCodes.size(), 0u);
    Outcome Empty = Run_Program(Keys({Notices, Text("E")}));
    EXPECT_EQ(Empty.Status, -1);
    EXPECT_TRUE(Has(Empty.Text(), " Expense Codes ")) << Empty.Text();
    // "Curent" is spelled as the program shows it. If the spelling changed on the screen alone,
    // this check would pass without testing anything, so the two have to change together.
    EXPECT_FALSE(Has(Empty.Text(), "Curent Expense Code")) << Empty.Text();

    Outcome Added =
        Run_Program(Keys({Notices, Text("E"), {KC_INS}, Text("Q\r"), Text("Quarterly Taxes\r"), Leave_And_Exit}));
    EXPECT_EQ(Added.Status, 0) << Added.Text();
    Tables_T T = Stored_Tables();
    ASSERT_EQ(T.ExpCodes.size(), 1u);
    EXPECT_EQ(T.ExpCodes[0].ExpCode, 'Q');
    EXPECT_STREQ(T.ExpCodes[0].ExpCodeDesc, "Quarterly Taxes");
}

// Leaving the window hides its record form whether the window was empty
// when it was shown or became empty while it was in use.
TEST_F(Maintenance, TheRecordFormGoesWithTheWindowWhenItsEmptinessChanged)
{
    // This run with a filled table proves that the searched text really appears on the screen,
    // which gives the checks for its absence below their meaning.
    EXPECT_TRUE(Has(Run_Program(Keys({Notices, Text("E")})).Text(), "Curent Expense Code"));
    std::vector<unsigned> DeleteAll;
    // Six rounds match the six seed codes. The same three keys serve each time because a code is
    // still highlighted after a delete, until the table is empty.
    for (int I = 0; I < 6; ++I)
        DeleteAll.insert(DeleteAll.end(), {KC_DEL, KC_DOWN, KC_ENTER});
    Outcome Emptied = Run_Program(Keys({Notices, Text("E"), DeleteAll, {KC_ESC, KC_ESC}}));
    EXPECT_EQ(Emptied.Status, -1);
    // The run was cut off in the registers, yet the table is empty in the file: the deletions are
    // stored without waiting for Exit Now.
    EXPECT_EQ(Stored_Tables().ExpCodes.size(), 0u);
    EXPECT_TRUE(Has(Emptied.Text(), "F2=Menu")) << Emptied.Text();
    EXPECT_FALSE(Has(Emptied.Text(), "Curent Expense Code")) << Emptied.Text();

    // This run starts from the table the previous one emptied, so the window is shown empty and
    // gets its first code while in use, the opposite change to the one above.
    Outcome Filled =
        Run_Program(Keys({Notices, Text("E"), {KC_INS}, Text("Q\r"), Text("Quarterly Taxes\r"), {KC_ESC, KC_ESC}}));
    EXPECT_EQ(Filled.Status, -1);
    EXPECT_EQ(Stored_Tables().ExpCodes.size(), 1u);
    EXPECT_TRUE(Has(Filled.Text(), "F2=Menu")) << Filled.Text();
    EXPECT_FALSE(Has(Filled.Text(), "Curent Expense Code")) << Filled.Text();
    EXPECT_FALSE(Has(Filled.Text(), "Quarterly Taxes")) << Filled.Text();
}

}  // namespace
