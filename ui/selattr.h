// The UI kit's attribute picker: a window of coloured samples of every
// attribute, one row per background and one column per foreground, from
// which the user picks one.
//
// The window is 19 rows by 68 columns, border included, with its top-left
// corner at the given place (moved up or left as far as needed to fit on
// the screen).  Each sample shows the attribute's value in hexadecimal in
// that attribute; the current sample is marked on both sides.  Keys: the
// arrows move (wrapping at the edges), Home/End go to the first/last
// sample of the row, PgUp/PgDn to the first/last row; Enter chooses the
// current sample, Esc leaves without a choice; a left click on a sample
// chooses it, clicks elsewhere are ignored.
#ifndef PENWICK_UI_SELATTR_H
#define PENWICK_UI_SELATTR_H

inline constexpr int SELATTR_ROWS = 19;
inline constexpr int SELATTR_COLS = 68;

// Show the picker at (row, col) with box type btype (BOX_*), starting on
// attribute `attr`.  blink non-zero offers the blinking attributes too
// (0x80 to 0xFF); with 0 only 0x00 to 0x7F are offered and the blink bit
// of `attr` is ignored.  open, when not null, is called once the window
// is open and active (to give it a title, say).  Returns the attribute
// chosen, or -1 when the user pressed Esc or the window could not be
// opened.  The window is closed on return.
int SELATTR(int row, int col, int btype, int attr, int blink, void (*open)(void));

#endif
