// Line-item, record and status display: the register lines of every window
// in normal and expanded size, the record form of the current entry and the
// two total lines of the status window.  This is the only place where
// entries are formatted for the screen.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "types/formtab.h"
#include "screen/winio.h"
#include "screen/winpriv.h"
#include "store/fileio.h"
#include "store/splits.h"
#include "store/reconcile.h"
#include "types/dates.h"
#include "types/fields.h"
#include "types/filerecs.h"
#include "ui/ui.h"
#include "working/dataio.h"

namespace {

// Whether a record form's title names the account by Name, with either
// separator (" - " as opened, " | " after a change).
bool Title_Names(const char *Title, const char *Part, const char *Name)
{
    char Want[96];
    for (const char *Sep : {"-", "|"}) {
        std::snprintf(Want, sizeof Want, " %s %s %s ", Part, Sep, Name);
        if (std::strcmp(Title, Want) == 0)
            return true;
    }
    return false;
}

// ---- Text of a field as the screen shows it ----------------------------------

// A text field ready for output: at most the field's own length (a field
// that lost its closing NUL is cut at the end of its array), with control
// characters turned into blanks, so that stored text can never run past
// its column on the screen, move the kit's cursor or change its attribute.
struct Shown {
    char S[48];
};

Shown Show_Text(const char *Field, size_t Size)
{
    Shown Out{};
    size_t Max = Size - 1;
    if (Max > sizeof Out.S - 1)
        Max = sizeof Out.S - 1;
    size_t i = 0;
    for (; i < Max && Field[i] != '\0'; ++i) {
        const unsigned char Ch = static_cast<unsigned char>(Field[i]);
        Out.S[i] = (Ch < 0x20 || Ch == 0x7F) ? ' ' : static_cast<char>(Ch);
    }
    Out.S[i] = '\0';
    return Out;
}

template <size_t N>
Shown Show(const char (&Field)[N])
{
    static_assert(N <= sizeof(Shown::S), "field wider than the output copy");
    return Show_Text(Field, N);
}

// A six-digit date MMDDYY as three two-character pieces.  The copy is
// zero-filled, so a short date gives empty pieces instead of stale bytes.
struct DateShown {
    char D[7];
    const char *MM() const { return D; }
    const char *DD() const { return D + 2; }
    const char *YY() const { return D + 4; }
};

DateShown Show_Date(const char (&Date)[7])
{
    DateShown Out{};
    const Shown T = Show(Date);
    std::memcpy(Out.D, T.S, sizeof Out.D - 1);
    return Out;
}

// ---- The entries of a window -------------------------------------------------

// Whether Item names a slot of the bound window's buffer.
bool Is_Slot(const ActiveWindow_T &B, int Item)
{
    return Item >= 0 && B.WindowItems != nullptr && Item < *B.WindowItems;
}

// ---- Register lines ----------------------------------------------------------
// The columns of each field are the field table's display widths.

namespace {

int Cols(const FieldDef_T &F)
{
    return F.DisplayWidth;
}

// The amount column of the expanded other-entry registers (assets and
// liabilities, deposits, withdrawals, other entries).
constexpr int EXPANDED_OTHER_AMOUNT = 11;

// An amount in its register column: as typed when it fits, else in whole
// units without its cents (a house's 1234567.89 as 1234567; the form shows
// it whole), else filled with '*'.
Shown Fit_Amount(const Shown &A, int Cols)
{
    Shown Out = A;
    if (static_cast<int>(std::strlen(Out.S)) <= Cols)
        return Out;
    if (char *Point = std::strchr(Out.S, '.'))
        *Point = '\0';
    if (static_cast<int>(std::strlen(Out.S)) > Cols) {
        std::memset(Out.S, '*', static_cast<size_t>(Cols));
        Out.S[Cols] = '\0';
    }
    return Out;
}

}  // namespace

void Show_Line(const WODataItem_T &I, bool Normal)
{
    const DateShown D = Show_Date(I.Date);
    if (Normal) {
        const Shown Amount = Fit_Amount(Show(I.Amount), Cols(OtherFields[OT_AMOUNT]));
        Wputf(" %.2s/%.2s/%.2s %*s", D.MM(), D.DD(), D.YY(), Cols(OtherFields[OT_AMOUNT]), Amount.S);
        return;
    }
    // Expanded, the amount has the room of a house's and a mortgage's
    // (-9999999.99), taken from the spaces around the mark.
    const Shown Amount = Fit_Amount(Show(I.Amount), EXPANDED_OTHER_AMOUNT);
    const Shown Cleared = Show(I.Cleared), Desc1 = Show(I.Desc1);
    Wputf(" %.2s/%.2s/%.2s %*s %-*s  %-*s", D.MM(), D.DD(), D.YY(), EXPANDED_OTHER_AMOUNT, Amount.S,
          Cols(OtherFields[OT_INFO]), Cleared.S, Cols(DescFields[DS_DESC]), Desc1.S);
}

void Show_Line(const WCDataItem_T &I, bool Normal)
{
    const Shown CheckNo = Show(I.CheckNo), Amount = Fit_Amount(Show(I.Amount), Cols(ChecksFields[CK_AMOUNT]));
    if (Normal) {
        Wputf(" %*s %*s", Cols(ChecksFields[CK_CHECKNO]), CheckNo.S, Cols(ChecksFields[CK_AMOUNT]), Amount.S);
        return;
    }
    const DateShown D = Show_Date(I.Date);
    const Shown ExpCodes = Show(I.ExpCodes), Payee = Show(I.Payee), Cleared = Show(I.Cleared), Desc1 = Show(I.Desc1);
    Wputf(" %*s  %.2s/%.2s/%.2s  %*s  %-*s  %-*s  %-*s\n    %-*s", Cols(ChecksFields[CK_CHECKNO]), CheckNo.S, D.MM(),
          D.DD(), D.YY(), Cols(ChecksFields[CK_AMOUNT]), Amount.S, Cols(ChecksFields[CK_EXPCODES]), ExpCodes.S,
          Cols(ChecksFields[CK_PAYEE]), Payee.S, Cols(ChecksFields[CK_INFO]), Cleared.S, Cols(DescFields[DS_DESC]),
          Desc1.S);
}

void Show_Line(const WEDataItem_T &I, bool Normal)
{
    const DateShown D = Show_Date(I.Date);
    const Shown Amount = Fit_Amount(Show(I.Amount), Cols(ExpensesFields[EX_AMOUNT])), Paid = Show(I.Paid),
                CheckNo = Show(I.CheckNo), Desc1 = Show(I.Desc1);
    if (Normal) {
        Wputf(" %.2s/%.2s/%.2s %*s %c %*s %s", D.MM(), D.DD(), D.YY(), Cols(ExpensesFields[EX_AMOUNT]), Amount.S,
              std::strcmp(Paid.S, "Y") == 0 ? 'Y' : ' ', Cols(ExpensesFields[EX_CHECKNO]), CheckNo.S, Desc1.S);
        return;
    }
    Wputf(" %.2s/%.2s/%.2s  %*s  %*s  %*s  %-*s", D.MM(), D.DD(), D.YY(), Cols(ExpensesFields[EX_AMOUNT]), Amount.S,
          Cols(ExpensesFields[EX_INFO]), Paid.S, Cols(ExpensesFields[EX_CHECKNO]), CheckNo.S, Cols(DescFields[DS_DESC]),
          Desc1.S);
}

void Show_Line(const WADataItem_T &I, bool Normal)
{
    const Shown ShortDesc = Show(I.ShortDesc);
    if (Normal) {
        Wputf(" %s ", ShortDesc.S);
        return;
    }
    const Shown Type = Show(I.AccountType), Owner = Show(I.Owner), LongDesc = Show(I.LongDesc),
                ExpCode = Show(I.ExpCode), Total1 = Show(I.Total1), Total2 = Show(I.Total2);
    const FieldDef_T *A = AccountFields;
    Wputf(" %*s  %-*s  %-*s\n    %-*s  %-*s  %-*s  %-*s", Cols(A[AC_TYPE]), Type.S, Cols(A[AC_OWNER]), Owner.S,
          Cols(A[AC_SHORTDESC]), ShortDesc.S, Cols(A[AC_LONGDESC]), LongDesc.S, Cols(A[AC_EXPCODE]), ExpCode.S,
          Cols(A[AC_TOTAL1]), Total1.S, Cols(A[AC_TOTAL2]), Total2.S);
}

void Show_Line(const WECDataItem_T &I, bool Normal)
{
    const Shown Code = Show(I.ExpCode), Desc = Show(I.ExpCodeDesc);
    if (Normal)
        Wputf(" %s %s", Code.S, Desc.S);
    else
        Wputf(" %*s  %-*s", Cols(ExpCodeFields[XC_CODE]), Code.S, Cols(ExpCodeFields[XC_DESC]), Desc.S);
}

// ---- Record forms ----------------------------------------------------------------

// Writes one field of a record form: go to its row, go to its column, clear
// the rest of the row, then the value (dates as MM/DD/YYYY, Put_Date).
template <size_t N>
void Put_Field(const Fmt_T &F, const char (&Value)[N])
{
    const Shown V = Show(Value);
    Wputf(UI_ESC "R%c" UI_ESC "C%c" UI_ESC "EL%s", F.Row, F.Col, V.S);
}

// The form has room for the year's century: a date of six digits shows as
// MM/DD/YYYY (in the order dates are shown in), as the form takes it.
void Put_Date(const Fmt_T &F, const char (&Value)[7])
{
    const DateShown D = Show_Date(Value);
    if (std::strlen(D.D) == 6 && std::strspn(D.D, "0123456789") == 6) {
        FileDate_T Date{};
        CXL_To_Date(&Date, D.D);
        char Long[11];
        Date_Show_Long(Date, Long);
        Wputf(UI_ESC "R%c" UI_ESC "C%c" UI_ESC "EL%s", F.Row, F.Col, Long);
        return;
    }
    Wputf(UI_ESC "R%c" UI_ESC "C%c" UI_ESC "EL%.2s/%.2s/%.2s", F.Row, F.Col, D.MM(), D.DD(), D.YY());
}

void Show_Record(const AllFmts_T &Fm, const WODataItem_T &I)
{
    const WEMDO_Fmt_T &L = Fm.WEMDO_Fmt;
    Put_Date(L.Date, I.Date);
    Put_Field(L.Amount, I.Amount);
    Put_Field(L.Cleared, I.Cleared);
    Put_Field(L.Desc1, I.Desc1);
}

void Show_Record(const AllFmts_T &Fm, const WCDataItem_T &I)
{
    const WEMDC_Fmt_T &L = Fm.WEMDC_Fmt;
    Put_Field(L.CheckNo, I.CheckNo);
    Put_Date(L.Date, I.Date);
    Put_Field(L.Amount, I.Amount);
    Put_Field(L.ExpCodes, I.ExpCodes);
    Put_Field(L.Payee, I.Payee);
    Put_Field(L.Cleared, I.Cleared);
    Put_Field(L.Desc1, I.Desc1);
}

void Show_Record(const AllFmts_T &Fm, const WEDataItem_T &I)
{
    const WEMDE_Fmt_T &L = Fm.WEMDE_Fmt;
    Put_Date(L.Date, I.Date);
    Put_Field(L.Amount, I.Amount);
    Put_Field(L.Paid, I.Paid);
    Put_Field(L.CheckNo, I.CheckNo);
    Put_Field(L.Desc1, I.Desc1);
}

void Show_Record(const AllFmts_T &Fm, const WADataItem_T &I)
{
    const WEMDA_Fmt_T &L = Fm.WEMDA_Fmt;
    Put_Field(L.AccountType, I.AccountType);
    Put_Field(L.Owner, I.Owner);
    Put_Field(L.ShortDesc, I.ShortDesc);
    Put_Field(L.LongDesc, I.LongDesc);
    Put_Field(L.ExpCode, I.ExpCode);
    Put_Field(L.Total1, I.Total1);
    Put_Field(L.Total2, I.Total2);
}

void Show_Record(const AllFmts_T &Fm, const WECDataItem_T &I)
{
    const WEMDEC_Fmt_T &L = Fm.WEMDEC_Fmt;
    Put_Field(L.ExpCode, I.ExpCode);
    Put_Field(L.ExpCodeDesc, I.ExpCodeDesc);
}

// ---- Status window -------------------------------------------------------------

// Width of one amount on the status lines: ten characters, more for an
// amount that needs them, up to the twelve of any 32-bit total
// ("-21474836.48").
constexpr int STATUS_FIELD = 12;
constexpr int STATUS_FIELD_MIN = 10;

// One amount of the status window, right-aligned in ten characters or as
// many more as it needs ("%10.2lf" of the cents divided by 100).  An amount
// beyond 32 bits fills the field with '*', so the line keeps its layout and
// the overflow is visible.
void Status_Amount(char (&Out)[STATUS_FIELD + 1], int64_t Cents)
{
    // Written from the integer, so the decimal point is a point whatever
    // the locale says.
    char Work[40];
    const uint64_t V = Cents < 0 ? 0 - static_cast<uint64_t>(Cents) : static_cast<uint64_t>(Cents);
    char Num[32];
    std::snprintf(Num, sizeof Num, "%s%llu.%02llu", Cents < 0 ? "-" : "", static_cast<unsigned long long>(V / 100),
                  static_cast<unsigned long long>(V % 100));
    const int N = std::snprintf(Work, sizeof Work, "%*s", STATUS_FIELD_MIN, Num);
    if (N < 0 || N > STATUS_FIELD || Cents > INT32_MAX || Cents < INT32_MIN) {
        std::memset(Out, '*', STATUS_FIELD_MIN);
        Out[STATUS_FIELD_MIN] = '\0';
        return;
    }
    std::memcpy(Out, Work, static_cast<size_t>(N) + 1);
}

// A total of the status window; a total whose account has not been found
// yet (null pointer) counts as 0.
int64_t Total_Of(const int32_t *P)
{
    return P != nullptr ? *P : 0;
}

}  // namespace

// Label image of record form WNo (31 to 38) from the form table.
const char *WEMD_Form_Image(AllFmts_T &AllFmts, int WNo)
{
    switch (WNo) {
    case 31:
    case 32:
    case 33:
    case 34: return AllFmts.WEMDO_Fmt.Image;
    case 35: return AllFmts.WEMDC_Fmt.Image;
    case 36: return AllFmts.WEMDE_Fmt.Image;
    case 37: return AllFmts.WEMDA_Fmt.Image;
    case 38: return AllFmts.WEMDEC_Fmt.Image;
    default: return nullptr;
    }
}

void Display_Line_Item(AllData_T &AllData, ActiveWindow_T &B, int16_t Item)
{
    if (!Is_Slot(B, Item))
        return;
    // Clear every row of the entry (two in the expanded checks and accounts
    // windows), then write it from the entry's first row.
    const int Height = *B.ItemHeight;
    for (int r = Height - 1; r >= 0; --r) {
        WGOTOXY(Height * Item + r, 0);
        WCLREOL();
    }
    const bool Normal = B.WCords->WSize == WSIZE_NORMAL;

    Visit_Window_Data(AllData, B.WindowNo, [&](auto &D) { Show_Line(*Buffer_Of(D)[Item], Normal); });
}

void Display_WEMD_Record(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, ActiveWindow_T &B)
{
    WCords_T *F = B.WEMDWCords;
    if (F->WIsOpen == 0)
        Open_WEMD_Window(AllFiles, AllFmts, B);
    if (WACTIV(*B.WEMDWindowHandle) != 0)
        Abortm("Display_WEMD_Record", 'T', "Wactive", "");

    const int r = B.WEMDWindowNo;
    const int Cur = *B.CurItem;
    if (Is_Slot(B, Cur)) {
        // The values are written in the form's own text attribute, whatever
        // an entry form left set.
        Wputf(UI_ESC "A%c", CurSettingsRecord.WindowAttr);
        Visit_Window_Data(AllData, r - 30, [&](auto &D) { Show_Record(AllFmts, *Buffer_Of(D)[Cur]); });
        // An entry divided among expense codes says so beside its amount.
        static const Register_T Split_Regs[] = {Register_T::OtherEntries, Register_T::Deposits, Register_T::Withdrawals,
                                                Register_T::Checks};
        if (r >= 32 && r <= 35 && Splits_Any()) {
            const uint32_t Pos = r == 35 ? AllData.WCData.WCDataItem[Cur]->CBCurPos
                                         : (r == 32   ? AllData.WOEData
                                            : r == 33 ? AllData.WDData
                                                      : AllData.WOWData)
                                               .WODataItem[Cur]
                                               ->CBCurPos;
            if (const SplitLines_T *L = Splits_Of_Record(AllFiles, Split_Regs[r - 32], Pos))
                Wputf(UI_ESC "R%c" UI_ESC "C%c"
                             "Split:%u",
                      r == 35 ? 2 : 1, 29, static_cast<unsigned>(L->size()));
        }
    }

    // The register shows another account than the one named in the title,
    // or the account was renamed: rename the form, now with a vertical bar.
    if (r >= 31 && r <= 36 && B.Account != nullptr && B.AccountType != nullptr &&
        (F->DispAcct != *B.Account || F->DispAcctTp != static_cast<int8_t>(*B.AccountType) ||
         !Title_Names(F->Title, WEMD_Title_Part(r), Get_Short_Account_Name(AllFiles, *B.Account, *B.AccountType)))) {
        std::snprintf(F->Title, sizeof F->Title, " %s | %s ", WEMD_Title_Part(r),
                      Get_Short_Account_Name(AllFiles, *B.Account, *B.AccountType));
        WTITLE(F->Title, TTL_CENTER, CurSettingsRecord.TitleAttr);
        F->DispAcct = *B.Account;
        F->DispAcctTp = static_cast<int8_t>(*B.AccountType);
    }

    if (WACTIV(*B.WindowHandle) != 0)
        Abortm("Display_WEMD_Record", 'T', "Wactive", "At End");
}

void Raise_WEMD(AllFiles_T &AllFiles, AllFmts_T &AllFmts, ActiveWindow_T &B)
{
    if (B.WEMDWCords->WIsOpen == 1) {
        if (WHIDE_(*B.WEMDWindowHandle, 0) != 0)
            Abortm("Raise_WEMD", 'T', "Unhide", "");
    } else {
        Open_WEMD_Window(AllFiles, AllFmts, B);
    }
    if (WACTIV(*B.WindowHandle) != 0)
        Abortm("Raise_WEMD", 'T', "Wactiv", "");
}

std::string (*Status_Second_Line)() = nullptr;

void Display_Status_Window(AllData_T &AllData, AllFmts_T &AllFmts, AllWindows_T &AW)
{
    (void)AllFmts;
    const Totals_T &T = AllData.Totals;

    const int Remembered = WHANDLE();
    WACTIV(AW.WST);
    WCLRWIN(CurSettingsRecord.StatusAttr);

    char A1[STATUS_FIELD + 1], A2[STATUS_FIELD + 1], A3[STATUS_FIELD + 1];
    char Line[160];

    Status_Amount(A1, Total_Of(T.Balance));
    Status_Amount(A2, Total_Of(T.Cleared));
    Status_Amount(A3, Total_Of(T.AssLib));
    std::snprintf(Line, sizeof Line, "Checking Balance %s,  Cleared %s,  Ass/Lib %s", A1, A2, A3);
    if (std::strlen(Line) > WST_WIDTH)
        Abortm("Display_Status_Window", 'L', "Line 1 To Long", "");
    WPUTCEN(0, Line);

    // Paid is the total less the unpaid part, computed without overflow: a
    // difference beyond 32 bits shows as an overflowed field, not wrapped.
    const int64_t Tot = Total_Of(T.TotExpenses), Unpaid = Total_Of(T.UPaidExpenses);
    Status_Amount(A1, Tot);
    Status_Amount(A2, Tot - Unpaid);
    Status_Amount(A3, Unpaid);
    std::snprintf(Line, sizeof Line, "Total Expenses %s,  Paid %s,  Unpaid %s", A1, A2, A3);
    if (Status_Second_Line != nullptr)
        if (const std::string S = Status_Second_Line(); !S.empty() && S.size() <= WST_WIDTH)
            std::snprintf(Line, sizeof Line, "%s", S.c_str());
    // Reconciling the account shown against a statement: its balance
    // against the cleared one up to its date.
    const bool AssLibShown = Statement_Shown_AssLib({AllData.WALData.AccountType, AllData.WALData.Account}) != 0;
    if (Statement_Shown(AllData.WCData.Account) != 0 || AssLibShown) {
        const int64_t Stmt = GblRun.Reconcile.Statement.Balance;
        const int64_t Cleared = AssLibShown ? Statement_AssLib_Cleared() : Statement_Cleared(Total_Of(T.Cleared));
        Status_Amount(A1, Stmt);
        Status_Amount(A2, Cleared);
        Status_Amount(A3, Stmt - Cleared);
        std::snprintf(Line, sizeof Line, "Statement %s,  Cleared %s,  Difference %s%s", A1, A2, A3,
                      Stmt == Cleared ? "  In Balance" : "");
        // Amounts of a house's size take the room of the spaces between.
        if (std::strlen(Line) > WST_WIDTH)
            std::snprintf(Line, sizeof Line, "Statement %s, Cleared %s, Difference %s%s", A1, A2, A3,
                          Stmt == Cleared ? " In Balance" : "");
    }
    if (std::strlen(Line) > WST_WIDTH)
        Abortm("Display_Status_Window", 'L', "Line 2 To Long", "");
    WPUTCEN(1, Line);

    WACTIV(Remembered);
}
