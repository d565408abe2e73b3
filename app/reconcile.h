// Reconciling a checking account against its bank statement, the program's
// half (app/reconcile.cpp): the statement asked for when reconcile mode
// starts, and the question when it is left while the statement and the
// cleared balance still differ.  The store's half, the statement file and
// the running statement, is store/reconcile.h.
#ifndef PENWICK_APP_RECONCILE_H
#define PENWICK_APP_RECONCILE_H

#include "store/reconcile.h"

struct AllData_T;
struct AllFiles_T;

// Reconcile mode has just been turned on: asks for the statement of the
// checking account shown (Esc: none) and makes it the running one.
// AssLib: the statement is of the asset or liability account the registers
// show (reconcile mode was turned on from its register), else of the
// checking account.
void Start_Reconcile(AllData_T &AllData, AllFiles_T &AllFiles, bool AssLib = false);
// Reconcile mode is about to be turned off: true when it may (the statement
// and the cleared balance agree, there is no statement, or the user says to
// leave anyway), and the running statement is then dropped.
bool Leave_Reconcile(AllData_T &AllData);

#endif
