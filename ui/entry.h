// The UI kit's entry forms: fields with pictures, option words, help
// categories and before / after / validation routines, edited in the
// active window.
//
// Building and running a form:
//   ENTDEF(fattr, iattr, n);            begin a form of at most n fields
//   ENTFLD(row, col, str, pic, ...);    one field, as often as needed
//   FLDFUN(before, after);              routines of the field just defined
//   FLDDIS(FLDLOC(tag));                optionally: a field that is shown
//                                       but cannot be entered
//   ENTGET(tag);                        run the form from the field `tag`
// The form belongs to the window that is active when ENTGET runs; field
// rows and columns are text-area coordinates of that window.  The form's
// definition stays until the next ENTDEF, so it can be run again.
//
// Pictures.  A picture is a row of positions, each one of:
//   #        a digit
//   *        any printable character
//   U        a letter or a blank; letters are stored as capitals
//   Y        a yes/no answer: Y or N in either case, stored as a capital
//   <set>    one of the characters listed, as in "<01>" or "<ALCE>"
//   'text'   literal characters: shown, skipped by the cursor, not stored
// Any other character outside quotes is a literal too.  The input
// positions are those of the first five kinds; the field's text (its work
// buffer and the caller's string) holds exactly the characters typed in
// them, so "<01>#'/'<0123>#'/'##" shows "MM/DD/YY" and stores "MMDDYY".
//
// Editing: printable keys type at the cursor (refused when the picture
// does not accept them at that position, and in insert mode when the
// field is full); Left/Right, Home/End move within the field; Backspace
// deletes the character before the cursor and Del the one under it (the
// rest of the field closes up where the picture allows, else the position
// becomes blank); Ins switches between overwrite and insert.  Every form
// starts in overwrite; while it runs the cursor shows the mode (VCURINS).
// Tab, Down and Enter go to the next field, Shift-Tab and Up to the
// previous one (both wrap); Enter on the last field completes the form;
// Esc cancels it.  A left mouse click on a field goes to that position.
// Every other key is ignored.  The grey cursor keys are accepted too.
//
// Routines, for the field being left or entered:
//   before    when the field is entered (also when the cursor is put back
//             into a field at completion, see below);
//   validate  when the field is left forwards (Tab, Down, Enter, a click)
//             or the form is completed: it receives the field's work buffer
//             and returns 0 to accept or non-zero to reject.  A rejected
//             field keeps the cursor, on its first position; the after
//             routine is not run.  Shift-Tab and Up leave a field without
//             validating it, so a person can always go back to mend an
//             earlier field; completion validates it then;
//   after     when the field is left after its text was accepted, and when
//             it is left backwards.
// While a field is edited _EntCtl.fld is that field, so a routine can read
// its tag and work buffer and rewrite the buffer (a routine that does so
// should set `changed`); the kit shows the rewritten text again.
//
// Completion: when Enter is accepted on the last field, every field that
// is enabled and was not accepted by its validation since its last change
// is validated in order, and a required field (ENT_REQUIRED) may not be
// blank; the cursor goes to the first field that fails and the form goes
// on (for a blank required field the ENTMSG routine says why).  When all pass, each field's text is stored into its string (see
// ENT_TRIM) and ENTGET returns 0.  After Esc the strings are unchanged.
//
// Help: while a field is edited its help category is the current one
// (HLPADD), so the help hot key shows it.
#ifndef PENWICK_UI_ENTRY_H
#define PENWICK_UI_ENTRY_H

#include <cstdint>

// Field option word bits.
enum : unsigned {
    ENT_CAPS = 0x0004,      // typed letters become capitals
    ENT_LEFTJUST = 0x0200,  // leading blanks move to the end when the field is left
    ENT_TRIM = 0x0800,      // trailing blanks are removed when the text is stored
    ENT_REQUIRED = 0x2000,  // the form does not complete while the field is blank
    ENT_FRESH = 0x0010,     // the first character typed replaces the starting text
                            // (unless the cursor was moved in the field first)
    ENT_DEFER = 0x0020,     // a blank field may be left; it is validated at completion
};

// ENTFLD modes: how the field starts.
enum : int {
    ENT_MODE_BLANK = 0,   // blank
    ENT_MODE_ADD = 1,     // from the string's current text
    ENT_MODE_CHANGE = 2,  // from the string's current text
};

// Results of ENTGET, also kept in _EntCtl.ecode.
enum : int {
    ENT_DONE = 0,    // the form was completed
    ENT_ESCAPE = 1,  // the user pressed Esc
    ENT_ERROR = -1,  // the form could not be run (see WERRMSG)
    ENT_EXIT = 2,    // a key named by ENTEXIT was pressed
};

// Validation routine: receives the field's work buffer; 0 accepts.
typedef int16_t (*entvalid_t)(char *buf);
// Before and after routines.
typedef void (*entfun_t)(void);

// One field of a form: the kit's field record.
struct entfld_t {
    int row, col;         // position of the field in the window's text area
    char *str;            // the caller's string (receives the text at completion)
    const char *picture;  // the picture as given
    unsigned fmask;       // option word (ENT_*)
    int tag;              // the field's tag
    int mode;             // ENT_MODE_*
    int help;             // help category while the field is edited
    entvalid_t validate;  // may be null: accepted
    entfun_t before;      // may be null
    entfun_t after;       // may be null
    int disabled;         // 1: shown, skipped, not validated (FLDDIS)
    int changed;          // set when the text changes (by typing or a routine)
    int accepted;         // 1 once validation accepted the current text
    int width;            // number of input positions
    int dwidth;           // number of screen columns the field takes
    // The work buffer: width characters (blank where nothing is typed)
    // and a terminating 0, with room beyond for a routine that rewrites it
    // (width + ENT_WBUF_ROOM bytes in all).  Text after a 0 is not part of
    // it, and the kit keeps no more than width characters of it.
    char *wbuf;
};
inline constexpr int ENT_WBUF_ROOM = 128;

// The entry control record.
struct entctl_t {
    entfld_t *fld;     // field being edited (null outside ENTGET)
    int ecode;         // result of the last ENTGET (ENT_*)
    int insert;        // 1 in insert mode (every form starts in overwrite)
    int fattr, iattr;  // attributes of the form being defined or run
    unsigned exitkey;  // after ENT_EXIT: the key pressed
    int exittag;       // after ENT_EXIT: the tag of the field the cursor was in
};
extern entctl_t _EntCtl;

// Begin the definition of a form of at most nfields fields; fields are
// shown in fattr, the field being edited in iattr.  Forgets the previous
// definition.  0, or -1 (nfields < 1, or a form is running).
int ENTDEF(int fattr, int iattr, int nfields);
// Define one field.  str must have room for the field's input positions
// and a terminating 0.  0, or -1 (no form begun, the form is full, a null
// string or an empty or malformed picture).
int ENTFLD(int row, int col, char *str, const char *picture, unsigned fmask, int tag, int mode, entvalid_t validate,
           int help);
// The routine that shows why the form being defined cannot complete when
// the kit itself refuses it (a required field is blank: the text is
// ENT_MSG_REQUIRED), in the form's own message place; it is called with the
// cursor already in that field and goes when the field is left (its after
// routine).  ENTDEF forgets it.  0, or -1 outside a definition.
typedef void (*entmsg_t)(const char *text);
inline constexpr const char *ENT_MSG_REQUIRED = "This Field Must Be Filled In";
int ENTMSG(entmsg_t message);
// Attach the before and after routines to the field defined last.  0 or -1.
int FLDFUN(entfun_t before, entfun_t after);
// Makes the field defined last hold up to width characters while it shows
// as many as its picture has positions: the text scrolls so that the cursor
// stays in view (for a file name, say).  The picture may hold no literals;
// each position beyond it is of the picture's last kind.  The field's
// string must have room for width characters and a terminating 0.  0, or
// -1 (no field, a picture with literals, width below the picture's, or
// called twice).
int FLDSCR(int width);
// The field of the form being defined (or run) with that tag, or null.
entfld_t *FLDLOC(int tag);
// Disable a field: shown, but the cursor never enters it.  0, or -1 for a
// null field.
int FLDDIS(entfld_t *fld);
// Completion while typing.  After each character typed at the end of a
// field's text, the field's suggest routine receives the field and the text
// typed so far (trailing blanks removed) and may return a whole text that
// begins with it (in any case), or null.  The rest of that text is shown in
// the field after the cursor in the form attribute; ENT_KEY_COMPLETE takes
// it into the field (cursor at its end), and the field's accepted routine,
// if any, then runs (it may rewrite other fields' work buffers, which are
// shown again).  Any other key drops the suggestion; typing on asks again.
typedef const char *(*entsuggest_t)(const entfld_t *fld, const char *typed);
inline constexpr unsigned ENT_KEY_COMPLETE = 0x1205;  // Ctrl-E
// Attach completion to the field defined last.  0 or -1.
int FLDCMP(entsuggest_t suggest, entfun_t accepted);

// Makes key, while the form being defined runs, end ENTGET with ENT_EXIT:
// every field's text goes to its string as typed (trimmed as at
// completion, not validated), _EntCtl.exitkey and exittag say which key and
// in which field, so that the caller can open a window of its own and run
// the form again from there.  ENTDEF forgets the keys.  0, or -1 outside a
// definition.
int ENTEXIT(unsigned key);

// Run the form in the active window from the field with tag `tag` (the
// first enabled field when no field has that tag).  Returns ENT_DONE,
// ENT_ESCAPE or ENT_EXIT, or ENT_ERROR when no form with an enabled field is defined
// or there is no active window.
int ENTGET(int tag);

#endif
