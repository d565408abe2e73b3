// Totals at the edge of their 32 bits: a change that would carry a total of
// the current accounts beyond them is refused with " Total Too Large "
// before anything is written (an entry added, changed, marked cleared or
// deleted, a bank statement import as a whole, an undo); one that ends in
// range is made, also when it passes beyond on the way.  Verification adds
// the entries up in 64 bits and reports a stored total that has wrapped.
#include <climits>

#include "store/import.h"
#include "store/undo.h"
#include "tests/store/storefix.h"
#include "working/view.h"
#include "tests/settingsfix.h"
#include "working/undo_view.h"

namespace {

struct Five_T {
    int64_t Balance, Cleared, AssLib, TotExp, UPaid;
    bool operator==(const Five_T &) const = default;
};

std::ostream &operator<<(std::ostream &Os, const Five_T &F)
{
    return Os << "{" << F.Balance << ", " << F.Cleared << ", " << F.AssLib << ", " << F.TotExp << ", " << F.UPaid
              << "}";
}

constexpr int64_t MAX = INT32_MAX, MIN = INT32_MIN;

class TotalsLimit : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        Create_And_Open();
        for (int16_t W : {WIN_WC, WIN_WD, WIN_WOW, WIN_WOE})
            Set_Account(W, 0, 'C');
        Set_Account(WIN_WAL, 0, 'A');
        Set_Account(WIN_WE, 0, 'E');
        Reset_Totals_Pointers(AD.Totals, AF);
    }

    Five_T Now()
    {
        const Totals_T &T = AD.Totals;
        return {*T.Balance, *T.Cleared, *T.AssLib, *T.TotExpenses, *T.UPaidExpenses};
    }

    // Puts the current accounts' totals where a case starts (in memory,
    // where every change starts from).
    void Set_Now(const Five_T &F)
    {
        const Totals_T &T = AD.Totals;
        *T.Balance = static_cast<int32_t>(F.Balance);
        *T.Cleared = static_cast<int32_t>(F.Cleared);
        *T.AssLib = static_cast<int32_t>(F.AssLib);
        *T.TotExpenses = static_cast<int32_t>(F.TotExp);
        *T.UPaidExpenses = static_cast<int32_t>(F.UPaid);
    }

    // Runs Op with no key to answer a message window: the title of the
    // message that stopped it ("" when none came).
    template <typename F>
    std::string Message_Of(F Op)
    {
        ui_script_keys({});
        try {
            Op();
        } catch (const ui_script_end &) {
            const std::string S = ui_screen_text();
            for (const char *T : {" Total Too Large ", " Can Not Undo ", " Can Not Redo "})
                if (S.find(T) != std::string::npos)
                    return T;
            return "?";
        }
        return "";
    }
};

// One change near the edge: the entry written first (in window W, amount
// Had, mark HadMark), the totals the case then starts from, the change
// ('I' a new entry, 'R' the entry replaced, 'F' the entry marked cleared,
// 'D' the entry deleted), and what must follow.
struct LimitCase_T {
    const char *Name;
    int16_t W;
    const char *Had, *HadMark;
    Five_T Start;
    char Op;
    const char *Amount, *Mark;  // for 'I' and 'R'
    bool Refused;
    Five_T Want;
};

const LimitCase_T LimitCases[] = {
    {"deposit up to the top",
     WIN_WD,
     nullptr,
     nullptr,
     {MAX - 1, 0, 0, 0, 0},
     'I',
     "0.01",
     "N",
     false,
     {MAX, 0, 0, 0, 0}},
    {"deposit past the top", WIN_WD, nullptr, nullptr, {MAX, 0, 0, 0, 0}, 'I', "0.01", "N", true, {MAX, 0, 0, 0, 0}},
    {"cleared deposit past the top of the cleared balance",
     WIN_WD,
     nullptr,
     nullptr,
     {0, MAX - 500, 0, 0, 0},
     'I',
     "5.01",
     "Y",
     true,
     {0, MAX - 500, 0, 0, 0}},
    {"check down to the bottom",
     WIN_WC,
     nullptr,
     nullptr,
     {MIN + 1, 0, 0, 0, 0},
     'I',
     "0.01",
     "N",
     false,
     {MIN, 0, 0, 0, 0}},
    {"check past the bottom",
     WIN_WC,
     nullptr,
     nullptr,
     {MIN, 0, 0, 0, 0},
     'I',
     "99999.99",
     "N",
     true,
     {MIN, 0, 0, 0, 0}},
    {"void check at the bottom",
     WIN_WC,
     nullptr,
     nullptr,
     {MIN, MIN, 0, 0, 0},
     'I',
     "VOID",
     "Y",
     false,
     {MIN, MIN, 0, 0, 0}},
    {"withdrawal past the bottom",
     WIN_WOW,
     nullptr,
     nullptr,
     {MIN + 99, 0, 0, 0, 0},
     'I',
     "1.00",
     "N",
     true,
     {MIN + 99, 0, 0, 0, 0}},
    {"negative other entry past the bottom",
     WIN_WOE,
     nullptr,
     nullptr,
     {MIN, 0, 0, 0, 0},
     'I',
     "-0.01",
     "N",
     true,
     {MIN, 0, 0, 0, 0}},
    {"asset past the top",
     WIN_WAL,
     nullptr,
     nullptr,
     {0, 0, MAX - 99, 0, 0},
     'I',
     "1.00",
     "N",
     true,
     {0, 0, MAX - 99, 0, 0}},
    {"expense past the top", WIN_WE, nullptr, nullptr, {0, 0, 0, MAX, 0}, 'I', "0.01", "Y", true, {0, 0, 0, MAX, 0}},
    {"unpaid expense past the top of the unpaid part",
     WIN_WE,
     nullptr,
     nullptr,
     {0, 0, 0, 0, MAX},
     'I',
     "0.01",
     "N",
     true,
     {0, 0, 0, 0, MAX}},
    {"income past the bottom",
     WIN_WE,
     nullptr,
     nullptr,
     {0, 0, 0, MIN, MIN},
     'I',
     "-0.01",
     "Y",
     true,
     {0, 0, 0, MIN, MIN}},
    {"deposit changed to more past the top",
     WIN_WD,
     "10.00",
     "N",
     {MAX, 0, 0, 0, 0},
     'R',
     "10.01",
     "N",
     true,
     {MAX, 0, 0, 0, 0}},
    {"deposit changed to less at the top",
     WIN_WD,
     "10.00",
     "N",
     {MAX, 0, 0, 0, 0},
     'R',
     "9.99",
     "N",
     false,
     {MAX - 1, 0, 0, 0, 0}},
    // Taking the old 50.00 out passes the top; putting 60.00 in ends below it.
    {"withdrawal changed to more, beyond on the way only",
     WIN_WOW,
     "50.00",
     "N",
     {MAX - 5, 0, 0, 0, 0},
     'R',
     "60.00",
     "N",
     false,
     {MAX - 1005, 0, 0, 0, 0}},
    {"check changed to VOID past the top",
     WIN_WC,
     "12.00",
     "N",
     {MAX - 1199, 0, 0, 0, 0},
     'R',
     "VOID",
     "N",
     true,
     {MAX - 1199, 0, 0, 0, 0}},
    {"deposit marked cleared past the top of the cleared balance",
     WIN_WD,
     "10.00",
     "N",
     {0, MAX - 999, 0, 0, 0},
     'F',
     nullptr,
     nullptr,
     true,
     {0, MAX - 999, 0, 0, 0}},
    {"deposit marked cleared up to the top",
     WIN_WD,
     "10.00",
     "N",
     {0, MAX - 1000, 0, 0, 0},
     'F',
     nullptr,
     nullptr,
     false,
     {0, MAX, 0, 0, 0}},
    {"deposit deleted past the bottom",
     WIN_WD,
     "10.00",
     "Y",
     {MIN + 999, MIN + 999, 0, 0, 0},
     'D',
     nullptr,
     nullptr,
     true,
     {MIN + 999, MIN + 999, 0, 0, 0}},
    {"deposit deleted down to the bottom",
     WIN_WD,
     "10.00",
     "Y",
     {MIN + 1000, MIN + 1000, 0, 0, 0},
     'D',
     nullptr,
     nullptr,
     false,
     {MIN, MIN, 0, 0, 0}},
    {"check deleted past the top",
     WIN_WC,
     "0.01",
     "N",
     {MAX, 0, 0, 0, 0},
     'D',
     nullptr,
     nullptr,
     true,
     {MAX, 0, 0, 0, 0}},
};

void PrintTo(const LimitCase_T &C, std::ostream *Os)
{
    *Os << C.Name;
}

class TotalsLimitCases : public TotalsLimit, public testing::WithParamInterface<LimitCase_T> {
protected:
    // The item of slot 0 of window W set to Text's entry with Amount and Mark.
    void Put(int16_t W, const void *Item, const char *Amount, const char *Mark)
    {
        if (W == WIN_WC) {
            WCDataItem_T *It = AD.WCData.WCDataItem[0];
            std::memcpy(It, Item, sizeof *It);
            if (Amount != nullptr)
                Copy_Text(It->Amount, Amount, sizeof It->Amount);
            if (Mark != nullptr)
                Copy_Text(It->Cleared, Mark, sizeof It->Cleared);
        } else if (W == WIN_WE) {
            WEDataItem_T *It = AD.WEData.WEDataItem[0];
            std::memcpy(It, Item, sizeof *It);
            if (Amount != nullptr)
                Copy_Text(It->Amount, Amount, sizeof It->Amount);
            if (Mark != nullptr)
                Copy_Text(It->Paid, Mark, sizeof It->Paid);
        } else {
            WODataItem_T *It = OItem(W, 0);
            std::memcpy(It, Item, sizeof *It);
            if (Amount != nullptr)
                Copy_Text(It->Amount, Amount, sizeof It->Amount);
            if (Mark != nullptr)
                Copy_Text(It->Cleared, Mark, sizeof It->Cleared);
        }
    }

    void Add(int16_t W, const char *Amount, const char *Mark)
    {
        if (W == WIN_WC)
            Add_Check(0, "1001", "031593", Amount, Mark);
        else if (W == WIN_WE)
            Add_Expense(0, "031593", Amount, Mark);
        else
            Add_Other(W, 0, "031593", Amount, Mark);
    }
};

TEST_P(TotalsLimitCases, AChangeBeyondThirtyTwoBitsIsRefusedAndWritesNothing)
{
    const LimitCase_T &C = GetParam();
    // The entry the change works on, kept as its item.
    std::vector<unsigned char> Item;
    if (C.Had != nullptr) {
        Add(C.W, C.Had, C.HadMark);
        const void *P = C.W == WIN_WC   ? static_cast<const void *>(AD.WCData.WCDataItem[WC_ITEMS - 1])
                        : C.W == WIN_WE ? static_cast<const void *>(AD.WEData.WEDataItem[WE_ITEMS - 1])
                                        : static_cast<const void *>(OItem(C.W, Items(C.W) - 1));
        const size_t N = C.W == WIN_WC   ? sizeof(WCDataItem_T)
                         : C.W == WIN_WE ? sizeof(WEDataItem_T)
                                         : sizeof(WODataItem_T);
        Item.assign(static_cast<const unsigned char *>(P), static_cast<const unsigned char *>(P) + N);
    }
    Set_Now(C.Start);
    const auto Before = Data_Set_Snapshot();

    const std::string Msg = Message_Of([&] {
        switch (C.Op) {
        case 'I': Add(C.W, C.Amount, C.Mark); break;
        case 'R':
            Put(C.W, Item.data(), C.Amount, C.Mark);
            Write_Record(AD, AF, C.W, 0, "R");
            break;
        case 'F':
            Put(C.W, Item.data(), nullptr, "Y");
            Write_Record(AD, AF, C.W, 0, "R");
            break;
        default:
            Put(C.W, Item.data(), nullptr, nullptr);
            Delete_Record(AD, AF, C.W, 0);
            break;
        }
    });
    EXPECT_EQ(Msg, C.Refused ? " Total Too Large " : "");
    EXPECT_EQ(Now(), C.Want);
    if (C.Refused)
        EXPECT_TRUE(Data_Set_Snapshot() == Before) << "a refused change wrote to the data set";
    else
        EXPECT_FALSE(Data_Set_Snapshot() == Before) << "the change was not written";
}

INSTANTIATE_TEST_SUITE_P(NearTheEdges, TotalsLimitCases, testing::ValuesIn(LimitCases),
                         [](const testing::TestParamInfo<LimitCase_T> &I) {
                             std::string N;
                             for (const char *p = I.param.Name; *p; ++p)
                                 N += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return N;
                         });

// ---- An import as a whole ----------------------------------------------------------------

struct ImportCase_T {
    const char *Name;
    int64_t Balance, Cleared;   // before
    std::vector<int64_t> Adds;  // statement amounts, money out negative
    bool ClearTheDeposit;       // and the 10.00 deposit on file matched and marked cleared
    bool Refused;
};

const ImportCase_T ImportCases[] = {
    {"ends at the top", MAX - 3000, MAX - 3000, {1000, 2000}, false, false},
    {"one cent past the top", MAX - 3000, MAX - 3000, {1000, 2001}, false, true},
    {"past the top on the way, back below at the end", MAX - 1500, MAX - 1500, {2000, -2000}, false, false},
    {"the cleared balance past the top by the entry marked", MAX, MAX - 999, {}, true, true},
    {"past the bottom", MIN + 500, MIN + 500, {-200, -301}, false, true},
};

void PrintTo(const ImportCase_T &C, std::ostream *Os)
{
    *Os << C.Name;
}

class ImportLimit : public TotalsLimit, public testing::WithParamInterface<ImportCase_T> {};

TEST_P(ImportLimit, AnImportTheTotalsCannotHoldIsRefusedWhole)
{
    const ImportCase_T &C = GetParam();
    Add_Other(WIN_WD, 0, "020326", "10.00", "N");
    std::vector<Imp_Txn_T> T;
    int Day = 1;
    for (int64_t A : C.Adds) {
        Imp_Txn_T X;
        X.Id = "t" + std::to_string(Day), X.Year = 2026, X.Month = 3, X.Day = Day++, X.Cents = A;
        X.Kind = A < 0 ? IMP_WITHDRAW : IMP_DEPOSIT;
        T.push_back(X);
    }
    if (C.ClearTheDeposit) {
        Imp_Txn_T X;
        X.Id = "dep", X.Year = 2026, X.Month = 2, X.Day = 3, X.Cents = 1000, X.Kind = IMP_DEPOSIT;
        T.push_back(X);
    }
    std::vector<Entry_T> E = Imp_Account_Entries(AF, 0);
    std::vector<Imp_Row_T> R = Imp_Plan(T, E, {});
    Set_Now({C.Balance, C.Cleared, 0, 0, 0});
    const auto Before = Data_Set_Snapshot();
    int64_t Sum = 0;
    for (int64_t A : C.Adds)
        Sum += A;

    const std::string Msg = Message_Of([&] { Imp_Apply(AD.Totals, AF, 0, R, E); });
    EXPECT_EQ(Msg, C.Refused ? " Total Too Large " : "");
    if (C.Refused) {
        EXPECT_EQ(Now(), (Five_T{C.Balance, C.Cleared, 0, 0, 0}));
        EXPECT_TRUE(Data_Set_Snapshot() == Before) << "a refused import wrote to the data set";
        EXPECT_EQ(Imp_Account_Entries(AF, 0).size(), 1u);
    } else {
        EXPECT_EQ(Now(), (Five_T{C.Balance + Sum, C.Cleared + Sum + (C.ClearTheDeposit ? 1000 : 0), 0, 0, 0}));
        EXPECT_EQ(Imp_Account_Entries(AF, 0).size(), 1u + C.Adds.size());
    }
}

INSTANTIATE_TEST_SUITE_P(NearTheEdges, ImportLimit, testing::ValuesIn(ImportCases),
                         [](const testing::TestParamInfo<ImportCase_T> &I) {
                             std::string N;
                             for (const char *p = I.param.Name; *p; ++p)
                                 N += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return N;
                         });

// 100,000 withdrawals of a statement file adding up to -45,006,000.00: the
// balance would have wrapped to a small wrong number; the import is refused
// and nothing is written.
TEST_F(TotalsLimit, AHundredThousandRowsBeyondTheBalanceAreRefusedWhole)
{
    std::string Q = "!Type:Bank\n";
    for (int K = 0; K < 100000; ++K)
        Q += "D" + std::to_string(1 + K % 12) + "/" + std::to_string(1 + K % 28) + "/2026\nT-450.06\nPShop " +
             std::to_string(K) + "\n^\n";
    Imp_Parsed_T P = Imp_Parse_Qif(Q);
    ASSERT_EQ(P.Error, "");
    ASSERT_EQ(P.Txns.size(), 100000u);
    std::vector<Entry_T> E = Imp_Account_Entries(AF, 0);
    std::vector<Imp_Row_T> R = Imp_Plan(P.Txns, E, {});
    const auto Before = Data_Set_Snapshot();
    EXPECT_EQ(Message_Of([&] { Imp_Apply(AD.Totals, AF, 0, R, E); }), " Total Too Large ");
    EXPECT_NE(ui_screen_text().find("-45006000.00"), std::string::npos) << ui_screen_text();
    EXPECT_EQ(Now(), (Five_T{0, 0, 0, 0, 0}));
    EXPECT_TRUE(Data_Set_Snapshot() == Before);
    EXPECT_TRUE(Imp_Account_Entries(AF, 0).empty());
}

// ---- Undo and redo --------------------------------------------------------------------------

TEST_F(TotalsLimit, AnUndoTheTotalsCannotHoldIsRefusedAndChangesNothing)
{
    Undo_Arm_View(AD, AF);
    // A withdrawal of 50.00 deleted; the balance then reaches the top, so
    // that undoing the deletion would still fit, but redoing it would not.
    Add_Other(WIN_WOW, 0, "031593", "50.00", "N");
    WODataItem_T W = *OItem(WIN_WOW, Items(WIN_WOW) - 1);
    *OItem(WIN_WOW, 0) = W;
    Store_Begin_Op();
    Delete_Record(AD, AF, WIN_WOW, 0);
    Store_End_Op(AF);
    ASSERT_EQ(Now().Balance, 0);

    // A deposit brings the balance to 50.00 below the top: taking the
    // deletion back (50.00 less) fits.
    Set_Now({MAX - 5000, 0, 0, 0, 0});
    std::string What;
    Register_T Win = Register_T::Checks;
    uint32_t Pos = 0;
    EXPECT_EQ(Message_Of([&] { EXPECT_EQ(Undo_Undo(&What, &Win, &Pos), UNDO_DONE) << What; }), "");
    EXPECT_EQ(Now().Balance, MAX - 10000);
    // Now at the top again, redoing the deletion (50.00 more) cannot fit.
    Set_Now({MAX - 4999, 0, 0, 0, 0});
    const auto Before = Data_Set_Snapshot();
    EXPECT_EQ(Undo_Redo(&What, &Win, &Pos), UNDO_REFUSED);
    EXPECT_NE(What.find("beyond what it can hold"), std::string::npos) << What;
    EXPECT_EQ(Now().Balance, MAX - 4999);
    EXPECT_TRUE(Data_Set_Snapshot() == Before) << "a refused redo wrote to the data set";
    Undo_Forget();
}

// ---- Verification of a wrapped total ----------------------------------------------------------

TEST_F(TotalsLimit, VerificationFindsATotalThatWrapped)
{
    // 220 deposits of 99,999.99 add up to 21,999,997.80, more than 32 bits
    // hold.  They are written while another checking account (one not in
    // the table) is current, whose totals take them; account 0's totals
    // are then set as an old data set has them, wrapped.
    Settings_Owned().DefChkAcct = 1;
    Reset_Totals_Pointers(AD.Totals, AF);
    for (int K = 0; K < 220; ++K) {
        *AD.Totals.Balance = 0;
        Add_Other(WIN_WD, 0, "031593", "99999.99", "N");
    }
    *AD.Totals.Balance = 0;
    Settings_Owned().DefChkAcct = 0;
    Reset_Totals_Pointers(AD.Totals, AF);
    const int64_t Right = 220LL * 9999999;
    ASSERT_GT(Right, MAX);
    Set_Now({static_cast<int32_t>(static_cast<uint32_t>(Right)), 0, 0, 0, 0});
    Update_Accounts_And_ExpCodes(AD.Totals, AF, nullptr, nullptr, "");

    // The message names the sum of the entries; it is the only one (the
    // other accounts are right), and it comes again at every verification
    // until entries go: no repair can store the right total.
    for (int Run = 0; Run < 2; ++Run) {
        EXPECT_EQ(Message_Of([&] { Verify_All_Totals(AD.Totals, AF); }), " Total Too Large ");
        EXPECT_NE(ui_screen_text().find("21999997.80"), std::string::npos) << ui_screen_text();
        WCLOSE();
        WCLOSE();
        ui_script_keys({KC_SPACE});
        EXPECT_NO_THROW(Verify_All_Totals(AD.Totals, AF));
        EXPECT_EQ(ui_script_left(), 0u);
    }
}

}  // namespace
