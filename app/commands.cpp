// The command table of the list windows and the menu, and the lookups the
// key reader, the main loop and the key-help line make in it.
#include "app/commands.h"

#include <cstdint>

#include "app/reconcile.h"
#include "app/shell.h"
#include "menus/views.h"
#include "ledger/ledger.h"
#include "menus/schedules.h"
#include "working/register_view.h"
#include "screen/winio.h"
#include "store/fileio.h"
#include "ui/ui.h"
#include "working/dataio.h"

namespace {

// Left, down, right and up arrow of the console character set.
const char Arrows[] = {0x1B, 0x19, 0x1A, 0x18, 0};

// Shown through the Refusal field of the Ins and Del rows, the two commands that reconcile mode
// switches off. The null pointer ends the lines, so it has to stay last.
const char *const InvalidKeyMsgs[] = {
    " Can not insert or delete in.",
    " reconsille mode.  Press any key ",
    " to continue. ",
    nullptr,
};

// Lets a table row list a key of the cursor block beside its plain twin, as {KC_INS, G(KC_INS)}
// does. The OR is done in int, so the result is cast back to the 16 bits that Command_T::Keys
// holds.
constexpr uint16_t G(uint16_t Key)
{
    return static_cast<uint16_t>(Key | KC_GREY);  // the grey key of the cursor block
}

// Count codes of the scrolling commands.
constexpr int16_t LINE_DOWN = -5;
// These codes travel in the count argument: the two down codes go to Move_Wscrdown and the two up
// codes to Move_Wscrup.
constexpr int16_t PAGE_DOWN = -4;
constexpr int16_t LINE_UP = -3;
constexpr int16_t PAGE_UP = -2;

// The key line's count and total of a filter follow a change of the entries.
void Filter_Summary_Refresh(Running_T &R)
{
    // No summary means the window has no filter, and its key line then shows plain hints that a
    // change of entries does not alter.
    if (Filter_Summary(R.Active->WindowNo) == nullptr)
        return;
    // The summary is worked out before the key line is printed, because Command_Key_Line takes its
    // text from Filter_Summary.
    Filter_Summary_Update(R.AllData, R.AllFiles, R.Active->WindowNo);
    MainW_Print_Choices(R.AllWindows, R.Active->WindowNo);
}

uint8_t Run_Prev_Window(Running_T &R, uint16_t)
{
    // The rows of both window moves have Leaves set, so the key reader of the old window has ended
    // before the active window changes.
    Move_Wprev(R.AllData, R.AllFiles, R.AllFmts, R.AllWindows, *R.Active);
    return STATUS_NONE;
}

uint8_t Run_Next_Window(Running_T &R, uint16_t)
{
    Move_Wnext(R.AllData, R.AllFiles, R.AllFmts, R.AllWindows, *R.Active);
    return STATUS_NONE;
}

uint8_t Run_Menu(Running_T &R, uint16_t)
{
    // Starts at 0 so that only a menu that sets it ends the program loop with STATUS_EXIT; any
    // nonzero value counts.
    uint8_t Done = 0;
    Process_Main_Menu(R.AllData, R.AllFiles, R.AllFmts, R.AllWindows, *R.Active, &Done);
    return Done != 0 ? STATUS_EXIT : STATUS_NONE;
}

uint8_t Run_Reconcile_Off(Running_T &R, uint16_t)
{
    // The menu opens with the next F2.
    if (!Leave_Reconcile(R.AllData)) {
        // Leave_Reconcile returned false: nothing is redrawn or read again, and the list window
        // just becomes the active one once more.
        WACTIV(*R.Active->WindowHandle);
        return STATUS_NONE;
    }
    MainW_Draw_Lines(R.AllWindows);
    MainW_Print_Choices(R.AllWindows, R.Active->WindowNo);
    // What a list shows depends on the mode (an entry marked cleared drops out of it while
    // reconciling), so the buffers are read again after the mode has changed.
    Refill_Line_Items(R.AllData, R.AllFiles, R.AllFmts, R.AllWindows, *R.Active, true);
    return STATUS_NONE;
}

uint8_t Run_Forget_Form(Running_T &R, uint16_t)
{
    // Esc in the main loop: the record form is not shown again until the
    // key reader finds it should be.
    *R.DispWEMD = 0;
    return STATUS_NONE;
}

uint8_t Run_Modify(Running_T &R, uint16_t)
{
    Modify_Record(R.AllData, R.AllFiles, R.AllFmts, R.AllWindows, *R.Active);
    // Modify_Record does not say whether the user cancelled, so the summary is refreshed after Esc
    // too. The same holds for the insert and delete commands below.
    Filter_Summary_Refresh(R);
    return STATUS_NONE;
}

uint8_t Run_Window_Size(Running_T &R, uint16_t)
{
    ActiveWindow_T &A = *R.Active;
    // One key toggles the size: normal goes to expanded, and any other size goes back to normal.
    // Each branch sets DispWEMD to match, since the record form stands only beside a window of
    // normal size.
    if (A.WCords->WSize == WSIZE_NORMAL) {
        Size_To_Expanded(R.AllData, R.AllFiles, R.AllWindows, A);
        *R.DispWEMD = 0;
    } else {
        Size_To_Normal(R.AllData, R.AllFiles, R.AllFmts, R.AllWindows, A);
        // The refill may have put another entry under the highlight: the
        // record form shown again must show that one.
        *R.DispWEMD = 1;
    }
    return STATUS_NONE;
}

uint8_t Run_Cleared(Running_T &R, uint16_t)
{
    // In the accounts and expense-code lists this changes nothing: Modify_Cleared finds no mark
    // there and returns before it writes.
    Modify_Cleared(R.AllData, R.AllFiles, R.AllFmts, R.AllWindows, *R.Active);
    Filter_Summary_Refresh(R);
    return STATUS_NONE;
}

uint8_t Run_Home(Running_T &R, uint16_t)
{
    Move_Whome(R.AllData, R.AllFiles, *R.Active);
    return STATUS_NONE;
}

uint8_t Run_End(Running_T &R, uint16_t)
{
    Move_Wend(R.AllData, R.AllFiles, *R.Active);
    return STATUS_NONE;
}

uint8_t Run_Line_Up(Running_T &R, uint16_t)
{
    Move_Wscrup(R.AllData, R.AllFiles, *R.Active, LINE_UP);
    return STATUS_NONE;
}

uint8_t Run_Page_Up(Running_T &R, uint16_t)
{
    Move_Wscrup(R.AllData, R.AllFiles, *R.Active, PAGE_UP);
    return STATUS_NONE;
}

uint8_t Run_Line_Down(Running_T &R, uint16_t)
{
    Move_Wscrdown(R.AllData, R.AllFiles, *R.Active, LINE_DOWN);
    return STATUS_NONE;
}

uint8_t Run_Page_Down(Running_T &R, uint16_t)
{
    Move_Wscrdown(R.AllData, R.AllFiles, *R.Active, PAGE_DOWN);
    return STATUS_NONE;
}

uint8_t Run_Insert(Running_T &R, uint16_t)
{
    Insert_Record(R.AllData, R.AllFiles, R.AllFmts, R.AllWindows, *R.Active);
    Filter_Summary_Refresh(R);
    return STATUS_NONE;
}

uint8_t Run_Delete(Running_T &R, uint16_t)
{
    Remove_Record(R.AllData, R.AllFiles, R.AllFmts, R.AllWindows, *R.Active);
    Filter_Summary_Refresh(R);
    return STATUS_NONE;
}

uint8_t Run_Find(Running_T &R, uint16_t Key)
{
    // One function serves three keys. KEY_FIND and KEY_SLASH pass false and KEY_FIND_AGAIN passes
    // true, which is why the key is handed to Run at all.
    Find_Entry(R.AllData, R.AllFiles, R.AllFmts, *R.Active, Key == KEY_FIND_AGAIN);
    return STATUS_NONE;
}

uint8_t Run_Spending_View(Running_T &R, uint16_t)
{
    // E is read only after Spending_View returned true; otherwise no entry was picked and the
    // register stays where it is.
    Entry_T E;
    if (Spending_View(R, &E))
        Show_Entry_In_Register(R, E);
    // Done on both paths, picked or not, so the status window is drawn again and the keys go back
    // to the active list.
    Display_Status_Window(R.AllData, R.AllFmts, R.AllWindows);
    WACTIV(*R.Active->WindowHandle);
    return STATUS_NONE;
}

// '?' in a register or list: the help of the window, as F1 shows it.
uint8_t Run_Help(Running_T &, uint16_t)
{
    HLPSHOW();
    return STATUS_NONE;
}

uint8_t Run_Undo(Running_T &R, uint16_t Key)
{
    // KC_UNDO and KC_REDO share this row, and the comparison picks the direction. The status is
    // kept and returned, because a step taken in a list under the menu yields STATUS_REFILL, which
    // must reach the caller.
    const uint8_t Status = Undo_Command(R.AllData, R.AllFiles, R.AllFmts, R.AllWindows, *R.Active, Key == KC_REDO);
    Filter_Summary_Update(R.AllData, R.AllFiles, R.Active->WindowNo);
    return Status;
}

uint8_t Run_Account_Register(Running_T &R, uint16_t)
{
    Account_Register(R.AllData, R.AllFiles, R.AllFmts, R.AllWindows, *R.Active);
    // Unlike Filter_Summary_Refresh, this does not ask first whether the window has a filter, and
    // the key line is printed again in either case.
    Filter_Summary_Update(R.AllData, R.AllFiles, R.Active->WindowNo);
    MainW_Print_Choices(R.AllWindows, R.Active->WindowNo);
    return STATUS_NONE;
}

// F9: a schedule of the highlighted entry.
uint8_t Run_Make_Schedule(Running_T &R, uint16_t)
{
    Register_T Reg;
    // 0 stands for "no record" and is tested below before the ledger is read.
    uint32_t Pos = 0;
    // LastItem is -1 in an empty window. Without this test CurItem would be used as an index
    // although no slot holds an entry.
    if (!Window_Register(R.Active->WindowNo, &Reg) || *R.Active->LastItem < 0)
        return STATUS_NONE;
    const int16_t Cur = *R.Active->CurItem;
    Visit_Window_Data(R.AllData, R.Active->WindowNo, [&](auto &D) {
        // The lambda is compiled for the data type of each window, lists included. The test has to
        // be constexpr, because the items of the lists have no CBCurPos and a plain if would not
        // compile.
        if constexpr (Is_Register_Data<decltype(D)>)
            Pos = Buffer_Of(D)[Cur]->CBCurPos;
    });
    Entry_T E;
    if (Pos == 0 || !Ledger_Read(R.AllFiles, EntryId_T{Reg, Pos}, &E))
        return STATUS_NONE;
    Schedule_From_Highlighted(R, E);
    // The schedule dialog may have made another window active. The list must take the keys again,
    // so a failure here ends in Abortm instead of being ignored.
    if (WACTIV(*R.Active->WindowHandle) != 0)
        Abortm("Run_Make_Schedule", 'T', "Wactiv", "");
    return STATUS_NONE;
}

uint8_t Run_Filter(Running_T &R, uint16_t)
{
    Filter_Window(R.AllData, R.AllFiles, R.AllFmts, R.AllWindows, *R.Active);
    return STATUS_NONE;
}

}  // namespace

// clang-format off
const Command_T Commands[] = {
    // Name                 Keys                                   Where        When         Leaves Run                Refusal         Slot Hint
    {"Help",                {KC_F1},                               IN_WINDOWS | IN_MENU,
                                                                                ANY_MODE,    false, nullptr,           nullptr,        0, "F1=Help"},
    {"Menu",                {KC_F2},                               IN_REGISTER, NORMAL_MODE, true,  Run_Menu,          nullptr,        1, "F2=Menu"},
    {"Reconcile off",       {KC_F2},                               IN_REGISTER, RECONCILING, true,  Run_Reconcile_Off, nullptr,        1, "F2=RecOff"},
    {"Show account",        {KC_F2},                               IN_ACCOUNTS, ANY_MODE,    true,  nullptr,           nullptr,        1, "F2=Select"},
    {"Nothing to choose",   {KC_F2},                               IN_CODES,    ANY_MODE,    true,  nullptr,           nullptr,       -1, nullptr},
    {"Window size",         {KC_F3},                               IN_WINDOWS,  ANY_MODE,    false, Run_Window_Size,   nullptr,        2, "F3=WSize"},
    {"Add entry",           {KC_INS, G(KC_INS)},                   IN_WINDOWS,  NORMAL_MODE, false, Run_Insert,        InvalidKeyMsgs, 3, "Ins"},
    {"Mark cleared",        {KC_F4},                               IN_WINDOWS,  RECONCILING, false, Run_Cleared,       nullptr,        3, "F4=Cleared"},
    {"Delete entry",        {KC_DEL, G(KC_DEL)},                   IN_WINDOWS,  NORMAL_MODE, false, Run_Delete,        InvalidKeyMsgs, 4, "Del"},
    {"First entry",         {KC_HOME, G(KC_HOME)},                 IN_WINDOWS,  ANY_MODE,    false, Run_Home,          nullptr,        5, "Home"},
    {"Last entry",          {KC_END, G(KC_END)},                   IN_WINDOWS,  ANY_MODE,    false, Run_End,           nullptr,        6, "End"},
    {"Page up",             {KC_PGUP, G(KC_PGUP)},                 IN_WINDOWS,  ANY_MODE,    false, Run_Page_Up,       nullptr,        7, "PgUp"},
    {"Page down",           {KC_PGDN, G(KC_PGDN)},                 IN_WINDOWS,  ANY_MODE,    false, Run_Page_Down,     nullptr,        8, "PgDn"},
    {"Change entry",        {KC_ENTER, KC_KP_ENTER},               IN_WINDOWS,  ANY_MODE,    false, Run_Modify,        nullptr,        9, "Enter=Mod"},
    {"Previous window",     {KC_SHIFT_TAB, KC_LEFT, G(KC_LEFT)},   IN_REGISTER, ANY_MODE,    true,  Run_Prev_Window,   nullptr,       10, Arrows},
    {"Next window",         {KC_TAB, KC_RIGHT, G(KC_RIGHT)},       IN_REGISTER, ANY_MODE,    true,  Run_Next_Window,   nullptr,       -1, nullptr},
    {"Previous menu item",  {KC_SHIFT_TAB, KC_LEFT, G(KC_LEFT)},   IN_LISTS,    ANY_MODE,    true,  nullptr,           nullptr,       10, Arrows},
    {"Next menu item",      {KC_TAB, KC_RIGHT, G(KC_RIGHT)},       IN_LISTS,    ANY_MODE,    true,  nullptr,           nullptr,       -1, nullptr},
    {"Line up",             {KC_UP, G(KC_UP)},                     IN_WINDOWS,  ANY_MODE,    false, Run_Line_Up,       nullptr,       -1, nullptr},
    {"Line down",           {KC_DOWN, G(KC_DOWN)},                 IN_WINDOWS,  ANY_MODE,    false, Run_Line_Down,     nullptr,       -1, nullptr},
    {"Forget the form",     {KC_ESC},                              IN_REGISTER, ANY_MODE,    true,  Run_Forget_Form,   nullptr,       -1, nullptr},
    {"Back to the menu",    {KC_ESC},                              IN_LISTS,    ANY_MODE,    true,  nullptr,           nullptr,       -1, nullptr},
    {"Find",                {KEY_FIND, KEY_FIND_AGAIN},            IN_WINDOWS,  ANY_MODE,    false, Run_Find,          nullptr,       -1, nullptr},
    {"Undo",                {KC_UNDO, KC_REDO},                    IN_WINDOWS,  ANY_MODE,    false, Run_Undo,          nullptr,       -1, nullptr},
    {"Account register",    {KC_F6},                               IN_REGISTER, ANY_MODE,    false, Run_Account_Register, nullptr,    -1, nullptr},
    {"Filter",              {KC_F7},                               IN_WINDOWS,  ANY_MODE,    false, Run_Filter,        nullptr,       -1, nullptr},
    {"Spending view",       {KC_F8},                               IN_REGISTER, ANY_MODE,    false, Run_Spending_View, nullptr,       -1, nullptr},
    {"Find by slash",       {KEY_SLASH},                           IN_WINDOWS,  ANY_MODE,    false, Run_Find,          nullptr,       -1, nullptr},
    {"Help by question",    {KEY_QUESTION},                        IN_WINDOWS,  ANY_MODE,    false, Run_Help,          nullptr,       -1, nullptr},
    {"Make schedule",       {KC_F9},                               IN_REGISTER, NORMAL_MODE, false, Run_Make_Schedule, nullptr,       -1, nullptr},
    // The menu's keys, answered by the UI kit's menu.
    {"Choose item",         {KC_ENTER, KC_KP_ENTER},               IN_MENU,     ANY_MODE,    false, nullptr,           nullptr,        1, "Enter=Select"},
    {"First item",          {KC_HOME},                             IN_MENU,     ANY_MODE,    false, nullptr,           nullptr,        2, "Home"},
    {"Last item",           {KC_END},                              IN_MENU,     ANY_MODE,    false, nullptr,           nullptr,        3, "End"},
    {"Leave menu",          {KC_ESC},                              IN_MENU,     ANY_MODE,    false, nullptr,           nullptr,        4, "ESC=Back"},
    {"Move in menu",        {KC_LEFT, KC_DOWN, KC_RIGHT, KC_UP},   IN_MENU,     ANY_MODE,    false, nullptr,           nullptr,        5, Arrows},
};
// clang-format on
const int CommandCount = static_cast<int>(sizeof Commands / sizeof Commands[0]);

namespace {

// The windows the keys go to: where each is and its help category while it
// waits for a key.
struct Place_T {
    // The key Find_Place searches by; each window has one row, and the first match is taken.
    int16_t WindowNo;
    // A single IN_* bit, not a mask such as IN_LISTS, so that it can be tested against
    // Command_T::Where.
    uint8_t Place;
    // 0 means the window has no category of its own; Window_Help_Category then answers 1.
    int16_t Help;
};
const Place_T Places[] = {
    {WIN_WC, IN_REGISTER, 1},  {WIN_WE, IN_REGISTER, 2}, {WIN_WAL, IN_REGISTER, 3},
    {WIN_WOE, IN_REGISTER, 4}, {WIN_WD, IN_REGISTER, 5}, {WIN_WOW, IN_REGISTER, 6},
    {WIN_WA, IN_ACCOUNTS, 7},  {WIN_WEC, IN_CODES, 8},   {WIN_SELECT, IN_MENU, 0},
};

// Returns null for a window that is not listed and leaves the default to the caller, since place
// and help category have different ones.
const Place_T *Find_Place(int16_t WindowNo)
{
    for (const Place_T &P : Places)
        if (P.WindowNo == WindowNo)
            return &P;
    return nullptr;
}

}  // namespace

// WIN_SELECT gives IN_MENU, for example, while a number missing from Places gives IN_REGISTER, so
// the register commands apply there.
uint8_t Place_Of(int16_t WindowNo)
{
    const Place_T *P = Find_Place(WindowNo);
    return P != nullptr ? P->Place : static_cast<uint8_t>(IN_REGISTER);
}

// WIN_WD gives 5. WIN_SELECT is listed with 0 and so gives 1, the same as a window that is not
// listed.
int16_t Window_Help_Category(uint8_t WindowNo)
{
    // Any other window has the checks register's.
    const Place_T *P = Find_Place(WindowNo);
    return P != nullptr && P->Help != 0 ? P->Help : 1;
}

bool Command_Enabled(const Command_T &C, bool Reconciling)
{
    // The second test compares two truth values. For a RECONCILING row it is true == Reconciling,
    // so the row is on only in that mode; for a NORMAL_MODE row it is false == Reconciling, so it
    // is on only outside it.
    return C.When == ANY_MODE || (C.When == RECONCILING) == Reconciling;
}

namespace {

bool Has_Key(const Command_T &C, uint16_t Key)
{
    // Rows name fewer than six keys and the language fills the rest with 0. Skipping zeros keeps a
    // Key of 0 from matching those unused places.
    for (uint16_t K : C.Keys)
        if (K != 0 && K == Key)
            return true;
    return false;
}

}  // namespace

// The row returned may be one that is not enabled, so the caller has to ask Command_Enabled again
// before it calls Run. With Ins in a register while reconciling, "Add entry" is off but has a
// Refusal, and no other row takes the key, so that row comes back for its message.
const Command_T *Command_For_Key(uint16_t Key, uint8_t Place, bool Reconciling)
{
    const Command_T *Refused = nullptr;
    for (const Command_T &C : Commands) {
        if ((C.Where & Place) == 0 || !Has_Key(C, Key))
            continue;
        // The first enabled row in table order wins, so two rows with the same key need different
        // places or modes. F2 in a register is "Menu" in normal mode and "Reconcile off" while
        // reconciling.
        if (Command_Enabled(C, Reconciling))
            return &C;
        // The refusal is only remembered here, because a later row may have the same key enabled
        // and must then be preferred. A disabled row without a Refusal is passed over as if the
        // key were unknown.
        if (C.Refusal != nullptr && Refused == nullptr)
            Refused = &C;
    }
    return Refused;
}

// Max must be at least 1, as the closing null is written even when no hint fits. List receives
// pointers, not copies, so a filter's summary text has to outlive the use of the list.
void Command_Key_Line(int16_t WindowNo, bool Reconciling, const char **List, int Max)
{
    // A window with a filter shows its count and total instead of the hints.
    if (const char *Summary = Filter_Summary(WindowNo); Summary != nullptr && Max >= 4) {
        // These three texts and the null fill four places, hence the test for Max >= 4; with less
        // room the ordinary hints are given instead.
        List[0] = "F1=Help";
        List[1] = "F7=Filter";
        List[2] = Summary;
        List[3] = nullptr;
        return;
    }
    const uint8_t Place = Place_Of(WindowNo);
    int Slots = 0;
    // Disabled commands are counted too, so the number of slots, and with it the place of each
    // hint, is the same in both modes. A Slot of -1 never passes, since Slots starts at 0. For a
    // register the highest slot is 10, which makes 11 slots.
    for (const Command_T &C : Commands)
        if ((C.Where & Place) != 0 && C.Slot >= Slots)
            Slots = C.Slot + 1;
    // Keeps one place for the closing null. With Max 8, a register's 11 slots are cut to 7, and
    // the hints from slot 7 on are dropped.
    if (Slots > Max - 1)
        Slots = Max - 1;
    // Slots that get no hint must hold "" because a null would end the list early. While
    // reconciling, slot 4 of a register stays empty as "Del" is off; slot 1 of the expense-code
    // list is empty in both modes.
    for (int S = 0; S < Slots; ++S)
        List[S] = "";
    // Rows may share a slot when their modes exclude each other: slot 3 shows "Ins" in normal mode
    // and "F4=Cleared" while reconciling. If two enabled rows of one place shared a slot, the
    // later one would replace the earlier. The test against Slots keeps hints that were cut off
    // from being written past the list.
    for (const Command_T &C : Commands)
        if ((C.Where & Place) != 0 && C.Slot >= 0 && C.Slot < Slots && Command_Enabled(C, Reconciling))
            List[C.Slot] = C.Hint;
    List[Slots] = nullptr;
}
