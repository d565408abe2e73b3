// The entries an export takes, read through the ledger.
#ifndef PENWICK_LEDGER_EXPORT_H
#define PENWICK_LEDGER_EXPORT_H

#include "store/export.h"
#include "types/entry.h"

struct AllFiles_T;

// The entries of Scope (EXP_REGISTER: register Reg of Account; EXP_ACCOUNT:
// every register of Account; EXP_ALL: the whole data set) in register
// order (checks, deposits, other withdrawals, other entries; expenses;
// assets and liabilities), account by account in the order of the accounts
// table.  Every entry counts: the expense date range and reconcile mode
// hide none, and no screen state is read or changed.
Exp_Set_T Exp_Collect(AllFiles_T &AllFiles, char Scope, Register_T Reg = Register_T::Checks,
                      AccountRef_T Account = {'C', 0});

#endif
