// Generator of a data set of realistic size, written entry by entry through
// the ledger as the program writes what a user types, account by account
// in date order, the totals following each entry (and kept within their 32
// bits at every size), with one commit per batch of 10,000 entries (as an
// import commits its entries together).
#ifndef PENWICK_BENCH_GENDATA_H
#define PENWICK_BENCH_GENDATA_H

#include <cstdint>

// How much the generator writes.  The accounts are five of each kind; the
// entries are spread evenly over the accounts of their kind.
struct GenCounts_T {
    int AccountsPerKind = 5;  // checking, expense, asset and liability accounts
    int Checks = 20000;
    int Deposits = 10000;  // deposits and other withdrawals: 20,000 together
    int Withdrawals = 10000;
    int Expenses = 20000;
    int OtherEntries = 1000;   // other checking-account entries
    int AssLibEntries = 1000;  // asset and liability entries
    uint32_t Seed = 1993;
};

// What the generator wrote and how long it took.
struct GenResult_T {
    int Accounts = 0;
    int Entries = 0;
    double Seconds = 0;
};

// Creates DATA.DIR in the working directory (which must not hold one yet)
// and fills it.  The kit must not be running; the generator runs it on its
// headless backend for the record store's messages and stops it again.
// The data set is closed properly, with account 0 of each kind current.
GenResult_T Generate_Data_Set(const GenCounts_T &Counts);

#endif
