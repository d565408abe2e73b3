// The field routines the kit calls back while a form runs: the prompt line,
// the validation of check numbers, amounts and dates with their messages in
// the error row, and the growing and shrinking of the form window.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "types/dates.h"
#include "types/regional.h"
#include "forms/forms.h"
#include "forms/schedform.h"
#include "screen/winio.h"
#include "store/fileio.h"
#include "types/filerecs.h"
#include "types/text.h"
#include "ui/entry.h"
#include "ui/ui.h"
#include "working/view.h"
#include "services/layout.h"

ActiveWindow_T *ActWinPtr = nullptr;
AllFiles_T *AllFilesPtr = nullptr;
const char *const GblKeyDefs[] = {" ESC=Cancel ", " F1=Help ", nullptr};
uint8_t *GblKeyCols = nullptr;

namespace {

struct Prompt_T {
    int16_t TagId;
    const char *Text;
};

const Prompt_T Prompts[] = {
    {0, "Enter the Transaction Date"},
    {1, "Enter the Amount"},
    {2, "Has it Cleared the Bank"},
    {3, "Description of Transaction"},
    {20, "Enter Check Number"},
    {21, "Enter Date Check Was Written"},
    {22, "Enter Amount of Check or 'VOID'"},
    {23, "Expense Codes"},
    {24, "Who Was Check to"},
    {25, "Has Check Cleared Bank Yet"},
    {26, "Descripton of Transaction"},
    {40, "Date of the Expense or Income"},
    {41, "Amount of the Expense or Income"},
    {42, "Expense Paid or Income received"},
    {43, "Check Number Used to Pay Expense"},
    {44, "Descripton of Expense or Income"},
    {60, "A-Asset, L-Lib, E-Exp, C-Checking"},
    {61, "Name Account is In"},
    {62, "Short Description of Account"},
    {63, "Long Descripition of Account"},
    {64, "Expense Code for Account"},
    {70, "Letter of the Expense Code"},
    {71, "What the Expense Code Stands For"},
    {80, "Low Date For Expenses"},
    {81, "High Date For Expenses"},
    {85, "Low Date For Expenses"},
    {86, "High Date For Expenses"},
    {87, "New Start Date"},
    {TAG_STATEMENT_DATE, "Last Date Of The Statement"},
    {TAG_STATEMENT_BALANCE, "Ending Balance Of The Statement"},
    {TAG_FIND, "Text To Find, Or A Date MM/DD/YY"},
    {TAG_BUDGET_AMOUNT, "Budget Amount, Blank For None"},
    {TAG_VIEW_FILE, "Name Of The CSV File"},
    {TAG_SCHED_REG, "C Check, D Deposit, W Withdrawal, O Other, E Expense, A Asset/Lib"},
    {TAG_SCHED_ACCOUNT, "Account Type And Number, As C0 Or L2"},
    {TAG_SCHED_AMOUNT, "The Amount Each Time, Or ASK"},
    {TAG_SCHED_CODES, "Expense Codes Of A Check"},
    {TAG_SCHED_PAYEE, "Who A Check Is To"},
    {TAG_SCHED_DESC, "Description Of Each Entry"},
    {TAG_SCHED_EVERY, "How Many Days, Weeks, Months Or Years Apart"},
    {TAG_SCHED_UNIT, "D Days, W Weeks, M Months, Y Years"},
    {TAG_SCHED_DAY, "Day Of The Month, L The Last, Blank The First Date's"},
    {TAG_SCHED_FIRST, "Date Of The First Entry"},
    {TAG_SCHED_END, "No Entry After This Date; Blank For None"},
    {TAG_SCHED_COUNT, "How Many Entries In All; 0 No Limit"},
    {TAG_SCHED_SPLIT, "Y To Give It Split Lines"},
    {TAG_DUE_DATE, "Date Of This Entry"},
    {TAG_DUE_AMOUNT, "Amount Of This Entry"},
    {TAG_DUE_NUMBER, "Check Number; Blank For The Next"},
    {TAG_DUE_CODES, "Expense Codes Of The Check"},
    {TAG_DUE_PAYEE, "Who The Check Is To"},
    {TAG_DUE_DESC, "Description Of This Entry"},
    {TAG_DUE_DAYS, "Days Ahead The List Of What Is Due Looks, 0 To 366"},
};

// Rows of the form's normal text area.
int Form_Lines()
{
    const WCords_T *C = ActWinPtr->WEMDWCords;
    return C->Bottom - C->Top - 1;
}

// Rows the form may grow by below its bottom border and still lie above
// the frame's bottom line (the screen's last row, with the key help).
int Room_Below()
{
    const int Room = GblLayout.ScrHgt - 2 - ActWinPtr->WEMDWCords->Bottom;
    return Room < 0 ? 0 : Room;
}

// The row of the error message: below the prompt row when the form has
// room to grow by three rows, else the prompt row itself.
int Error_Row()
{
    return Form_Lines() + (Room_Below() >= 3 ? 2 : 1);
}

// Capitals, then no blanks at either end.
void Caps_And_Trim(char *Buf)
{
    // Only ASCII letters: the text is in the PC character set, which the
    // locale's case rules do not know.
    for (char *p = Buf; *p; ++p)
        if (*p >= 'a' && *p <= 'z')
            *p = static_cast<char>(*p - 'a' + 'A');
    size_t Len = std::strlen(Buf);
    while (Len > 0 && Buf[Len - 1] == ' ')
        Buf[--Len] = '\0';
    size_t Lead = std::strspn(Buf, " ");
    if (Lead > 0)
        std::memmove(Buf, Buf + Lead, Len - Lead + 1);
}

// 1 when every character of Buf is one of Allowed.
bool Only_Chars(const char *Buf, const char *Allowed)
{
    return Buf[std::strspn(Buf, Allowed)] == '\0';
}

// Writes Text on a row of the form below its text area, from column 2, in
// Attr, and clears the rest of the row.
void Put_Below(int Row, int Attr, const char *Text)
{
    WGOTOXY(Row, 2);
    WSETTXT(Attr);
    WPUTS(Text);
    WSETTXT(CurSettingsRecord.WindowAttr);
    WCLREOL();
}

}  // namespace

// ---- Prompt line ------------------------------------------------------------------

const char *Prompt_Text(int16_t TagId)
{
    for (const Prompt_T &P : Prompts)
        if (P.TagId == TagId)
            return P.Text;
    return "Prompt Needed";
}

void Display_Prompt(const entfld_t *Fld)
{
    if (Fld == nullptr || ActWinPtr == nullptr)
        return;
    Put_Below(Form_Lines() + 1, CurSettingsRecord.PromptAttr, Prompt_Text(static_cast<int16_t>(Fld->tag)));
}

void Prompt_Fun(void)
{
    Display_Prompt(_EntCtl.fld);
}

void After_Fun(void)
{
    Adjust_Window_Size(1);
}

// ---- Validation -------------------------------------------------------------------

int16_t Validate_Fun(char *WorkBuf)
{
    (void)WorkBuf;  // the current-field record holds the same buffer
    entfld_t *Fld = _EntCtl.fld;
    if (Fld == nullptr)
        return 0;
    const char *Mesg = "";
    int16_t Bad = 0;
    switch (Fld->tag) {
    case 0:
    case 21:
    case 40:
    case 80:
    case 81:
    case 85:
    case 86:
    case 87: Bad = Validate_Date(Fld, &Mesg); break;
    case 1:
    case 22:
    case 41: Bad = Validate_Amount(Fld, &Mesg); break;
    case 20:
    case 43: Bad = Validate_CheckNo(Fld, &Mesg); break;
    case 70: Bad = Validate_ExpCode(Fld, &Mesg); break;
    case TAG_SCHED_FIRST:
    case TAG_DUE_DATE: Bad = Validate_Date(Fld, &Mesg); break;
    case TAG_SCHED_END:
    case TAG_STATEMENT_DATE:
        if (Fld->wbuf[std::strspn(Fld->wbuf, " ")] != '\0')
            Bad = Validate_Date(Fld, &Mesg);
        break;
    case TAG_FIND: {
        // A date with a year the set cannot hold is no text to look for.
        std::string Text(Fld->wbuf + std::strspn(Fld->wbuf, " "));
        Text.erase(Text.find_last_not_of(' ') + 1);
        FileDate_T D{};
        if (Date_Read_Shown(Text, &D) == DateTyped_T::Outside) {
            static std::string Outside;
            Outside = Date_Outside_Message();
            Mesg = Outside.c_str();
            Bad = 1;
        }
        break;
    }
    case TAG_STATEMENT_BALANCE:
    case TAG_BUDGET_AMOUNT: Bad = Validate_Balance(Fld, &Mesg); break;
    default: break;
    }
    if (Bad == 0)
        return 0;
    Adjust_Window_Size(2);
    Put_Below(Error_Row(), CurSettingsRecord.ErrMsgAttr, Mesg);
    return 1;
}

void Form_Message_Fun(const char *Text)
{
    Adjust_Window_Size(2);
    Put_Below(Form_Lines() + 2, CurSettingsRecord.ErrMsgAttr, Text);
}

int16_t Validate_ExpCode(entfld_t *Fld, const char **Mesg)
{
    // The letter names the code in its table and in the checks that use
    // it, so two codes may not share one.  A changed code keeps its own.
    const char Letter = Fld->wbuf[0];
    if (AllFilesPtr == nullptr || (Fld->str != nullptr && Fld->str[0] == Letter))
        return 0;
    for (int i = 0; i < AllFilesPtr->NumExpCodes; i++) {
        if (AllFilesPtr->AllExpCodes[i]->ExpCode == Letter) {
            *Mesg = "Expense Code Already On File";
            return 1;
        }
    }
    return 0;
}

int16_t Validate_CheckNo(entfld_t *Fld, const char **Mesg)
{
    char *Buf = Fld->wbuf;
    if (!Only_Chars(Buf, "0123456789 ")) {
        *Mesg = "Bad Characters In Check No";
        return 1;
    }
    long No = 0;
    char Extra = 0;
    int Read = std::sscanf(Buf, "%ld %c", &No, &Extra);
    if (Fld->tag == 43) {
        // The paying check is optional in an expense.
        if (Read == 2) {
            *Mesg = "Bad Characters In Check No";
            return 1;
        }
        if (Read != 1) {
            Fld->changed = 1;
            Caps_And_Trim(Buf);
            return 0;
        }
        if (No == 0) {
            *Mesg = "Check No Must Be > 0";
            return 1;
        }
        if (!Check_On_File(*AllFilesPtr, *ActWinPtr, static_cast<CheckNo_T>(No))) {
            *Mesg = "Check Not On File";
            return 1;
        }
        return 0;
    }
    if (Read != 1) {
        *Mesg = "Bad Characters In Check No";
        return 1;
    }
    if (No == 0) {
        *Mesg = "Check No Must Be > 0";
        return 1;
    }
    if (Check_On_File(*AllFilesPtr, *ActWinPtr, static_cast<CheckNo_T>(No))) {
        *Mesg = "Check Already On File";
        return 1;
    }
    return 0;
}

// Where the locale's decimal mark is the comma, one comma in an amount that
// has no point is its decimal mark ("12,50" is 12.50; "12.50" still is).
// A comma beside a point, or a second one, is a thousands separator and
// never a decimal mark: it stays, and the amount is refused.
namespace {
void Decimal_Comma(char *Buf)
{
    char *Comma = std::strchr(Buf, ',');
    if (Comma == nullptr || std::strchr(Comma + 1, ',') != nullptr || std::strchr(Buf, '.') != nullptr)
        return;
    if (Locale_Decimal_Mark() == ',')
        *Comma = '.';
}
}  // namespace

// The limits of an amount typed into a form, in the units of
// Read_Amount_Text: what the stored 32-bit cents hold, 21,474,836.47 either
// way.
constexpr int64_t AMOUNT_TYPED_MAX = 21474836470000000;  // 21474836.47
constexpr int64_t AMOUNT_TYPED_MIN = 21474836470000000;  // -21474836.47

int16_t Validate_Amount(entfld_t *Fld, const char **Mesg)
{
    char *Buf = Fld->wbuf;
    const bool Checks = ActWinPtr != nullptr && ActWinPtr->WindowNo == WIN_WC;
    if (Checks) {
        Fld->changed = 1;
        Caps_And_Trim(Buf);
        if (std::strcmp(Buf, "VOID") == 0)
            return 0;
    }
    Decimal_Comma(Buf);
    if (!Only_Chars(Buf, "-0123456789. ")) {
        *Mesg = "Bad Characters In Amount";
        return 1;
    }
    // Blanks, an optional minus, digits with at most one point (at least
    // one digit), blanks; read exactly, and by hand rather than with the C
    // library, whose decimal point follows the locale.
    const AmountText_T Amount = Read_Amount_Text(Buf);
    if (Amount.Digits == 0 || Amount.End[std::strspn(Amount.End, " ")] != '\0') {
        *Mesg = "Bad Characters In Amount";
        return 1;
    }
    if (Checks && Amount.Neg && Amount.Nonzero()) {
        *Mesg = "Amount Must Be >= 0";
        return 1;
    }
    if (Amount.Above(Amount.Neg ? AMOUNT_TYPED_MIN : AMOUNT_TYPED_MAX)) {
        *Mesg = "Amount out of range";
        return 1;
    }
    if (Amount.Decimals > 2) {
        *Mesg = "Only 2 Decimal Places";
        return 1;
    }
    // At most two decimals: the cents are exact; a negative zero is stored
    // as zero.
    Fld->changed = 1;
    Cents_To_Text(static_cast<int32_t>(Amount.Cents()), Buf, Fld->width + 1);
    return 0;
}

int16_t Validate_Balance(entfld_t *Fld, const char **Mesg)
{
    char *Buf = Fld->wbuf;
    Decimal_Comma(Buf);
    const char *Num = Buf + std::strspn(Buf, " ");
    size_t Len = std::strlen(Num);
    while (Len > 0 && Num[Len - 1] == ' ')
        --Len;
    if (Len == 0)
        return 0;
    // An optional minus, digits, an optional point with at most two
    // decimals; no blank inside.
    const AmountText_T Amount = Read_Amount_Text(Num);
    if (std::strspn(Num, "-0123456789.") < Len || Amount.End != Num + Len || Amount.Digits == 0) {
        *Mesg = "Bad Characters In Amount";
        return 1;
    }
    if (Amount.Decimals > 2) {
        *Mesg = "Only 2 Decimal Places";
        return 1;
    }
    // The status window shows the balance in ten columns: -999999.99 to
    // 9999999.99.
    if (Amount.Digits - Amount.Decimals > 7 || (Amount.Neg && Amount.Units / AMOUNT_UNIT > 999999)) {
        *Mesg = "Amount out of range";
        return 1;
    }
    return 0;
}

int16_t Validate_Date(entfld_t *Fld, const char **Mesg)
{
    // Six digits or eight in the order dates are shown in.
    FileDate_T Entered{};
    switch (Date_Read_Digits(Fld->wbuf, &Entered)) {
    case DateTyped_T::Bad: *Mesg = "Invalid Date"; return 1;
    case DateTyped_T::Outside: {
        static std::string Text;
        Text = Date_Outside_Message();
        *Mesg = Text.c_str();
        return 1;
    }
    case DateTyped_T::Ok: break;
    }
    if (Fld->tag == 40) {
        if (Date_Before(Entered, CurSettingsRecord.MinExpDate) || Date_Before(CurSettingsRecord.MaxExpDate, Entered)) {
            *Mesg = "Date Out Of Current Range";
            return 1;
        }
    }
    // A field of eight places holds the full year: six digits typed there
    // are shown again with the century they took.
    if (Fld->width >= 8) {
        char Long[9];
        Date_Digits_Long(Entered, Long);
        if (std::strcmp(Fld->wbuf, Long) != 0) {
            std::memcpy(Fld->wbuf, Long, sizeof Long);
            Fld->changed = 1;
        }
    }
    return 0;
}

// ---- Form window size -------------------------------------------------------------

void Adjust_Window_Size(uint8_t WSize)
{
    WCords_T *C = ActWinPtr->WEMDWCords;
    if (C->WSize == WSize)
        return;
    int Extra = WSize == 1 ? 2 : WSize == 2 ? 3 : 0;
    // A form low on the screen keeps inside the frame; its error then takes
    // the prompt row (Error_Row).
    if (Extra > Room_Below())
        Extra = Room_Below() >= 2 ? 2 : Room_Below();
    C->WSize = WSize;
    if (WSIZE(C->Bottom + Extra, C->Right) != 0)
        Abortm("Adjust_Window_Size", 'T', "Wsize", "");
    if (Extra > 0 && GblKeyCols != nullptr) {
        for (int i = 0; GblKeyDefs[i] != nullptr; ++i)
            WMESSAGE(GblKeyDefs[i], WMSG_BOTTOM, GblKeyCols[i], CurSettingsRecord.KeyDefAttr);
    }
}
