// What the statement readers share inside the library.
#ifndef PENWICK_STATEMENTS_READERPRIV_H
#define PENWICK_STATEMENTS_READERPRIV_H

#include <string>
#include <vector>

#include "statements/statement.h"

namespace stmt {

// Without blanks, tabs and line ends at both ends.
std::string Trim(const std::string &S);
// "Line N: What".
std::string Line_Msg(int Line, const std::string &What);
// Without a UTF-8 byte order mark at the start.
std::string Strip_Bom(const std::string &Bytes);
// Finishes a parsed statement: every transaction's kind and limits, and
// fingerprints (starting with Prefix) for those without an identifier.
void Finish(Imp_Parsed_T &P, const char *Prefix);

}  // namespace stmt

#endif
