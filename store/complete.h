// What was typed before, for completion while typing: the payees of the
// checks (each with the amount and expense codes of the most recent check
// to it) and the descriptions of every register, and the highest check
// number of an account.  The lists are built from the data files when they
// are first asked for, or in slices while the program waits for keys
// (start-up reads nothing for them), and kept in step with the entries
// written afterwards.
#ifndef PENWICK_STORE_COMPLETE_H
#define PENWICK_STORE_COMPLETE_H

#include <cstddef>
#include <cstdint>

#include "types/filerecs.h"

struct AllFiles_T;

// A check's texts as typed: date (YYMMDD), amount ("12.50" or "VOID"),
// payee, check number, expense codes and description.
struct CheckTexts_T {
    const char *Date;
    const char *Amount;
    const char *Payee;
    const char *CheckNo;
    const char *ExpCodes;
    const char *Desc1;
};

enum Complete_List_T { COMPLETE_PAYEE = 0, COMPLETE_DESC = 1 };

// A text of the list that begins with Typed (in any case), the first in
// alphabetical order, or null.  The pointer lasts until the next call.
const char *Complete_Text(AllFiles_T &AllFiles, Complete_List_T List, const char *Typed);

// The amount (text such as "12.50") and expense codes of the most recent
// check to Payee, by date and then check number, void checks passed over;
// false when there is none.
bool Payee_Fill(AllFiles_T &AllFiles, const char *Payee, char *Amount, size_t AmountSize, char *ExpCodes,
                size_t CodesSize);

// Keeps the lists in step: a check or another entry just written (with its
// payee and description texts), or the lists dropped to be built again on
// the next use (an entry deleted or changed away from its texts).
void Complete_Note_Check(const CheckTexts_T &Check);
void Complete_Note_Desc(const char *Desc);
void Complete_Forget();

// Builds the lists on for about Micros microseconds, so that they are
// ready before they are first asked for: called while the program waits
// for a key.  The build goes on where the last call left it; entries
// written in between are noted as after a whole build, and one deleted
// under the walk starts it again.  True while there is more to build.
bool Complete_Build_Some(AllFiles_T &AllFiles, unsigned Micros);

// How many entries the lists were built from (0 while not built).
size_t Complete_Built_Count();
// The bytes the lists hold now and the most they held while they were
// built (0 while not built): the lists keep record positions, not texts.
size_t Complete_Held_Bytes();
size_t Complete_Peak_Bytes();
// The records sorted at once while the lists are built (65,536; the tests
// make it small); the lists are dropped.
void Complete_Set_Block(size_t Records);

// The highest check number of checking account Account, 0 when it has none.
CheckNo_T Highest_Check_No(AllFiles_T &AllFiles, uint8_t Account);

// The number a new check of the account is offered: the one after its
// highest; when that is 999999, the one after the last check below the run
// of numbers that ends at 999999 (or the one just before that run when it
// starts the account's checks), so that the numbering goes on from the
// person's own checks; 0 when every number is taken.
CheckNo_T Offered_Check_No(AllFiles_T &AllFiles, uint8_t Account);

#endif
