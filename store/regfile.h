// The record groups of the registers in the data files: one account's
// records of one register, walked in key order, read by position, and
// written with their description records.  Records are handed over packed
// (the file layout of types/filerecs.h); what they mean is the ledger's.
#ifndef PENWICK_STORE_REGFILE_H
#define PENWICK_STORE_REGFILE_H

#include <cstdint>
#include <functional>
#include <string>

#include "types/entry.h"
#include "types/fields.h"
#include "types/filerecs.h"
#include "types/register.h"

struct AllFiles_T;

// Room for the packed record of any register: the longest record of the
// data files, from the field tables.
constexpr int REG_REC_MAX = static_cast<int>(MAX_RECORD_LENGTH);

// The length of a register's packed record.
int Register_Rec_Len(Register_T Reg);

// Calls Each with the position and packed record of every record of the
// account's register whose key date lies From to To (bounds included; the
// checks are keyed by number, so every check of the account comes), in the
// order of the register's key, until Each returns false.  Nothing is
// written during the walk and no screen state is read; the file's cursor
// is left null.
void Store_Walk_Register(AllFiles_T &AllFiles, Register_T Reg, uint8_t Account, FileDate_T From, FileDate_T To,
                         const std::function<bool(cbrpos_t Pos, const unsigned char *Rec)> &Each);

// ---- Entries of the register records -------------------------------------------
// The account byte of a packed record's key (a checking or asset account's
// number, for the other-entries file without its file code).
uint8_t Register_Rec_Account(Register_T Reg, const unsigned char *Rec);
// The entry of a packed record at Pos, without its description; an asset
// or liability record's account takes the type AssLibType.
Entry_T Store_Unpack_Entry(Register_T Reg, cbrpos_t Pos, const unsigned char *Rec, char AssLibType);
// The packed record of an entry (description pointer 0; the info byte says
// whether it has one); false when its amount does not fit the field.
bool Store_Pack_Entry(const Entry_T &E, unsigned char *Rec);
// Reads the description of the entry's packed record into E->Desc ("" when
// it has none or it cannot be read).
void Store_Entry_Desc(AllFiles_T &AllFiles, Register_T Reg, const unsigned char *Rec, Entry_T *E);

// ---- The register's cursor: the current record of the register's file ----
// One move of the cursor within the record group of the account's register
// (DIR_FIRST: to the first record keyed at or after From, checks from number
// 1; DIR_LAST: to the last keyed before the day after To, checks below
// NO_CHECK_NO; DIR_NEXT, DIR_PREV: one step).  1 when the cursor is then on
// a record of the group (its position in *Pos, its packed record in Rec);
// 0 when not (the cursor may be anywhere).
int Store_Reg_Move(AllFiles_T &AllFiles, Register_T Reg, uint8_t Account, FileDate_T From, FileDate_T To,
                   int16_t Direction, cbrpos_t *Pos, unsigned char *Rec);
// The current record; false when there is none.
bool Store_Reg_Current(AllFiles_T &AllFiles, Register_T Reg, cbrpos_t *Pos, unsigned char *Rec);
// Makes the record at Pos current, its key cursor aligned with it.
void Store_Reg_Set(AllFiles_T &AllFiles, Register_T Reg, cbrpos_t Pos);
// Makes the cursor null; whether it is.
void Store_Reg_Null(AllFiles_T &AllFiles, Register_T Reg);
bool Store_Reg_On_Null(AllFiles_T &AllFiles, Register_T Reg);
// Whether the checks file holds CheckNo for the checking account.
bool Store_Check_On_File(AllFiles_T &AllFiles, uint8_t Account, CheckNo_T CheckNo);
// Makes the record at *Pos current and, unless Field is -1, aligns that
// field's key cursor with it.
void Move_Fhere_Sub(cbfile_t *File, cbrpos_t *Pos, int16_t Field);

// Reads the record at Pos of the register's file into Rec; false when no
// live record of that register is there.
bool Store_Read_Register_Rec(AllFiles_T &AllFiles, Register_T Reg, cbrpos_t Pos, unsigned char *Rec);

// The description at Ptr; false (and "") when it cannot be read.
bool Store_Read_Desc_Text(AllFiles_T &AllFiles, cbrpos_t Ptr, std::string *Desc);

// The info byte and the description pointer of a packed record.
Info_T Register_Rec_Info(Register_T Reg, const unsigned char *Rec);
cbrpos_t Register_Rec_Desc_Ptr(Register_T Reg, const unsigned char *Rec);

// The date and the amount (cents; a void check VOID_AMOUNT) of a packed record.
FileDate_T Register_Rec_Date(Register_T Reg, const unsigned char *Rec);
int32_t Register_Rec_Amount(Register_T Reg, const unsigned char *Rec);

// What an entry of the register adds to its account's two totals (Total1,
// Total2): the balance and the cleared balance of a checking account (money
// out negative), the total of an asset or liability (Total2 nothing), the
// expenses and the unpaid expenses.  A void check adds nothing.
void Register_Effect(Register_T Reg, int32_t Amount, bool Cleared, int64_t Out[2]);

// The two totals of the account's entries dated From to To, as the account
// counts them, in 64 bits.
void Store_Account_Sums(AllFiles_T &AllFiles, AccountRef_T Account, FileDate_T From, FileDate_T To, int64_t *Total1,
                        int64_t *Total2);
// Whether any register of the account holds an entry.
bool Store_Account_Has_Records(AllFiles_T &AllFiles, AccountRef_T Account);

// Inserts the packed record Rec (its info byte saying whether it has a
// description; Desc the text) with its description; the position written.
// Replaces the record at Pos in the same way, the old description replaced,
// removed or kept in the order Write_Record keeps; the position.  Deletes
// the record at Pos and its description.  Each notes the change in the
// run's history and the statement, inside the operation the caller holds
// open (Store_Op_T); none touches the totals.
cbrpos_t Store_Insert_Register_Rec(AllFiles_T &AllFiles, Register_T Reg, unsigned char *Rec, const char *Desc);
cbrpos_t Store_Replace_Register_Rec(AllFiles_T &AllFiles, Register_T Reg, cbrpos_t Pos, unsigned char *Rec,
                                    const char *Desc);
void Store_Delete_Register_Rec(AllFiles_T &AllFiles, Register_T Reg, cbrpos_t Pos);

// The two totals of an account as they are held (Total1, Total2); false when
// there is no such account.
bool Store_Account_Totals(AllFiles_T &AllFiles, AccountRef_T Account, int64_t *Total1, int64_t *Total2);
// Adds D1 and D2 to the account's totals (modulo 2^32, as every change of a
// total); they are written by Store_Commit_Totals.  False when there is no
// such account.
bool Store_Add_Account_Totals(AllFiles_T &AllFiles, AccountRef_T Account, int64_t D1, int64_t D2);

#endif
