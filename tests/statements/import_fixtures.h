// Small bank statements of our own in each format, all holding the same four
// transactions of February 2026: check 101 to "Café Rouge" (12.50), a salary
// deposit (1000.00), a cash withdrawal (40.00) and a service charge (4.50).
#ifndef PENWICK_TESTS_STATEMENTS_IMPORT_FIXTURES_H
#define PENWICK_TESTS_STATEMENTS_IMPORT_FIXTURES_H

#include <fstream>
#include <string>

#include "statements/statement.h"

namespace impfix {

// OFX 1.0.2 (SGML), Windows-1252 text.
inline const std::string Ofx =
    "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\nCHARSET:1252\r\n"
    "COMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n"
    "<OFX>\r\n<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS><DTSERVER>20260301120000"
    "<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1>\r\n"
    "<BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS>\r\n"
    "<STMTRS><CURDEF>USD<BANKACCTFROM><BANKID>123<ACCTID>456<ACCTTYPE>CHECKING</BANKACCTFROM>\r\n"
    "<BANKTRANLIST><DTSTART>20260201<DTEND>20260228\r\n"
    "<STMTTRN><TRNTYPE>CHECK<DTPOSTED>20260205<TRNAMT>-12.50<FITID>F1<CHECKNUM>101<NAME>Caf\xe9 Rouge</STMTTRN>\r\n"
    "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20260210<TRNAMT>1000.00<FITID>F2<NAME>Salary<MEMO>February</STMTTRN>\r\n"
    "<STMTTRN><TRNTYPE>ATM<DTPOSTED>20260212<TRNAMT>-40.00<FITID>F3<NAME>ATM Main St</STMTTRN>\r\n"
    "<STMTTRN><TRNTYPE>SRVCHG<DTPOSTED>20260228<TRNAMT>-4.50<FITID>F4<NAME>Service charge</STMTTRN>\r\n"
    "</BANKTRANLIST><LEDGERBAL><BALAMT>943.00<DTASOF>20260228</LEDGERBAL></STMTRS></STMTTRNRS>"
    "</BANKMSGSRSV1>\r\n</OFX>\r\n";

// QIF, UTF-8 text.
inline const std::string Qif = "!Type:Bank\n"
                               "D02/05/2026\nT-12.50\nN101\nPCaf\xc3\xa9 Rouge\n^\n"
                               "D02/10/2026\nT1,000.00\nPSalary\nMFebruary\n^\n"
                               "D02/12'26\nT-40.00\nPATM Main St\n^\n"
                               "D2/28/2026\nT-4.50\nPService charge\nLBank Charges\n^\n";

// CSV with debit and credit columns, day/month/year dates, UTF-8.
inline const std::string Csv = "Date,Check,Payee,Debit,Credit,Memo\r\n"
                               "05/02/2026,101,\"Caf\xc3\xa9 Rouge\",12.50,,\r\n"
                               "10/02/2026,,Salary,,1000.00,February\r\n"
                               "12/02/2026,,\"ATM Main St\",40.00,,\r\n"
                               "28/02/2026,,\"Service charge\",4.50,,\r\n";

// A whole QIF file as a well-known program writes it: a category list, the
// account list, the bank account's transactions (blanks in the dates, an
// apostrophe before a year of the 2000s, a reference that is not a check
// number) and a list of memorized transactions.
inline const std::string QifSections = "!Type:Cat\nNBank Charges\nDBank fees\nE\n^\nNSalary\nI\n^\n"
                                       "!Option:AutoSwitch\n!Account\nNChecking\nTBank\n^\n!Clear:AutoSwitch\n"
                                       "!Account\nNChecking\nTBank\n^\n"
                                       "!Type:Bank\n"
                                       "D1/ 1'00\nT-6.60\nPCorner Cafe\n^\n"
                                       "D8/31' 0\nT1,000.00\nPSalary\n^\n"
                                       "D6/ 1' 0\nT-4.50\nN5IIWR0X\nPCard payment\n^\n"
                                       "!Type:Memorized\nKC\nT-6.60\nPCorner Cafe\n^\n";

// CSV with the sign in a column of its own (a debit/credit indicator).
inline const std::string CsvSignCol = "Date,Payee,Amount,Type\n"
                                      "02/05/2026,Shop,76.00,DR\n"
                                      "02/06/2026,Salary,327.49,CR\n"
                                      "02/07/2026,Fee,1.00,Debit\n"
                                      "02/08/2026,Refund,2.00,C\n";

// A card statement: charges positive, the payment negative.
inline const std::string CsvCard = "Date,Payee,Amount\n"
                                   "02/05/2026,Shop,76.00\n"
                                   "02/09/2026,Payment thank you,-327.49\n";

// The CSV fixture's column mapping.
inline Imp_CsvMap_T Fixture_Map()
{
    Imp_CsvMap_T M;
    M.DateCol = 1, M.AmountCol = 0, M.DebitCol = 4, M.CreditCol = 5, M.CheckCol = 2, M.PayeeCol = 3, M.DescCol = 6;
    M.DateOrder = 'D';
    return M;
}

// The three fixtures as files.
struct Format_T {
    const char *Name;  // file name in the test directory
    const std::string *Bytes;
    char FeeKind;  // what the service charge becomes
};

inline const Format_T Formats[] = {
    {"feb.ofx", &Ofx, IMP_OTHER},
    {"feb.qif", &Qif, IMP_WITHDRAW},
    {"feb.csv", &Csv, IMP_WITHDRAW},
};

inline void Write(const std::string &Name, const std::string &Bytes)
{
    std::ofstream(Name, std::ios::binary) << Bytes;
}

}  // namespace impfix

#endif
