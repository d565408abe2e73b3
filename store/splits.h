// The split lines of the entries (types/splits.h), in a file of our own,
// DATA.DIR/QZRSPLIT.DAT, read when the set opens and kept in memory keyed
// for lookup, written through the set's journal in the same data operation
// as the entry they belong to.
//
// An entry is named by its contents: register, account, date, amount,
// check number, marks, codes, payee and description, the fields a person
// sees.  Record positions are not kept: an undo or redo puts an entry back
// wherever the file has room, and finds it again by these same contents.
// Every write of an entry (store/regfile.h) carries its lines along to its
// new contents, drops them when the amount they add up to changed, and
// deletes them with the entry.  Entries alike in every one of these fields
// (two equal deposits of one day) are one to the person and share their
// lines, which stay while one of them is left.  A write of an entry that
// has no lines writes nothing here.
//   payload: u32 count of entries, then per entry its key and its lines:
//     key:  u8 register, u8 account, u8 year, u8 month, u8 day,
//           i32 amount (cents), u8 void, u8 cleared, u32 check number,
//           u8 length + codes, u8 length + payee, u8 length + description
//     u8 count of lines, per line: u8 code, i32 cents, u8 length + memo
#ifndef PENWICK_STORE_SPLITS_H
#define PENWICK_STORE_SPLITS_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "store/ownfile.h"
#include "types/entry.h"
#include "types/splits.h"

struct AllFiles_T;

inline constexpr OwnFileInfo_T SplitFile = {"DATA.DIR/QZRSPLIT.DAT", 20, 1};

// One entry's lines as the file holds them: the entry's key fields (Id.Reg,
// Account, date, Cents, Void, Cleared, CheckNo, Codes, Payee, Desc; no
// position) and its lines.
struct SplitSet_T {
    Entry_T Entry;
    SplitLines_T Lines;
};

// The payload of a list of sets, and back; false when the payload is not
// whole (cut short, bytes left over, a register that has no lines).
std::vector<uint8_t> Splits_Pack(const std::vector<SplitSet_T> &Sets);
bool Splits_Parse(const std::vector<uint8_t> &Payload, std::vector<SplitSet_T> &Sets);

// Reads the file of the set just opened (Open_Data_Files does it); a file
// that is damaged or newer reads as no lines (penwick-check reports it) and
// is not written over for the rest of the run.  Splits_Forget: the set is
// closed.
void Splits_Load();
void Splits_Forget();

// The lines of the entry E (as read through the ledger, with its
// description); null when it has none.  A lookup in memory.
const SplitLines_T *Splits_Find(const Entry_T &E);
// The lines of the entry at record position Pos of register Reg (read
// from the file with its description); null when it has none.
const SplitLines_T *Splits_Of_Record(AllFiles_T &AllFiles, Register_T Reg, uint32_t Pos);
// Whether a split line names the expense code Code; the lines of code From
// take the code To (a code's letter changed), in the data operation under
// way, noted for undo.
bool Splits_Use_Code(char Code);
void Splits_Rename_Code(AllFiles_T &AllFiles, char From, char To);
// Every entry's lines, in the file's order.
std::vector<SplitSet_T> Splits_All();
// Whether any entry has lines.
bool Splits_Any();

// Gives the entry E, as it is on file, the lines Lines (empty: none), in
// the data operation under way or one of its own, noted for undo.  Refused
// (the verdict, nothing written) when they do not fit the entry, and with
// SplitVerdict_T::Void also when the set is open read-only or the file
// could not be read whole at the open (*Refused true then).  With posting
// on, the expense totals it moves are written by the caller's
// Store_Commit_Totals, as after any write of an entry.
SplitVerdict_T Splits_Set(AllFiles_T &AllFiles, const Entry_T &E, const SplitLines_T &Lines, bool *Refused = nullptr);

// The lines the next write of an entry (through store/regfile.h) gives the
// entry it writes, in place of those it had: the entry form stages what
// its split lines form gave.  Splits_Unstage forgets them (the form was
// left); Splits_Staged tells whether some are staged.
void Splits_Stage(const SplitLines_T &Lines);
void Splits_Unstage();
bool Splits_Staged();

// Posting: with the preference "splits.post" set (off by default), each
// split line is also an entry of the expense account whose expense code it
// names (the first such account): dated as its entry, paid, of the line's
// amount (a deposit's or an other entry's lines with the sign turned, as
// money in), the check's number when the expense account has the number
// of the check's checking account, and the line's memo (or the payee, or
// the entry's description) as its description.  They are kept in step in
// the same data operation when the entry or its lines change or the entry
// is deleted: the postings of the old lines are found by these contents and
// taken out, those of the new ones put in, with the expense totals over the
// date range.  A posting changed by hand is no longer found and stays.
inline constexpr char SPLIT_POST_PREF[] = "splits.post";
bool Splits_Post_On();
// The expense entries that the lines of entry E post (Id.Reg Expenses).
std::vector<Entry_T> Splits_Postings(AllFiles_T &AllFiles, const Entry_T &E, const SplitLines_T &Lines);
// How many times postings were written or taken out in this run: a screen
// that shows the expense register shows it again when this moved.
unsigned Splits_Posting_Changes();

// Called by the record writes (store/regfile.cpp) when an entry of
// register Reg changes from the packed record Old (null: new) with its
// description to New (null: deleted): after a new or replaced record is
// written (Pos: where the replaced one is, whose record is made current
// again after a walk of its register), before a deleted one goes.
void Splits_Entry_Written(AllFiles_T &AllFiles, Register_T Reg, const unsigned char *Old, const char *OldDesc,
                          const unsigned char *New, const char *NewDesc, uint32_t Pos = 0);

// Called by Own_File_Write when the file was written with Payload (an undo
// or redo puts a payload back): the lines in memory follow.
void Splits_File_Written(const std::vector<uint8_t> &Payload);

// The verdict of the data set check on the file: "ok" or the problems in
// words, one a line (every set names an entry on file, with codes that
// exist and lines that add up to its amount).  Codes: the characters of
// the expense codes on file; Walk calls its argument with the register and
// packed record of every entry of the data files (0, or non-zero when they
// cannot be read); Desc gives a record's description.
using SplitVisit_T = std::function<void(Register_T Reg, const unsigned char *Rec)>;
using SplitWalk_T = std::function<int(const SplitVisit_T &Visit)>;
using SplitDesc_T = std::function<std::string(Register_T Reg, const unsigned char *Rec)>;
std::string Splits_Check(const std::string &Codes, const SplitWalk_T &Walk, const SplitDesc_T &Desc);

#endif
