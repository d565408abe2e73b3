// The check of the data set that penwick-check runs: reads everything and
// changes nothing, but writes a journal's committed changes into the files
// first (as the program's next start would).
#ifndef PENWICK_STORE_CHECK_H
#define PENWICK_STORE_CHECK_H

// Receives one line of the verdict: the file (or folder) and "ok" or the
// problem found.
typedef void (*CheckReport_T)(const char *File, const char *What);

// Checks the data set in DATA.DIR of the working directory under its lock,
// one report per file: the journal, the master file, each data file and its
// indexes, the description links (descriptions no entry names are noted
// without counting as a problem).  0 when all is well, 1 when a problem was
// found, 2 when the set could not be checked at all (missing, in use).
int Check_Data_Set(CheckReport_T Report);

// The same check of the data set in Dir/DATA.DIR of a backup folder; the
// working directory and the journal identity of this process are the same
// again afterwards.  A backup holds no journal: one found there is reported
// and never applied, so that the check writes nothing.
int Check_Data_Set_In(const char *Dir, CheckReport_T Report);

#endif
