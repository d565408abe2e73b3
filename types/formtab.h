// The form table: the label image and the input fields of every record form
// and of the date-range forms.
#ifndef PENWICK_TYPES_FORMTAB_H
#define PENWICK_TYPES_FORMTAB_H

#include <cstdint>

// ---- The form table ------------------------------------------------------------

// Routines attached to a field.
typedef int16_t (*FmtValidate_T)(char *WorkBuf);  // 0 accepts, 1 rejects
typedef void (*FmtFun_T)(void);

// One input field (or, with FeatureMask 0, a display-only position).
struct Fmt_T {
    uint8_t Row;           // row in the form's text area
    uint8_t Col;           // column in the form's text area
    const char *Format;    // the kit picture
    uint16_t FeatureMask;  // the kit's option word
    int16_t TagId;         // identifies the field to the routines and the kit
    FmtValidate_T F_validate;
    FmtFun_T F_before;  // run when the field is entered
    FmtFun_T F_after;   // run when the field is left
    int16_t HelpTag;    // help category while the field is edited
};

// Record forms 31 to 34: assets and liabilities, other entries, deposits,
// other withdrawals.
struct WEMDO_Fmt_T {
    const char *Image;
    uint8_t Fields;
    Fmt_T Date, Amount, Cleared, Desc1;
};

// Record form 35: checks.
struct WEMDC_Fmt_T {
    const char *Image;
    uint8_t Fields;
    Fmt_T CheckNo, Date, Amount, ExpCodes, Payee, Cleared, Desc1;
};

// Record form 36: expenses and income.
struct WEMDE_Fmt_T {
    const char *Image;
    uint8_t Fields;
    Fmt_T Date, Amount, Paid, CheckNo, Desc1;
};

// Record form 37: accounts.  Total1 and Total2 are display positions only
// and are not counted in Fields.
struct WEMDA_Fmt_T {
    const char *Image;
    uint8_t Fields;
    Fmt_T AccountType, Owner, ShortDesc, LongDesc, ExpCode, Total1, Total2;
};

// Record form 38: expense codes.
struct WEMDEC_Fmt_T {
    const char *Image;
    uint8_t Fields;
    Fmt_T ExpCode, ExpCodeDesc;
};

// The expense date-range form.
struct WEMDR_Fmt_T {
    const char *Image;
    uint8_t Fields;
    Fmt_T LowDate, HighDate;
};

// A low/high/new date form; kept in the table, opened by nothing.
struct WEMDCR_Fmt_T {
    const char *Image;
    uint8_t Fields;
    Fmt_T LowDate, HighDate, NewDate;
};

struct AllFmts_T {
    WEMDO_Fmt_T WEMDO_Fmt;
    WEMDC_Fmt_T WEMDC_Fmt;
    WEMDE_Fmt_T WEMDE_Fmt;
    WEMDA_Fmt_T WEMDA_Fmt;
    WEMDEC_Fmt_T WEMDEC_Fmt;
    WEMDR_Fmt_T WEMDR_Fmt;
    WEMDCR_Fmt_T WEMDCR_Fmt;
};

#endif
