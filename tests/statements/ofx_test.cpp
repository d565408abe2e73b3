// The OFX reader: amounts exactly as written or refused with their line,
// dates as written whatever the time zone, years outside the registers'
// refused, check numbers, payees, character sets, statements of several
// accounts, nesting bounded, and no copy of the file anywhere; each in
// OFX 1 (SGML) and OFX 2 (XML).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "statements/ofx.h"
#include "statements/statement.h"
#include "tests/statements/import_fixtures.h"
#include "tests/statements/ofxfix.h"
#include "tests/tempdir.h"

namespace {

using ofxfix::A;
using ofxfix::El;
using ofxfix::V;

// The file of one checking account with a first, plain transaction and a
// second one built from Date, Amount and More.
std::string Two_Trns(bool Xml, const std::string &Date, const std::string &Amount, const std::vector<El> &More = {})
{
    return ofxfix::File({ofxfix::Stmt("1234", "CHECKING",
                                      {ofxfix::Trn("20260203", "-1.00", "A1"), ofxfix::Trn(Date, Amount, "A2", More)})},
                        Xml);
}

// The file read from disk as the import reads it.
Imp_Parsed_T Read_As_File(const std::string &Bytes)
{
    impfix::Write("t.ofx", Bytes);
    return Imp_Parse_File("t.ofx", 0, Imp_CsvMap_T());
}

class OfxRead : public testing::TestWithParam<bool> {
protected:
    testdir::TempDir Dir;
};

INSTANTIATE_TEST_SUITE_P(SgmlAndXml, OfxRead, testing::Values(false, true));

class OfxFile : public testing::Test {
protected:
    testdir::TempDir Dir;
};

TEST_P(OfxRead, AnAmountIsStoredAsWrittenOrRefusedWithItsLine)
{
    struct Case {
        const char *Text;
        int64_t Cents;      // when read
        const char *Error;  // a part of the message when refused
    } Cases[] = {
        {"-12.50", -1250, nullptr},
        {"1,234.56", 123456, nullptr},
        {"-1.234,56", -123456, nullptr},
        {"12,5", 1250, nullptr},
        {"$120", 12000, nullptr},
        {"-$120.00", -12000, nullptr},
        {"$-7.25", -725, nullptr},
        {"+5", 500, nullptr},
        {".75", 75, nullptr},
        {"-12.5000", -1250, nullptr},
        {" 42.00 ", 4200, nullptr},
        {"1,000", 0, "could be read as 1.000 or as 1000.00"},
        {"-12.505", 0, "could be read as -12.505 or as -12505.00"},
        {"-12.5051", 0, "more than two decimals"},
        {"1E309", 0, "cannot be read"},
        {"1e2", 0, "cannot be read"},
        {"NaN", 0, "cannot be read"},
        {"-inf", 0, "cannot be read"},
        {"forty", 0, "cannot be read"},
        {"12.3.4", 0, "cannot be read"},
        {"1,23,456.00", 0, "cannot be read"},
        {"--1", 0, "cannot be read"},
        {"$", 0, "cannot be read"},
        {"0x10", 0, "cannot be read"},
        {"99999999999999999999.00", 0, "larger than the registers hold"},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Text);
        const std::string F = Two_Trns(GetParam(), "20260205", C.Text);
        const Imp_Parsed_T P = Read_As_File(F);
        if (C.Error == nullptr) {
            ASSERT_EQ(P.Error, "");
            ASSERT_EQ(P.Txns.size(), 2u);
            EXPECT_EQ(P.Txns[1].Cents, C.Cents);
        } else {
            EXPECT_TRUE(P.Txns.empty());
            const std::string Line = "Line " + std::to_string(ofxfix::Line_Of(F, "<TRNAMT>" + std::string(C.Text)));
            EXPECT_EQ(P.Error.rfind(Line + ": ", 0), 0u) << P.Error;
            EXPECT_NE(P.Error.find(C.Error), std::string::npos) << P.Error;
        }
    }
}

TEST_P(OfxRead, ADateIsTheDateAsWrittenWhateverItsZoneAndAnImpossibleOneIsRefused)
{
    struct Case {
        const char *Text;
        int Date;           // YYYYMMDD when read
        const char *Error;  // a part of the message when refused
    } Cases[] = {
        {"20170508080000[+10:AEST]", 20170508, nullptr},
        {"20170508230000[-5:EST]", 20170508, nullptr},
        {"20170508235959.999[-3.5:NST]", 20170508, nullptr},
        {"20170508000000[0:GMT]", 20170508, nullptr},
        {"20170508120000[+5.75]", 20170508, nullptr},
        {"201705081200", 20170508, nullptr},
        {"20170508", 20170508, nullptr},
        {"20160229", 20160229, nullptr},
        {"19700101", 19700101, nullptr},
        {"20691231235960", 20691231, nullptr},
        {"19950620999999", 0, "cannot be read"},
        {"20170508246000", 0, "cannot be read"},
        {"20170508120000[+99:XX]", 0, "cannot be read"},
        {"20170508120000[-5:EST", 0, "cannot be read"},
        {"20170230", 0, "cannot be read"},
        {"20171301", 0, "cannot be read"},
        {"2017050", 0, "cannot be read"},
        {"20170508 junk", 0, "cannot be read"},
        {"20750101", 0, "the year 2075 is outside 1970-2069"},
        {"19650615120000", 0, "the year 1965 is outside 1970-2069"},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Text);
        const std::string F = Two_Trns(GetParam(), C.Text, "-3.00");
        const Imp_Parsed_T P = Read_As_File(F);
        if (C.Error == nullptr) {
            ASSERT_EQ(P.Error, "");
            ASSERT_EQ(P.Txns.size(), 2u);
            const Imp_Txn_T &T = P.Txns[1];
            EXPECT_EQ((T.Year * 100 + T.Month) * 100 + T.Day, C.Date);
        } else {
            EXPECT_TRUE(P.Txns.empty());
            const std::string Line = "Line " + std::to_string(ofxfix::Line_Of(F, "<DTPOSTED>" + std::string(C.Text)));
            EXPECT_EQ(P.Error.rfind(Line + ": ", 0), 0u) << P.Error;
            EXPECT_NE(P.Error.find(C.Error), std::string::npos) << P.Error;
        }
    }
}

TEST_P(OfxRead, OnlyAnAllDigitCheckNumberIsACheckAndThePayeeComesFromNameOrPayee)
{
    const std::string F = ofxfix::File(
        {ofxfix::Stmt("1234", "CHECKING",
                      {ofxfix::Trn("20260203", "-5.00", "A1", {V("CHECKNUM", "5IIWR0X"), V("NAME", "Corner Shop")}),
                       ofxfix::Trn("20260204", "-6.00", "A2", {V("CHECKNUM", "00107"), V("MEMO", "rent &amp; more")}),
                       ofxfix::Trn("20260205", "-7.00", "A3",
                                   {A("PAYEE", {V("NAME", "Gas Co"), V("ADDR1", "1 Main St")}),
                                    A("BANKACCTTO", {V("BANKID", "9"), V("ACCTID", "999")})})})},
        GetParam());
    const Imp_Parsed_T P = Read_As_File(F);
    ASSERT_EQ(P.Error, "");
    ASSERT_EQ(P.Txns.size(), 3u);
    EXPECT_EQ(P.Txns[0].CheckNo, 0u);
    EXPECT_EQ(P.Txns[0].Kind, IMP_WITHDRAW);
    EXPECT_EQ(P.Txns[0].Payee, "Corner Shop");
    EXPECT_EQ(P.Txns[1].CheckNo, 107u);
    EXPECT_EQ(P.Txns[1].Kind, IMP_CHECK);
    EXPECT_EQ(P.Txns[1].Memo, "rent & more");
    EXPECT_EQ(P.Txns[2].Payee, "Gas Co");
    // The transfer's account is not the statement's.
    EXPECT_EQ(P.Txns[2].Id, "X121000248  1234:A3");
}

TEST_P(OfxRead, EachAccountOfAFileComesOutOnItsOwn)
{
    using ofxfix::Stmt;
    using ofxfix::Trn;
    // Two checking accounts and a savings account, with a transfer from
    // the first to the savings in both, and a card; the second checking
    // account has two statements.
    const std::string F =
        ofxfix::File({Stmt("1001", "CHECKING", {Trn("20260203", "-100.00", "T1"), Trn("20260204", "-2.00", "C1")}),
                      Stmt("1002", "CHECKING", {Trn("20260205", "-3.00", "D1")}),
                      Stmt("2001", "SAVINGS", {Trn("20260203", "100.00", "T1")}),
                      Stmt("1002", "CHECKING", {Trn("20260206", "-4.00", "D2")}),
                      Stmt("4111", "CREDITCARD", {Trn("20260207", "-9.99", "K1")})},
                     GetParam());
    const Ofx_Read_T R = Ofx_Read(F);
    ASSERT_EQ(R.Error, "");
    ASSERT_EQ(R.Accounts.size(), 4u);
    struct Want {
        const char *Number, *Type;
        size_t Count;
        const char *Key;
    } Wants[] = {{"1001", "CHECKING", 2, "121000248  1001"},
                 {"1002", "CHECKING", 2, "121000248  1002"},
                 {"2001", "SAVINGS", 1, "121000248  2001"},
                 {"4111", "CREDITCARD", 1, "4111 "}};
    for (size_t I = 0; I < 4; ++I) {
        EXPECT_EQ(R.Accounts[I].Number, Wants[I].Number);
        EXPECT_EQ(R.Accounts[I].Type, Wants[I].Type);
        EXPECT_EQ(R.Accounts[I].Txns.size(), Wants[I].Count);
        EXPECT_EQ(R.Accounts[I].Key, Wants[I].Key);
    }
    EXPECT_EQ(R.Accounts[1].Txns[1].Cents, -400);
    EXPECT_EQ(R.Accounts[1].Txns[1].Id, "X121000248  1002:D2");

    // The import takes one account's transactions, never the others'.
    impfix::Write("t.ofx", F);
    Imp_Parsed_T P = Imp_Parse_File("t.ofx", 0, Imp_CsvMap_T());
    EXPECT_TRUE(P.Txns.empty());
    EXPECT_NE(P.Error.find("statements of 4 accounts"), std::string::npos) << P.Error;
    P = Imp_Parse_Ofx(F, "121000248  2001");
    ASSERT_EQ(P.Error, "");
    ASSERT_EQ(P.Txns.size(), 1u);
    EXPECT_EQ(P.Txns[0].Cents, 10000);
    EXPECT_EQ(P.Txns[0].Id, "X121000248  2001:T1");
}

TEST_P(OfxRead, NestingIsBoundedAndRefusedWithItsLine)
{
    const bool Xml = GetParam();
    // Within the bound: read; beyond it: refused at the element too deep,
    // however deep the file goes, after one pass.
    for (int Depth : {OFX_MAX_DEPTH - 10, OFX_MAX_DEPTH + 1, 40000}) {
        SCOPED_TRACE(Depth);
        std::string F = ofxfix::File({ofxfix::Stmt("1", "CHECKING", {ofxfix::Trn("20260203", "-1.00", "N1")})}, Xml);
        std::string Open, Close;
        for (int I = 0; I < Depth - 6; ++I) {
            Open += "<X" + std::to_string(I % 7) + ">\n";
            Close += "</X" + std::to_string((Depth - 7 - I) % 7) + ">\n";
        }
        F.insert(F.find("</STMTTRN>\n") + 11, Close);
        F.insert(F.find("<STMTTRN>"), Open);
        const Ofx_Read_T R = Ofx_Read(F);
        if (Depth <= OFX_MAX_DEPTH) {
            ASSERT_EQ(R.Error, "");
            ASSERT_EQ(R.Accounts.size(), 1u);
            EXPECT_EQ(R.Accounts[0].Txns.size(), 1u);
        } else {
            EXPECT_TRUE(R.Accounts.empty());
            EXPECT_NE(R.Error.find("nest more than " + std::to_string(OFX_MAX_DEPTH) + " deep"), std::string::npos)
                << R.Error;
            // The line of the element one too deep: OFX and four more hold
            // the wrappers, each on a line of its own.
            const int Line = ofxfix::Line_Of(F, "<X") + OFX_MAX_DEPTH - 5;
            EXPECT_EQ(R.Error.rfind("Line " + std::to_string(Line) + ": ", 0), 0u) << R.Error;
        }
    }
}

TEST_P(OfxRead, TextIsReadInTheCharacterSetTheHeaderNames)
{
    const bool Xml = GetParam();
    struct Case {
        const char *Charset;  // the header's
        std::string Name;     // the bytes of the payee
        const char *Payee;    // as stored (CP437)
    } Cases[] = {
        {"1252", "Caf\xe9 \x93Rouge\x94", "Caf\x82 \"Rouge\""},
        {"ISO-8859-1", "Caf\xe9", "Caf\x82"},
        {"UTF-8", "Caf\xc3\xa9", "Caf\x82"},
        // The header is taken at its word: bytes that would also read as
        // UTF-8 are Windows-1252 here.
        {"1252", "\xc2\xa3 5", "A\x9c 5"},
        // No header word: UTF-8 when the text is valid UTF-8.
        {"", "Caf\xc3\xa9", "Caf\x82"},
        {"", "Caf\xe9", "Caf\x82"},
        // References in the text's own character set.
        {"1252", "Caf&#233; &amp; &lt;Bar&gt; &#x2603;", "Caf\x82 & <Bar> ?"},
        {"UTF-8", "Caf&#xE9; &bogus; AT&T", "Caf\x82 &bogus; AT&T"},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        if (Xml && std::string(C.Charset) == "1252")
            continue;  // XML names it windows-1252
        const std::string Cs = Xml && std::string(C.Charset) == "ISO-8859-1" ? "ISO-8859-1" : C.Charset;
        const std::string F = ofxfix::File(
            {ofxfix::Stmt("1", "CHECKING", {ofxfix::Trn("20260203", "-1.00", "N1", {V("NAME", C.Name)})})}, Xml, Cs);
        const Ofx_Read_T R = Ofx_Read(F);
        ASSERT_EQ(R.Error, "");
        ASSERT_EQ(R.Accounts.size(), 1u);
        EXPECT_EQ(R.Accounts[0].Txns[0].Payee, C.Payee);
    }
    if (Xml) {
        const std::string F = ofxfix::File(
            {ofxfix::Stmt("1", "CHECKING",
                          {ofxfix::Trn("20260203", "-1.00", "N1", {V("NAME", "\xc2\xa3 <![CDATA[<5>]]>")})})},
            true, "windows-1252");
        const Ofx_Read_T R = Ofx_Read(F);
        ASSERT_EQ(R.Error, "");
        EXPECT_EQ(R.Accounts[0].Txns[0].Payee, "A\x9c <5>");
    }
}

TEST(OfxForms, SgmlAsBanksWriteIt)
{
    // Values closed or not, empty values, a comment, lower-case tags, text
    // after the end, and no header at all.
    const std::string F =
        "<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKACCTFROM><BANKID>1<ACCTID>77"
        "<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST>\r\n"
        "<STMTTRN><TRNTYPE>DEBIT<EXTDNAME><DTPOSTED>20260203<TRNAMT>-1.00<FITID>A<MEMO><NAME>Shop</STMTTRN>\r\n"
        "<!-- a comment <STMTTRN> -->\r\n"
        "<stmttrn><trntype>FEE</trntype><dtposted>20260204</dtposted><trnamt>-2.00<fitid>B"
        "<name></name><memo>Fee</stmttrn>\r\n"
        "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\ntrailing words\r\n";
    const Ofx_Read_T R = Ofx_Read(F);
    ASSERT_EQ(R.Error, "");
    ASSERT_EQ(R.Accounts.size(), 1u);
    ASSERT_EQ(R.Accounts[0].Txns.size(), 2u);
    EXPECT_EQ(R.Accounts[0].Txns[0].Payee, "Shop");
    EXPECT_EQ(R.Accounts[0].Txns[0].Line, 2);
    EXPECT_EQ(R.Accounts[0].Txns[1].Kind, IMP_OTHER);
    EXPECT_EQ(R.Accounts[0].Txns[1].Memo, "Fee");
    EXPECT_EQ(R.Accounts[0].Txns[1].Line, 4);

    struct Bad {
        std::string Bytes;
        const char *Error;
    } Bads[] = {
        {F.substr(0, F.find("</BANKTRANLIST>")), "Line 5: the file ends before </OFX>"},
        {F.substr(0, F.find("<TRNAMT>-1.00")) + F.substr(F.find("<FITID>A")),
         "Line 2: a transaction without an amount"},
        {F.substr(0, F.find("<dtposted>20260204")) + F.substr(F.find("<trnamt>")),
         "Line 4: a transaction without a date"},
        {F.substr(0, F.find("<FITID>A")) + "<TRNAMT>-1.00" + F.substr(F.find("<FITID>A")),
         "Line 2: a transaction with two amounts"},
        {F.substr(0, F.find("<MEMO><NAME>")) + "<STMTTRN>" + F.substr(F.find("<MEMO><NAME>")),
         "Line 2: a transaction (<STMTTRN>) inside another"},
        {"OFXHEADER:100\n\n<BANKMSGSRSV1>", "This is not an OFX file"},
    };
    for (const Bad &B : Bads) {
        const Ofx_Read_T E = Ofx_Read(B.Bytes);
        EXPECT_TRUE(E.Accounts.empty()) << B.Error;
        EXPECT_EQ(E.Error.rfind(B.Error, 0), 0u) << E.Error;
    }
}

TEST(OfxForms, AQfxFileWithQuickensOwnElements)
{
    // QFX: OFX 1 with Quicken's elements beside the standard ones, and the
    // account's number written with its branch.
    std::string F = impfix::Ofx;
    F.insert(F.find("</SONRS>"), "<INTU.BID>3000<INTU.USERID>jane");
    F.insert(F.find("<ACCTID>"), "<BRANCHID>77");
    F.insert(F.find("<NAME>Salary"), "<INTU.XNAME><EXTDNAME>");
    const Ofx_Read_T R = Ofx_Read(F);
    ASSERT_EQ(R.Error, "");
    ASSERT_EQ(R.Accounts.size(), 1u);
    EXPECT_EQ(R.Accounts[0].Key, "123 77 456");
    ASSERT_EQ(R.Accounts[0].Txns.size(), 4u);
    EXPECT_EQ(R.Accounts[0].Txns[1].Payee, "Salary");
    EXPECT_EQ(R.Accounts[0].Txns[1].Id, "X123 77 456:F2");
    EXPECT_EQ(Imp_Guess_Format("feb.qfx", F), 'O');
}

TEST_F(OfxFile, NoCopyOfTheFileIsMadeInTheTemporaryFolder)
{
    // With no temporary folder to write in, the file is read all the same,
    // and an empty one stays empty.
    const char *Old = std::getenv("TMPDIR");
    const std::string Kept = Old != nullptr ? Old : "";
    std::filesystem::create_directory("tmp");
    for (const char *T : {"no-such-folder", "tmp"}) {
        setenv("TMPDIR", T, 1);
        const Imp_Parsed_T P = Read_As_File(impfix::Ofx);
        EXPECT_EQ(P.Error, "") << T;
        EXPECT_EQ(P.Txns.size(), 4u);
    }
    EXPECT_TRUE(std::filesystem::is_empty("tmp"));
    if (Old != nullptr)
        setenv("TMPDIR", Kept.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

}  // namespace
