// OFX and QFX statements: OFX 1 (SGML, where an element holding a value
// need not be closed) and OFX 2 (XML), read in one pass over the bytes, in
// memory (nothing is written anywhere), with the nesting of elements
// bounded.  Amounts are read exactly from the file's text, dates as
// written (the time and its zone are checked, never applied), and text in
// the character set the header names.  A file may hold the statements of
// several accounts; each comes out on its own.
#ifndef PENWICK_STATEMENTS_OFX_H
#define PENWICK_STATEMENTS_OFX_H

#include <cstdint>
#include <string>
#include <vector>

#include "statements/statement.h"

// Elements nest at most this deep (a statement needs about ten levels);
// a deeper file is refused with its line.
constexpr int OFX_MAX_DEPTH = 64;

// The statements of one account of the file.
struct Ofx_Account_T {
    std::string Key;     // the account's identity: bank, branch and number (as IMPORTED.DAT's identifiers hold it)
    std::string Number;  // its number (ACCTID) as written
    std::string Type;    // CHECKING, SAVINGS, MONEYMRKT, CREDITLINE, CD, CREDITCARD or INVESTMENT
    std::vector<Imp_Txn_T> Txns;  // Id "X<Key>:<FITID>", or "" for the importer's fingerprint
};

// The accounts of the file in the order they first appear, or Error (the
// message, naming the line where one is known) and no accounts.
struct Ofx_Read_T {
    std::vector<Ofx_Account_T> Accounts;
    std::string Error;
};

Ofx_Read_T Ofx_Read(const std::string &Bytes);

// An OFX amount into cents, exactly: a sign, a '$' and the digits with a
// point or a comma before at most two decimals (further decimals only as
// zeros), thousands grouped by the other mark in threes.  A text that
// could be read two ways ("1,000") or has an exponent, NaN or anything
// else is not an amount.  "" or why not.
std::string Ofx_Amount(const std::string &Text, int64_t *Cents);
// An OFX date and time, YYYYMMDD[HHMM[SS[.XXX]]][[offset[:zone]]], as
// written: the date's own fields, the time and zone only checked.  The
// year must be one the registers hold (1970 to 2069).  "" or why not.
std::string Ofx_Date(const std::string &Text, int *Year, int *Month, int *Day);

#endif
