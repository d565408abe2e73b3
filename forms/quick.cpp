// Two small forms of their own window, in the style of the date-range form:
// the statement a checking account is reconciled against (ending date and
// ending balance, both optional) and the text or date a register is
// searched for.
#include <cstdlib>
#include <cstring>

#include "forms/forms.h"
#include "screen/winio.h"
#include "store/fileio.h"
#include "ui/entry.h"
#include "ui/ui.h"

namespace {

constexpr uint16_t OPT = 0x0A00;  // trimmed, left-justified, not required

constexpr Fmt_T Field(uint8_t Row, uint8_t Col, const char *Pic, int16_t Tag, int16_t Help)
{
    return Fmt_T{Row, Col, Pic, OPT, Tag, Validate_Fun, Prompt_Fun, After_Fun, Help};
}

const char StatementImage[] = "  Ending Date   :\n  Ending Balance:\n";
const Fmt_T StatementDate = Field(0, 18, "<01>#'/'<0123>#'/'##", TAG_STATEMENT_DATE, 300);
const Fmt_T StatementBalance = Field(1, 18, "***********", TAG_STATEMENT_BALANCE, 301);

const char FindImage[] = "  Find:\n";
const Fmt_T FindText = Field(0, 8, "******************************", TAG_FIND, 302);

// Runs a form of Fields fields in a window of its own at screen row y,
// column x, Width columns wide; Define adds the fields.
template <typename Def>
void Run_Own_Form(AllFiles_T &AllFiles, uint8_t *Canceled, uint8_t y, uint8_t x, uint8_t Width, uint8_t Rows,
                  const char *Title, const char *Image, int Fields, int16_t FirstTag, Def Define)
{
    WCords_T Cords{};
    Cords.Top = y;
    Cords.Left = x;
    Cords.Bottom = static_cast<uint8_t>(y + Rows + 1);
    Cords.Right = static_cast<uint8_t>(x + Width + 1);
    int16_t Handle = 0;
    ActiveWindow_T Binding{};
    Binding.WEMDWindowNo = static_cast<uint8_t>(WIN_WEMDR);
    Binding.WEMDWCords = &Cords;
    Binding.WEMDWindowHandle = &Handle;
    ActiveWindow_T *Before = ActWinPtr;
    ActWinPtr = &Binding;

    Open_Data_Window(&Handle, &Cords, 1, Title);
    WPUTS(Image);
    if (ENTDEF(CurSettingsRecord.WindowAttr, CurSettingsRecord.InputFieldAttr, Fields) != 0)
        Abortm("Run_Own_Form", 'T', "EntDef", "");
    Define();
    std::free(GblKeyCols);
    GblKeyCols = nullptr;
    Figure_Spacing(GblKeyDefs, 3, Width, &GblKeyCols);
    Entry_Form_Get(AllFiles, Binding, FirstTag, 0, Canceled);
    std::free(GblKeyCols);
    GblKeyCols = nullptr;
    WCLOSE();
    ActWinPtr = Before;
}

}  // namespace

void Get_Statement(AllFiles_T &AllFiles, uint8_t *Canceled, const char *Title, char *DateText, char *BalanceText)
{
    Run_Own_Form(AllFiles, Canceled, 9, 40, 32, 2, Title, StatementImage, 2, TAG_STATEMENT_DATE, [&] {
        Add_Inp_Def(StatementDate, DateText, ENT_MODE_ADD);
        Add_Inp_Def(StatementBalance, BalanceText, ENT_MODE_ADD);
    });
}

void Get_Find_Text(AllFiles_T &AllFiles, uint8_t *Canceled, char *Text)
{
    Run_Own_Form(AllFiles, Canceled, 9, 20, 40, 1, " Find Text Or Date MM/DD/YY ", FindImage, 1, TAG_FIND,
                 [&] { Add_Inp_Def(FindText, Text, ENT_MODE_ADD); });
}
