// Byte layouts of records and keys, and the date and amount texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "types/dates.h"
#include "types/filerecs.h"

namespace {

// Pins down, byte by byte, how records and keys are packed for disk, how keys turn into numbers
// that sort, and how amounts and dates become text and back. Most record tests fill a struct, pack
// it into a buffer of the record's length, compare the bytes with a hand-written list, and some
// unpack the buffer again to check the round trip. Key values that contain a date depend on the
// window last given to Date_Set_Window, which is shared by the whole process, so a test sets it
// before it compares such values.
std::vector<int> Bytes(const unsigned char *B, int N)
{
    // Widening to int lets the buffer be compared with plain brace lists, and a mismatch prints
    // the whole run of bytes as numbers.
    return std::vector<int>(B, B + N);
}

TEST(Keys, ChecksKeyBytesAndValue)
{
    ChecksFileRecKey_T K = Make_Checks_Key(3, 1001);
    unsigned char B[4];
    Pack_Checks_Key(&K, B);
    // The check number sits in the three low bytes, lowest first, and the account in the top byte:
    // 1001 is 0x0003E9, giving E9 03 00, then 03. Read as one number this is 3 * 16777216 + 1001 =
    // 50332649, so keys sort by account first and by number within it.
    EXPECT_EQ(Bytes(B, 4), (std::vector<int>{0xE9, 0x03, 0x00, 0x03}));
    EXPECT_EQ(Checks_Key_Value(&K), 50332649u);
    ChecksFileRecKey_T Back;
    Unpack_Checks_Key(B, &Back);
    EXPECT_EQ(Checks_Key_Account(&Back), 3);
    EXPECT_EQ(Checks_Key_Number(&Back), 1001u);
}

TEST(Keys, OtherKeyGroupBytes)
{
    struct Case {
        uint8_t Group;
        uint32_t Value;
        std::vector<int> Bytes;
    };
    // The value: the group byte, then the date's place in the order of
    // the window 1950 to 2049 (1993 is its 44th year).
    Date_Set_Window(1950);
    FileDate_T D{15, 3, 93};
    // The date part is year place * 10000 + month * 100 + day, here 440315. Its largest value,
    // 1001231, stays below 1 << 24, so a date can never spill into the group byte. On disk the
    // group comes last, after day, month and year.
    const Case Cases[] = {
        {Other_Group_Checking(2, FCODE_DEPOSIT), (18u << 24) + 44u * 10000 + 315, {0x0F, 0x03, 0x5D, 0x12}},
        {Other_Group_AssLib(5), (11u << 24) + 44u * 10000 + 315, {0x0F, 0x03, 0x5D, 0x0B}},
    };
    for (const Case &C : Cases) {
        OtherFileRecKey_T K{D, C.Group};
        unsigned char B[4];
        Pack_Other_Key(&K, B);
        EXPECT_EQ(Bytes(B, 4), C.Bytes);
        EXPECT_EQ(Other_Key_Value(&K), C.Value);
    }
    // The lowest bit tells the two kinds apart: 18 is 2 * 8 + 2 with the bit clear, 11 is 5 * 2 +
    // 1 with it set.
    EXPECT_EQ(Other_Group_Checking(2, FCODE_DEPOSIT), 18);
    EXPECT_EQ(Other_Group_AssLib(5), 11);
}

TEST(Keys, OtherKeyFieldsByShiftsAndMasks)
{
    // Runs through all 32 checking accounts with three codes each, and below through 128 asset and
    // liability accounts, which use up the seven bits left beside the kind bit. A shift or mask
    // that is off by one bit makes some account read back wrongly.
    for (unsigned Acct = 0; Acct < 32; Acct++)
        for (uint8_t Code = 0; Code < 3; Code++) {
            OtherFileRecKey_T K{{1, 1, 0}, Other_Group_Checking(static_cast<uint8_t>(Acct), Code)};
            EXPECT_EQ(Other_Key_IsAssLib(&K), 0);
            EXPECT_EQ(Other_Key_ChkAccount(&K), Acct);
            EXPECT_EQ(Other_Key_FileCode(&K), Code);
        }
    for (unsigned Acct = 0; Acct < 128; Acct++) {
        OtherFileRecKey_T K{{1, 1, 0}, Other_Group_AssLib(static_cast<uint8_t>(Acct))};
        EXPECT_EQ(Other_Key_IsAssLib(&K), 1);
        EXPECT_EQ(Other_Key_AssLibAccount(&K), Acct);
    }
}

TEST(Keys, ExpenseNoCheckKeyAndDateOrder)
{
    ChecksFileRecKey_T K = Make_Checks_Key(7, NO_CHECK_NO);
    // 7 * 16777216 + 1000000: an entry without a check carries 1000000 as its number, the bytes 40
    // 42 0F in the expense record further down.
    EXPECT_EQ(Checks_Key_Value(&K), 118440512u);

    FileDate_T D00, D99, D89;
    // The text is month, day, two-digit year, so "123199" must give day 31 and month 12.
    CXL_To_Date(&D00, "010100");
    CXL_To_Date(&D99, "123199");
    CXL_To_Date(&D89, "010189");
    EXPECT_EQ(D99.Day, 31);
    EXPECT_EQ(D99.Month, 12);
    EXPECT_EQ(D99.Year, 99);
    EXPECT_EQ(D00.Day, 1);
    EXPECT_EQ(D00.Month, 1);
    EXPECT_EQ(D00.Year, 0);
    // In the window 1950 to 2049: 1989, 1999, 2000.
    Date_Set_Window(1950);
    // All keys share account 4, so only the dates decide the order. With the window at 1950 the
    // years 89, 99 and 00 take places 40, 50 and 51.
    ExpensesFileRecKey_T K00{D00, 4}, K89{D89, 4}, K99{D99, 4};
    EXPECT_LT(Expenses_Key_Value(&K89), Expenses_Key_Value(&K99));
    EXPECT_LT(Expenses_Key_Value(&K99), Expenses_Key_Value(&K00));
    // MIN_DT is the smallest key date and MAX_DT the largest, below and
    // above every entered date.
    ExpensesFileRecKey_T KMin{MIN_DT, 4}, KMax{MAX_DT, 4};
    EXPECT_LT(Expenses_Key_Value(&KMin), Expenses_Key_Value(&K89));
    EXPECT_GT(Expenses_Key_Value(&KMax), Expenses_Key_Value(&K00));
    // A window from 1900 orders the two digits as they are.
    Date_Set_Window(DATE_WINDOW_DIGITS);
    EXPECT_LT(Expenses_Key_Value(&K00), Expenses_Key_Value(&K89));
    EXPECT_LT(Expenses_Key_Value(&K89), Expenses_Key_Value(&K99));
    // The window outlives the test, so the plain digit order must not be left behind for tests
    // that run later.
    Date_Set_Window(DATE_WINDOW_CLASSIC);
}

TEST(Records, ChecksRecordLayout)
{
    ChecksFileRec_T R;
    std::memset(&R, 0xAA, sizeof R);  // junk behind the texts must not reach the file
    R.Key = Make_Checks_Key(3, 1001);
    R.Amount = -1;
    R.Date = {31, 12, 99};
    std::strcpy(R.Payee, "Grocer");
    std::strcpy(R.ExpCodes, "GS");
    R.Info = 3;
    R.DescPtr = 0x01020304;
    unsigned char B[CHECKS_REC_LEN];
    Pack_Checks_Rec(&R, B);
    std::vector<int> Want(CHECKS_REC_LEN, 0);
    // Key, amount and date fill the first 11 bytes; -1 is stored as four FF bytes in two's
    // complement.
    int Head[] = {0xE9, 0x03, 0x00, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 31, 12, 99};
    for (int i = 0; i < 11; i++)
        Want[i] = Head[i];
    const char *P = "Grocer";
    for (int i = 0; P[i]; i++)
        Want[11 + i] = P[i];
    // The payee has 26 bytes, 11 to 36, and the codes five, 37 to 41. Whatever a text does not use
    // must be zero, which is what Want holds there.
    Want[37] = 'G';
    Want[38] = 'S';
    Want[42] = 3;
    // DescPtr goes out lowest byte first, so 0x01020304 becomes 4, 3, 2, 1.
    Want[43] = 4;
    Want[44] = 3;
    Want[45] = 2;
    Want[46] = 1;
    EXPECT_EQ(Bytes(B, CHECKS_REC_LEN), Want);

    ChecksFileRec_T Back;
    Unpack_Checks_Rec(B, &Back);
    EXPECT_EQ(Back.Key.CheckNo, R.Key.CheckNo);
    EXPECT_EQ(Back.Amount, -1);
    EXPECT_STREQ(Back.Payee, "Grocer");
    EXPECT_STREQ(Back.ExpCodes, "GS");
    EXPECT_EQ(Back.DescPtr, 0x01020304u);
}

TEST(Records, ExpensesOtherAndDescLayouts)
{
    ExpensesFileRec_T E{};
    E.Key = {{15, 3, 93}, 7};
    E.Amount = 1234;
    E.Info = 1;
    E.ChecksKey = Make_Checks_Key(7, NO_CHECK_NO);
    E.DescPtr = 9;
    unsigned char B[EXPENSES_REC_LEN];
    Pack_Expenses_Rec(&E, B);
    // The 17 bytes are date and account (4), amount 1234 as D2 04 00 00, info, the whole check key
    // (4) and DescPtr (4).
    EXPECT_EQ(Bytes(B, EXPENSES_REC_LEN),
              (std::vector<int>{15, 3, 93, 7, 0xD2, 0x04, 0, 0, 1, 0x40, 0x42, 0x0F, 7, 9, 0, 0, 0}));

    OtherFileRec_T O{};
    O.Key = {{15, 3, 93}, 18};
    O.Amount = -5;
    O.Info = 2;
    O.DescPtr = 0x100;
    unsigned char C[OTHER_REC_LEN];
    Pack_Other_Rec(&O, C);
    EXPECT_EQ(Bytes(C, OTHER_REC_LEN), (std::vector<int>{15, 3, 93, 18, 0xFB, 0xFF, 0xFF, 0xFF, 2, 0, 1, 0, 0}));

    DescFileRec_T D;
    // Fills the struct with junk so that the test fails if bytes behind the terminator of "Rent"
    // are copied to disk.
    std::memset(&D, 'x', sizeof D);
    std::strcpy(D.Desc, "Rent");
    unsigned char DB[DESC_REC_LEN];
    Pack_Desc_Rec(&D, DB);
    std::vector<int> Want(DESC_REC_LEN, 0);
    Want[0] = 'R', Want[1] = 'e', Want[2] = 'n', Want[3] = 't';
    EXPECT_EQ(Bytes(DB, DESC_REC_LEN), Want);
    // A field without terminator on disk reads back terminated.
    std::memset(DB, 'y', sizeof DB);
    Unpack_Desc_Rec(DB, &D);
    EXPECT_EQ(std::strlen(D.Desc), 30u);
}

TEST(Records, MasterRecordLayouts)
{
    AccountFileRec_T A{};
    A.Account = 1;
    A.AccountType = 'C';
    std::strcpy(A.Owner, "Jane Doe");
    std::strcpy(A.ShortDesc, "Jane's Checking");
    std::strcpy(A.LongDesc, "Hane Doe's Checking Account");
    A.ExpCode = 'S';
    A.Total1 = -2;
    A.Total2 = 0x01020304;
    unsigned char B[ACCOUNT_REC_LEN];
    Pack_Account(&A, B);
    EXPECT_EQ(B[0], 1);
    EXPECT_EQ(B[1], 'C');
    // Reading from a fixed offset up to the first zero checks both where each text starts and that
    // it ends inside its field.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(B + 2)), "Jane Doe");
    EXPECT_EQ(std::string(reinterpret_cast<char *>(B + 28)), "Jane's Checking");
    EXPECT_EQ(std::string(reinterpret_cast<char *>(B + 46)), "Hane Doe's Checking Account");
    EXPECT_EQ(B[81], 'S');
    EXPECT_EQ(Bytes(B + 82, 8), (std::vector<int>{0xFE, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1}));
    AccountFileRec_T Back;
    Unpack_Account(B, &Back);
    EXPECT_EQ(Back.Total1, -2);
    EXPECT_EQ(Back.Total2, 0x01020304);

    unsigned char S[SETTINGS_LEN];
    Pack_Settings(&ColorDefaultSettings, S);
    EXPECT_EQ(Bytes(S, 17), (std::vector<int>{0, 'A', 0, 'C', 0, 'E', 0, 0, 25, 5, 6, 1, 1, 0, 31, 12, 99}));
    EXPECT_EQ(S[17], 0x1F);
    EXPECT_EQ(S[19], 0x1C);
    EXPECT_EQ(S[23], 0x41);
    EXPECT_EQ(S[29], 0x9A);
    EXPECT_EQ(S[36], 0x71);
    // Reuses the same buffer, so the round trip below must be compared with the monochrome
    // defaults, not the colour ones.
    Pack_Settings(&MonoDefaultSettings, S);
    EXPECT_EQ(S[19], 0x07);
    EXPECT_EQ(S[29], 0x8F);
    EXPECT_EQ(S[36], 0x70);
    SettingsFileRec_T SB;
    Unpack_Settings(S, &SB);
    EXPECT_EQ(std::memcmp(&SB, &MonoDefaultSettings, sizeof SB), 0);
}

TEST(Settings, StartsWithMonochromeDefaults)
{
    // Reads the global record as it stands, so this holds only while no test run earlier in the
    // process changes it.
    EXPECT_EQ(CurSettingsRecord.WindowAttr, 0x07);
    EXPECT_EQ(CurSettingsRecord.ScrHgt, 25);
}

TEST(Texts, AmountTextToCents)
{
    struct Case {
        const char *Text;
        int32_t Cents;
    };
    // Digits past the cents are cut toward zero, so 1.239 gives 123 and -1.239 gives -123. 0.29
    // and 2.01 guard against binary fractions: as doubles, times 100, they land just below 29 and
    // 201, and plain truncation would lose a cent. "-0.05" checks that the sign survives a whole
    // part of zero.
    const Case Cases[] = {
        {"12.34", 1234}, {"-0.05", -5}, {"99999.99", 9999999}, {"0.29", 29},     {"2.01", 201},
        {"5", 500},      {"5.5", 550},  {"1.239", 123},        {"-1.239", -123}, {"", 0},
        {"  7.00", 700}, {"0.01", 1},   {"-0.01", -1},
    };
    for (const Case &C : Cases)
        EXPECT_EQ(Text_To_Cents(C.Text), C.Cents) << C.Text;
}

TEST(Texts, CentsToAmountText)
{
    struct Case {
        int32_t Cents;
        const char *Text;
    };
    const Case Cases[] = {{5, "0.05"},   {-250, "-2.50"},       {0, "0.00"},  {1234, "12.34"},
                          {-1, "-0.01"}, {9999999, "99999.99"}, {-5, "-0.05"}};
    for (const Case &C : Cases) {
        // Ten characters and the terminator.
        char Out[11];
        Cents_To_Text(C.Cents, Out, sizeof Out);
        EXPECT_STREQ(Out, C.Text);
    }
}

TEST(Texts, AmountThatDoesNotFitShowsStars)
{
    char Out[11];
    std::memset(Out, 'z', sizeof Out);
    Cents_To_Text(-100000000, Out, sizeof Out);  // -1000000.00: eleven characters
    EXPECT_STREQ(Out, "**********");
    char Small[9];
    Cents_To_Text(99999999, Small, sizeof Small);  // 999999.99 needs 9 characters
    EXPECT_STREQ(Small, "********");
    // Exactly eight characters, the most this buffer holds beside its terminator, so the number
    // must still appear instead of stars.
    Cents_To_Text(9999999, Small, sizeof Small);
    EXPECT_STREQ(Small, "99999.99");
}

TEST(Texts, DateTexts)
{
    FileDate_T D{5, 7, 3};
    char Out[7];
    Date_To_CXL(&D, Out);
    // Each part is padded to two digits, month first: day 5, month 7, year 3 gives "070503", which
    // fills the seven bytes with its terminator.
    EXPECT_STREQ(Out, "070503");
    FileDate_T Back;
    CXL_To_Date(&Back, Out);
    EXPECT_EQ(Back.Day, 5);
    EXPECT_EQ(Back.Month, 7);
    EXPECT_EQ(Back.Year, 3);
}

}  // namespace
