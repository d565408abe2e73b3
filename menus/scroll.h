// The keys of a list that scrolls in a window (the statement import's
// preview, the report viewer): Up and Down by one, PgUp and PgDn by a page,
// Home and End to either end, the grey cursor keys as the others, Esc to
// close.
#ifndef PENWICK_MENUS_SCROLL_H
#define PENWICK_MENUS_SCROLL_H

#include <functional>

// Moves *Pos within 0 to Last (Page positions a page) by a cursor key;
// false, and *Pos as it was, when Key is none.
bool Scroll_Move(unsigned Key, int *Pos, int Last, int Page);

// Draws the list (Draw shows it at *Pos) and reads a key, until Esc or a
// key Other takes ends it: the cursor keys move *Pos (Scroll_Move), any
// other key goes to Other (when given), which returns true to end.
void Scroll_Keys(int *Pos, int Last, int Page, const std::function<void()> &Draw,
                 const std::function<bool(unsigned Key)> &Other = nullptr);

#endif
