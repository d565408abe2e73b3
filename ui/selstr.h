// The UI kit's pop-up selection list: a window of text choices with a
// selection bar, from which the user picks one.
//
// Keys: Up/Down move the bar (wrapping), Home/End and PgUp/PgDn go to the
// first and last choice (a page at a time when the list scrolls); a
// printable character moves to the next choice whose first non-blank
// character it is (either case); Enter chooses the current choice and Esc
// leaves without a choice; a left click on a choice chooses it, clicks
// elsewhere are ignored.
#ifndef PENWICK_UI_SELSTR_H
#define PENWICK_UI_SELSTR_H

// Show the choices (a list of strings ended by a null pointer) in a
// window from (top, left) to (bottom, right), screen coordinates with the
// border.  right -1: the window is as wide as the longest choice needs;
// bottom -1: as high as the list needs (both limited by the screen).  A
// window with fewer rows than choices scrolls.  The window is moved up or
// left as far as needed to fit on the screen.  btype: BOX_* (BOX_EXPLODE
// allowed); battr, wattr: border and window attributes; sattr: the
// selection bar; start: index of the choice current at the start; open,
// when not null, is called once the window is open and active.  Returns
// the index of the choice taken (0 for the first), or -1 after Esc, for
// an empty list, or when the window could not be opened.  The window is
// closed on return.
int SELSTR(int top, int left, int bottom, int right, int btype, int battr, int wattr, int sattr,
           const char *const *choices, int start, void (*open)(void));

#endif
