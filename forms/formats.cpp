// The form table: label image and input fields of every record form and of
// the two date forms, and the definition of one field through the kit.
#include "forms/forms.h"

#include "screen/winio.h"
#include "types/fields.h"
#include "ui/entry.h"

namespace {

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

// An input field of a record's field: its picture and help category are
// the field table's.
constexpr Fmt_T In(uint8_t Row, uint8_t Col, const FieldDef_T &F, uint16_t Mask, int16_t Tag)
{
    return In(Row, Col, F.Picture, Mask, Tag, F.HelpTag);
}

constexpr Fmt_T Show(uint8_t Row, uint8_t Col, const FieldDef_T &F, int16_t Tag)
{
    return Show(Row, Col, F.Picture, Tag, F.HelpTag);
}

// A date field: the date with its full year (the forms are wide enough for
// the ten columns), with the help category of the record's date.
constexpr Fmt_T In_Date(uint8_t Row, uint8_t Col, const FieldDef_T &F, uint16_t Mask, int16_t Tag)
{
    return In(Row, Col, PIC_DATE_LONG, Mask, Tag, F.HelpTag);
}

const FieldDef_T &ODate = OtherFields[OT_DATE];
const FieldDef_T &Desc = DescFields[DS_DESC];

AllFmts_T AllFmtsInitialized = {
    // Record forms 31 to 34.
    {"  Date\n  Amount\n  Cleared\n  Description\n", 4, In_Date(0, 17, ODate, REQ, 0),
     In(1, 17, OtherFields[OT_AMOUNT], REQ, 1), In(2, 17, OtherFields[OT_INFO], REQ_CAPS, 2), In(4, 4, Desc, OPT, 3)},
    // Record form 35, checks.
    {"  Check Number\n  Date\n  Amount\n  Expense Codes\n  Payee:\n\n  Cleared\n  Description:\n", 7,
     In(0, 17, ChecksFields[CK_CHECKNO], REQ, 20), In_Date(1, 17, ChecksFields[CK_DATE], REQ, 21),
     In(2, 17, ChecksFields[CK_AMOUNT], REQ, 22), In(3, 17, ChecksFields[CK_EXPCODES], OPT_CAPS, 23),
     In(5, 4, ChecksFields[CK_PAYEE], OPT, 24), In(6, 17, ChecksFields[CK_INFO], REQ_CAPS, 25),
     In(8, 4, Desc, OPT, 26)},
    // Record form 36, expenses and income.
    {"  Date\n  Amount\n  Paid\n  CheckNo\n  Description:\n", 5, In_Date(0, 17, ExpensesFields[EX_DATE], REQ, 40),
     In(1, 17, ExpensesFields[EX_AMOUNT], REQ, 41), In(2, 17, ExpensesFields[EX_INFO], REQ_CAPS, 42),
     In(3, 17, ExpensesFields[EX_CHECKNO], OPT, 43), In(5, 4, Desc, OPT, 44)},
    // Record form 37, accounts (two display positions for the totals).
    {"  Acct Type\n  Owner\n  Short Desc:\n\n  Long Desc:\n\n  Exp Code:\n"
     "  Tot Exp / Checking Bal:\n  Unpaid Exp / Cleared:\n",
     5, In(0, 14, AccountFields[AC_TYPE], REQ_CAPS, 60), In(1, 14, AccountFields[AC_OWNER], REQ, 61),
     In(3, 4, AccountFields[AC_SHORTDESC], REQ, 62), In(5, 4, AccountFields[AC_LONGDESC], OPT, 63),
     In(6, 14, AccountFields[AC_EXPCODE], OPT_CAPS, 64), Show(7, 27, AccountFields[AC_TOTAL1], 65),
     Show(8, 27, AccountFields[AC_TOTAL2], 66)},
    // Record form 38, expense codes.
    {"  Exp Code\n  Description:\n", 2, In(0, 17, ExpCodeFields[XC_CODE], REQ_CAPS, 70),
     In(2, 4, ExpCodeFields[XC_DESC], REQ, 71)},
    // The expense date-range form.
    {"  Low Date :\n  High Date:\n", 2, In_Date(0, 14, ODate, REQ, 80), In_Date(1, 14, ODate, REQ, 81)},
    // The low/high/new date form.
    {"  Low Date :\n  High Date:\n\n  New Date :\n", 3, In_Date(0, 14, ODate, REQ, 85), In_Date(1, 14, ODate, REQ, 86),
     In_Date(3, 14, ODate, REQ, 87)},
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
