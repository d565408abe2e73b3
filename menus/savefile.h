// Writing a file the person named (an export, the printer file): the
// store's checks and whole-file write (store/userfile.h), with the question
// before an existing file is replaced and the file's full path for the
// messages.
#ifndef PENWICK_MENUS_SAVEFILE_H
#define PENWICK_MENUS_SAVEFILE_H

#include <string>
#include <vector>

#include "store/userfile.h"

// What became of the write.
enum : int {
    SAVE_WRITTEN = 0,  // the file holds Text
    SAVE_KEPT = 1,     // the file was there and the person kept it: nothing written
    SAVE_REFUSED = 2,  // the name leads nowhere it may be written: *Why says why
    SAVE_FAILED = 3,   // the write failed: *Why says why; the old file is whole
};

// Writes Text to the file Name (relative to the directory the program was
// started in).  An existing file is replaced only when the person says so
// in the " Replace The File? " window; for the printer file (Printer true)
// not when it is the file this run's last report went to, unchanged since,
// which is rewritten as a printer is.  *Full receives the file's full path,
// *Why the reason of a failure (or, with SAVE_WRITTEN, that the file is in
// place but its folder could not be synced).
int Save_User_File(const std::string &Name, const std::string &Text, bool Printer, std::string *Full, std::string *Why);

// Save_User_File with the bytes written by Write (store/userfile.h), as
// they are made, instead of a text held whole.
int Save_User_File_With(const std::string &Name, const Ufile_Writer_T &Write, bool Printer, std::string *Full,
                        std::string *Why);

// The question alone: true when the person chooses " Replace It ".
bool Ask_Replace_File(const std::string &Full);

// A text cut into lines of at most Width characters, at blanks or after the
// slashes of a path.
std::vector<std::string> Wrap_Text(const std::string &Text, size_t Width);

// A message window of the given texts, each cut into lines of at most Width
// characters (with a blank on either side when Pad), then "Press any key
// to continue."; it waits for the key.
void Show_Wrapped_Message(const char *Title, const std::vector<std::string> &Text, size_t Width, bool Pad = false);

#endif
