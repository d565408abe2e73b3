// Helpers of the backups shared by their making and their restore.
#ifndef PENWICK_STORE_BACKUPPRIV_H
#define PENWICK_STORE_BACKUPPRIV_H

#include <sys/types.h>

// The permission bits a copy of a file or folder of the data set takes: the
// bits of Like for group and others (never wider), its owner's too, and
// always read for the owner (and write and search for a folder), so that
// the program can read and remove what it wrote; Fallback when Like cannot
// be read.  The umask plays no part: give the bits with chmod or fchmod.
mode_t Backup_Mode_Like(const char *Like, bool Folder, mode_t Fallback);

#endif
