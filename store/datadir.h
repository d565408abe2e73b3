// The directory that holds DATA.DIR, named on the command line or in the
// environment: checked and made the working directory, or refused with a
// message that says why (nothing is created either way).
#ifndef PENWICK_STORE_DATADIR_H
#define PENWICK_STORE_DATADIR_H

#include <string>

// Longest directory name accepted (the data file names are added to it).
constexpr size_t DATA_DIR_PATH_MAX = 1024;

// Makes Path the working directory.  Where names the source for the
// message ("--data-dir", "PENWICK_DIR").  With AcceptDataDir a path that is
// DATA.DIR itself (its last part is DATA.DIR, or it holds MASTER.DAT and no
// DATA.DIR) means the directory above it.  0 on success; -1 with Why set
// when the path is empty, too long, missing, not a directory or not
// readable and searchable.
int Enter_Data_Directory(const char *Path, const char *Where, bool AcceptDataDir, std::string &Why);

#endif
