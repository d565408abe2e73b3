// The history of the run's changes, for undo and redo.  Each step is one
// outermost Store_Begin_Op / Store_End_Op bracket: the entries it wrote,
// replaced or deleted (their records and description texts before and
// after), the account and expense-code tables and the expense date range
// before and after it.  An undo applies the step backwards as one new
// transaction, a redo forwards; entries are found again by their contents,
// so steps stay valid however the files place their records.  The totals
// move by the difference the step made, so a repair of the totals between
// steps is kept.  The history lives in memory for the run.
#ifndef PENWICK_STORE_UNDO_H
#define PENWICK_STORE_UNDO_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "types/register.h"

struct AllFiles_T;
struct OwnFileInfo_T;

// What the history asks of the layer above: the accounts the registers show
// (a step must not take them away), the rewrite of the account and
// expense-code tables with the running totals set anew, and a restore from
// a backup folder (Backup_Restore with the caller's totals).
struct UndoHooks_T {
    std::function<ShownAccounts_T()> Shown;
    std::function<void()> Write_Tables;
    std::function<bool(const std::string &Path, std::string *Safety, std::string *Err)> Restore;
};

// Starts recording for the open set of AllFiles (after start-up); null
// stops it and forgets the history.
void Undo_Arm(AllFiles_T *AllFiles, UndoHooks_T Hooks);
// Called when a set is opened: a history kept for another open-files record
// (a run that was abandoned) is dropped.
void Undo_Opened(const AllFiles_T *AllFiles);
// Forgets every step (a new data set, the end of the run).
void Undo_Forget();

// Called by the operation brackets (store/fileset.cpp) at the outermost
// begin and end.
void Undo_Step_Begin();
void Undo_Step_End();
// Names the step being recorded for the undo message ("month copy").
void Undo_Label(const char *What);

// Called by the record writes (store/regfile.cpp): one entry of register
// Reg changes from Old (null: it is new) to New (null: it is deleted);
// packed records and their description texts.
void Undo_Note_Entry(Register_T Reg, const unsigned char *Old, const char *OldDesc, const unsigned char *New,
                     const char *NewDesc);

// Called by a write of a file of our own that belongs with the step being
// recorded (the transactions an import remembers): its payload before and
// after, put back by an undo and written again by a redo.
void Undo_Note_Own_File(const OwnFileInfo_T &Info, const std::vector<uint8_t> &Old, const std::vector<uint8_t> &New);

// A restore from backup Chosen, with the safety backup Safety of the data it
// replaced: undone by restoring Safety, redone by restoring Chosen.
void Undo_Note_Restore(const std::string &Safety, const std::string &Chosen);

// 1 when the next undo (Redo 0) or redo (Redo 1) is a restore.
int Undo_Next_Is_Restore(int Redo);
int Undo_Can_Undo();
int Undo_Can_Redo();
// 1 when a change was recorded in this run (for the automatic backup).
int Undo_Anything_Changed();

// Results of Undo_Undo and Undo_Redo.
enum UndoResult_T {
    UNDO_NONE = 0,      // nothing to undo or redo
    UNDO_DONE = 1,      // applied; *What says what
    UNDO_REOPENED = 2,  // a restore was taken back or done again: the data files were opened anew
    UNDO_REFUSED = 3,   // not possible now; *What says why
};
// Takes back the most recent step / does the most recently undone one
// again.  *What receives the text of the step ("check 1042 deleted"), or the
// reason of a refusal; *Reg and *Pos the register and the record position
// of an entry put back or changed that belongs to the account the register
// shows (*Pos 0 none).
UndoResult_T Undo_Undo(std::string *What, Register_T *Reg, uint32_t *Pos);
UndoResult_T Undo_Redo(std::string *What, Register_T *Reg, uint32_t *Pos);

// Where an undo or redo finds an entry again: the position of the first
// record, in the order of the register file's key index, that holds exactly
// the packed record Img (its description pointer zeroed) with description
// Desc; 0 when none does.  The index call seeks to the entry's key and
// looks only at the records of that key; the walk goes from the first
// record (kept to check the seek against).
uint32_t Undo_Index_Find_Entry(AllFiles_T &AllFiles, Register_T Reg, const std::vector<unsigned char> &Img,
                               const std::string &Desc);
uint32_t Undo_Walk_Find_Entry(AllFiles_T &AllFiles, Register_T Reg, const std::vector<unsigned char> &Img,
                              const std::string &Desc);

#endif
