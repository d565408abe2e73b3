// The form table: label image and input fields of every record form and of
// the two date forms, and the definition of one field through the kit.
#include "forms/forms.h"

#include "screen/winio.h"
#include "ui/entry.h"

namespace {

// Pictures.  Dates are MM/DD/YY with the slashes shown and skipped; the
// year takes any two digits.
const char PicDate[] = "<01>#'/'<0123>#'/'##";
const char PicAmount[] = "********";
const char PicCheckNo[] = "******";
const char PicYesNo[] = "Y";
const char PicExpCodes[] = "UUUU";
const char PicAcctType[] = "<ALCE>";
const char PicOneChar[] = "*";
const char PicText10[] = "**********";
const char PicText17[] = "*****************";
const char PicText25[] = "*************************";
const char PicText30[] = "******************************";
const char PicText34[] = "**********************************";
const char PicText44[] = "********************************************";

// Option words: required, trimmed, left-justified; the same without
// "required"; either with capitals; display-only positions.
constexpr uint16_t REQ = 0x2A00;
constexpr uint16_t OPT = 0x0A00;
constexpr uint16_t REQ_CAPS = 0x2A04;
constexpr uint16_t OPT_CAPS = 0x0A04;
constexpr uint16_t SHOW_ONLY = 0x0000;

// An input field with the routines every field has.
constexpr Fmt_T In(uint8_t Row, uint8_t Col, const char *Pic, uint16_t Mask, int16_t Tag, int16_t Help)
{
    return Fmt_T{Row, Col, Pic, Mask, Tag, Validate_Fun, Prompt_Fun, After_Fun, Help};
}

// A display-only position.
constexpr Fmt_T Show(uint8_t Row, uint8_t Col, const char *Pic, int16_t Tag, int16_t Help)
{
    return Fmt_T{Row, Col, Pic, SHOW_ONLY, Tag, nullptr, nullptr, nullptr, Help};
}

AllFmts_T AllFmtsInitialized = {
    // Record forms 31 to 34.
    {"  Date\n  Amount\n  Cleared\n  Description\n", 4, In(0, 17, PicDate, REQ, 0, 30),
     In(1, 17, PicAmount, REQ, 1, 31), In(2, 17, PicYesNo, REQ_CAPS, 2, 32), In(4, 4, PicText30, OPT, 3, 33)},
    // Record form 35, checks.
    {"  Check Number\n  Date\n  Amount\n  Expense Codes\n  Payee:\n\n  Cleared\n  Description:\n", 7,
     In(0, 17, PicCheckNo, REQ, 20, 34), In(1, 17, PicDate, REQ, 21, 30), In(2, 17, PicAmount, REQ, 22, 31),
     In(3, 17, PicExpCodes, OPT_CAPS, 23, 35), In(5, 4, PicText25, OPT, 24, 36), In(6, 17, PicYesNo, REQ_CAPS, 25, 32),
     In(8, 4, PicText30, OPT, 26, 33)},
    // Record form 36, expenses and income.
    {"  Date\n  Amount\n  Paid\n  CheckNo\n  Description:\n", 5, In(0, 17, PicDate, REQ, 40, 30),
     In(1, 17, PicAmount, REQ, 41, 31), In(2, 17, PicYesNo, REQ_CAPS, 42, 37), In(3, 17, PicCheckNo, OPT, 43, 34),
     In(5, 4, PicText30, OPT, 44, 33)},
    // Record form 37, accounts (two display positions for the totals).
    {"  Acct Type\n  Owner\n  Short Desc:\n\n  Long Desc:\n\n  Exp Code:\n"
     "  Tot Exp / Checking Bal:\n  Unpaid Exp / Cleared:\n",
     5, In(0, 14, PicAcctType, REQ_CAPS, 60, 38), In(1, 14, PicText25, REQ, 61, 39), In(3, 4, PicText17, REQ, 62, 40),
     In(5, 4, PicText34, OPT, 63, 41), In(6, 14, PicOneChar, OPT_CAPS, 64, 35), Show(7, 27, PicText10, 65, 20),
     Show(8, 27, PicText10, 66, 20)},
    // Record form 38, expense codes.
    {"  Exp Code\n  Description:\n", 2, In(0, 17, PicOneChar, REQ_CAPS, 70, 35), In(2, 4, PicText44, REQ, 71, 33)},
    // The expense date-range form.
    {"  Low Date :\n  High Date:\n", 2, In(0, 14, PicDate, REQ, 80, 30), In(1, 14, PicDate, REQ, 81, 30)},
    // The low/high/new date form.
    {"  Low Date :\n  High Date:\n\n  New Date :\n", 3, In(0, 14, PicDate, REQ, 85, 30),
     In(1, 14, PicDate, REQ, 86, 30), In(3, 14, PicDate, REQ, 87, 30)},
};

}  // namespace

AllFmts_T *Get_All_Formats()
{
    return &AllFmtsInitialized;
}

void Add_Inp_Def(const Fmt_T &Fmt, char *Str, int16_t Mode)
{
    if (ENTFLD(Fmt.Row, Fmt.Col, Str, Fmt.Format, Fmt.FeatureMask, Fmt.TagId, Mode, Fmt.F_validate, Fmt.HelpTag) != 0)
        Abortm("Add_Inp_Def", 'T', "EntFld", "");
    if (Fmt.F_before != nullptr || Fmt.F_after != nullptr) {
        if (FLDFUN(Fmt.F_before, Fmt.F_after) != 0)
            Abortm("Add_Inp_Def", 'T', "FldFun", "");
    }
}
