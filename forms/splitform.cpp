// The split lines form: a row per line (code, amount, memo), the last line
// with a code taking what the others leave of the entry's amount as the
// person types, and a row that shows the entry's amount, the lines' total
// and what is left.
#include "forms/splitform.h"

#include <cstddef>
#include <cstring>

#include "forms/forms.h"
#include "screen/winio.h"
#include "services/layout.h"
#include "services/messages.h"
#include "store/fileio.h"
#include "store/regfile.h"
#include "store/splits.h"
#include "types/fields.h"
#include "types/filerecs.h"
#include "types/text.h"
#include "ui/entry.h"
#include "ui/ui.h"
#include "working/dataio.h"

namespace {

constexpr uint16_t OPT = 0x0A00;       // trimmed, left-justified, not required
constexpr uint16_t OPT_CAPS = 0x0A04;  // the same with capitals
constexpr int ROWS = SPLIT_MAX_LINES;
constexpr int CODE_COL = 3, AMOUNT_COL = 6, MEMO_COL = 16;
constexpr int STATUS_ROW = ROWS + 2;
constexpr int FORM_ROWS = ROWS + 3;
constexpr int FORM_WIDTH = 48;
constexpr char MEMO_PIC[] = "******************************";
static_assert(sizeof MEMO_PIC - 1 == SPLIT_MEMO_MAX);

const char Image[] = " Code Amount    Memo\n";

// The form being run: the entry's amount, and the amount text the form
// itself wrote into each row (the remainder), so that a row the person
// typed is told from one the form filled.
int64_t Amount_Now = 0;
std::string Filled[ROWS];

int16_t Tag(int Row, int Col)
{
    return static_cast<int16_t>(TAG_SPLIT_FIRST + 3 * Row + Col);
}

// The row and column (0 code, 1 amount, 2 memo) of a field tag.
bool Where(int TagId, int *Row, int *Col)
{
    const int T = TagId - TAG_SPLIT_FIRST;
    if (T < 0 || T >= 3 * ROWS)
        return false;
    *Row = T / 3;
    *Col = T % 3;
    return true;
}

std::string Trimmed(const char *S)
{
    std::string T = S;
    while (!T.empty() && T.back() == ' ')
        T.pop_back();
    const size_t B = T.find_first_not_of(' ');
    return B == std::string::npos ? "" : T.substr(B);
}

// A line's amount text read; false when it is no amount of at most two
// decimals.
bool Read_Cents(const std::string &Text, int64_t *Cents)
{
    const AmountText_T A = Read_Amount_Text(Text.c_str());
    if (A.Digits == 0 || A.End[std::strspn(A.End, " ")] != '\0' || A.Decimals > 2 ||
        A.Above(int64_t{9999999} * AMOUNT_UNIT))
        return false;
    *Cents = A.Cents();
    return true;
}

std::string Cents_Text(int64_t Cents)
{
    char B[16];
    Cents_To_Text(static_cast<int32_t>(Cents), B, sizeof B);
    return Trimmed(B);
}

bool Code_On_File(char Code)
{
    if (AllFilesPtr == nullptr)
        return true;
    for (int I = 0; I < AllFilesPtr->NumExpCodes; ++I)
        if (AllFilesPtr->AllExpCodes[I]->ExpCode == Code)
            return true;
    return false;
}

// Rows of the form's text area and the rows below it, as the other forms
// place their prompt.
void Put_Row(int Row, int Col, int Attr, const std::string &Text, bool Clear)
{
    WGOTOXY(Row, Col);
    WSETTXT(Attr);
    WPUTS(Text.c_str());
    WSETTXT(CurSettingsRecord.WindowAttr);
    if (Clear)
        WCLREOL();
}

// The texts of the rows as they stand: from the fields while the form
// runs.
struct Rows_T {
    std::string Code[ROWS], Amount[ROWS], Memo[ROWS];
};

// The last row with a code takes the rest of the amount unless the person
// typed its amount; a row the form filled that is no longer the last is
// emptied.  Returns the rows changed (bit per row).
unsigned Take_Remainder(Rows_T &R)
{
    int Last = -1;
    for (int I = 0; I < ROWS; ++I)
        if (!R.Code[I].empty())
            Last = I;
    unsigned Changed = 0;
    for (int I = 0; I < ROWS; ++I)
        if (I != Last && !Filled[I].empty() && R.Amount[I] == Filled[I]) {
            R.Amount[I].clear();
            Filled[I].clear();
            Changed |= 1u << I;
        }
    if (Last < 0 || !(R.Amount[Last].empty() || R.Amount[Last] == Filled[Last]))
        return Changed;
    int64_t Others = 0;
    for (int I = 0; I < ROWS; ++I) {
        int64_t C = 0;
        if (I != Last && !R.Code[I].empty() && Read_Cents(R.Amount[I], &C))
            Others += C;
    }
    const std::string Text = Cents_Text(Amount_Now - Others);
    if (R.Amount[Last] != Text) {
        R.Amount[Last] = Text;
        Changed |= 1u << Last;
    }
    Filled[Last] = Text;
    return Changed;
}

Rows_T Rows_Of_Fields()
{
    Rows_T R;
    for (int I = 0; I < ROWS; ++I) {
        std::string *Out[3] = {&R.Code[I], &R.Amount[I], &R.Memo[I]};
        for (int C = 0; C < 3; ++C)
            if (const entfld_t *F = FLDLOC(Tag(I, C)))
                *Out[C] = Trimmed(F->wbuf);
    }
    return R;
}

void Show_Status(const Rows_T &R)
{
    int64_t Sum = 0;
    for (int I = 0; I < ROWS; ++I) {
        int64_t C = 0;
        if (Read_Cents(R.Amount[I], &C))
            Sum += C;
    }
    const std::string S = "Entry " + Split_Money_Text(Amount_Now) + "  Lines " + Split_Money_Text(Sum) + "  Left " +
                          Split_Money_Text(Amount_Now - Sum);
    Put_Row(STATUS_ROW, 1, CurSettingsRecord.WindowAttr, S, true);
}

// After every field: the remainder follows and the total is shown again.
void Recompute()
{
    Rows_T R = Rows_Of_Fields();
    const unsigned Changed = Take_Remainder(R);
    for (int I = 0; I < ROWS; ++I) {
        if (!(Changed & (1u << I)))
            continue;
        entfld_t *F = FLDLOC(Tag(I, 1));
        if (F == nullptr)
            continue;
        for (int K = 0; K < F->width; ++K)
            F->wbuf[K] = static_cast<size_t>(K) < R.Amount[I].size() ? R.Amount[I][static_cast<size_t>(K)] : ' ';
        F->wbuf[F->width] = '\0';
        // As if it started so: the first key typed replaces it.
        F->changed = 0;
        F->accepted = 1;
        std::string Shown(F->wbuf, static_cast<size_t>(F->width));
        Put_Row(F->row, F->col, _EntCtl.fattr, Shown, false);
    }
    Show_Status(R);
}

const char *Prompt_Of(int Col)
{
    switch (Col) {
    case 0: return "Expense Code Of This Line";
    case 1: return "Amount Of This Line; The Last Line Takes The Rest";
    default: return "Memo Of This Line, If You Like";
    }
}

void Split_Before(void)
{
    int Row = 0, Col = 0;
    if (_EntCtl.fld == nullptr || !Where(_EntCtl.fld->tag, &Row, &Col))
        return;
    Adjust_Window_Size(1);
    Put_Row(FORM_ROWS + 1, 2, CurSettingsRecord.PromptAttr, Prompt_Of(Col), true);
}

void Split_After(void)
{
    After_Fun();
    Recompute();
}

int16_t Split_Validate(char *WorkBuf)
{
    (void)WorkBuf;
    entfld_t *Fld = _EntCtl.fld;
    int Row = 0, Col = 0;
    if (Fld == nullptr || !Where(Fld->tag, &Row, &Col))
        return 0;
    const std::string Text = Trimmed(Fld->wbuf);
    const char *Mesg = nullptr;
    if (Col == 0 && !Text.empty() && !Code_On_File(Text[0]))
        Mesg = "Expense Code Not On File";
    if (Col == 1 && !Text.empty() && Validate_Amount(Fld, &Mesg) == 0)
        Mesg = nullptr;
    if (Mesg == nullptr)
        return 0;
    Form_Message_Fun(Mesg);
    return 1;
}

Fmt_T Field(int Row, int Col)
{
    static const char *const Pics[3] = {"*", PIC_AMOUNT, MEMO_PIC};
    static const uint8_t Cols[3] = {CODE_COL, AMOUNT_COL, MEMO_COL};
    static const int16_t Helps[3] = {HELP_SPLIT_CODE, HELP_SPLIT_AMOUNT, HELP_SPLIT_MEMO};
    return Fmt_T{static_cast<uint8_t>(1 + Row),
                 Cols[Col],
                 Pics[Col],
                 static_cast<uint16_t>(Col == 0   ? OPT_CAPS
                                       : Col == 1 ? OPT | ENT_FRESH
                                                  : OPT),
                 Tag(Row, Col),
                 Split_Validate,
                 Split_Before,
                 Split_After,
                 Helps[Col]};
}

void Refuse(const char *Title, const std::string &Line1, const std::string &Line2 = "")
{
    const char *Msgs[] = {Line1.c_str(), Line2.empty() ? nullptr : Line2.c_str(), nullptr};
    Display_Message(Title, Msgs, 1);
}

}  // namespace

bool Split_Entry_Amount(const char *Text, int64_t *Cents, bool *Void)
{
    const std::string T = Trimmed(Text);
    *Void = T == "VOID" || T == "void";
    *Cents = 0;
    if (*Void)
        return true;
    return Read_Cents(T, Cents);
}

std::string Split_Mark(const SplitLines_T &Lines)
{
    return Lines.empty() ? "" : "Split:" + std::to_string(Lines.size());
}

bool Split_Lines_Form(AllFiles_T &AllFiles, int64_t Amount, bool Void, SplitLines_T *Lines)
{
    if (Void) {
        Refuse(" Split Lines ", Split_Verdict_Text(SplitVerdict_T::Void));
        return false;
    }
    // The strings the fields edit: the lines as they are.
    char Text[ROWS][3][SPLIT_MEMO_MAX + 1] = {};
    for (int I = 0; I < ROWS; ++I) {
        Filled[I].clear();
        if (static_cast<size_t>(I) >= Lines->size())
            continue;
        const SplitLine_T &L = (*Lines)[static_cast<size_t>(I)];
        Text[I][0][0] = L.Code;
        Copy_Text(Text[I][1], Cents_Text(L.Cents).c_str(), sizeof Text[I][1]);
        Copy_Text(Text[I][2], L.Memo.c_str(), sizeof Text[I][2]);
    }
    // The last line of lines on file was the remainder when they were made.
    if (!Lines->empty())
        Filled[Lines->size() - 1] = Text[Lines->size() - 1][1];
    Amount_Now = Amount;
    int16_t First = Tag(0, 0);
    for (;;) {
        uint8_t Canceled = 0;
        Run_Small_Form(AllFiles, &Canceled, 4, 14, FORM_WIDTH, FORM_ROWS, " Split Lines ", Image, 3 * ROWS, First,
                       "Split_Lines_Form", [&] {
                           for (int I = 0; I < ROWS; ++I)
                               for (int C = 0; C < 3; ++C)
                                   Add_Inp_Def(Field(I, C), Text[I][C], ENT_MODE_ADD);
                           ENTEXIT(KC_ENTER);
                           ENTEXIT(KC_KP_ENTER);
                           Show_Status(Rows_Of_Fields());
                       });
        if (Canceled)
            return false;
        int Row = 0, Col = 0;
        if (!Where(_EntCtl.exittag, &Row, &Col))
            Row = 0, Col = 0;
        First = Tag(Row, Col);
        // The texts as stored, with the remainder taken as the fields would.
        Rows_T R;
        for (int I = 0; I < ROWS; ++I) {
            R.Code[I] = Trimmed(Text[I][0]);
            R.Amount[I] = Trimmed(Text[I][1]);
            R.Memo[I] = Trimmed(Text[I][2]);
        }
        Take_Remainder(R);
        SplitLines_T New;
        std::string Bad;
        int BadRow = -1;
        for (int I = 0; I < ROWS && Bad.empty(); ++I) {
            Copy_Text(Text[I][1], R.Amount[I].c_str(), sizeof Text[I][1]);
            if (R.Code[I].empty() && R.Amount[I].empty() && R.Memo[I].empty())
                continue;
            SplitLine_T L;
            L.Code = R.Code[I].empty() ? 0 : R.Code[I][0];
            L.Memo = R.Memo[I];
            if (L.Code == 0)
                Bad = Split_Verdict_Text(SplitVerdict_T::NoCode);
            else if (!Code_On_File(L.Code))
                Bad = "Expense Code Not On File";
            else if (!R.Amount[I].empty() && !Read_Cents(R.Amount[I], &L.Cents))
                Bad = "Bad Characters In Amount";
            BadRow = I;
            New.push_back(L);
        }
        if (Bad.empty()) {
            int64_t Diff = 0;
            const SplitVerdict_T V = Split_Check(Amount, false, New, &Diff);
            if (V == SplitVerdict_T::Ok) {
                *Lines = New;
                return true;
            }
            Bad = Split_Verdict_Text(V);
            if (V == SplitVerdict_T::Differ) {
                Refuse(" Split Lines Do Not Add Up ",
                       "The lines add up to " + Split_Money_Text(Split_Sum(New)) + ", the entry is " +
                           Split_Money_Text(Amount),
                       "Difference " + Split_Money_Text(Diff));
                continue;
            }
        } else {
            First = Tag(BadRow, 0);
        }
        Refuse(" Split Lines ", Bad);
    }
}

namespace {

constexpr int16_t TAG_OTHER_AMOUNT = 1;
constexpr int16_t TAG_CHECK_AMOUNT = 22;
constexpr int MARK_COL = 27;
constexpr int MARK_WIDTH = 7;

bool Is_Check_Form(int16_t FormNo)
{
    return FormNo == 35;
}

const char *Amount_Text(const Split_Edit_T &S)
{
    return Is_Check_Form(S.FormNo) ? reinterpret_cast<WCDataItem_T *>(S.Entry)->Amount
                                   : reinterpret_cast<WODataItem_T *>(S.Entry)->Amount;
}

}  // namespace

Split_Edit_T Split_Edit_Begin(AllFiles_T &AllFiles, int16_t FormNo, char *Entry, bool Adding)
{
    Splits_Unstage();
    Split_Edit_T S;
    // 32 to 34: other entries, deposits, other withdrawals; 35: checks.
    static const Register_T Regs[] = {Register_T::OtherEntries, Register_T::Deposits, Register_T::Withdrawals,
                                      Register_T::Checks};
    if (FormNo < 32 || FormNo > 35 || Entry == nullptr)
        return S;
    S.On = true;
    S.FormNo = FormNo;
    S.Entry = Entry;
    if (Adding)
        return S;
    const Register_T Reg = Regs[FormNo - 32];
    const cbrpos_t Pos = Is_Check_Form(FormNo) ? reinterpret_cast<WCDataItem_T *>(Entry)->CBCurPos
                                               : reinterpret_cast<WODataItem_T *>(Entry)->CBCurPos;
    if (const SplitLines_T *L = Splits_Of_Record(AllFiles, Reg, Pos))
        S.Lines = *L;
    return S;
}

void Split_Edit_Define(const Split_Edit_T &S)
{
    if (!S.On)
        return;
    ENTEXIT(KC_F5);
    std::string Mark = Split_Mark(S.Lines);
    Mark.resize(MARK_WIDTH, ' ');
    Put_Row(Is_Check_Form(S.FormNo) ? 2 : 1, MARK_COL, CurSettingsRecord.WindowAttr, Mark, false);
}

bool Split_Edit_After(AllFiles_T &AllFiles, Split_Edit_T &S, bool Canceled)
{
    if (!S.On)
        return false;
    if (_EntCtl.ecode == ENT_EXIT) {
        S.ResumeTag = static_cast<int16_t>(_EntCtl.exittag);
        int64_t Amount = 0;
        bool Void = false;
        if (!Split_Entry_Amount(Amount_Text(S), &Amount, &Void)) {
            Refuse(" Split Lines ", "Enter The Entry's Amount First");
            S.ResumeTag = Is_Check_Form(S.FormNo) ? TAG_CHECK_AMOUNT : TAG_OTHER_AMOUNT;
            return true;
        }
        SplitLines_T Lines = S.Lines;
        if (Split_Lines_Form(AllFiles, Amount, Void, &Lines)) {
            S.Lines = Lines;
            S.Edited = true;
        }
        return true;
    }
    if (Canceled) {
        Splits_Unstage();
        return false;
    }
    int64_t Amount = 0, Diff = 0;
    bool Void = false;
    if (!S.Lines.empty() && Split_Entry_Amount(Amount_Text(S), &Amount, &Void)) {
        // A check made void keeps no lines; an amount the lines no longer
        // add up to is refused until the lines or the amount are mended.
        if (Void) {
            S.Lines.clear();
            S.Edited = true;
        } else if (Split_Check(Amount, false, S.Lines, &Diff) == SplitVerdict_T::Differ) {
            Refuse(" Split Lines Do Not Add Up ",
                   "The lines add up to " + Split_Money_Text(Split_Sum(S.Lines)) + ", the entry is " +
                       Split_Money_Text(Amount),
                   "Difference " + Split_Money_Text(Diff) + "; F5 changes the lines");
            S.ResumeTag = Is_Check_Form(S.FormNo) ? TAG_CHECK_AMOUNT : TAG_OTHER_AMOUNT;
            return true;
        }
    }
    if (S.Edited)
        Splits_Stage(S.Lines);
    return false;
}
