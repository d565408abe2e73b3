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

// The directory the program was started in: noted by Enter_Data_Directory
// before it changes the working directory (or by Note_Start_Directory);
// the working directory when none was noted.  "" when neither can be read.
std::string Start_Directory();
// Notes Dir as the directory the program was started in; "" forgets it.
void Note_Start_Directory(const std::string &Dir);

// A file or folder name as a person gives it (an export, an import, the
// printer file, PENWICK_BACKUP_DIR), as a full path: a relative name is
// taken from the directory the program was started in, not from the data
// directory.  "" stays "".  Nothing is looked up on disk.
std::string Resolve_User_Path(const std::string &Path);

#endif
