// The data set's format version, kept in the master file's header, and the
// steps that bring a set of an older format up to this program's.
#ifndef PENWICK_STORE_FORMAT_H
#define PENWICK_STORE_FORMAT_H

#include <cstddef>

#include "types/filerecs.h"

struct AllFiles_T;

// The format this program reads and writes, as the header holds it.
constexpr char DATA_FORMAT_VERSION[] = "01.00.00";

// A format version text "NN.NN.NN" as one number (NN * 10,000 + NN * 100 +
// NN); -1 for a text of any other form.
long Format_Number(const char *Version);

// One upgrade step: turns a set of format From into format To.  It runs
// while the set is opened for changes, after the header is read and before
// anything else of the master file or any data file is read: the master
// file is open and in the journal, the data files are not open yet.  Its
// writes are committed with the rest of the opening.  It returns 0, or -1
// with errno set when it cannot.
struct FormatStep_T {
    const char *From;
    const char *To;
    int (*Upgrade)(AllFiles_T &AllFiles);
};

enum FormatAction_T {
    FORMAT_CURRENT,   // nothing to do
    FORMAT_UPGRADE,   // the steps lead to this program's format
    FORMAT_NEWER,     // written by a newer program
    FORMAT_UNKNOWN,   // not a version text
    FORMAT_NO_STEPS,  // older, and no steps lead from it
};

// What opening a set of this format takes, with these steps.
FormatAction_T Format_Action(const char *Version, const FormatStep_T *Steps, size_t Count);

// Called once the header is read, on every open.  A set of this format
// passes; one of an older format is upgraded step by step (Write) with the
// header's version following each step; a newer one, one whose version
// cannot be read, one that no steps lead from, and an older one opened
// read-only are refused with a message, and the program ends without
// having changed anything.
void Format_Open(AllFiles_T &AllFiles, Header_T &Header, bool Write);

// The steps Format_Open uses (the program's own, none so far, unless a test
// gives others); null restores the program's own.
void Format_Set_Steps(const FormatStep_T *Steps, size_t Count);

#endif
