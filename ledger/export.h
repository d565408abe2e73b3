// The entries an export takes, read through the ledger, and the export
// written out as it is read.
#ifndef PENWICK_LEDGER_EXPORT_H
#define PENWICK_LEDGER_EXPORT_H

#include <cstddef>
#include <cstdio>
#include <functional>

#include "store/export.h"
#include "types/entry.h"

struct AllFiles_T;

// Calls Each with every entry of Scope (EXP_REGISTER: register Reg of
// Account; EXP_ACCOUNT: every register of Account; EXP_ALL: the whole data
// set) in register order (checks, deposits, other withdrawals, other
// entries; expenses; assets and liabilities), account by account in the
// order of the accounts table, until Each returns false; *Names receives
// the short names of the accounts taken.  Every entry counts: the expense
// date range and reconcile mode hide none, and no screen state is read or
// changed (the data files' cursors move).  The number of entries given.
size_t Exp_Each(AllFiles_T &AllFiles, char Scope, Register_T Reg, AccountRef_T Account, Exp_Names_T *Names,
                const std::function<bool(const Entry_T &)> &Each);

// The entries of Exp_Each gathered in one set (for a small scope: the
// whole set's entries are all held at once).
Exp_Set_T Exp_Collect(AllFiles_T &AllFiles, char Scope, Register_T Reg = Register_T::Checks,
                      AccountRef_T Account = {'C', 0});

// Writes the export of Scope (as Exp_Each takes it) through Sink, as CSV
// or, with Journal, as the journal, the same text Exp_Csv and Exp_Journal
// give, in pieces of about a megabyte: the entries are read as they are
// written (the journal's, in date order, a bounded number of days at a
// time), so that the memory it takes does not grow with the data set.
// True when every piece was written (*Count: the entries written); false
// when Sink failed, errno then saying why.
bool Exp_Stream(AllFiles_T &AllFiles, char Scope, Register_T Reg, AccountRef_T Account, bool Journal,
                const Exp_Sink_T &Sink, size_t *Count);

// Exp_Stream to the open file descriptor Fd, or to the open stream Out
// (for `penwick export`): 0 when it is all written, else the error number.
int Exp_Write_Fd(AllFiles_T &AllFiles, int Fd, char Scope, bool Journal, Register_T Reg = Register_T::Checks,
                 AccountRef_T Account = {'C', 0}, size_t *Count = nullptr);
int Exp_Write_Stream(AllFiles_T &AllFiles, FILE *Out, char Scope, bool Journal, Register_T Reg = Register_T::Checks,
                     AccountRef_T Account = {'C', 0}, size_t *Count = nullptr);

// The most journal entries held at once (their identities, 6 bytes each;
// 4,194,304 unless set); the tests make it small to write the journal in
// many parts.
void Exp_Set_Journal_Window(size_t Entries);

#endif
