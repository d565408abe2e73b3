// Helpers shared by the parts of the record store.
#ifndef PENWICK_STORE_STOREPRIV_H
#define PENWICK_STORE_STOREPRIV_H

#include <cstdint>

#include "engine/cbfile/cbfile.h"
#include "store/fileio.h"
#include "store/fldtabs.h"

// The data file of register window 1 to 6 (null for any other window).
cbfile_t *Store_Window_File(AllFiles_T &AllFiles, int16_t WindowNo);
// The name of that data file ("" for any other window).
const char *Store_Window_FName(int16_t WindowNo);
// The record count of an open, locked data file.
uint32_t Store_Rec_Count(cbfile_t *File);

// Takes the exclusive advisory lock of the data set (the directory DATA.DIR);
// the descriptor holding it, or -1 with errno set when another process holds
// it.  A directory that cannot be opened is fatal for Func.
int Store_Lock_Data_Set(const char *Func);
void Store_Unlock_Data_Set(int Fd);

// Records what the open data set of AllFiles holds (handles, descriptors,
// tables) after every change of them; see fileset.cpp.
void Store_Note_Live(const AllFiles_T &AllFiles);

// Makes the directory entries of Dir durable.
void Store_Sync_Dir(const char *Dir);

// Writes the tables (and so the totals) to the master file when a total has
// changed since they were last written by it; see totals.cpp.
void Store_Commit_Totals(AllData_T &AllData, AllFiles_T &AllFiles);

#endif
