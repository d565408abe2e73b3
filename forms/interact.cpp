// Record form interaction: an entry of a register's buffer edited in place
// through its record form, and the two dates of the expense date range
// asked for in a window of their own.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "forms/splitform.h"
#include "screen/winio.h"
#include "store/complete.h"
#include "store/fileio.h"
#include "store/prefs.h"
#include "types/dates.h"
#include "types/filerecs.h"
#include "ui/entry.h"
#include "ui/ui.h"
#include "working/dataio.h"

namespace {

// WEMD_Interact's modes.
constexpr int16_t WEMD_ADD = 0;
constexpr int16_t WEMD_CHANGE = 2;

// One input field of a record form: where its format lies in the form table
// and where the text it edits lies in the entry.
struct Form_Field_T {
    size_t Fmt;   // offset of the field's Fmt_T in AllFmts_T
    size_t Text;  // offset of the text in the entry
    size_t Size;  // size of the text
};

// A text a new entry starts with; its other input fields start empty.
struct Start_Text_T {
    size_t Text;  // offset of the text in the entry
    size_t Size;
    const char *Value;
};

constexpr int NO_FIELD = -1;

// What one kind of record form edits and how.
struct Record_Form_T {
    int16_t FirstNo, LastNo;  // its form numbers
    const uint8_t *Width;     // width of the form (for the key hints)
    size_t Image, Fields;     // offsets in AllFmts_T of its label image and field count
    // The entry Item of the form's buffer, as the bytes the offsets count in.
    char *(*Entry)(AllData_T &AllData, int16_t FormNo, int16_t Item);
    Form_Field_T Field[7];  // the input fields in form order
    int Count;
    Start_Text_T Start[2];
    int Starts;
    int Key;         // field holding the entry's key: a change of its text sets *ChgKey
    int Fixed;       // field shown but not entered when an entry is changed
    int ChangeFrom;  // field a change begins at; adding begins at the first
    bool Numbered;   // an added entry is an account and takes a free account number
};

template <typename Item>
char *Bytes(Item *E)
{
    return reinterpret_cast<char *>(E);
}

char *Other_Entry(AllData_T &AllData, int16_t FormNo, int16_t Item)
{
    switch (FormNo) {
    case 31: return Bytes(AllData.WALData.WODataItem[Item]);
    case 32: return Bytes(AllData.WOEData.WODataItem[Item]);
    case 33: return Bytes(AllData.WDData.WODataItem[Item]);
    default: return Bytes(AllData.WOWData.WODataItem[Item]);
    }
}

using O = WODataItem_T;
using C = WCDataItem_T;
using E = WEDataItem_T;
using A = WADataItem_T;
using EC = WECDataItem_T;

constexpr Record_Form_T RecordForms[] = {
    // 31 to 34: assets and liabilities, other entries, deposits, other withdrawals.
    {31,
     34,
     &WEMDO_WIDTH,
     offsetof(AllFmts_T, WEMDO_Fmt.Image),
     offsetof(AllFmts_T, WEMDO_Fmt.Fields),
     Other_Entry,
     {{offsetof(AllFmts_T, WEMDO_Fmt.Date), offsetof(O, Date), sizeof O::Date},
      {offsetof(AllFmts_T, WEMDO_Fmt.Amount), offsetof(O, Amount), sizeof O::Amount},
      {offsetof(AllFmts_T, WEMDO_Fmt.Cleared), offsetof(O, Cleared), sizeof O::Cleared},
      {offsetof(AllFmts_T, WEMDO_Fmt.Desc1), offsetof(O, Desc1), sizeof O::Desc1}},
     4,
     {{offsetof(O, Cleared), sizeof O::Cleared, "N"}},
     1,
     0,
     NO_FIELD,
     0,
     false},
    // 35: checks.  A changed check keeps its number; the change begins at
    // the amount.
    {35,
     35,
     &WEMDC_WIDTH,
     offsetof(AllFmts_T, WEMDC_Fmt.Image),
     offsetof(AllFmts_T, WEMDC_Fmt.Fields),
     [](AllData_T &AllData, int16_t, int16_t Item) { return Bytes(AllData.WCData.WCDataItem[Item]); },
     {{offsetof(AllFmts_T, WEMDC_Fmt.CheckNo), offsetof(C, CheckNo), sizeof C::CheckNo},
      {offsetof(AllFmts_T, WEMDC_Fmt.Date), offsetof(C, Date), sizeof C::Date},
      {offsetof(AllFmts_T, WEMDC_Fmt.Amount), offsetof(C, Amount), sizeof C::Amount},
      {offsetof(AllFmts_T, WEMDC_Fmt.ExpCodes), offsetof(C, ExpCodes), sizeof C::ExpCodes},
      {offsetof(AllFmts_T, WEMDC_Fmt.Payee), offsetof(C, Payee), sizeof C::Payee},
      {offsetof(AllFmts_T, WEMDC_Fmt.Cleared), offsetof(C, Cleared), sizeof C::Cleared},
      {offsetof(AllFmts_T, WEMDC_Fmt.Desc1), offsetof(C, Desc1), sizeof C::Desc1}},
     7,
     {{offsetof(C, Cleared), sizeof C::Cleared, "N"}},
     1,
     0,
     0,
     2,
     false},
    // 36: expenses and income.
    {36,
     36,
     &WEMDE_WIDTH,
     offsetof(AllFmts_T, WEMDE_Fmt.Image),
     offsetof(AllFmts_T, WEMDE_Fmt.Fields),
     [](AllData_T &AllData, int16_t, int16_t Item) { return Bytes(AllData.WEData.WEDataItem[Item]); },
     {{offsetof(AllFmts_T, WEMDE_Fmt.Date), offsetof(E, Date), sizeof E::Date},
      {offsetof(AllFmts_T, WEMDE_Fmt.Amount), offsetof(E, Amount), sizeof E::Amount},
      {offsetof(AllFmts_T, WEMDE_Fmt.Paid), offsetof(E, Paid), sizeof E::Paid},
      {offsetof(AllFmts_T, WEMDE_Fmt.CheckNo), offsetof(E, CheckNo), sizeof E::CheckNo},
      {offsetof(AllFmts_T, WEMDE_Fmt.Desc1), offsetof(E, Desc1), sizeof E::Desc1}},
     5,
     {{offsetof(E, Paid), sizeof E::Paid, "N"}},
     1,
     0,
     NO_FIELD,
     0,
     false},
    // 37: accounts.  A changed account keeps its type; an added one takes
    // the first free number of its type.
    {37,
     37,
     &WEMDA_WIDTH,
     offsetof(AllFmts_T, WEMDA_Fmt.Image),
     offsetof(AllFmts_T, WEMDA_Fmt.Fields),
     [](AllData_T &AllData, int16_t, int16_t Item) { return Bytes(AllData.WAData.WADataItem[Item]); },
     {{offsetof(AllFmts_T, WEMDA_Fmt.AccountType), offsetof(A, AccountType), sizeof A::AccountType},
      {offsetof(AllFmts_T, WEMDA_Fmt.Owner), offsetof(A, Owner), sizeof A::Owner},
      {offsetof(AllFmts_T, WEMDA_Fmt.ShortDesc), offsetof(A, ShortDesc), sizeof A::ShortDesc},
      {offsetof(AllFmts_T, WEMDA_Fmt.LongDesc), offsetof(A, LongDesc), sizeof A::LongDesc},
      {offsetof(AllFmts_T, WEMDA_Fmt.ExpCode), offsetof(A, ExpCode), sizeof A::ExpCode}},
     5,
     {{offsetof(A, Total1), sizeof A::Total1, "0.00"}, {offsetof(A, Total2), sizeof A::Total2, "0.00"}},
     2,
     NO_FIELD,
     0,
     1,
     true},
    // 38: expense codes.
    {38,
     38,
     &WEMDEC_WIDTH,
     offsetof(AllFmts_T, WEMDEC_Fmt.Image),
     offsetof(AllFmts_T, WEMDEC_Fmt.Fields),
     [](AllData_T &AllData, int16_t, int16_t Item) { return Bytes(AllData.WECData.WECDataItem[Item]); },
     {{offsetof(AllFmts_T, WEMDEC_Fmt.ExpCode), offsetof(EC, ExpCode), sizeof EC::ExpCode},
      {offsetof(AllFmts_T, WEMDEC_Fmt.ExpCodeDesc), offsetof(EC, ExpCodeDesc), sizeof EC::ExpCodeDesc}},
     2,
     {},
     0,
     NO_FIELD,
     NO_FIELD,
     0,
     false},
};

// Room for the saved key text.
constexpr size_t KEY_ROOM = 16;

// Every form's counts match its listed fields and texts, and its key fits
// the room for the saved key.
constexpr bool Table_Is_Whole()
{
    for (const Record_Form_T &F : RecordForms) {
        for (int I = 0; I < 7; ++I)
            if ((I < F.Count) != (F.Field[I].Size != 0))
                return false;
        for (int I = 0; I < 2; ++I)
            if ((I < F.Starts) != (F.Start[I].Value != nullptr))
                return false;
        if (F.Key != NO_FIELD && F.Field[F.Key].Size > KEY_ROOM)
            return false;
    }
    return true;
}
static_assert(Table_Is_Whole());

const Record_Form_T *Record_Form(int16_t FormNo)
{
    for (const Record_Form_T &F : RecordForms)
        if (FormNo >= F.FirstNo && FormNo <= F.LastNo)
            return &F;
    return nullptr;
}

// What lies at Offset in the form table.
template <typename T>
const T &In_Table(const AllFmts_T &AllFmts, size_t Offset)
{
    return *reinterpret_cast<const T *>(reinterpret_cast<const char *>(&AllFmts) + Offset);
}

// The key hints' columns for a form Width columns wide.
void Key_Hint_Columns(uint8_t Width)
{
    std::free(GblKeyCols);
    GblKeyCols = nullptr;
    Figure_Spacing(GblKeyDefs, 3, Width, &GblKeyCols);
}

void Free_Key_Hint_Columns()
{
    std::free(GblKeyCols);
    GblKeyCols = nullptr;
}

// ---- Completion and the next check number -------------------------------------------

constexpr int16_t TAG_CHECK_NO = 20;
constexpr int16_t TAG_CHECK_AMOUNT = 22;
constexpr int16_t TAG_CHECK_CODES = 23;
constexpr int16_t TAG_PAYEE = 24;

bool Is_Desc_Tag(int Tag)
{
    return Tag == 3 || Tag == 26 || Tag == 44;
}

const char *Suggest_Text(const entfld_t *Fld, const char *Typed)
{
    if (AllFilesPtr == nullptr)
        return nullptr;
    return Complete_Text(*AllFilesPtr, Fld->tag == TAG_PAYEE ? COMPLETE_PAYEE : COMPLETE_DESC, Typed);
}

// Writes Text into a field's work buffer when the field is still blank;
// the text is the program's, so the first key typed there replaces it.
void Fill_If_Blank(int16_t Tag, const char *Text)
{
    entfld_t *F = FLDLOC(Tag);
    if (F == nullptr || F->disabled)
        return;
    for (int I = 0; I < F->width; ++I)
        if (F->wbuf[I] != ' ' && F->wbuf[I] != '\0')
            return;
    const size_t Len = std::strlen(Text);
    for (int I = 0; I < F->width; ++I)
        F->wbuf[I] = static_cast<size_t>(I) < Len ? Text[I] : ' ';
    F->wbuf[F->width] = '\0';
    F->changed = 1;
    F->accepted = 0;
    F->fmask |= ENT_FRESH;
}

// A completed payee brings the amount and expense codes of the last check
// to it into the fields the user left blank.
void Payee_Accepted(void)
{
    const entfld_t *Payee = _EntCtl.fld;
    if (Payee == nullptr || AllFilesPtr == nullptr)
        return;
    char Amount[sizeof(WCDataItem_T::Amount)] = "", Codes[sizeof(WCDataItem_T::ExpCodes)] = "";
    if (!Payee_Fill(*AllFilesPtr, Payee->wbuf, Amount, sizeof Amount, Codes, sizeof Codes))
        return;
    Fill_If_Blank(TAG_CHECK_AMOUNT, Amount);
    Fill_If_Blank(TAG_CHECK_CODES, Codes);
}

// Completion for the payee and the description fields.
void Attach_Completion(int16_t Tag)
{
    if (Tag == TAG_PAYEE)
        FLDCMP(Suggest_Text, Payee_Accepted);
    else if (Is_Desc_Tag(Tag))
        FLDCMP(Suggest_Text, nullptr);
}

// ---- The line under the form and the key-help line -----------------------------------

constexpr int16_t TAG_OTHER_AMOUNT = 1;

bool Has_Completion(int Tag)
{
    return Tag == TAG_PAYEE || Is_Desc_Tag(Tag);
}

// The forms whose entries the split lines form (F5) divides: checks,
// deposits, other withdrawals and other entries.
bool Splits_Form(int FormNo)
{
    return FormNo >= 32 && FormNo <= 35;
}

// Writes Text on the prompt row under the form (as the prompt is shown),
// cut to the form's width.
void Put_Prompt_Row(const char *Text)
{
    if (ActWinPtr == nullptr || ActWinPtr->WEMDWCords == nullptr)
        return;
    const WCords_T *C = ActWinPtr->WEMDWCords;
    const int Width = C->Right - C->Left - 1 - 2;
    if (Width <= 0)
        return;
    std::string Line(Text);
    if (static_cast<int>(Line.size()) > Width)
        Line.resize(static_cast<size_t>(Width));
    WGOTOXY(C->Bottom - C->Top - 1 + 1, 2);
    WSETTXT(CurSettingsRecord.PromptAttr);
    WPUTS(Line.c_str());
    WSETTXT(CurSettingsRecord.WindowAttr);
    WCLREOL();
}

// The keys that work in the form now, on the key-help line.
void Form_Keys(const entfld_t *Fld)
{
    const char *List[8] = {"F1=Help", "ESC=Cancel", "Enter/Tab=Next", "Ctrl-U=Clear", nullptr};
    int N = 4;
    if (Fld != nullptr && Has_Completion(Fld->tag))
        List[N++] = "Ctrl-E=Complete";
    if (ActWinPtr != nullptr && Splits_Form(ActWinPtr->WEMDWindowNo))
        List[N++] = "F5=Split";
    List[N] = nullptr;
    MainW_Print_Keys(List);
}

// What the field takes, and the hint the moment needs: in the other entries
// register an amount that the bank takes (a charge) is negative.
void Field_Prompt(const entfld_t *Fld)
{
    if (Fld == nullptr)
        return;
    Display_Prompt(Fld);
    if (ActWinPtr != nullptr && ActWinPtr->WEMDWindowNo == 32 && Fld->tag == TAG_OTHER_AMOUNT)
        Put_Prompt_Row("Enter the Amount; Bank Charge < 0");
}

// Before routine of the record forms' fields.
void Field_Before(void)
{
    Field_Prompt(_EntCtl.fld);
    Form_Keys(_EntCtl.fld);
}

// The completion on offer and the key that takes it, in place of the
// prompt while it is offered.
void Offer_Fun(const char *Offer)
{
    if (Offer == nullptr) {
        Field_Prompt(_EntCtl.fld);
        return;
    }
    std::string Text(Offer);
    while (!Text.empty() && Text.back() == ' ')
        Text.pop_back();
    Put_Prompt_Row(("Ctrl-E: " + Text).c_str());
}

void Begin_Form(uint8_t Fields)
{
    if (ENTDEF(CurSettingsRecord.WindowAttr, CurSettingsRecord.InputFieldAttr, Fields) != 0)
        Abortm("WEMD_Interact", 'T', "EntDef", "");
    ENTMSG(Form_Message_Fun);
    ENTOFR(Offer_Fun);
}

// ---- The date a new entry starts with -----------------------------------------------

bool Is_Date_Tag(int Tag)
{
    return Tag == 0 || Tag == 21 || Tag == 40;
}

// The date typed last in this run (its field text), empty before any.
std::string LastDate;

// Today's date as a date field holds it.
void Today_Text(char *Out, size_t Size)
{
    std::time_t Now = std::time(nullptr);
    std::tm T{};
    localtime_r(&Now, &T);
    FileDate_T D{};
    D.Year = static_cast<uint8_t>(T.tm_year % 100);
    D.Month = static_cast<uint8_t>(T.tm_mon + 1);
    D.Day = static_cast<uint8_t>(T.tm_mday);
    char Text[DATE_FIELD_ROOM] = "";
    Date_Digits_Long(D, Text);
    Copy_Text(Out, Text, Size);
}

}  // namespace

void Date_Field_From_Six(const char *Six, char (&Field)[DATE_FIELD_ROOM])
{
    Field[0] = '\0';
    if (std::strlen(Six) != 6)
        return;
    FileDate_T D{};
    CXL_To_Date(&D, Six);
    Date_Digits_Long(D, Field);
}

bool Date_Field_To_Six(const char *Field, char *Six)
{
    FileDate_T D{};
    if (Date_Read_Digits(Field, &D) != DateTyped_T::Ok)
        return false;
    Date_To_CXL(&D, Six);
    return true;
}

void Start_Date(char *Text, size_t Size)
{
    if (Pref_Get(PREF_DATE_START, DATE_START_TODAY) == DATE_START_LAST && !LastDate.empty())
        Copy_Text(Text, LastDate.c_str(), Size);
    else
        Today_Text(Text, Size);
}

void Forget_Last_Date()
{
    LastDate.clear();
}

void Entry_Form_Get(AllFiles_T &AllFiles, ActiveWindow_T &ActiveWindow, int16_t TagId, int16_t Mode, uint8_t *Canceled)
{
    (void)Mode;
    // The field routines see this window and these files while the form
    // runs, and what they saw before once it ends, on every path.
    struct Bound_T {
        ActiveWindow_T *Window;
        AllFiles_T *Files;
        ~Bound_T()
        {
            ActWinPtr = Window;
            AllFilesPtr = Files;
        }
    } const Bound{ActWinPtr, AllFilesPtr};
    ActWinPtr = &ActiveWindow;
    AllFilesPtr = &AllFiles;
    Adjust_Window_Size(1);
    // The keys of a form on the key-help line while it runs (the record
    // forms' fields refine them as each is entered).
    Form_Keys(nullptr);
    // A form the kit cannot run would otherwise look like a completed one.
    if (ENTGET(TagId) == ENT_ERROR)
        Abortm("Entry_Form_Get", 'T', "EntGet", WERRMSG());
    *Canceled = _EntCtl.ecode == ENT_ESCAPE ? 1 : 0;
    Adjust_Window_Size(0);
    MainW_Restore_Choices();
}

void WEMD_Interact(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, ActiveWindow_T &ActiveWindow,
                   int16_t Item, uint8_t *Canceled, uint8_t *ChgKey, int16_t Mode)
{
    const int16_t FormNo = ActiveWindow.WEMDWindowNo;
    const bool Adding = Mode == WEMD_ADD;
    const int16_t KitMode = Adding ? ENT_MODE_ADD : ENT_MODE_CHANGE;
    *Canceled = 0;
    *ChgKey = 0;

    // 1, 2: the record form becomes the input form.
    WACTIV(*ActiveWindow.WEMDWindowHandle);
    CURPUSH(1, 0, 0, 0);
    if (Adding)
        WCLRWIN(CurSettingsRecord.WindowAttr);
    else
        WGOTOXY(0, 0);

    const Record_Form_T *Form = Record_Form(FormNo);
    if (Form == nullptr)
        Abortm("WEMD_Interact", 'L', "switch", "WEMDWindowNo");
    char *Entry = Form->Entry(AllData, FormNo, Item);
    auto Text = [&](size_t Offset) { return Entry + Offset; };
    auto Field_Fmt = [&](int I) -> const Fmt_T & { return In_Table<Fmt_T>(AllFmts, Form->Field[I].Fmt); };

    Key_Hint_Columns(*Form->Width);
    WPUTS(In_Table<const char *>(AllFmts, Form->Image));
    Begin_Form(In_Table<uint8_t>(AllFmts, Form->Fields));
    if (Adding) {
        for (int I = 0; I < Form->Count; ++I)
            Text(Form->Field[I].Text)[0] = '\0';
        for (int I = 0; I < Form->Starts; ++I)
            Copy_Text(Text(Form->Start[I].Text), Form->Start[I].Value, Form->Start[I].Size);
    }
    char Old_Key[KEY_ROOM] = "";
    if (Form->Key != NO_FIELD)
        Copy_Text(Old_Key, Text(Form->Field[Form->Key].Text), Form->Field[Form->Key].Size);
    // A new check starts with the number after the account's highest, for
    // the user to type over (past 999999: see Offered_Check_No).
    const bool Numbering = Adding && FormNo == 35 && ActiveWindow.Account != nullptr;
    if (Numbering) {
        const CheckNo_T Next = Offered_Check_No(AllFiles, *ActiveWindow.Account);
        if (Next != 0 && Next <= 999999)
            std::snprintf(AllData.WCData.WCDataItem[Item]->CheckNo, sizeof(WCDataItem_T::CheckNo), "%u",
                          static_cast<unsigned>(Next));
    }
    int DateField = NO_FIELD;
    for (int I = 0; I < Form->Count; ++I)
        if (Is_Date_Tag(Field_Fmt(I).TagId))
            DateField = I;
    // The date field holds the date with its full year, in a buffer of its
    // own: the entry keeps six digits, written back when the form is done.
    char LongDate[DATE_FIELD_ROOM] = "";
    if (DateField != NO_FIELD) {
        if (Adding)
            Start_Date(LongDate, sizeof LongDate);
        else
            Date_Field_From_Six(Text(Form->Field[DateField].Text), LongDate);
    }
    auto Bound = [&](int I) { return I == DateField ? LongDate : Text(Form->Field[I].Text); };
    // The split lines of a check, deposit, withdrawal or other entry: F5
    // opens their form; what it gives is staged for the entry's write.
    Split_Edit_T Split = Split_Edit_Begin(AllFiles, FormNo, Entry, Adding);
    // The texts as they were, for an Esc after the split lines form (which
    // the entry's texts are kept in the entry for while it is open).
    std::vector<std::string> Before;
    for (int I = 0; I < Form->Count; ++I)
        Before.emplace_back(Text(Form->Field[I].Text));
    int First = Adding ? 0 : Form->ChangeFrom;
    for (bool Again = false;; Again = true) {
        if (Again) {
            WACTIV(*ActiveWindow.WEMDWindowHandle);
            Begin_Form(In_Table<uint8_t>(AllFmts, Form->Fields));
        }
        for (int I = 0; I < Form->Count; ++I) {
            Add_Inp_Def(Field_Fmt(I), Bound(I), KitMode);
            FLDFUN(Field_Before, Field_Fmt(I).F_after);
            Attach_Completion(Field_Fmt(I).TagId);
            // What a new entry starts with is the program's: the first key
            // typed replaces it (until the person has typed into it).
            bool Started = I == DateField;
            for (int J = 0; J < Form->Starts; ++J)
                Started = Started || Form->Start[J].Text == Form->Field[I].Text;
            if (Adding && Started && !Again)
                FLDLOC(Field_Fmt(I).TagId)->fmask |= ENT_FRESH;
            // A changed entry's date shows its full year: a date typed over
            // it, with six digits or eight, replaces it whole (a key that
            // moves first keeps it to be edited).
            if (!Adding && I == DateField && !Again)
                FLDLOC(Field_Fmt(I).TagId)->fmask |= ENT_FRESH;
        }
        if (Numbering && !Again && FLDLOC(TAG_CHECK_NO) != nullptr)
            FLDLOC(TAG_CHECK_NO)->fmask |= ENT_FRESH;
        // The amount of a new check may be left blank for the payee to fill
        // it; it must be there when the check is stored.
        if (Adding && FormNo == 35 && FLDLOC(TAG_CHECK_AMOUNT) != nullptr)
            FLDLOC(TAG_CHECK_AMOUNT)->fmask |= ENT_DEFER;
        if (!Adding && Form->Fixed != NO_FIELD)
            FLDDIS(FLDLOC(Field_Fmt(Form->Fixed).TagId));
        Split_Edit_Define(Split);
        Entry_Form_Get(AllFiles, ActiveWindow, Field_Fmt(First).TagId, Mode, Canceled);
        if (!Split_Edit_After(AllFiles, Split, *Canceled != 0))
            break;
        // Back into the entry's form where the person was.
        for (int I = 0; I < Form->Count; ++I)
            if (Field_Fmt(I).TagId == Split.ResumeTag)
                First = I;
    }
    if (*Canceled != 0 && Split.On)
        for (int I = 0; I < Form->Count; ++I)
            Copy_Text(Text(Form->Field[I].Text), Before[static_cast<size_t>(I)].c_str(), Form->Field[I].Size);
    if (DateField != NO_FIELD && *Canceled == 0 && Date_Field_To_Six(LongDate, Text(Form->Field[DateField].Text)))
        LastDate = LongDate;
    if (Form->Key != NO_FIELD)
        *ChgKey = std::strcmp(Old_Key, Text(Form->Field[Form->Key].Text)) != 0 ? 1 : 0;

    if (Form->Numbered && Adding && *Canceled == 0) {
        WADataItem_T *Account = AllData.WAData.WADataItem[Item];
        int No = Get_Free_Account_Num(AllFiles, Account->AccountType);
        if (No == -1) {
            Display_Max_Error(" Account Limit Reached ");
            *Canceled = 1;
        } else {
            Account->Account = static_cast<uint8_t>(No);
        }
    }

    // 13: back to the register.
    Free_Key_Hint_Columns();
    WACTIV(*ActiveWindow.WindowHandle);
    CURPOP();
}

void Input_Line_Item(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, ActiveWindow_T &ActiveWindow,
                     int16_t Item, uint8_t *Canceled)
{
    uint8_t ChgKey = 0;
    WEMD_Interact(AllData, AllFiles, AllFmts, ActiveWindow, Item, Canceled, &ChgKey, WEMD_ADD);
}

void Modify_Line_Item(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, ActiveWindow_T &ActiveWindow,
                      uint8_t *Canceled, uint8_t *ChgKey)
{
    WEMD_Interact(AllData, AllFiles, AllFmts, ActiveWindow, *ActiveWindow.CurItem, Canceled, ChgKey, WEMD_CHANGE);
}

void Run_Small_Form(AllFiles_T &AllFiles, uint8_t *Canceled, uint8_t y, uint8_t x, uint8_t Width, uint8_t Rows,
                    const char *Title, const char *Image, int Fields, int16_t FirstTag, const char *Func,
                    const std::function<void()> &Define)
{
    // A binding of its own: only the form's number, coordinates and handle.
    WCords_T Cords{};
    Cords.Top = y;
    Cords.Left = x;
    Cords.Bottom = static_cast<uint8_t>(y + Rows + 1);
    Cords.Right = static_cast<uint8_t>(x + Width + 1);
    Cords.WSize = 0;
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
        Abortm(Func, 'T', "EntDef", "");
    ENTMSG(Form_Message_Fun);
    Define();

    Key_Hint_Columns(Width);
    Entry_Form_Get(AllFiles, Binding, FirstTag, 0, Canceled);

    Free_Key_Hint_Columns();
    WCLOSE();
    // The local binding ends here; the pointer goes back to what it was.
    ActWinPtr = Before;
}

void Get_Date_Range(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, uint8_t *Canceled, uint8_t y,
                    uint8_t x, const char *Title, char *LowDate, char *HighDate)
{
    (void)AllData;
    const WEMDR_Fmt_T &F = AllFmts.WEMDR_Fmt;
    LowDate[0] = HighDate[0] = '\0';
    char Low[DATE_FIELD_ROOM] = "", High[DATE_FIELD_ROOM] = "";
    Run_Small_Form(AllFiles, Canceled, y, x, 26, 2, Title, F.Image, F.Fields, F.LowDate.TagId, "Get_Date_Range", [&] {
        Add_Inp_Def(F.LowDate, Low, ENT_MODE_BLANK);
        Add_Inp_Def(F.HighDate, High, ENT_MODE_BLANK);
    });
    if (*Canceled == 0 && (!Date_Field_To_Six(Low, LowDate) || !Date_Field_To_Six(High, HighDate)))
        LowDate[0] = HighDate[0] = '\0';
}
