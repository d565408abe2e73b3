// Find and go to a date in a list window: Ctrl-F asks for a text, found
// without regard to case in the payee, the descriptions, the check number
// and the amount as shown, and moves the highlight to the next entry that
// has it (wrapping once); a date MM/DD/YY or MM/DD/YYYY instead moves to
// the first entry on or after it.  Ctrl-G repeats the last search.
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#include "app/shell.h"
#include "forms/forms.h"
#include "screen/winio.h"
#include "services/messages.h"
#include "store/fileio.h"
#include "types/dates.h"
#include "types/charset.h"
#include "ui/ui.h"
#include "working/dataio.h"
#include "working/view.h"

namespace {

// The last text searched for; Ctrl-G repeats it.
std::string LastFind;

struct Search_T {
    std::string Lower;  // the text, in lower case
    bool IsDate = false;
    FileDate_T Date{};    // the date looked for
    std::string FoundId;  // the entry found (Item_Id)
};

// A date MM/DD/YY or MM/DD/YYYY (in the order dates are shown in), as the
// registers and the forms show dates.
bool Parse_Date(const std::string &T, FileDate_T *Value)
{
    return Date_Read_Shown(T, Value) == DateTyped_T::Ok;
}

// A character of the registers' set (CP437) as the code point of its
// small letter, so that "MÜLLER" and "CAFÉ" find "müller" and "café".
char32_t Folded(unsigned char Ch)
{
    const unsigned Cp = Cp437_To_Unicode(Ch);
    if ((Cp >= 'A' && Cp <= 'Z') || (Cp >= 0xC0 && Cp <= 0xDE && Cp != 0xD7))
        return static_cast<char32_t>(Cp + 0x20);
    return static_cast<char32_t>(Cp);
}

std::u32string Folded(const char *Text)
{
    std::u32string Out;
    for (const char *P = Text; *P != '\0'; ++P)
        Out.push_back(Folded(static_cast<unsigned char>(*P)));
    return Out;
}

bool Has_Text(const char *Field, const std::string &Lower)
{
    return Folded(Field).find(Folded(Lower.c_str())) != std::u32string::npos;
}

// Whether the six-digit date of an item (in the shown order) is on or
// after Date.
bool On_Or_After(const char *D, const FileDate_T &Date)
{
    auto Two = [&](int I) { return static_cast<uint8_t>((D[I] - '0') * 10 + (D[I + 1] - '0')); };
    const FileDate_T Item = std::strlen(D) == 6
                                ? FileDate_T{Two(Date_Day_At()), Two(Date_Month_At()), Two(Date_Year_At())}
                                : FileDate_T{0, 0, 0};
    return !Date_Before(Item, Date);
}

// The registers kept in date order, where a date is sought through the
// date index instead of walked to.
bool Date_Ordered(uint8_t W)
{
    return W == WIN_WAL || W == WIN_WOE || W == WIN_WD || W == WIN_WOW || W == WIN_WE;
}

bool Matches(int16_t WindowNo, const void *Item, void *Ctx)
{
    const Search_T &S = *static_cast<const Search_T *>(Ctx);
    switch (WindowNo) {
    case WIN_WC: {
        const WCDataItem_T &C = *static_cast<const WCDataItem_T *>(Item);
        if (S.IsDate)
            return On_Or_After(C.Date, S.Date);
        return Has_Text(C.Payee, S.Lower) || Has_Text(C.Desc1, S.Lower) || Has_Text(C.CheckNo, S.Lower) ||
               Has_Text(C.Amount, S.Lower);
    }
    case WIN_WE: {
        const WEDataItem_T &E = *static_cast<const WEDataItem_T *>(Item);
        if (S.IsDate)
            return On_Or_After(E.Date, S.Date);
        return Has_Text(E.Desc1, S.Lower) || Has_Text(E.CheckNo, S.Lower) || Has_Text(E.Amount, S.Lower);
    }
    case WIN_WA: {
        const WADataItem_T &A = *static_cast<const WADataItem_T *>(Item);
        return !S.IsDate &&
               (Has_Text(A.Owner, S.Lower) || Has_Text(A.ShortDesc, S.Lower) || Has_Text(A.LongDesc, S.Lower));
    }
    case WIN_WEC: {
        const WECDataItem_T &E = *static_cast<const WECDataItem_T *>(Item);
        return !S.IsDate && Has_Text(E.ExpCodeDesc, S.Lower);
    }
    default: {
        const WODataItem_T &O = *static_cast<const WODataItem_T *>(Item);
        if (S.IsDate)
            return On_Or_After(O.Date, S.Date);
        return Has_Text(O.Desc1, S.Lower) || Has_Text(O.Amount, S.Lower);
    }
    }
}

// What names the record behind a display item: its position, or for the
// lists the account's number and type or the expense code.
std::string Item_Id(uint8_t W, const void *Item)
{
    switch (W) {
    case WIN_WC: return std::to_string(static_cast<const WCDataItem_T *>(Item)->CBCurPos);
    case WIN_WE: return std::to_string(static_cast<const WEDataItem_T *>(Item)->CBCurPos);
    case WIN_WA: {
        const WADataItem_T &A = *static_cast<const WADataItem_T *>(Item);
        return std::to_string(A.Account) + A.AccountType;
    }
    case WIN_WEC: return static_cast<const WECDataItem_T *>(Item)->ExpCode;
    default: return std::to_string(static_cast<const WODataItem_T *>(Item)->CBCurPos);
    }
}

void *Slot_Item(AllData_T &AllData, uint8_t W, int16_t Slot)
{
    switch (W) {
    case WIN_WAL: return AllData.WALData.WODataItem[Slot];
    case WIN_WOE: return AllData.WOEData.WODataItem[Slot];
    case WIN_WD: return AllData.WDData.WODataItem[Slot];
    case WIN_WOW: return AllData.WOWData.WODataItem[Slot];
    case WIN_WC: return AllData.WCData.WCDataItem[Slot];
    case WIN_WE: return AllData.WEData.WEDataItem[Slot];
    case WIN_WA: return AllData.WAData.WADataItem[Slot];
    default: return AllData.WECData.WECDataItem[Slot];
    }
}

// The slot that shows the record Id, or -1.
int16_t Slot_Of(AllData_T &AllData, uint8_t W, int16_t Last, const std::string &Id)
{
    for (int16_t Slot = 0; Slot <= Last; ++Slot)
        if (Item_Id(W, Slot_Item(AllData, W, Slot)) == Id)
            return Slot;
    return -1;
}

bool Test_Entry(int16_t WindowNo, const void *Item, void *Ctx)
{
    Search_T &S = *static_cast<Search_T *>(Ctx);
    if (!Matches(WindowNo, Item, Ctx))
        return false;
    S.FoundId = Item_Id(static_cast<uint8_t>(WindowNo), Item);
    return true;
}

const char *const NotFound[] = {"", "  The text or date was not found.  ", "", nullptr};

}  // namespace

void Find_Entry(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, ActiveWindow_T &ActiveWindow, bool Again)
{
    (void)AllFmts;
    const uint8_t W = ActiveWindow.WindowNo;
    if (!Again || LastFind.empty()) {
        char Text[31];
        Copy_Text(Text, LastFind.c_str(), sizeof Text);
        uint8_t Canceled = 0;
        Get_Find_Text(AllFiles, &Canceled, Text);
        WACTIV(*ActiveWindow.WindowHandle);
        if (Canceled != 0 || Text[0] == '\0')
            return;
        LastFind = Text;
    }
    if (*ActiveWindow.LastItem == -1) {
        Display_Message(" Not Found ", NotFound, 1);
        WACTIV(*ActiveWindow.WindowHandle);
        return;
    }

    Search_T S;
    S.IsDate = Parse_Date(LastFind, &S.Date);
    S.Lower = LastFind;
    for (char &C : S.Lower)
        C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));

    // A date is looked for from the first entry; a text from the one after
    // the highlighted entry.  The walk moves the window's file cursor only.
    // A date-ordered register seeks the date through its index instead.
    const int16_t From = S.IsDate ? int16_t{-1} : *ActiveWindow.CurItem;
    bool Found;
    if (S.IsDate && Date_Ordered(W)) {
        Found = Move_File_To_Date(AllData, AllFiles, W, S.Date) != 0;
        if (Found) {
            WODataItem_T O{};
            WEDataItem_T E{};
            void *Item = W == WIN_WE ? static_cast<void *>(&E) : static_cast<void *>(&O);
            Read_Record_Into(AllFiles, W, Item);
            S.FoundId = Item_Id(W, Item);
        }
    } else {
        Found = Find_In_Window(AllData, AllFiles, W, From, Test_Entry, &S) != 0;
    }
    if (!Found) {
        Display_Message(" Not Found ", NotFound, 1);
        WACTIV(*ActiveWindow.WindowHandle);
        return;
    }

    // The entry found: the highlight goes to it where the window shows it
    // already, else the window is filled around it in the highlighted slot
    // (or as near as the register's ends allow).
    Unhighlight_CurItem(ActiveWindow);
    int16_t Slot = Slot_Of(AllData, W, *ActiveWindow.LastItem, S.FoundId);
    if (Slot < 0) {
        Fill_Line_Items(AllData, AllFiles, W, *ActiveWindow.CurItem);
        Slot = Slot_Of(AllData, W, *ActiveWindow.LastItem, S.FoundId);
        Display_Act_Window(AllData, ActiveWindow);
    }
    if (Slot >= 0)
        *ActiveWindow.CurItem = Slot;
    Highlight_CurItem(ActiveWindow);
}
