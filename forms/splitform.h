// The split lines form: opened with F5 from the form of a check, an other
// withdrawal, a deposit or an other account entry, it divides the entry's
// amount among expense codes (types/splits.h).
#ifndef PENWICK_FORMS_SPLITFORM_H
#define PENWICK_FORMS_SPLITFORM_H

#include <cstdint>
#include <string>

#include "types/splits.h"

struct AllFiles_T;

// Field tags of the form: row R (0 to SPLIT_MAX_LINES - 1) has the code at
// TAG_SPLIT_FIRST + 3R, the amount after it and the memo after that.
constexpr int16_t TAG_SPLIT_FIRST = 140;
// Help categories of the three columns.
constexpr int16_t HELP_SPLIT_CODE = 340;
constexpr int16_t HELP_SPLIT_AMOUNT = 341;
constexpr int16_t HELP_SPLIT_MEMO = 342;

// The amount of an entry's amount text ("12.50", "-4.50"); false for a
// text that is no amount; *Void for "VOID".
bool Split_Entry_Amount(const char *Text, int64_t *Cents, bool *Void);

// Runs the form for an entry of Amount cents (Void: a void check, which is
// refused with a message) with the lines *Lines.  Enter on any field takes
// the lines when they are whole and add up to Amount (refused otherwise,
// with the difference shown; no line at all leaves the entry without
// lines); Esc leaves *Lines as they were.  True when *Lines was replaced.
bool Split_Lines_Form(AllFiles_T &AllFiles, int64_t Amount, bool Void, SplitLines_T *Lines);

// What the entry form shows of an entry's lines: "Split:3", or "".
std::string Split_Mark(const SplitLines_T &Lines);

// The split lines while an entry's form runs (forms/interact.cpp).
struct Split_Edit_T {
    bool On = false;        // the entry may have lines: F5 opens their form
    int16_t FormNo = 0;     // the record form
    char *Entry = nullptr;  // the entry being edited (a register's line item)
    SplitLines_T Lines;     // the lines as they stand
    bool Edited = false;    // the split lines form gave them
    int16_t ResumeTag = 0;  // the field the entry's form goes on from
};
// Begins with the lines of the entry on file (none for a new one).
Split_Edit_T Split_Edit_Begin(AllFiles_T &AllFiles, int16_t FormNo, char *Entry, bool Adding);
// While the entry's form is defined: F5 and the mark of the lines.
void Split_Edit_Define(const Split_Edit_T &S);
// After the entry's form ran: true when it is to run again from
// S.ResumeTag (F5 opened the split lines form, or the lines do not add
// up to the amount given, which says so); false when it ended (Canceled:
// by Esc), the lines staged for the entry's write when they were edited.
bool Split_Edit_After(AllFiles_T &AllFiles, Split_Edit_T &S, bool Canceled);

#endif
