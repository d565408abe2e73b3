// The links from the entries of the checks, expenses and other files to
// their records in the descriptions file: the check penwick-check makes and
// the start after an interrupted run makes, and the test a change makes
// before it lets go of a description.
#ifndef PENWICK_STORE_LINKS_H
#define PENWICK_STORE_LINKS_H

#include <string>
#include <vector>

#include "engine/cbfile/cbfile.h"
#include "store/fileio.h"

// The open, locked handles of the set: the three entry files in the order
// checks, expenses, other, then the descriptions file.
struct LinkFiles_T {
    cbfile_t *Entries[3];
    cbfile_t *Desc;
};

enum LinkFault_T {
    LINK_DEAD,     // an entry names a description that is no live record
    LINK_SHARED,   // two entries name the same description
    LINK_UNNAMED,  // a description that no entry names (harmless)
};

// One finding: File is the entry's file (the descriptions file for an
// unnamed description), Short a line for the fatal-error window, Text the
// whole finding for penwick-check.
struct LinkFinding_T {
    LinkFault_T Fault;
    const char *File;
    std::string Short;
    std::string Text;
};

// Walks the descriptions file and every entry of the three entry files and
// adds a finding for each fault to Found.  The files are expected sound
// (their record chains walk).  0 when the walk was made, -1 with errno set
// when a file could not be read.  The cursors are left as they were.
int Check_Desc_Links(const LinkFiles_T &Files, std::vector<LinkFinding_T> &Found);

// Whether an entry may let go of (or rewrite) its description at DescPos:
// that is a live record of the descriptions file.  A change that finds it is
// not leaves it alone, and one that needs a description for the entry gives
// it a new one.  That no other entry names it is not looked for here: every
// write keeps each description named by one entry, and a shared one (damage)
// is refused by the start after a run that did not close the files and by
// penwick-check; a walk of every entry would make each change cost as much
// as the data set.  The cursors are left as they were.
bool Desc_Is_Own(AllFiles_T &AllFiles, cbrpos_t DescPos);

// The check of the links at a start after a run that did not close the
// files: a dead or shared description is damage, fatal with the words
// "data set damaged: run penwick-check".  Descriptions no entry names are
// left as they are.
void Store_Check_Links(AllFiles_T &AllFiles);

#endif
