// Helpers shared by the parts of the record store.
#ifndef PENWICK_STORE_STOREPRIV_H
#define PENWICK_STORE_STOREPRIV_H

#include <cerrno>
#include <cstdint>

#include "engine/cbfile/cbfile.h"
#include "services/layout.h"
#include "services/messages.h"
#include "store/fileio.h"
#include "store/fldtabs.h"
#include "store/ownfile.h"
#include "types/register.h"

// Whether an engine error code means a damaged file (a short or broken
// header, a link to no record, a broken tree, an index out of step with its
// records, or a fault cbverify found) rather than a failing system call or
// a fault of the program.
inline bool Engine_Damage(int Code)
{
    switch (Code) {
    case BE_BOUND:
    case BE_EOF:
    case BE_NOFL:
    case BE_PANIC:
    case LSE_BADLINK:
    case LSE_BOUND:
    case BTE_NOKEY:
    case BTE_PANIC:
    case CBE_ALIGN:
    case CBE_KEYSIZE: return true;
    default: return Code <= CBVHDR && Code >= CBVKEYSIZE;
    }
}

// A failed call of the indexed file engine (or of its journal) is fatal for
// Func: the fatal-error window shows the engine's error code from errno and
// the texts Call and What, as a rule the engine function's name and the file
// it worked on; for a code that means damage it says so in words.  Status
// is non-zero when the call failed: the call's own result for those that
// return 0 on success; for the others the test of their result (a key search
// or move is positive when no key is there, which is no failure; a handle is
// null).
inline void Engine_Check(int Status, const char *Func, const char *Call, const char *What = "")
{
    if (Status == 0)
        return;
    if (Engine_Damage(errno))
        Abortm_Damaged(Func, 'C', Call, What);
    Abortm(Func, 'C', Call, What);
}

// The data file that holds a register's records, and its name.
cbfile_t *Store_Register_File(AllFiles_T &AllFiles, Register_T Reg);
const char *Store_Register_FName(Register_T Reg);
// The record count of an open, locked data file.
uint32_t Store_Rec_Count(cbfile_t *File);

// Takes the exclusive advisory lock of the data set (the directory DATA.DIR);
// the descriptor holding it, or -1 with errno set when another process holds
// it.  A directory that cannot be opened is fatal for Func.
int Store_Lock_Data_Set(const char *Func);
void Store_Unlock_Data_Set(int Fd);

// Tells the installed hooks (Store_Set_Hooks) that what AllFiles holds open
// (handles, descriptors, journal, tables) has changed; called after every
// change of them.
void Store_Note_Live(const AllFiles_T &AllFiles);

// Commits the journal's transaction when no operation is open (as a Flush
// outside every Store_Begin_Op bracket does).
void Store_Commit_If_Idle(AllFiles_T &AllFiles);

// Opens Name with Flags (O_RDONLY, O_RDWR, with O_CREAT: Mode) as a regular
// file: never through a symbolic link (ELOOP) and never waiting on a FIFO;
// a folder (EISDIR) or anything else that is not a regular file (ENXIO)
// is refused.  The descriptor, or -1 with errno set.
int Store_Open_Regular(const char *Name, int Flags, unsigned Mode = 0666);

// The identity stored in the set (QZRSETID.DAT): OWN_OK with *Id (never 0),
// or why there is none (*Id 0; a payload that is not 8 bytes or is 0 is
// OWN_DAMAGED; OWN_ERROR with errno set).
OwnResult_T Store_Read_Identity(uint64_t *Id);

// The files of DATA.DIR that the journal may write when it is recovered:
// their names there (without "DATA.DIR/"), a list ended by a null pointer.
// The master file, the data files, their index files and every file of our
// own (OwnFiles).
const char *const *Store_Journal_Files();

// Makes the directory entries of Dir durable; a failure is fatal.
void Store_Sync_Dir(const char *Dir);

// Writes all Len bytes of Buf to Fd at its position, again after an
// interruption; false with errno set when it cannot (ENOSPC when the
// system writes nothing).
bool Store_Write_All(int Fd, const void *Buf, size_t Len);

#endif
