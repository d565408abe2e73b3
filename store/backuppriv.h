// Helpers of the backups shared by their making and their restore.
#ifndef PENWICK_STORE_BACKUPPRIV_H
#define PENWICK_STORE_BACKUPPRIV_H

#include <sys/types.h>

#include <string>

// The permission bits a copy of a file or folder of the data set takes: the
// bits of Like for group and others (never wider), its owner's too, and
// always read for the owner (and write and search for a folder), so that
// the program can read and remove what it wrote; Fallback when Like cannot
// be read.  The umask plays no part: give the bits with chmod or fchmod.
mode_t Backup_Mode_Like(const char *Like, bool Folder, mode_t Fallback);

// Removes P: a folder and everything below it, or a file or link itself.
// No link is ever followed, so a link planted anywhere is removed and what
// it names is left.
void Backup_Remove_Tree(const std::string &P);

// "What Name: " and the text of errno.
std::string Backup_Err_Text(const std::string &What, const std::string &Name);

// Whether anything (a file, a folder, a link) is at P.
bool Backup_Exists(const std::string &P);

#endif
