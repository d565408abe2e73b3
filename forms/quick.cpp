// Two small forms of their own window, in the style of the date-range form:
// the statement a checking account is reconciled against (ending date and
// ending balance, both optional) and the text or date a register is
// searched for.
#include <cstdlib>
#include <cstring>

#include "forms/forms.h"
#include "screen/winio.h"
#include "store/fileio.h"
#include "types/fields.h"
#include "ui/entry.h"
#include "ui/ui.h"

namespace {

constexpr uint16_t OPT = 0x0A00;  // trimmed, left-justified, not required

constexpr Fmt_T Field(uint8_t Row, uint8_t Col, const char *Pic, int16_t Tag, int16_t Help)
{
    return Fmt_T{Row, Col, Pic, OPT, Tag, Validate_Fun, Prompt_Fun, After_Fun, Help};
}

// The find form starts from the last text, the statement form from the
// last statement; the first character typed replaces it (a key that moves
// first keeps it to be edited).
constexpr Fmt_T Fresh(Fmt_T F)
{
    F.FeatureMask = static_cast<uint16_t>(F.FeatureMask | ENT_FRESH);
    return F;
}

const char StatementImage[] = "  Ending Date   :\n  Ending Balance:\n";
const Fmt_T StatementDate = Fresh(Field(0, 18, PIC_DATE_LONG, TAG_STATEMENT_DATE, 300));
const Fmt_T StatementBalance = Fresh(Field(1, 18, "***********", TAG_STATEMENT_BALANCE, 301));

const char FindImage[] = "  Find:\n";
const Fmt_T FindText = Fresh(Field(0, 8, "******************************", TAG_FIND, 302));

}  // namespace

void Get_Statement(AllFiles_T &AllFiles, uint8_t *Canceled, const char *Title, char *DateText, char *BalanceText)
{
    // The date with its full year in the form; six digits to the caller.
    char Date[DATE_FIELD_ROOM];
    Date_Field_From_Six(DateText, Date);
    Run_Small_Form(AllFiles, Canceled, 9, 40, 34, 2, Title, StatementImage, 2, TAG_STATEMENT_DATE, "Get_Statement",
                   [&] {
                       Add_Inp_Def(StatementDate, Date, ENT_MODE_ADD);
                       Add_Inp_Def(StatementBalance, BalanceText, ENT_MODE_ADD);
                   });
    if (*Canceled == 0 && !Date_Field_To_Six(Date, DateText))
        DateText[0] = '\0';
}

void Get_Find_Text(AllFiles_T &AllFiles, uint8_t *Canceled, char *Text)
{
    Run_Small_Form(AllFiles, Canceled, 9, 20, 40, 1, " Find Text Or Date MM/DD/YY ", FindImage, 1, TAG_FIND,
                   "Get_Find_Text", [&] { Add_Inp_Def(FindText, Text, ENT_MODE_ADD); });
}
