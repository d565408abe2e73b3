// The statement readers on bytes and files alone: the text conversion,
// the three formats read alike, malformed files refused with their line,
// the rules every reader shares, and the matching plan against entries
// given as values.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "statements/plan.h"
#include "statements/statement.h"
#include "tests/statements/import_fixtures.h"
#include "tests/tempdir.h"

namespace {

using impfix::Fixture_Map;
using impfix::Format_T;
using impfix::Formats;

}  // namespace

TEST(ImportText, ConvertsToThePcCharacterSetAndDropsControls)
{
    struct Case {
        std::string In;
        Imp_Charset_T Cs;
        size_t Max;
        std::string Out;
    } Cases[] = {
        {"Caf\xc3\xa9 \xc3\x84rger", IMP_UTF8, 30, "Caf\x82 \x8erger"},
        {"Caf\xe9 \xc4rger", IMP_CP1252, 30, "Caf\x82 \x8erger"},
        {"\x93quoted\x94 \x80", IMP_CP1252, 30, "\"quoted\" ?"},
        {"a\x1b[2J\x1b[31mred\x1b]0;title\x07 b", IMP_UTF8, 30, "ared b"},
        {"tab\there\r\nnext\x01\x7f", IMP_UTF8, 30, "tab here next"},
        {"\xe2\x98\xba smile \xe4\xb8\xad", IMP_UTF8, 30, "? smile ?"},
        {"  many    blanks  ", IMP_UTF8, 30, "many blanks"},
        {"abcdefghijklmnopqrstuvwxyz0123456789", IMP_UTF8, 25, "abcdefghijklmnopqrstuvwxy"},
        {"bad \xff utf8 \xc3\xa9", IMP_UTF8, 30, "bad \x98 utf8 \x82"},
    };
    for (const Case &C : Cases)
        EXPECT_EQ(Imp_To_Cp437(C.In, C.Cs, C.Max), C.Out) << C.In;
    EXPECT_EQ(Imp_Detect_Charset("Caf\xc3\xa9"), IMP_UTF8);
    EXPECT_EQ(Imp_Detect_Charset("Caf\xe9"), IMP_CP1252);
}

// The readers' tests that write their files work in a directory of their own.
class ImportFormats : public testing::Test {
protected:
    testdir::TempDir Dir;
};

TEST_F(ImportFormats, EachFormatReadsTheSameFourTransactions)
{
    for (const Format_T &F : Formats) {
        impfix::Write(F.Name, *F.Bytes);
        Imp_Parsed_T P = Imp_Parse_File(F.Name, 0, Fixture_Map());
        ASSERT_EQ(P.Error, "") << F.Name;
        ASSERT_EQ(P.Txns.size(), 4u) << F.Name;
        const Imp_Txn_T &Chk = P.Txns[0];
        EXPECT_EQ(Chk.Kind, IMP_CHECK) << F.Name;
        EXPECT_EQ(Chk.CheckNo, 101u);
        EXPECT_EQ(Chk.Cents, -1250);
        EXPECT_EQ(Chk.Payee, "Caf\x82 Rouge") << F.Name;
        EXPECT_EQ((Chk.Year * 100 + Chk.Month) * 100 + Chk.Day, 20260205) << F.Name;
        EXPECT_EQ(P.Txns[1].Kind, IMP_DEPOSIT);
        EXPECT_EQ(P.Txns[1].Cents, 100000);
        EXPECT_EQ(P.Txns[1].Memo, "February") << F.Name;
        EXPECT_EQ(P.Txns[2].Kind, IMP_WITHDRAW);
        EXPECT_EQ(P.Txns[2].Day, 12) << F.Name;
        EXPECT_EQ(P.Txns[3].Kind, F.FeeKind) << F.Name;
        EXPECT_EQ(P.Txns[3].Cents, -450);
        // Identifiers: distinct and the same on a second reading.
        Imp_Parsed_T Again = Imp_Parse_File(F.Name, 0, Fixture_Map());
        for (size_t I = 0; I < 4; ++I) {
            EXPECT_EQ(P.Txns[I].Id, Again.Txns[I].Id);
            for (size_t J = 0; J < I; ++J)
                EXPECT_NE(P.Txns[I].Id, P.Txns[J].Id);
        }
    }
}

TEST_F(ImportFormats, CsvMappingsOfOtherBanks)
{
    Imp_CsvMap_T M;
    M.DateCol = 1, M.AmountCol = 3, M.PayeeCol = 2, M.DateOrder = 'Y', M.Decimal = ',';
    Imp_Parsed_T P =
        Imp_Parse_Csv("Datum;Empf\xe4nger;Betrag\n2026-03-01;M\xfcller;-1.234,56\n2026-03-02;\"A;B\";7,5\n", M);
    ASSERT_EQ(P.Error, "");
    ASSERT_EQ(P.Txns.size(), 2u);
    EXPECT_EQ(P.Txns[0].Cents, -123456);
    EXPECT_EQ(P.Txns[0].Payee, "M\x81ller");
    EXPECT_EQ(P.Txns[1].Cents, 750);
    EXPECT_EQ(P.Txns[1].Payee, "A;B");

    Imp_CsvMap_T U;
    U.DateCol = 1, U.AmountCol = 2, U.PayeeCol = 3, U.HeaderRows = 0;
    P = Imp_Parse_Csv("3/4/26,($20.00),\"Say \"\"hi\"\"\"\n03/05/2026,\"$1,200.00 \",Pay\n", U);
    ASSERT_EQ(P.Error, "");
    ASSERT_EQ(P.Txns.size(), 2u);
    EXPECT_EQ(P.Txns[0].Cents, -2000);
    EXPECT_EQ(P.Txns[0].Month, 3);
    EXPECT_EQ(P.Txns[0].Day, 4);
    EXPECT_EQ(P.Txns[0].Year, 2026);
    EXPECT_EQ(P.Txns[0].Payee, "Say \"hi\"");
    EXPECT_EQ(P.Txns[1].Cents, 120000);
}

TEST_F(ImportFormats, BadFilesAreRefusedWithTheLine)
{
    struct Case {
        const char *Name;
        std::string Bytes;
        const char *Message;  // a part of the message
    } Cases[] = {
        {"bad.qif", "!Type:Bank\nD02/30/2026\nT-1.00\n^\n", "Line 2: the date \"02/30/2026\""},
        {"bad2.qif", "!Type:Bank\nD02/03/2026\nT-1.0x\n^\n", "Line 3: the amount"},
        {"cut.qif", "!Type:Bank\nD02/03/2026\nT-1.00\n^\nD02/04/2026\nT-2", "Line 5: the last transaction"},
        {"inv.qif", "!Type:Invst\nD02/03/2026\n^\n", "no bank, cash or credit-card transactions"},
        {"open.qif", "!Type:Bank\nD02/03/2026\nT-1.00\n!Type:Cat\nNFood\n^\n", "Line 2: the transaction is not ended"},
        {"big.qif", "!Type:Bank\nD02/03/2026\nT-123456.00\n^\n", "Line 2: the amount is larger"},
        {"bad.csv", "Date,Check,Payee,Debit,Credit,Memo\n05/02/2026,,A,1.00,,\n31/13/2026,,B,1.00,,\n",
         "Line 3: the date \"31/13/2026\""},
        {"bad2.csv", "Date,Check,Payee,Debit,Credit,Memo\n05/02/2026,,A,one,,\n", "Line 2: the debit \"one\""},
        {"short.csv", "Date,Check,Payee,Debit,Credit,Memo\n05/02/2026,,A\n", "Line 2: the row has 3 columns"},
        {"open.csv", "Date,Check,Payee,Debit,Credit,Memo\n05/02/2026,,\"A,1.00,,\n", "Line 2: a quoted field"},
        {"cut.ofx", impfix::Ofx.substr(0, 900), "the file ends before </OFX>"},
        {"noofx.ofx", "OFXHEADER:100\n\nhello\n", "not an OFX file"},
        {"amt.ofx",
         impfix::Ofx.substr(0, impfix::Ofx.find("-40.00")) + "forty" +
             impfix::Ofx.substr(impfix::Ofx.find("-40.00") + 6),
         "Line 18: the amount \"forty\""},
        {"bin.csv", std::string("Date,Amount\n\x01\x02\0\x03", 16), "Line 2: binary data"},
        {"utf16.csv",
         "\xff\xfe"
         "D\0a\0t\0e\0",
         "binary data or an unknown encoding"},
        {"empty.csv", "  \n", "The file is empty."},
        {"missing.csv", "", "cannot be opened"},
    };
    for (const Case &C : Cases) {
        if (std::string(C.Name) != "missing.csv")
            impfix::Write(C.Name, C.Bytes);
        Imp_Parsed_T P = Imp_Parse_File(C.Name, 0, Fixture_Map());
        EXPECT_TRUE(P.Txns.empty()) << C.Name;
        EXPECT_NE(P.Error.find(C.Message), std::string::npos) << C.Name << ": " << P.Error;
    }
    // A file larger than any statement.
    impfix::Write("huge.csv", std::string(static_cast<size_t>(IMP_MAX_FILE) + 1, 'x'));
    EXPECT_NE(Imp_Parse_File("huge.csv", 0, Fixture_Map()).Error.find("too large"), std::string::npos);
}

// Only an all-digit number is a check number, and only one the registers
// can hold (six digits); every reader asks the same function.
TEST(ImportRules, OnlyAnAllDigitNumberIsACheckNumber)
{
    const struct {
        const char *Text;
        uint32_t No;
    } Cases[] = {
        {"101", 101},   {" 0042 ", 42}, {"999999", 999999}, {"5IIWR0X", 0}, {"5", 5},    {"", 0},    {"0", 0},
        {"1000000", 0}, {"12 3", 0},    {"-101", 0},        {"101.", 0},    {"#101", 0}, {"ATM", 0}, {"0x1F", 0},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(Imp_Check_Number(C.Text), C.No) << C.Text;
}

// The registers keep two digits of a year (70-99 the 1900s, 00-69 the
// 2000s): a year outside 1970-2069 is refused, never stored as another.
TEST(ImportRules, OnlyYearsTheRegistersHoldAreAccepted)
{
    for (int Y : {1970, 1999, 2000, 2026, 2069})
        EXPECT_EQ(Imp_Year_Problem(Y), "") << Y;
    for (int Y : {1900, 1965, 1969, 2070, 2075, 2099})
        EXPECT_NE(Imp_Year_Problem(Y).find("the year " + std::to_string(Y) + " is outside 1970-2069"),
                  std::string::npos)
            << Y << ": " << Imp_Year_Problem(Y);
}

TEST_F(ImportFormats, ReferencesThatAreNotCheckNumbersMakeNoCheck)
{
    Imp_Parsed_T P = Imp_Parse_Qif("!Type:Bank\nD02/05/2026\nT-12.50\nN5IIWR0X\n^\nD02/06/2026\nT-1.00\nN102\n^\n");
    ASSERT_EQ(P.Error, "");
    ASSERT_EQ(P.Txns.size(), 2u);
    EXPECT_EQ(P.Txns[0].CheckNo, 0u);
    EXPECT_EQ(P.Txns[0].Kind, IMP_WITHDRAW);
    EXPECT_EQ(P.Txns[1].CheckNo, 102u);
    EXPECT_EQ(P.Txns[1].Kind, IMP_CHECK);
    Imp_CsvMap_T M;
    M.CheckCol = 4;
    P = Imp_Parse_Csv("Date,Amount,Payee,No\n02/05/2026,-12.50,A,5IIWR0X\n02/06/2026,-1.00,B,0103\n", M);
    ASSERT_EQ(P.Error, "");
    EXPECT_EQ(P.Txns[0].CheckNo, 0u);
    EXPECT_EQ(P.Txns[0].Kind, IMP_WITHDRAW);
    EXPECT_EQ(P.Txns[1].CheckNo, 103u);
}

// A year the registers cannot hold is refused with its line in every
// reader, and nothing is read.
TEST_F(ImportFormats, YearsTheRegistersCannotHoldAreRefusedWithTheLine)
{
    std::string Ofx = impfix::Ofx;
    Ofx.replace(Ofx.find("20260210"), 8, "20750210");
    Imp_CsvMap_T Iso;
    Iso.DateOrder = 'Y';
    impfix::Write("y.csv", "Date,Amount,Payee\n2026-02-05,-1.00,A\n1965-03-01,-2.00,B\n");
    impfix::Write("y.qif", "!Type:Bank\nD02/05/2026\nT-1.00\n^\nD01/05/2075\nT-2.00\n^\n");
    impfix::Write("y.ofx", Ofx);
    const struct {
        const char *Name;
        const char *Message;
    } Cases[] = {
        {"y.qif", "Line 5: the year 2075 is outside 1970-2069"},
        {"y.csv", "Line 3: the year 1965 is outside 1970-2069"},
        {"y.ofx", "Line 17: the year 2075 is outside 1970-2069"},
    };
    for (const auto &C : Cases) {
        Imp_Parsed_T P = Imp_Parse_File(C.Name, 0, Iso);
        EXPECT_TRUE(P.Txns.empty()) << C.Name;
        EXPECT_NE(P.Error.find(C.Message), std::string::npos) << C.Name << ": " << P.Error;
    }
}

// QIF dates as one well-known program writes them: blanks pad the month
// and the day, and an apostrophe before the year marks one of the 2000s.
TEST_F(ImportFormats, QifDatesWithBlanksAndAnApostropheBeforeTheYear)
{
    const struct {
        const char *Date;
        int Ymd;  // 0: refused
    } Cases[] = {
        {"1/ 1'00", 20000101},  {"8/31' 0", 20000831},    {"6/ 1' 0", 20000601},
        {"12/31/99", 19991231}, {" 2/ 5/2026", 20260205}, {"02/12'26", 20260212},
        {"2/ 5' 9", 20090205},  {"1/ 1'75", 0},           {"1/ /00", 0},
        {"1/ 1''00", 0},        {"1 / 1 / 00", 20000101},
    };
    for (const auto &C : Cases) {
        Imp_Parsed_T P = Imp_Parse_Qif(std::string("!Type:Bank\nD") + C.Date + "\nT-1.00\n^\n");
        if (C.Ymd == 0) {
            EXPECT_NE(P.Error, "") << C.Date;
            continue;
        }
        ASSERT_EQ(P.Error, "") << C.Date;
        ASSERT_EQ(P.Txns.size(), 1u);
        EXPECT_EQ((P.Txns[0].Year * 100 + P.Txns[0].Month) * 100 + P.Txns[0].Day, C.Ymd) << C.Date;
    }
}

// A file of several sections: the bank account's transactions are read,
// the other lists are passed over and named in one line for the preview.
TEST_F(ImportFormats, AMultiSectionQifReadsTheBankAndNamesWhatItSkipped)
{
    impfix::Write("all.qif", impfix::QifSections);
    Imp_Parsed_T P = Imp_Parse_File("all.qif", 0, Imp_CsvMap_T());
    ASSERT_EQ(P.Error, "");
    ASSERT_EQ(P.Txns.size(), 3u);
    EXPECT_EQ(P.Txns[0].Cents, -660);
    EXPECT_EQ(P.Txns[0].Payee, "Corner Cafe");
    EXPECT_EQ(P.Txns[0].Line, 20);
    EXPECT_EQ(P.Txns[1].Cents, 100000);
    EXPECT_EQ(P.Txns[2].Kind, IMP_WITHDRAW);
    EXPECT_EQ(P.Txns[2].CheckNo, 0u);
    EXPECT_EQ(P.Note, "Skipped QIF sections: Cat (2 items), Memorized (1 item)");
    // Cash and credit-card sections are read too.
    P = Imp_Parse_Qif("!Type:Cash\nD02/05/2026\nT-1.00\n^\n!Type:CCard\nD02/06/2026\nT-2.00\n^\n");
    ASSERT_EQ(P.Error, "");
    EXPECT_EQ(P.Txns.size(), 2u);
    EXPECT_EQ(P.Note, "");
    // Nothing but lists: refused, saying what the file holds.
    P = Imp_Parse_Qif("!Type:Cat\nNFood\nE\n^\n!Type:Class\nNHome\n^\n");
    EXPECT_TRUE(P.Txns.empty());
    EXPECT_NE(P.Error.find("no bank, cash or credit-card transactions (skipped: Cat (1 item), Class (1 item))"),
              std::string::npos)
        << P.Error;
}

// A sign and a currency symbol in either order are one amount; two signs
// are not.
TEST_F(ImportFormats, ASignAndACurrencySymbolInEitherOrderAreOneAmount)
{
    const struct {
        const char *Text;
        int64_t Cents;
        bool Ok;
    } Cases[] = {
        {"-$76.00", -7600, true},
        {"+$327.49", 32749, true},
        {"$-76.00", -7600, true},
        {"$+1.00", 100, true},
        {"- $2.00", -200, true},
        {"-\xe2\x82\xac"
         "3.10",
         -310, true},
        {"($20.00)", -2000, true},
        {"$20.00-", -2000, true},
        {"--1.00", 0, false},
        {"-$-1.00", 0, false},
        {"+-1.00", 0, false},
        {"-$", 0, false},
        {"$", 0, false},
        {"-(1.00)", 0, false},
    };
    Imp_CsvMap_T M;
    M.HeaderRows = 0;
    for (const auto &C : Cases) {
        Imp_Parsed_T P = Imp_Parse_Csv(std::string("02/05/2026,\"") + C.Text + "\",A\n", M);
        if (!C.Ok) {
            EXPECT_NE(P.Error.find("Line 1: the amount"), std::string::npos) << C.Text << ": " << P.Error;
            continue;
        }
        ASSERT_EQ(P.Error, "") << C.Text;
        EXPECT_EQ(P.Txns[0].Cents, C.Cents) << C.Text;
    }
}

// A debit/credit indicator column gives the amount its sign; a card
// statement's signs are turned round by the invert choice.
TEST_F(ImportFormats, ASignColumnAndTheInvertChoiceGiveTheRightSigns)
{
    Imp_CsvMap_T M;
    M.DateCol = 1, M.PayeeCol = 2, M.AmountCol = 3, M.SignCol = 4;
    Imp_Parsed_T P = Imp_Parse_Csv(impfix::CsvSignCol, M);
    ASSERT_EQ(P.Error, "");
    ASSERT_EQ(P.Txns.size(), 4u);
    EXPECT_EQ(P.Txns[0].Cents, -7600);
    EXPECT_EQ(P.Txns[0].Kind, IMP_WITHDRAW);
    EXPECT_EQ(P.Txns[1].Cents, 32749);
    EXPECT_EQ(P.Txns[2].Cents, -100);
    EXPECT_EQ(P.Txns[3].Cents, 200);
    // Words of other banks, in any case.
    for (const char *W : {"D", "dr", "DBIT", "-", "S", "Soll", "debit"}) {
        P = Imp_Parse_Csv(std::string("h\n02/05/2026,A,1.00,") + W + "\n", M);
        ASSERT_EQ(P.Error, "") << W;
        EXPECT_EQ(P.Txns[0].Cents, -100) << W;
    }
    for (const char *W : {"C", "cr", "CRDT", "+", "H", "Haben", "Credit"}) {
        P = Imp_Parse_Csv(std::string("h\n02/05/2026,A,-1.00,") + W + "\n", M);
        ASSERT_EQ(P.Error, "") << W;
        EXPECT_EQ(P.Txns[0].Cents, 100) << W;
    }
    P = Imp_Parse_Csv("h\n02/05/2026,A,1.00,DR\n02/06/2026,B,1.00,X\n", M);
    EXPECT_TRUE(P.Txns.empty());
    EXPECT_NE(P.Error.find("Line 3: the sign \"X\" is neither a debit"), std::string::npos) << P.Error;
    P = Imp_Parse_Csv("h\n02/05/2026,A,1.00,\n", M);
    EXPECT_NE(P.Error.find("Line 2: the sign \"\" is neither a debit"), std::string::npos) << P.Error;
    M.AmountCol = 0, M.DebitCol = 3, M.CreditCol = 5;
    EXPECT_NE(Imp_Parse_Csv(impfix::CsvSignCol, M).Error.find("sign column goes with the amount column"),
              std::string::npos);

    Imp_CsvMap_T Card;
    Card.PayeeCol = 2, Card.AmountCol = 3, Card.Invert = true;
    P = Imp_Parse_Csv(impfix::CsvCard, Card);
    ASSERT_EQ(P.Error, "");
    EXPECT_EQ(P.Txns[0].Cents, -7600);
    EXPECT_EQ(P.Txns[1].Cents, 32749);
    EXPECT_EQ(P.Txns[1].Kind, IMP_DEPOSIT);
    // With a sign column too, and with debit and credit columns.
    M = Imp_CsvMap_T();
    M.DateCol = 1, M.PayeeCol = 2, M.AmountCol = 3, M.SignCol = 4, M.Invert = true;
    EXPECT_EQ(Imp_Parse_Csv(impfix::CsvSignCol, M).Txns[0].Cents, 7600);
    Imp_CsvMap_T Dc = Fixture_Map();
    Dc.Invert = true;
    EXPECT_EQ(Imp_Parse_Csv(impfix::Csv, Dc).Txns[0].Cents, 1250);
}

// A FIFO (or a device) is refused at once: the open does not wait for a
// writer.  The child ends by an alarm if it blocks.
TEST_F(ImportFormats, AFifoIsRefusedWithoutBlocking)
{
    ASSERT_EQ(mkfifo("pipe.qif", 0600), 0);
    for (const char *Name : {"pipe.qif", "/dev/zero", "."}) {
        int P[2];
        ASSERT_EQ(pipe(P), 0);
        pid_t Pid = fork();
        if (Pid == 0) {
            close(P[0]);
            alarm(10);
            const std::string E = Imp_Parse_File(Name, 0, Fixture_Map()).Error;
            (void)!write(P[1], E.data(), E.size());
            _exit(0);
        }
        close(P[1]);
        std::string Got;
        char B[256];
        ssize_t N;
        while ((N = read(P[0], B, sizeof B)) > 0)
            Got.append(B, static_cast<size_t>(N));
        close(P[0]);
        int St = 0;
        waitpid(Pid, &St, 0);
        EXPECT_TRUE(WIFEXITED(St) && WEXITSTATUS(St) == 0) << Name << ": status " << St;
        EXPECT_EQ(Got, "This is not a file that can be imported.") << Name;
    }
}

// The fixtures changed at random a few bytes at a time: each reading
// either gives transactions the registers can hold, or refuses the file
// and gives none.  (Run under the sanitizers in the asan tree.)
TEST(ImportRules, ChangedFilesAreReadWhollyOrRefused)
{
    const std::string Alphabet = "0123456789 '/-.,$+()\"^!\nDTNPMCU;\xe2\x82\xac\xff";
    Imp_CsvMap_T Sign;
    Sign.DateCol = 1, Sign.PayeeCol = 2, Sign.AmountCol = 3, Sign.SignCol = 4;
    const struct {
        const std::string *Bytes;
        bool Qif;
        Imp_CsvMap_T Map;
    } Bases[] = {
        {&impfix::Qif, true, {}},
        {&impfix::QifSections, true, {}},
        {&impfix::Csv, false, Fixture_Map()},
        {&impfix::CsvSignCol, false, Sign},
    };
    uint32_t Seed = 12345;
    auto Next = [&Seed](uint32_t N) {
        Seed = Seed * 1103515245u + 12345u;
        return (Seed >> 8) % N;
    };
    int Read = 0, Refused = 0;
    for (const auto &B : Bases) {
        for (int Round = 0; Round < 3000; ++Round) {
            std::string S = *B.Bytes;
            for (uint32_t K = 1 + Next(4); K > 0; --K) {
                const size_t At = Next(static_cast<uint32_t>(S.size()));
                const char C = Alphabet[Next(static_cast<uint32_t>(Alphabet.size()))];
                switch (Next(3)) {
                case 0: S[At] = C; break;
                case 1: S.insert(At, 1, C); break;
                default: S.erase(At, 1); break;
                }
            }
            const Imp_Parsed_T P = B.Qif ? Imp_Parse_Qif(S) : Imp_Parse_Csv(S, B.Map);
            if (!P.Error.empty()) {
                ++Refused;
                EXPECT_TRUE(P.Txns.empty()) << P.Error << "\n" << S;
                continue;
            }
            ++Read;
            EXPECT_FALSE(P.Txns.empty()) << S;
            for (const Imp_Txn_T &T : P.Txns) {
                EXPECT_TRUE(T.Year >= IMP_FIRST_YEAR && T.Year <= IMP_LAST_YEAR) << T.Year << "\n" << S;
                EXPECT_TRUE(T.Month >= 1 && T.Month <= 12 && T.Day >= 1 && T.Day <= 31) << S;
                EXPECT_LE(T.CheckNo, 999999u);
                EXPECT_TRUE(T.CheckNo == 0 || T.Kind == IMP_CHECK) << S;
            }
        }
    }
    // Both outcomes were seen plenty.
    EXPECT_GT(Read, 1000);
    EXPECT_GT(Refused, 1000);
}

TEST(ImportPlan, MatchesByCheckNumberAndByAmountWithinDays)
{
    std::vector<Imp_Existing_T> Entries = {
        {IMP_CHECK, 101, 2026, 2, 1, -1300, false},    // check 101, another amount: still the check
        {IMP_WITHDRAW, 0, 2026, 2, 8, -4000, false},   // 4 days before the withdrawal
        {IMP_WITHDRAW, 0, 2026, 2, 11, -4000, false},  // 1 day before: the nearer one
        {IMP_DEPOSIT, 0, 2026, 2, 20, 100000, false},  // 10 days after the deposit: too far
        {IMP_CHECK, 102, 2026, 2, 28, -450, false},    // a check of the fee's amount, another number
    };
    std::vector<Imp_Txn_T> T(5);
    auto Set = [](Imp_Txn_T &X, const char *Id, int D, int64_t C, char K, uint32_t No) {
        X.Id = Id, X.Year = 2026, X.Month = 2, X.Day = D, X.Cents = C, X.Kind = K, X.CheckNo = No;
    };
    Set(T[0], "a", 5, -1250, IMP_CHECK, 101);
    Set(T[1], "b", 10, 100000, IMP_DEPOSIT, 0);
    Set(T[2], "c", 12, -4000, IMP_WITHDRAW, 0);
    Set(T[3], "d", 28, -450, IMP_WITHDRAW, 0);
    Set(T[4], "e", 12, -4000, IMP_WITHDRAW, 0);
    std::vector<Imp_Row_T> R = Imp_Plan_Rows(T, Entries, {});
    ASSERT_EQ(R.size(), 5u);
    EXPECT_EQ(R[0].Action, IMP_CLEAR);
    EXPECT_EQ(R[0].Match, 0);
    EXPECT_EQ(R[1].Action, IMP_ADD);
    EXPECT_EQ(R[2].Action, IMP_CLEAR);
    EXPECT_EQ(R[2].Match, 2);
    EXPECT_EQ(R[3].Action, IMP_CLEAR);  // a debit may be a check typed in
    EXPECT_EQ(R[3].Match, 4);
    EXPECT_EQ(R[4].Action, IMP_CLEAR);  // the second 40.00 takes the other entry
    EXPECT_EQ(R[4].Match, 1);

    // Known identifiers are skipped, whether their entries are there or
    // not (the deposit matched none).
    R = Imp_Plan_Rows(T, Entries, {"a", "b"});
    EXPECT_EQ(R[0].Action, IMP_SKIP);
    EXPECT_TRUE(R[0].Imported);
    EXPECT_EQ(R[1].Action, IMP_SKIP);
    EXPECT_TRUE(R[1].Imported);
    EXPECT_EQ(R[2].Action, IMP_CLEAR);

    // A new check whose number is taken by an entry matched otherwise.
    std::vector<Imp_Txn_T> Two(2);
    Set(Two[0], "x", 1, -1300, IMP_CHECK, 101);
    Set(Two[1], "y", 2, -999, IMP_CHECK, 101);
    R = Imp_Plan_Rows(Two, Entries, {});
    EXPECT_EQ(R[0].Action, IMP_CLEAR);
    EXPECT_EQ(R[1].Action, IMP_ADD);
    EXPECT_EQ(R[1].Txn.Kind, IMP_WITHDRAW);
    EXPECT_EQ(R[1].Txn.Memo, "Check 101");
}

// A check whose number is in use comes in as a withdrawal; the row keeps
// the number it could not take, so that the preview can say so, whether
// the memo names the check or holds the statement's own text.
TEST(ImportPlan, ARepeatedCheckNumberIsKeptInTheRow)
{
    std::vector<Imp_Txn_T> T(3);
    for (size_t I = 0; I < T.size(); ++I) {
        T[I].Id = std::string(1, static_cast<char>('a' + I)), T[I].Year = 2026, T[I].Month = 2;
        T[I].Day = static_cast<int>(I) + 1, T[I].Cents = -100 * static_cast<int64_t>(I + 1);
        T[I].Kind = IMP_CHECK, T[I].CheckNo = 101;
    }
    T[1].Memo = "Rent";
    std::vector<Imp_Row_T> R = Imp_Plan_Rows(T, {}, {});
    EXPECT_EQ(R[0].Txn.Kind, IMP_CHECK);
    EXPECT_EQ(R[0].TakenNo, 0u);
    EXPECT_EQ(R[1].Txn.Kind, IMP_WITHDRAW);
    EXPECT_EQ(R[1].Txn.Memo, "Rent");
    EXPECT_EQ(R[1].TakenNo, 101u);
    EXPECT_EQ(R[2].Txn.Memo, "Check 101");
    EXPECT_EQ(R[2].TakenNo, 101u);
}

// The amount and date rules of QIF and CSV, on their own.
TEST(ImportRules, AmountsAndDatesAsQifAndCsvWriteThem)
{
    const struct {
        const char *Text;
        char Decimal;
        bool Ok;
        int64_t Cents;
    } Amounts[] = {
        {"1,234.56", '.', true, 123456}, {"1.234,56", ',', true, 123456},
        {"USD 12.00", '.', true, 1200},  {"12,00 EUR", ',', true, 1200},
        {"(5)", '.', true, -500},        {"5-", '.', true, -500},
        {"1'000.5", '.', true, 100050},  {"10000000.00", '.', true, 1000000000},
        {"12.345", '.', false, 0},       {"", '.', false, 0},
        {"1000000001", '.', false, 0},   {"1.2.3", '.', false, 0},
    };
    for (const auto &A : Amounts) {
        int64_t Cents = 0;
        EXPECT_EQ(Imp_Parse_Amount(A.Text, A.Decimal, &Cents), A.Ok) << A.Text;
        if (A.Ok) {
            EXPECT_EQ(Cents, A.Cents) << A.Text;
        }
    }
    const struct {
        const char *Text;
        char Order;
        int Ymd;  // 0: refused
    } Dates[] = {
        {"02/05/2026", 'M', 20260205}, {"02/05/2026", 'D', 20260502},
        {"2026-02-05", 'Y', 20260205}, {"20260205", 'D', 20260205},
        {"2/29/2024", 'M', 20240229},  {"2/29/2025", 'M', 0},
        {"1/2/70", 'M', 19700102},     {"1/2/69", 'M', 20690102},
        {"1/2/1899", 'M', 0},          {"1/2", 'M', 0},
        {"1/2/3/4", 'M', 0},           {"a/2/2026", 'M', 0},
    };
    for (const auto &D : Dates) {
        int Y = 0, M = 0, Dd = 0;
        EXPECT_EQ(Imp_Parse_Date(D.Text, D.Order, &Y, &M, &Dd), D.Ymd != 0) << D.Text;
        if (D.Ymd != 0) {
            EXPECT_EQ((Y * 100 + M) * 100 + Dd, D.Ymd) << D.Text;
        }
    }
    EXPECT_EQ(Imp_Full_Year(5, 1), 2005);
    EXPECT_EQ(Imp_Full_Year(99, 2), 1999);
    EXPECT_EQ(Imp_Full_Year(1999, 4), 1999);
    EXPECT_EQ(Imp_Day_Number(2026, 3, 1) - Imp_Day_Number(2026, 2, 28), 1);
    EXPECT_EQ(Imp_Day_Number(2024, 3, 1) - Imp_Day_Number(2024, 2, 28), 2);
    EXPECT_EQ(Imp_Day_Number(2027, 1, 1) - Imp_Day_Number(2026, 1, 1), 365);
}

namespace {

// The plan's matching done the long way: every row against every entry of
// its amount, the nearest date first, an uncleared entry before a cleared
// one, the first of equals.
std::vector<int> Matches_By_Scan(const std::vector<Imp_Txn_T> &Txns, const std::vector<Imp_Existing_T> &Entries)
{
    std::vector<bool> Taken(Entries.size(), false);
    std::vector<int> Out;
    for (const Imp_Txn_T &T : Txns) {
        int Best = -1;
        long BestScore = 0;
        if (T.Kind == IMP_CHECK)
            for (size_t I = 0; I < Entries.size(); ++I)
                if (Entries[I].Kind == IMP_CHECK && Entries[I].CheckNo == T.CheckNo && !Taken[I] && !Entries[I].Void) {
                    Best = static_cast<int>(I);
                    break;
                }
        const long Day = Imp_Day_Number(T.Year, T.Month, T.Day);
        const bool ByNumber = Best >= 0;
        for (size_t I = 0; I < Entries.size() && !ByNumber; ++I) {
            const Imp_Existing_T &E = Entries[I];
            if (Taken[I] || E.Void || E.Cents != T.Cents || (T.Kind == IMP_CHECK && E.Kind == IMP_CHECK))
                continue;
            const long Apart = std::labs(Imp_Day_Number(E.Year, E.Month, E.Day) - Day);
            if (Apart > IMP_MATCH_DAYS)
                continue;
            const long Score = Apart * 2 + (E.Cleared ? 1 : 0);
            if (Best < 0 || Score < BestScore)
                Best = static_cast<int>(I), BestScore = Score;
        }
        if (Best >= 0)
            Taken[size_t(Best)] = true;
        Out.push_back(Best);
    }
    return Out;
}

}  // namespace

TEST(ImportPlan, TheMapOfTheEntriesMatchesAsTheScanOfEveryEntry)
{
    // Few amounts and days, so that many entries share both, cleared and
    // uncleared, void checks, and rows at the edges of the days in reach.
    std::vector<Imp_Existing_T> Entries;
    std::vector<Imp_Txn_T> Txns;
    uint32_t Seed = 7;
    auto Next = [&](uint32_t Mod) {
        Seed = Seed * 1103515245u + 12345u;
        return (Seed >> 8) % Mod;
    };
    for (int I = 0; I < 3000; ++I) {
        Imp_Existing_T E;
        const uint32_t K = Next(4);
        E.Kind = K == 0 ? IMP_CHECK : K == 1 ? IMP_DEPOSIT : K == 2 ? IMP_WITHDRAW : IMP_OTHER;
        E.CheckNo = E.Kind == IMP_CHECK ? 100 + Next(400) : 0;
        E.Year = 2026, E.Month = static_cast<int>(1 + Next(2)), E.Day = static_cast<int>(1 + Next(28));
        E.Cents = -static_cast<int64_t>(1 + Next(12));
        E.Cleared = Next(3) == 0;
        E.Void = E.Kind == IMP_CHECK && Next(10) == 0;
        Entries.push_back(E);
    }
    for (int I = 0; I < 2000; ++I) {
        Imp_Txn_T T;
        T.Id = "t" + std::to_string(I);
        T.Kind = Next(3) == 0 ? IMP_CHECK : IMP_WITHDRAW;
        T.CheckNo = T.Kind == IMP_CHECK ? 100 + Next(500) : 0;
        T.Year = 2026, T.Month = static_cast<int>(1 + Next(3)), T.Day = static_cast<int>(1 + Next(28));
        T.Cents = -static_cast<int64_t>(1 + Next(14));
        Txns.push_back(T);
    }
    const std::vector<int> Want = Matches_By_Scan(Txns, Entries);
    const std::vector<Imp_Row_T> Rows = Imp_Plan_Rows(Txns, Entries, {});
    ASSERT_EQ(Rows.size(), Want.size());
    int Matched = 0;
    for (size_t I = 0; I < Rows.size(); ++I) {
        EXPECT_EQ(Rows[I].Match, Want[I]) << "row " << I;
        Matched += Want[I] >= 0;
    }
    EXPECT_GT(Matched, 1000);
}
