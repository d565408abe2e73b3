// Entry forms: the form table (label image and input fields of every record
// form and of the date-range forms), the field routines the kit calls back
// (prompt line, validation with its messages in the error row, growing and
// shrinking of the form window), and the form interaction that adds and
// changes entries and asks for the expense date range.
#ifndef PENWICK_FORMS_FORMS_H
#define PENWICK_FORMS_FORMS_H

#include <cstddef>
#include <cstdint>
#include <functional>

#include "screen/winio.h"    // AllWindows_T, WCords_T
#include "types/formtab.h"   // Fmt_T, AllFmts_T
#include "ui/entry.h"        // entfld_t, the kit's current-field record
#include "working/dataio.h"  // AllData_T, ActiveWindow_T

struct AllFiles_T;  // open-files record (store/fileio.h)

// The one form table of the program.
AllFmts_T *Get_All_Formats();

// ---- Globals used by the field routines while a form runs ------------------------

// Binding of the window whose form is open, and the open-files record; set
// by Entry_Form_Get while its form runs (null, or what they were, outside).
extern ActiveWindow_T *ActWinPtr;
extern AllFiles_T *AllFilesPtr;
// The key hints on the form's bottom border (" ESC=Cancel ", " F1=Help ",
// null) and their columns for the form being run (allocated by
// Figure_Spacing, freed with free()).
extern const char *const GblKeyDefs[];
extern uint8_t *GblKeyCols;

// ---- Field definition and routines -----------------------------------------------

// Defines one input field of the form the kit is building, bound to Str
// (room for the field's positions and a terminating 0).  Mode: 0 the field
// starts blank, 1 (adding) or 2 (changing) it starts from Str.
void Add_Inp_Def(const Fmt_T &Fmt, char *Str, int16_t Mode);

// Before routine of every field: the prompt line of the current field.
void Prompt_Fun(void);
void Display_Prompt(const entfld_t *Fld);
// The prompt text of a field tag ("Prompt Needed" for a tag with none).
const char *Prompt_Text(int16_t TagId);

// After routine of every field: removes the error row.
void After_Fun(void);

// Validation routine of every field, dispatched by the current field's tag;
// a rejection shows its message in the error row.  0 accepts, 1 rejects.
int16_t Validate_Fun(char *WorkBuf);
// The kit's reason why a form cannot complete, in the form's error row as
// a validation message is shown (it goes when the field is left).
void Form_Message_Fun(const char *Text);

// The checks of the current field's work buffer; 0 valid, 1 invalid with
// *Mesg set to the message.
int16_t Validate_CheckNo(entfld_t *Fld, const char **Mesg);
int16_t Validate_Amount(entfld_t *Fld, const char **Mesg);
int16_t Validate_Date(entfld_t *Fld, const char **Mesg);
// The letter of an expense code: refused when another code has it.
int16_t Validate_ExpCode(entfld_t *Fld, const char **Mesg);

// Sizes the form of ActWinPtr: 0 normal, 1 with the prompt rows (two more),
// 2 with prompt and error rows (three more); writes the key hints on the
// bottom border of a grown form.
void Adjust_Window_Size(uint8_t WSize);

// ---- Form interaction ---------------------------------------------------------------

// Edits entry Item of the bound window's buffer in its record form (which
// the caller has opened).  Mode 0 adds (the entry is emptied first), 2
// changes.  *Canceled: 1 when the user pressed Esc (or no account number
// was free for a new account); *ChgKey: 1 when the entry's key text
// changed.  The register window is active again afterwards.
void WEMD_Interact(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, ActiveWindow_T &ActiveWindow,
                   int16_t Item, uint8_t *Canceled, uint8_t *ChgKey, int16_t Mode);
// WEMD_Interact adding into slot Item.
void Input_Line_Item(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, ActiveWindow_T &ActiveWindow,
                     int16_t Item, uint8_t *Canceled);
// WEMD_Interact changing the window's current entry.
void Modify_Line_Item(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, ActiveWindow_T &ActiveWindow,
                      uint8_t *Canceled, uint8_t *ChgKey);
// Runs the defined form in the active form window from the field TagId.
void Entry_Form_Get(AllFiles_T &AllFiles, ActiveWindow_T &ActiveWindow, int16_t TagId, int16_t Mode, uint8_t *Canceled);
// Runs a form of Fields fields in a small window of its own at screen row
// y, column x, Width columns and Rows rows inside its border, with Title and
// the label Image; Define adds the fields; Func names the caller in a fatal
// error.  *Canceled: 1 after Esc.
void Run_Small_Form(AllFiles_T &AllFiles, uint8_t *Canceled, uint8_t y, uint8_t x, uint8_t Width, uint8_t Rows,
                    const char *Title, const char *Image, int Fields, int16_t FirstTag, const char *Func,
                    const std::function<void()> &Define);
// Asks for two dates in a window of its own at screen row y, column x with
// Title (each typed with six digits or eight); LowDate and HighDate (at
// least 7 bytes each) receive six digits MMDDYY each unless the user
// cancelled.
void Get_Date_Range(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, uint8_t *Canceled, uint8_t y,
                    uint8_t x, const char *Title, char *LowDate, char *HighDate);

// ---- The date a new entry starts with --------------------------------------------

// The preference (store/prefs.h) of how a new entry's date starts: today
// (the default), or the date typed last in this run.
inline constexpr const char *PREF_DATE_START = "date.start";
inline constexpr const char *DATE_START_TODAY = "today";
inline constexpr const char *DATE_START_LAST = "last";
// Writes the date a new entry starts with into Text (Size bytes), as the
// form's date field holds it (eight digits, DATE_FIELD_ROOM below).
void Start_Date(char *Text, size_t Size);
// Forgets the date typed last (a new run, or a test).
void Forget_Last_Date();

// ---- Date fields ----------------------------------------------------------------------

// A form's date field holds eight digits, the date with its full year in
// the order dates are shown in (Date_Digits_Long), and takes six as well;
// the entries and the callers keep six digits (CXL_To_Date).
inline constexpr size_t DATE_FIELD_ROOM = 9;
// The field's text of six digits (empty when Six is no date of six).
void Date_Field_From_Six(const char *Six, char (&Field)[DATE_FIELD_ROOM]);
// The six digits of a field's text (Six: 7 bytes); false, Six unchanged,
// when the text is no date.
bool Date_Field_To_Six(const char *Field, char *Six);

// ---- Statement and find forms (forms/quick.cpp) -------------------------------------

// Field tags of the two forms.
constexpr int16_t TAG_STATEMENT_DATE = 88;
constexpr int16_t TAG_STATEMENT_BALANCE = 89;
constexpr int16_t TAG_FIND = 90;
// The budget amount and the CSV file name of the views (menus/views.cpp).
constexpr int16_t TAG_BUDGET_AMOUNT = 91;
constexpr int16_t TAG_VIEW_FILE = 92;

// Asks for the ending date (DateText, 7 bytes, MMDDYY or empty) and ending
// balance (BalanceText, 12 bytes, such as "-12.50", or empty) of a bank
// statement; both start from the texts passed.  *Canceled: 1 after Esc.
void Get_Statement(AllFiles_T &AllFiles, uint8_t *Canceled, const char *Title, char *DateText, char *BalanceText);
// Asks for the text to find (Text, 31 bytes; it starts from the text
// passed).  *Canceled: 1 after Esc.
void Get_Find_Text(AllFiles_T &AllFiles, uint8_t *Canceled, char *Text);

// The balance field: a number of at most two decimals within
// -9999999.99 to 9999999.99, or blank.  0 valid, 1 with *Mesg set.
int16_t Validate_Balance(entfld_t *Fld, const char **Mesg);

#endif
