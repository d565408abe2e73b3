// Writes the seed corpus of the OFX reader's fuzz target: statements in
// OFX 1 (SGML) and OFX 2 (XML) of one account and of several, with the
// forms banks write (values closed or not, zones, references, CDATA,
// comments, character sets), and broken ones.  Usage: ofxfuzz_seeds DIR
#include <cstdio>
#include <string>
#include <vector>

#include "tests/statements/import_fixtures.h"
#include "tests/statements/ofxfix.h"

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: ofxfuzz_seeds DIR\n");
        return 2;
    }
    using namespace ofxfix;
    const El Trns[] = {
        Trn("20260203", "-12.50", "F1", {V("CHECKNUM", "101"), V("NAME", "Caf\xe9 &amp; Bar")}),
        Trn("20170508080000[+10:AEST]", "1,234.56", "F2", {V("MEMO", "<![CDATA[a<b]]>")}),
        Trn("20170508230000.000[-5:EST]", "$120", "F3", {A("PAYEE", {V("NAME", "Gas Co")})}),
        Trn("19950620", "-1.234,56", "F4", {V("TRNTYPE", "FEE"), V("CHECKNUM", "5IIWR0X")}),
    };
    std::vector<std::string> Seeds = {impfix::Ofx};
    for (bool Xml : {false, true}) {
        Seeds.push_back(File({Stmt("1001", "CHECKING", {Trns[0], Trns[1]})}, Xml, Xml ? "UTF-8" : "1252"));
        Seeds.push_back(File({Stmt("1001", "CHECKING", {Trns[0]}), Stmt("2001", "SAVINGS", {Trns[2]}),
                              Stmt("4111", "CREDITCARD", {Trns[3]})},
                             Xml));
        Seeds.push_back(File({Stmt("1", "CHECKING", {Trns[3]})}, Xml, "ISO-8859-1"));
    }
    Seeds.push_back("<OFX><!-- c --><STMTRS><BANKACCTFROM><ACCTID>1</BANKACCTFROM><STMTTRN><DTPOSTED>20260101"
                    "<TRNAMT>1<FITID>A</STMTTRN></STMTRS></OFX>");
    Seeds.push_back(impfix::Ofx.substr(0, 700));
    for (size_t I = 0; I < Seeds.size(); ++I) {
        const std::string Name = std::string(argv[1]) + "/seed" + std::to_string(I);
        std::FILE *F = std::fopen(Name.c_str(), "wb");
        if (F == nullptr || std::fwrite(Seeds[I].data(), 1, Seeds[I].size(), F) != Seeds[I].size() ||
            std::fclose(F) != 0) {
            std::perror(Name.c_str());
            return 1;
        }
    }
    return 0;
}
