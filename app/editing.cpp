// The four commands that change the entries behind a list window: add
// (Ins), change (Enter), mark cleared or paid (F4 in reconcile mode) and
// delete (Del).  The form layer or the delete confirmation talks to the
// user, the record store writes the entry, its description and the totals,
// and then the window, its record form and the status window are brought up
// to date.  The same commands serve the registers and the accounts and
// expense-code lists.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/shell.h"
#include "forms/forms.h"
#include "menus/menu.h"
#include "screen/winio.h"
#include "store/splits.h"
#include "store/complete.h"
#include "store/fileio.h"
#include "store/reconcile.h"
#include "store/undo.h"
#include "types/filerecs.h"
#include "ui/ui.h"
#include "working/dataio.h"
#include "working/register_view.h"
#include "working/view.h"

namespace {

bool Is_Empty(const ActiveWindow_T &ActiveWindow)
{
    return *ActiveWindow.LastItem == -1;
}

bool Is_Expanded(const ActiveWindow_T &ActiveWindow)
{
    return ActiveWindow.WCords->WSize == WSIZE_EXPANDED;
}

// Hides the record form and makes the list window active again.  A form
// that was never opened has nothing to hide.
void Hide_Record_Form(ActiveWindow_T &ActiveWindow)
{
    if (ActiveWindow.WEMDWCords->WIsOpen == 1) {
        WACTIV(*ActiveWindow.WEMDWindowHandle);
        WHIDE_(0, 1);
    }
    WACTIV(*ActiveWindow.WindowHandle);
}

// Reads the window's buffer again from the data files, the record shown in
// slot CurItem staying in that slot.
void Refill_Around_Current(AllData_T &AllData, AllFiles_T &AllFiles, ActiveWindow_T &ActiveWindow)
{
    const uint8_t W = ActiveWindow.WindowNo;
    Move_Fhere(AllData, AllFiles, W, *ActiveWindow.CurItem);
    Fill_Line_Items(AllData, AllFiles, W, *ActiveWindow.CurItem);
}

// The cleared (registers) or paid (expenses) mark of the current entry,
// or null for the lists, which have none.
char *Cleared_Mark(AllData_T &AllData, ActiveWindow_T &ActiveWindow)
{
    const int16_t Cur = *ActiveWindow.CurItem;
    char *Mark = nullptr;
    Visit_Window_Data(AllData, ActiveWindow.WEMDWindowNo - 30, [&](auto &D) {
        auto *It = Buffer_Of(D)[Cur];
        if constexpr (requires { It->Cleared; })
            Mark = It->Cleared;
        else if constexpr (requires { It->Paid; })
            Mark = It->Paid;
    });
    return Mark;
}

// What names the record behind a slot: its position in the data file for
// the registers, the account's number and type or the expense code for the
// lists.
struct Record_Id_T {
    uint32_t Pos = 0;
    uint8_t Account = 0;
    char Code = 0;
};

Record_Id_T Record_Id(AllData_T &AllData, uint8_t WindowNo, int16_t Slot)
{
    Record_Id_T Id;
    Visit_Window_Data(AllData, WindowNo, [&](auto &D) {
        const auto *It = Buffer_Of(D)[Slot];
        if constexpr (requires { It->CBCurPos; })
            Id.Pos = It->CBCurPos;
        else if constexpr (requires { It->AccountType; })
            Id.Account = It->Account, Id.Code = It->AccountType[0];
        else
            Id.Code = It->ExpCode[0];
    });
    return Id;
}

// After a refill around a record placed in slot CurItem, the highlight goes
// to the slot that record landed in.  That is CurItem itself unless the
// register's first records were reached above it (the fill then moves the
// records up) or it has fewer records than slots; a record the window no
// longer shows leaves CurItem as the fill set it.
void Follow_Record(AllData_T &AllData, ActiveWindow_T &ActiveWindow, const Record_Id_T &Id)
{
    for (int16_t Slot = 0; Slot <= *ActiveWindow.LastItem; ++Slot) {
        Record_Id_T Here = Record_Id(AllData, ActiveWindow.WindowNo, Slot);
        if (Here.Pos == Id.Pos && Here.Account == Id.Account && Here.Code == Id.Code) {
            *ActiveWindow.CurItem = Slot;
            return;
        }
    }
}

// The display item in a slot, as bytes: a slot that a cancelled form wrote
// into is put back from a copy.
struct Item_Bytes_T {
    void *Ptr;
    size_t Size;
};

Item_Bytes_T Item_Bytes(AllData_T &AllData, uint8_t WindowNo, int16_t Slot)
{
    Item_Bytes_T B{nullptr, 0};
    Visit_Window_Data(AllData, WindowNo, [&](auto &D) { B = {Buffer_Of(D)[Slot], sizeof *Buffer_Of(D)[Slot]}; });
    return B;
}

// The payee and description texts of the entry in a slot of register W
// (empty for the lists), for the completion lists.
std::string Entry_Texts(AllData_T &AllData, uint8_t W, int16_t Slot)
{
    std::string Text;
    Visit_Window_Data(AllData, W, [&](auto &D) {
        const auto *It = Buffer_Of(D)[Slot];
        if constexpr (requires { It->Payee; })
            Text = std::string(It->Payee) + "\n" + It->Desc1;
        else if constexpr (requires { It->Desc1; })
            Text = It->Desc1;
    });
    return Text;
}

// The completion lists take in the entry just written in a slot.
void Note_Written(AllData_T &AllData, uint8_t W, int16_t Slot)
{
    if (W == WIN_WC) {
        const WCDataItem_T &C = *AllData.WCData.WCDataItem[Slot];
        Complete_Note_Check({C.Date, C.Amount, C.Payee, C.CheckNo, C.ExpCodes, C.Desc1});
    } else if (W != WIN_WA && W != WIN_WEC)
        Complete_Note_Desc(Entry_Texts(AllData, W, Slot).c_str());
}

// Makes the item in a register slot name the record at Pos.
void Set_Item_Pos(AllData_T &AllData, uint8_t WindowNo, int16_t Slot, uint32_t Pos)
{
    Visit_Window_Data(AllData, WindowNo, [&](auto &D) {
        if constexpr (Is_Register_Data<decltype(D)>)
            Buffer_Of(D)[Slot]->CBCurPos = Pos;
    });
}

// Split lines posted to an expense account changed the expense register
// behind the one in use (store/splits.h): every register is read again,
// each keeping its highlight.
void Show_Postings(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                   ActiveWindow_T &ActiveWindow, unsigned Before)
{
    if (Splits_Posting_Changes() == Before)
        return;
    Refill_Line_Items(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow);
    WACTIV(*ActiveWindow.WindowHandle);
}

}  // namespace

void Insert_Record(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                   ActiveWindow_T &ActiveWindow)
{
    const unsigned Postings = Splits_Posting_Changes();
    if (Store_Refuse_Change())
        return;
    const uint8_t W = ActiveWindow.WindowNo;
    const bool WasEmpty = Is_Empty(ActiveWindow);
    const bool Expanded = Is_Expanded(ActiveWindow);

    Unhighlight_CurItem(ActiveWindow);
    // Otherwise the record form is on screen already.
    if (WasEmpty || Expanded)
        Raise_WEMD(AllFiles, AllFmts, ActiveWindow);

    // The new entry is typed into the last slot.
    const int16_t Slot = static_cast<int16_t>(*ActiveWindow.WindowItems - 1);
    // The form empties that slot before the user types.  The accounts and
    // expense codes are found again by the texts of their items, so the
    // slot's item is kept to be put back when the form is cancelled.
    const Item_Bytes_T Bytes = Item_Bytes(AllData, W, Slot);
    std::vector<unsigned char> Kept(static_cast<unsigned char *>(Bytes.Ptr),
                                    static_cast<unsigned char *>(Bytes.Ptr) + Bytes.Size);
    uint8_t Canceled = 0;
    Input_Line_Item(AllData, AllFiles, AllFmts, ActiveWindow, Slot, &Canceled);

    // A new entry that the totals cannot hold is refused (the store said
    // so) and the window is as before, as after Esc.
    bool Written = false;
    if (Canceled == 0) {
        // One step of the history, also for the lists, whose tables are
        // written outside the journal.
        {
            const Store_Op_T Op(AllFiles);
            Written = Write_Record(AllData, AllFiles, W, Slot, "I");
        }
        if (!Written)
            WACTIV(*ActiveWindow.WindowHandle);
    }
    if (Written) {
        // The store leaves the file cursor on the new record; the buffer is
        // refilled with it on the bottom line, or higher in the window when
        // there are not enough records before it, and it is highlighted.
        Note_Written(AllData, W, Slot);
        const Record_Id_T New = Record_Id(AllData, W, Slot);
        *ActiveWindow.CurItem = Slot;
        Fill_Line_Items(AllData, AllFiles, W, Slot);
        Follow_Record(AllData, ActiveWindow, New);
        Display_Act_Window(AllData, ActiveWindow);
        Display_Status_Window(AllData, AllFmts, AllWindows);
    } else if (!WasEmpty) {
        // The form wrote into the last slot: the buffer is read again.
        std::memcpy(Bytes.Ptr, Kept.data(), Bytes.Size);
        Refill_Around_Current(AllData, AllFiles, ActiveWindow);
    }

    // The form stays on screen only beside a window of normal size that
    // shows entries; after a first entry it goes on showing the entry.
    Show_Postings(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow, Postings);
    if (Expanded || Is_Empty(ActiveWindow))
        Hide_Record_Form(ActiveWindow);
    Highlight_CurItem(ActiveWindow);
}

void Modify_Record(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                   ActiveWindow_T &ActiveWindow)
{
    const unsigned Postings = Splits_Posting_Changes();
    if (Is_Empty(ActiveWindow))
        return;
    if (Store_Refuse_Change())
        return;
    const uint8_t W = ActiveWindow.WindowNo;
    const bool Expanded = Is_Expanded(ActiveWindow);
    if (Expanded)
        Raise_WEMD(AllFiles, AllFmts, ActiveWindow);

    // An expense code is found in its table by its letter, which the form
    // lets the user change: the letter it had names the entry to replace.
    const char OldCode = W == WIN_WEC ? AllData.WECData.WECDataItem[*ActiveWindow.CurItem]->ExpCode[0] : '\0';

    const std::string OldTexts = Entry_Texts(AllData, W, *ActiveWindow.CurItem);
    uint8_t Canceled = 0, KeyChg = 0;
    Modify_Line_Item(AllData, AllFiles, AllFmts, ActiveWindow, &Canceled, &KeyChg);

    if (Canceled == 0) {
        WECDataItem_T *Code = W == WIN_WEC ? AllData.WECData.WECDataItem[*ActiveWindow.CurItem] : nullptr;
        if (Code != nullptr && Code->ExpCode[0] != OldCode) {
            // A new letter moves the code in the sorted table: the entry of
            // the old letter goes and one of the new letter takes its place.
            const char NewCode = Code->ExpCode[0];
            Code->ExpCode[0] = OldCode;
            {
                const Store_Op_T Op(AllFiles);
                Delete_Record(AllData, AllFiles, W, *ActiveWindow.CurItem);
                Code->ExpCode[0] = NewCode;
                Write_Record(AllData, AllFiles, W, *ActiveWindow.CurItem, "I");
                // Split lines of the old letter follow the code.
                Splits_Rename_Code(AllFiles, OldCode, NewCode);
            }
            KeyChg = 1;
        } else {
            bool Written;
            {
                const Store_Op_T Op(AllFiles);
                Written = Write_Record(AllData, AllFiles, W, *ActiveWindow.CurItem, "R");
            }
            if (!Written) {
                // Refused (the totals cannot hold it): the entry is shown
                // again as the file holds it.
                WACTIV(*ActiveWindow.WindowHandle);
                Refill_Around_Current(AllData, AllFiles, ActiveWindow);
                Display_Act_Window(AllData, ActiveWindow);
                Highlight_CurItem(ActiveWindow);
                if (Expanded || Is_Empty(ActiveWindow))
                    Hide_Record_Form(ActiveWindow);
                return;
            }
        }
        // A description changed away from its text may leave the lists, and
        // a changed check may no longer be the last one to its payee: the
        // lists are built again when next used.
        if (W == WIN_WC || Entry_Texts(AllData, W, *ActiveWindow.CurItem) != OldTexts)
            Complete_Forget();
        else
            Note_Written(AllData, W, *ActiveWindow.CurItem);
        const Record_Id_T Changed = Record_Id(AllData, W, *ActiveWindow.CurItem);
        if (KeyChg != 0 || Reconcile_Mode() || W == WIN_WE) {
            // The entry may have moved or left the list.  The cursor is put
            // on the rewritten record through its slot in every case, so that
            // a record the window no longer shows (an expense dated out of
            // the range, an entry cleared in reconcile mode) is stepped over
            // as the window's own moves do.
            Refill_Around_Current(AllData, AllFiles, ActiveWindow);
            Follow_Record(AllData, ActiveWindow, Changed);
            Display_Act_Window(AllData, ActiveWindow);
        } else {
            Display_Line_Item(AllData, ActiveWindow, *ActiveWindow.CurItem);
        }
        Show_Postings(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow, Postings);
        Highlight_CurItem(ActiveWindow);
        Display_Status_Window(AllData, AllFmts, AllWindows);
    }
    // After Esc the entry's text is as it was and nothing is written.

    if (Expanded || Is_Empty(ActiveWindow))
        Hide_Record_Form(ActiveWindow);
}

void Modify_Cleared(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                    ActiveWindow_T &ActiveWindow)
{
    if (Is_Empty(ActiveWindow))
        return;
    if (Store_Refuse_Change())
        return;
    // The lists have no mark: nothing changes, nothing is written.
    char *Mark = Cleared_Mark(AllData, ActiveWindow);
    if (Mark == nullptr)
        return;
    // The command only sets the mark; it never clears it.
    std::strcpy(Mark, "Y");

    const uint8_t W = ActiveWindow.WindowNo;
    // Refused when the totals cannot hold it: the refill below shows the
    // mark as the file holds it.
    if (!Write_Record(AllData, AllFiles, W, *ActiveWindow.CurItem, "R"))
        WACTIV(*ActiveWindow.WindowHandle);

    // In reconcile mode the marked entry leaves the list and the next one
    // moves under the highlight.
    Refill_Around_Current(AllData, AllFiles, ActiveWindow);
    Display_Act_Window(AllData, ActiveWindow);
    Highlight_CurItem(ActiveWindow);
    Display_Status_Window(AllData, AllFmts, AllWindows);

    if (!Is_Expanded(ActiveWindow) && Is_Empty(ActiveWindow))
        Hide_Record_Form(ActiveWindow);
}

uint8_t Account_Delete_Refused(AllData_T &AllData, AllFiles_T &AllFiles, ActiveWindow_T &ActiveWindow)
{
    if (ActiveWindow.WindowNo != WIN_WA || *ActiveWindow.LastItem == -1)
        return 0;
    const WADataItem_T *Item = AllData.WAData.WADataItem[*ActiveWindow.CurItem];
    const char Type = Item->AccountType[0];
    bool Shown = false;
    if (Type == 'A' || Type == 'L')
        Shown = AllData.WALData.AccountType == Type && AllData.WALData.Account == Item->Account;
    else if (Type == 'E')
        Shown = AllData.WEData.AccountType == Type && AllData.WEData.Account == Item->Account;
    else
        Shown = AllData.WCData.AccountType == Type && AllData.WCData.Account == Item->Account;
    if (!Shown) {
        if (Account_Has_Entries(AllData, AllFiles, Item->Account, Type) == 0)
            return 0;
        static const char *const Entries[] = {
            "This account still has entries in its",
            "registers and can not be deleted.  Show",
            "it (F2) and delete its entries first.",
            "",
            "Press any key to continue.",
            nullptr,
        };
        Display_Message(" Account Has Entries ", Entries, 1);
        WACTIV(*ActiveWindow.WindowHandle);
        return 1;
    }

    static const char *const Lines[] = {
        "This account is shown in the registers",
        "and can not be deleted.  Show another",
        "account of its kind first (F2).",
        "",
        "Press any key to continue.",
        nullptr,
    };
    Display_Message(" Account In Use ", Lines, 1);
    WACTIV(*ActiveWindow.WindowHandle);
    return 1;
}

void Remove_Record(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                   ActiveWindow_T &ActiveWindow)
{
    const unsigned Postings = Splits_Posting_Changes();
    if (Is_Empty(ActiveWindow))
        return;
    if (Store_Refuse_Change())
        return;
    // An account the registers show stays: their totals point into it; so
    // does one with entries, which a new account would otherwise inherit.
    if (Account_Delete_Refused(AllData, AllFiles, ActiveWindow) != 0)
        return;
    // A code that split lines name stays: they would count under nothing.
    if (ActiveWindow.WindowNo == WIN_WEC && *ActiveWindow.LastItem != -1 &&
        Splits_Use_Code(AllData.WECData.WECDataItem[*ActiveWindow.CurItem]->ExpCode[0])) {
        static const char *const Lines[] = {
            "Split lines of entries name this code,",
            "so it can not be deleted.  Give those",
            "lines another code first (F5 on the",
            "entry's form).",
            "",
            "Press any key to continue.",
            nullptr,
        };
        Display_Message(" Expense Code In Use ", Lines, 1);
        WACTIV(*ActiveWindow.WindowHandle);
        return;
    }
    uint8_t Canceled = 1;
    Confirm_Delete(AllData, ActiveWindow, &Canceled);
    if (Canceled != 0)
        return;

    const uint8_t W = ActiveWindow.WindowNo;
    const int16_t Deleted = *ActiveWindow.CurItem;
    const int16_t OldLast = *ActiveWindow.LastItem;
    if (Entry_Texts(AllData, W, Deleted).find_first_not_of(" \n") != std::string::npos)
        Complete_Forget();
    bool Deleted_Now;
    {
        const Store_Op_T Op(AllFiles);
        Deleted_Now = Delete_Record(AllData, AllFiles, W, Deleted);
    }
    Display_Status_Window(AllData, AllFmts, AllWindows);
    // The confirmation's window has gone; the list is the target again.
    WACTIV(*ActiveWindow.WindowHandle);
    // Refused (the totals cannot do without it): the entry stays.
    if (!Deleted_Now)
        return;

    // The refilled window starts with the first entry it showed that is
    // still there.
    Unhighlight_CurItem(ActiveWindow);
    if (OldLast != 0)
        Move_Fhere(AllData, AllFiles, W, Deleted == 0 ? int16_t{1} : int16_t{0});
    else
        Move_Fnull(AllFiles, W);
    // CurItem keeps its slot unless the window now has fewer entries.
    Fill_Line_Items(AllData, AllFiles, W, 0);

    if (Is_Empty(ActiveWindow)) {
        WCLRWIN(CurSettingsRecord.WindowAttr);
        // The form is put away with its field names, for the entry that
        // comes next (an undo, an entry added).
        if (!Is_Expanded(ActiveWindow))
            Hide_Record_Form(ActiveWindow);
        WACTIV(*ActiveWindow.WindowHandle);
    } else {
        Display_Act_Window(AllData, ActiveWindow);
    }
    Show_Postings(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow, Postings);
    Highlight_CurItem(ActiveWindow);
}

// ---- Undo and redo ----------------------------------------------------------------------

namespace {

const char *const AnyKey[] = {" Press any key to continue. ", nullptr};

// The title of the message: " Undone: check 1042 deleted ", cut to the screen.
std::string Undo_Title(const char *Done, const std::string &What)
{
    std::string T = std::string(" ") + Done + ": " + What;
    if (T.size() > 70)
        T.resize(70);
    return T + " ";
}

void Say_No_Restore_Here(ActiveWindow_T &ActiveWindow, bool Redo)
{
    static const char *const Lines[] = {" A restore is taken back or done again ",
                                        " from the registers: leave the menu",
                                        " first (Esc).",
                                        "",
                                        " Press any key to continue. ",
                                        nullptr};
    Display_Message(Redo ? " Can Not Redo " : " Can Not Undo ", Lines, 1);
    WACTIV(*ActiveWindow.WindowHandle);
}

void Say_Nothing_To_Do(ActiveWindow_T &ActiveWindow, bool Redo)
{
    static const char *const NoUndo[] = {" There is no change of this run left ", " to take back.", "",
                                         " Press any key to continue. ", nullptr};
    static const char *const NoRedo[] = {" There is no undone change to do ", " again.", "",
                                         " Press any key to continue. ", nullptr};
    Display_Message(Redo ? " Nothing To Redo " : " Nothing To Undo ", Redo ? NoRedo : NoUndo, 1);
    WACTIV(*ActiveWindow.WindowHandle);
}

// The reason the step was refused (a restore's may be long), in lines that
// fit the screen.
void Say_Refused(ActiveWindow_T &ActiveWindow, bool Redo, const std::string &Why)
{
    std::vector<std::string> Text;
    std::string Rest = Why + ".";
    while (Rest.size() > 60) {
        size_t Cut = Rest.find_last_of(" /", 60);
        Cut = Cut == std::string::npos || Cut == 0 ? 60 : Rest[Cut] == '/' ? Cut + 1 : Cut;
        Text.push_back(" " + Rest.substr(0, Cut) + " ");
        Rest = Rest.substr(Rest[Cut] == ' ' ? Cut + 1 : Cut);
    }
    Text.push_back(" " + Rest + " ");
    std::vector<const char *> Lines;
    for (const std::string &L : Text)
        Lines.push_back(L.c_str());
    for (const char *L : {" Nothing was changed.", "", " Press any key to continue. "})
        Lines.push_back(L);
    Lines.push_back(nullptr);
    Display_Message(Redo ? " Can Not Redo " : " Can Not Undo ", Lines.data(), 1);
    WACTIV(*ActiveWindow.WindowHandle);
}

// A step taken in a list under the menu: the list is filled again from its
// first entry; the registers behind the menu are filled again once it
// closes.
void Show_Step_In_List(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, ActiveWindow_T &ActiveWindow)
{
    const uint8_t W = ActiveWindow.WindowNo;
    Unhighlight_CurItem(ActiveWindow);
    Initialize_Line_Items(AllData, AllFiles, W, 0, 0);
    if (Is_Empty(ActiveWindow))
        WCLRWIN(CurSettingsRecord.WindowAttr);
    else
        Display_Act_Window(AllData, ActiveWindow);
    Highlight_CurItem(ActiveWindow);
    // The form beside the list shows the entry now highlighted before
    // the message stands over it.
    if (!Is_Empty(ActiveWindow) && !Is_Expanded(ActiveWindow))
        Display_WEMD_Record(AllData, AllFiles, AllFmts, ActiveWindow);
}

// A step taken in a register: every register is filled again, and the entry
// the step put back or changed (record Pos of window EntryWindow) comes under
// the highlight when it is in the active one.
void Show_Step_In_Registers(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                            ActiveWindow_T &ActiveWindow, int16_t EntryWindow, uint32_t Pos)
{
    const uint8_t W = ActiveWindow.WindowNo;
    Unhighlight_CurItem(ActiveWindow);
    // The step may have removed the record a register shows on its top
    // line: each register is filled again from its end.
    Show_Data_Again(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow, DataChange_T::Entries, true);
    if (EntryWindow == W && Pos != 0 && !Is_Empty(ActiveWindow)) {
        // The entry put back or changed comes under the highlight, in
        // its place by date (or by number).
        Unhighlight_CurItem(ActiveWindow);
        const int16_t Slot = *ActiveWindow.CurItem;
        Set_Item_Pos(AllData, W, Slot, Pos);
        Move_Fhere(AllData, AllFiles, W, Slot);
        Fill_Line_Items(AllData, AllFiles, W, Slot);
        Record_Id_T Id;
        Id.Pos = Pos;
        Follow_Record(AllData, ActiveWindow, Id);
        Display_Act_Window(AllData, ActiveWindow);
        Highlight_CurItem(ActiveWindow);
    }
    // An emptied register puts its form away, field names kept for
    // when an entry comes back.
    if (Is_Empty(ActiveWindow) && !Is_Expanded(ActiveWindow))
        Hide_Record_Form(ActiveWindow);
    else if (!Is_Empty(ActiveWindow) && !Is_Expanded(ActiveWindow)) {
        // The registers filled again came to the front over the record
        // form: it comes back, with the highlighted entry, before the
        // message is shown over them.
        Display_WEMD_Record(AllData, AllFiles, AllFmts, ActiveWindow);
    }
}

}  // namespace

uint8_t Undo_Command(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                     ActiveWindow_T &ActiveWindow, bool Redo)
{
    if (Store_Refuse_Change())
        return STATUS_NONE;
    const uint8_t W = ActiveWindow.WindowNo;
    const bool InList = W == WIN_WA || W == WIN_WEC;
    std::string What;
    Register_T EntryReg = Register_T::Checks;
    uint32_t Pos = 0;
    if (InList && Undo_Next_Is_Restore(Redo ? 1 : 0) != 0) {
        // A restore opens every window anew: not while the menu is up.
        Say_No_Restore_Here(ActiveWindow, Redo);
        return STATUS_NONE;
    }
    uint8_t Status = STATUS_NONE;
    UndoResult_T R = Redo ? Undo_Redo(&What, &EntryReg, &Pos) : Undo_Undo(&What, &EntryReg, &Pos);
    // The entries changed behind the completion lists: they are built again
    // when next used.
    if (R != UNDO_NONE && R != UNDO_REFUSED)
        Complete_Forget();
    if (R == UNDO_NONE) {
        Say_Nothing_To_Do(ActiveWindow, Redo);
        return STATUS_NONE;
    }
    if (R == UNDO_REFUSED) {
        Say_Refused(ActiveWindow, Redo, What);
        return STATUS_NONE;
    }

    if (R == UNDO_REOPENED) {
        Show_Data_Again(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow, DataChange_T::Files);
    } else if (InList) {
        Show_Step_In_List(AllData, AllFiles, AllFmts, ActiveWindow);
        Status = STATUS_REFILL;
    } else {
        Show_Step_In_Registers(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow, Register_Window(EntryReg), Pos);
    }
    Display_Status_Window(AllData, AllFmts, AllWindows);
    // The window is as wide as its lines: the line is as long as the title.
    const std::string Title = Undo_Title(Redo ? "Redone" : "Undone", What);
    std::string Line = AnyKey[0];
    if (Line.size() < Title.size() + 2)
        Line.append(Title.size() + 2 - Line.size(), ' ');
    const char *const Lines[] = {Line.c_str(), nullptr};
    Display_Message(Title.c_str(), Lines, 1);
    WACTIV(*ActiveWindow.WindowHandle);
    return Status;
}
