// The automatic backup of a run that changed the data.  The first change of
// a run marks the set, in the same transaction, as holding changes that no
// automatic backup has yet (DATA.DIR/QZRAUTOB.DAT); an automatic backup
// clears the mark.  A run that ends properly makes the backup at its end; a
// run ended by a signal (SIGTERM, SIGHUP), a kill or a crash leaves the
// mark, and the next start makes the backup of the set as it finds it,
// which holds every change that run committed.
//
// The payload: 0 u8 1 while changes wait for an automatic backup, 0 once
// one holds them; 1 three zero bytes; 4 u32, 8 u32 the time (seconds since
// 1970, low and high half) of the first change that waits.
#ifndef PENWICK_STORE_AUTOBACKUP_H
#define PENWICK_STORE_AUTOBACKUP_H

#include <string>

#include "store/ownfile.h"

struct AllFiles_T;

inline constexpr OwnFileInfo_T AutoBackupDueFile = {"DATA.DIR/QZRAUTOB.DAT", 23, 1};

// True when the open set holds changes no automatic backup has yet.
bool Auto_Backup_Due();

// Marks the open set once per opening (the operations' end calls it after
// every change the run's history recorded; a restore after the reopening).
void Auto_Backup_Note_Change(AllFiles_T &AllFiles);

// Forgets that the set was marked (a set was opened).
void Auto_Backup_Opened();

// Writes the automatic backup of the open set and clears the mark; false
// and the reason in *Err when it could not be written (the mark stays).
bool Auto_Backup_Make(AllFiles_T &AllFiles, std::string *Err);

#endif
