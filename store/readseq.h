// Readers beside the running program.  The program writes committed changes
// into the data files in place (after each commit of the journal, and when
// a start or the check applies a journal); a reader in another process
// that opens the files while such a write is under way could see some
// files before it and some after.  Around every such write the program
// moves a sequence in DATA.DIR/QZRREAD.SEQ: odd while the files are being
// written, even when they hold one committed state.  A reader notes the
// sequence, reads, and notes it again; when it moved, what it read is
// dropped and it reads again.  As a last resort a reader holds the file's
// shared lock while it copies the set's files to read them there: the
// program takes the exclusive lock around its writes, waits for a reader
// at most STORE_SEQ_WAIT_MS and then writes anyway (the reader then sees
// the sequence moved and drops its copy).
//
// QZRREAD.SEQ holds no data and is never copied into a backup: bytes 0-3
// "PWRS", 4-5 the version (1, little-endian), 6-7 zero, 8-15 the sequence
// as an atomic word of the machine (only processes of the same machine
// share it, through a shared mapping).
#ifndef PENWICK_STORE_READSEQ_H
#define PENWICK_STORE_READSEQ_H

#include <sys/types.h>

#include <cstdint>
#include <string>

struct bjrnl_t;

extern const char READSEQ_FNAME[];  // "DATA.DIR/QZRREAD.SEQ"

// Longest the program waits for a reader holding the shared lock.
constexpr int STORE_SEQ_WAIT_MS = 500;

// ---- The program's side -------------------------------------------------------
// Opens (making it when missing, with Make) the sequence file of the data set whose
// lock this process holds; a file that cannot be made (a read-only folder)
// leaves the writes unmarked, as nothing can then read beside them anyway
// that another write could disturb.
void Store_Seq_Open(bool Make = true);
void Store_Seq_Close();
// True while this process has a sequence file open.
bool Store_Seq_Active();
// bjrecover of the set in the working directory inside the bracket, for a
// process that has no set open (penwick-check); the file is not made.
int Store_Seq_Recover(const char *Path, const char *const *Names);
// Brackets a write of committed changes into the files.  Changed false at
// the end: nothing was written, and the sequence goes back to its value
// before Begin (a reader's view is still whole).
void Store_Seq_Begin();
void Store_Seq_End(bool Changed);
// bjcommit inside the bracket.
int Store_Bjcommit(bjrnl_t *Journal);

// What the program's side did since the process began, for the tests.
struct StoreSeqStats_T {
    uint64_t Writes;       // brackets that wrote
    uint64_t Contended;    // brackets that found a reader holding the lock
    uint64_t GaveUp;       // of those, the ones that wrote without it
    uint64_t LongestWait;  // the longest wait for the lock, microseconds
    uint64_t TotalWait;    // all the waits, microseconds
};
StoreSeqStats_T Store_Seq_Stats();

// ---- A reader's side ------------------------------------------------------------
// Where the data set stood: the folder and sequence file (device and inode)
// and the sequence.  A restore that puts another DATA.DIR in place changes
// the folder; a program that made the file changes its presence.
struct StoreSeqMark_T {
    dev_t DirDev = 0;
    ino_t DirIno = 0;
    bool Exists = false;
    dev_t Dev = 0;
    ino_t Ino = 0;
    uint64_t Seq = 0;
};
// Notes the mark: false when the files are being written (an odd
// sequence; errno EBUSY) or it cannot be read (errno says why), true with
// *Mark set.
bool Store_Seq_Mark(StoreSeqMark_T *Mark);
// True when two marks show the same state of the files.
bool Store_Seq_Same(const StoreSeqMark_T &A, const StoreSeqMark_T &B);
// The last resort: waits for the shared lock of the sequence file; the
// descriptor to hand to Store_Seq_Unhold, or -1 when there is no file (no
// program has written beside a reader: nothing to wait for).
int Store_Seq_Hold();
void Store_Seq_Unhold(int Fd);
// While holding it: copies the files of DATA.DIR that hold data (not the
// journal, whose changes are in the files while the program runs, nor this
// file) into Dir/DATA.DIR, private to the user (Dir must exist and be
// empty), so that the read goes on in the copy with the lock let go at
// once.  "" when done, else the reason.
std::string Store_Seq_Copy_Set(const std::string &Dir);
// True while a process that may write the files has the set open (the
// program, or penwick-check applying a journal); nothing is taken to tell.
bool Store_Seq_Writer_Running();

#endif
