// Writes the seed corpus of the QIF and CSV fuzz target: the fixtures of the
// tests, QIF as one well-known program writes it, and CSV under the mappings
// of several banks, each behind the bytes that choose its reader and
// mapping (see qifcsvfuzz.cpp).  Usage: qifcsvfuzz_seeds DIR
#include <cstdio>
#include <string>
#include <vector>

#include "tests/statements/import_fixtures.h"

namespace {

// The bytes that choose CSV and the mapping M (qifcsvfuzz.cpp, Map_Of).
std::string Csv_Head(const Imp_CsvMap_T &M)
{
    const int Order = M.DateOrder == 'D' ? 1 : M.DateOrder == 'Y' ? 2 : 0;
    const int Flags = Order | (M.Decimal == ',' ? 4 : 0) | (M.Invert ? 8 : 0) | (M.HeaderRows << 4);
    std::string H(1, '\x01');
    for (int V : {M.DateCol, M.AmountCol, M.DebitCol, M.CreditCol, M.CheckCol, M.PayeeCol, M.DescCol, Flags, M.SignCol})
        H += static_cast<char>(V);
    return H;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: qifcsvfuzz_seeds DIR\n");
        return 2;
    }
    const std::string Qif = std::string(1, '\0');
    Imp_CsvMap_T Sign;
    Sign.DateCol = 1, Sign.PayeeCol = 2, Sign.AmountCol = 3, Sign.SignCol = 4;
    Imp_CsvMap_T Card;
    Card.PayeeCol = 2, Card.AmountCol = 3, Card.Invert = true;
    Imp_CsvMap_T German;
    German.DateCol = 1, German.AmountCol = 3, German.PayeeCol = 2, German.DateOrder = 'Y', German.Decimal = ',';
    Imp_CsvMap_T Plain;
    Plain.HeaderRows = 0;
    const std::vector<std::string> Seeds = {
        Qif + impfix::Qif,
        Qif + impfix::QifSections,
        Qif + "!Type:Cash\nD02/05/2026\nT-1.00\n^\n!Type:CCard\nD02/06/2026\nT(2.00)\nN102\n^\n",
        Qif + "!Type:Bank\r\nD 1/ 1'00\r\nU-1,234.56\r\nMmemo\r\nPpayee\r\n^\r\n",
        Csv_Head(impfix::Fixture_Map()) + impfix::Csv,
        Csv_Head(Sign) + impfix::CsvSignCol,
        Csv_Head(Card) + impfix::CsvCard,
        Csv_Head(German) + "Datum;Empf\xe4nger;Betrag\n2026-03-01;M\xfcller;-1.234,56\n2026-03-02;\"A;B\";7,5\n",
        Csv_Head(Plain) + "3/4/26,($20.00),\"Say \"\"hi\"\"\"\n03/05/2026,\"$1,200.00 \",Pay\n",
        Csv_Head(Plain) + "02/05/2026,\"-\xe2\x82\xac"
                          "3.10\",A\n02/06/2026,USD 12.00,B\n",
    };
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
