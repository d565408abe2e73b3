// The UI kit's menus: a menu bar or a vertical menu with pull-downs and
// nested pop-ups, built with MNUDEF ... MNUEND and run with MNUGET.
//
// Building: MNUDEF begins a menu; MNUITM adds items to it (ITMTXT gives
// the item just added a description); MNUEND ends it.  A menu begun
// between an item and the next item of an unfinished menu belongs to
// that item: choosing the item opens it.  The first menu begun is the
// top of the tree; the tree is complete when its MNUEND is done, and
// MNUGET then runs it (once: each run needs a tree built afresh).
// Coordinates of MNUDEF are screen coordinates (border included); item
// rows and columns are text-area coordinates of the menu's window.
//
// Running: the top menu opens; the current item is shown in the bar
// attribute, the others in the text attribute with their select letter
// in the select-letter attribute, items that cannot be chosen in the
// no-select attribute.  Keys:
//   arrows      move along the menu (Left/Right in a horizontal menu,
//               Up/Down in a vertical one, wrapping; Home/End to the ends);
//               items that cannot be chosen are passed over
//   Enter       choose the current item; Down in a horizontal menu too
//   letter      the item with that select letter becomes current and is
//               chosen (in either case when no other item of the menu has
//               the letter in the other case); so does an item's hot key;
//               '?' when it is no item's letter shows the help
// In monochrome a select letter that would look like the text around it
// is shown bold or underlined instead.
//   Left/Right  in a pull-down (MNU_PULLDOWN) of a horizontal menu: the
//               pull-down closes, the horizontal menu moves to the
//               neighbouring item, and when that item has ITM_AUTO it is
//               chosen at once (its pull-down opens); the same from a
//               vertical menu opened out of such a pull-down
//   Esc         leaves the menu: back to the menu it belongs to when it has
//               MNU_ESCBACK, else MNUGET ends with 0
//   mouse       a left click on an item of any open menu makes it current
//               and chooses it; a click elsewhere is ignored
// The current item's help category is the current one (HLPADD), so the
// help hot key shows it.
//
// Choosing an item that cannot be chosen (ITM_NOSEL) does nothing.
// Otherwise: an item with a menu of its own opens it; else its select
// routine, if any, is called with the menus still open (_MnuCtl.tag gives
// the item's tag), and then, when the item has ITM_END, MNUGET ends and
// returns the item's tag.  Keys that a select routine puts into the
// keyboard queue are read by the menu when the routine returns.
#ifndef PENWICK_UI_MENU_H
#define PENWICK_UI_MENU_H

// Item feature mask bits.
enum : unsigned {
    ITM_AUTO = 0x0001,   // chosen at once when a pull-down move reaches it
    ITM_NOSEL = 0x0002,  // shown, but cannot be chosen
    ITM_END = 0x0008,    // choosing it ends MNUGET with its tag
};

// Menu type bits (MNUEND).
enum : int {
    MNU_HORIZONTAL = 0x01,  // items side by side: Left/Right move
    MNU_VERTICAL = 0x02,    // items one above the other: Up/Down move
    MNU_PULLDOWN = 0x08,    // a pull-down of a horizontal menu (see Left/Right)
    MNU_ESCBACK = 0x20,     // Esc returns to the menu it belongs to
};

typedef void (*mnufun_t)(void);

// The menu control record.
struct mnuctl_t {
    int tag;    // tag of the current item (of the chosen one
                // while its select routine runs)
    int help;   // help category of the current item
    int level;  // 0 for the top menu, 1 for a menu it opened, ...
};
extern mnuctl_t _MnuCtl;

// Begin a menu: its window (btype a BOX_* value, BOX_EXPLODE allowed),
// border and window attributes, a routine called each time its window has
// opened (may be null) and the number of items it will have.  0 or -1.
int MNUDEF(int top, int left, int bottom, int right, int btype, int battr, int wattr, mnufun_t open, int nitems);
// The line of the menu being defined where the description of the
// current item is shown (text-area row and column, attribute).  The
// description shown is that of the current item of the innermost open
// menu that has one.  0 or -1.
int MNUTXT(int row, int col, int attr);
// Add an item to the menu being defined: position, text, select letter
// (0: none; shown in the select-letter attribute at its first place in
// the text), tag, feature mask (ITM_*), select routine (may be null), hot
// key (0: none) and help category.  0, or -1 (no menu begun, the menu
// has its items already, a null text).
int MNUITM(int row, int col, const char *text, int selchar, int tag, unsigned fmask, mnufun_t select, unsigned hotkey,
           int help);
// Description of the item defined last.  0 or -1.
int ITMTXT(const char *text);
// End the menu being defined: the tag of the item that is current when
// it opens (the first item that can be chosen when none has it), the menu
// type (MNU_*), the width of the highlight bar (0: the item's text), the
// offset of the text within the bar, and the attributes of item text,
// select letters, items that cannot be chosen and the bar.  0, or -1 (no
// menu begun, no items).
int MNUEND(int itag, int mtype, int barwidth, int textofs, int tattr, int scattr, int nsattr, int barattr);
// What the menu does once the select routine now running returns, in
// place of waiting for the next key there: MNU_LEAVE leaves the menu the
// item is in as Esc does; MNU_MOVE_LEFT and MNU_MOVE_RIGHT move a
// horizontal menu to the neighbouring item and, when it has ITM_AUTO,
// choose it (its pull-down opens).  Called outside a select routine, or
// with MNU_STAY, it changes nothing.
enum : int { MNU_STAY = 0, MNU_LEAVE = 1, MNU_MOVE_LEFT = 2, MNU_MOVE_RIGHT = 3 };
void MNUAFTER(int what);
// Run the menu tree just built.  Returns the tag of the item that ended
// it, 0 when it was left with Esc, -1 when no complete tree was built or
// a window could not be opened.  All menu windows are closed on return
// and the tree is discarded.
int MNUGET(void);

#endif
