// Bank statements into a checking account: the text conversion, the three
// formats, the plan against the registers, the import into a data set (and
// a second import adding nothing), malformed files refused, and a kill at
// every step of the import's commit leaving none of it or all.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/blkfile/bjrnl.h"
#include "tests/engine/faults.h"
#include "store/import.h"
#include "store/ownfile.h"
#include "store/undo.h"
#include "tests/store/import_fixtures.h"
#include "tests/store/storefix.h"
#include "working/view.h"

namespace {

Imp_CsvMap_T Fixture_Map()
{
    Imp_CsvMap_T M;
    M.DateCol = 1, M.AmountCol = 0, M.DebitCol = 4, M.CreditCol = 5, M.CheckCol = 2, M.PayeeCol = 3, M.DescCol = 6;
    M.DateOrder = 'D';
    return M;
}

struct Format_T {
    const char *Name;  // file name in the test directory
    const std::string *Bytes;
    char FeeKind;  // what the service charge becomes
};

const Format_T Formats[] = {
    {"feb.ofx", &impfix::Ofx, IMP_OTHER},
    {"feb.qif", &impfix::Qif, IMP_WITHDRAW},
    {"feb.csv", &impfix::Csv, IMP_WITHDRAW},
};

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

class ImportFormats : public StoreTest {};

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
    std::vector<Imp_Entry_T> Entries = {
        {WIN_WC, 1, 101, 2026, 2, 1, -1300, false},  // check 101, another amount: still the check
        {WIN_WOW, 2, 0, 2026, 2, 8, -4000, false},   // 4 days before the withdrawal
        {WIN_WOW, 3, 0, 2026, 2, 11, -4000, false},  // 1 day before: the nearer one
        {WIN_WD, 4, 0, 2026, 2, 20, 100000, false},  // 10 days after the deposit: too far
        {WIN_WC, 5, 102, 2026, 2, 28, -450, false},  // a check of the fee's amount, another number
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
    std::vector<Imp_Row_T> R = Imp_Plan(T, Entries, {});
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
    R = Imp_Plan(T, Entries, {"a", "b"});
    EXPECT_EQ(R[0].Action, IMP_SKIP);
    EXPECT_TRUE(R[0].Imported);
    EXPECT_EQ(R[1].Action, IMP_SKIP);
    EXPECT_TRUE(R[1].Imported);
    EXPECT_EQ(R[2].Action, IMP_CLEAR);

    // A new check whose number is taken by an entry matched otherwise.
    std::vector<Imp_Txn_T> Two(2);
    Set(Two[0], "x", 1, -1300, IMP_CHECK, 101);
    Set(Two[1], "y", 2, -999, IMP_CHECK, 101);
    R = Imp_Plan(Two, Entries, {});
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
    std::vector<Imp_Row_T> R = Imp_Plan(T, {}, {});
    EXPECT_EQ(R[0].Txn.Kind, IMP_CHECK);
    EXPECT_EQ(R[0].TakenNo, 0u);
    EXPECT_EQ(R[1].Txn.Kind, IMP_WITHDRAW);
    EXPECT_EQ(R[1].Txn.Memo, "Rent");
    EXPECT_EQ(R[1].TakenNo, 101u);
    EXPECT_EQ(R[2].Txn.Memo, "Check 101");
    EXPECT_EQ(R[2].TakenNo, 101u);
}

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
        Reset_Totals_Pointers(AD, AF);
    }

    Imp_Done_T Import(const std::string &Name, std::vector<Imp_Row_T> *Rows = nullptr)
    {
        Imp_Parsed_T P = Imp_Parse_File(Name, 0, Fixture_Map());
        EXPECT_EQ(P.Error, "");
        std::vector<Imp_Entry_T> E = Imp_Account_Entries(AD, AF, 0);
        std::vector<Imp_Row_T> R = Imp_Plan(P.Txns, E, Imp_Known_Ids(0));
        if (Rows != nullptr)
            *Rows = R;
        return Imp_Apply(AD, AF, 0, R, E);
    }

    // The entries of a register of account 0 as "date amount cleared text".
    std::vector<std::string> Register(int16_t W)
    {
        std::vector<std::string> Out;
        for (const Imp_Entry_T &E : Imp_Account_Entries(AD, AF, 0)) {
            if (E.WindowNo != W)
                continue;
            char B[64];
            std::snprintf(B, sizeof B, "%02d/%02d %lld %c", E.Month, E.Day, static_cast<long long>(E.Cents),
                          E.Cleared ? 'Y' : 'N');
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
        EXPECT_EQ(Register(WIN_WC), std::vector<std::string>{"02/05 -1250 Y"}) << F.Name;
        EXPECT_EQ(Register(WIN_WD), std::vector<std::string>{"02/10 100000 Y"});
        if (F.FeeKind == IMP_OTHER) {
            EXPECT_EQ(Register(WIN_WOW), std::vector<std::string>{"02/12 -4000 Y"});
            EXPECT_EQ(Register(WIN_WOE), std::vector<std::string>{"02/28 -450 Y"});
        } else {
            EXPECT_EQ(Register(WIN_WOW), (std::vector<std::string>{"02/12 -4000 Y", "02/28 -450 Y"})) << F.Name;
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
    EXPECT_EQ(Register(WIN_WOW), (std::vector<std::string>{"01/01 -670 Y", "06/01 -450 Y"}));
    EXPECT_TRUE(Register(WIN_WD).empty());

    std::vector<Imp_Row_T> Rows;
    const Imp_Done_T D = Import("all.qif", &Rows);
    EXPECT_EQ(D.Added, 0);
    EXPECT_EQ(D.Cleared, 0);
    for (const Imp_Row_T &R : Rows)
        EXPECT_TRUE(R.Imported && R.Action == IMP_SKIP) << R.Txn.Cents;
    EXPECT_EQ(Register(WIN_WOW), (std::vector<std::string>{"01/01 -670 Y", "06/01 -450 Y"}));
    EXPECT_TRUE(Register(WIN_WD).empty());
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
    EXPECT_EQ(Register(WIN_WC), std::vector<std::string>{"02/03 -1250 Y"});
    EXPECT_EQ(Register(WIN_WOW), std::vector<std::string>{"02/10 -4000 Y"});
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
    Undo_Arm(&AD, &AF);
    Add_Check(0, "101", "020326", "12.50", "N", "", "Cafe Rouge");
    Add_Other(WIN_WOW, 0, "021026", "40.00");
    Show_Account(0);
    impfix::Write("feb.ofx", impfix::Ofx);
    std::vector<Imp_Row_T> First;
    Imp_Done_T D = Import("feb.ofx", &First);
    ASSERT_EQ(D.Added, 2);
    ASSERT_EQ(D.Cleared, 2);
    std::string What;
    int16_t W = 0;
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
    Undo_Arm(nullptr, nullptr);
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
    std::vector<Imp_Entry_T> E = Imp_Account_Entries(AD, AF, 0);
    std::vector<Imp_Row_T> R = Imp_Plan(T, E, {});
    EXPECT_EQ(R[0].Action, IMP_ADD);
    EXPECT_EQ(R[0].Txn.Kind, IMP_WITHDRAW);
    EXPECT_EQ(R[1].Action, IMP_CLEAR);
    R[1].Action = IMP_ADD;
    Imp_Done_T D = Imp_Apply(AD, AF, 0, R, E);
    EXPECT_EQ(D.Added, 2);
    EXPECT_EQ(Register(WIN_WOW), (std::vector<std::string>{"02/05 -1250 Y", "02/05 -700 Y"}));
    EXPECT_EQ(Register(WIN_WC).size(), 2u);
}

TEST_F(ImportStore, TheCsvMappingIsKeptPerAccount)
{
    Imp_CsvMap_T M;
    EXPECT_FALSE(Imp_Load_Csv_Map(1, &M));
    Imp_Save_Csv_Map(AF, 1, Fixture_Map());
    Imp_CsvMap_T Other;
    Other.DateOrder = 'Y', Other.Decimal = ',', Other.AmountCol = 7;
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
            Open_Data_Files(AD, AF, &Ok);
            Show_Account(0);
            Imp_Parsed_T P = Imp_Parse_File("feb.qif", 0, Fixture_Map());
            std::vector<Imp_Entry_T> E = Imp_Account_Entries(AD, AF, 0);
            std::vector<Imp_Row_T> R = Imp_Plan(P.Txns, E, Imp_Known_Ids(0));
            bjtrap(Trap);
            Imp_Apply(AD, AF, 0, R, E);
            bjtrap(0);
            _exit(0);
        }
        int St = 0;
        waitpid(Pid, &St, 0);
        Finished = WIFEXITED(St) && WEXITSTATUS(St) == 0;
        ASSERT_TRUE(Finished || (WIFSIGNALED(St) && WTERMSIG(St) == SIGKILL)) << "status " << St;

        int16_t Ok;
        Open_Data_Files(AD, AF, &Ok);
        Open = true;
        Show_Account(0);
        const size_t Have = Imp_Account_Entries(AD, AF, 0).size();
        EXPECT_TRUE(Have == 0 || Have == 4) << "trap " << Trap << ": " << Have << " entries";
        if (Finished) {
            EXPECT_EQ(Have, 4u);
        }
        Imp_Done_T D = Import("feb.qif");
        EXPECT_EQ(static_cast<size_t>(D.Added), 4 - Have) << "trap " << Trap;
        EXPECT_EQ(Imp_Account_Entries(AD, AF, 0).size(), 4u);
        Close();
    }
    EXPECT_TRUE(Finished);
}

// The whole import is one step of the history: one undo takes every entry
// of it away and puts the totals back, one redo brings it all again.
TEST_F(ImportStore, AnImportIsOneStepOfUndo)
{
    Undo_Arm(&AD, &AF);
    impfix::Write("feb.qif", *Formats[0].Bytes);
    const int32_t Before = *AD.Totals.Balance;
    ASSERT_EQ(Import("feb.qif").Added, 4);
    std::string What;
    int16_t W = 0;
    uint32_t Pos = 0;
    ASSERT_EQ(Undo_Undo(&What, &W, &Pos), UNDO_DONE) << What;
    EXPECT_NE(What.find("import"), std::string::npos) << What;
    EXPECT_TRUE(Imp_Account_Entries(AD, AF, 0).empty());
    EXPECT_EQ(*AD.Totals.Balance, Before);
    ASSERT_EQ(Undo_Redo(&What, &W, &Pos), UNDO_DONE) << What;
    EXPECT_EQ(Imp_Account_Entries(AD, AF, 0).size(), 4u);
    EXPECT_EQ(Undo_Undo(&What, &W, &Pos), UNDO_DONE);
    EXPECT_EQ(Undo_Undo(&What, &W, &Pos), UNDO_NONE);
    Undo_Arm(nullptr, nullptr);
}
