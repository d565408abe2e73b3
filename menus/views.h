// The views of where the money goes, over the main screen: spending by
// expense code and period (F8 in a register, Reports, Spending By Code),
// the net worth by month (Reports, Net Worth), their charts and the
// budgets; each printed as a report and exported to CSV.
#ifndef PENWICK_MENUS_VIEWS_H
#define PENWICK_MENUS_VIEWS_H

#include <cstdint>
#include <string>

#include "analysis/spending.h"
#include "types/entry.h"

struct Running_T;  // menus/menu.h

// Runs the spending view.  True with *Chosen set when an entry was chosen
// (Enter in a cell's list): the shell shows it in its register.
bool Spending_View(Running_T &R, Entry_T *Chosen);
// Runs the net worth view.
void Net_Worth_View(Running_T &R);

// Select routines of the Reports items " Spending By Code" and " Net Worth".
uint8_t SPENDING_BY_CODE(Running_T &R);
uint8_t NET_WORTH(Running_T &R);
// The entry chosen in a view run from the menu, for the shell to show once
// the menu has closed; false when none.
bool Views_Take_Chosen(Entry_T *Chosen);

// The texts of the views as reports (the PC character set, lines ending in
// line feeds): the spending table of the periods holding months From to To,
// the net worth of months From to To, and the CSV of both.
std::string Spending_Report_Text(AllFiles_T &AllFiles, Period_T Per, int From, int To, bool LastYear);
std::string Spending_Csv(AllFiles_T &AllFiles, Period_T Per, int From, int To);
std::string Worth_Report_Text(AllFiles_T &AllFiles, int From, int To);
std::string Worth_Csv(AllFiles_T &AllFiles, int From, int To);

// Has the status window show the month's spending against its budget
// while the preference budget.status is 1 (B in the spending view, then S).
void Views_Install_Status(AllFiles_T &AllFiles);

// A bar of Value against Max in Width cells of the PC set's blocks: a
// full block per cell and a half block for the half left over (the kit
// shows them as '#' and '+' on a terminal without them).
std::string Bar_Text(int64_t Value, int64_t Max, int Width);
// The length in eighths of a cell of the bar of Value against Max in Width
// cells, as the views draw it on the screen (WPRTBAR): at least one eighth
// for any amount above 0.
int Bar_Eighths(int64_t Value, int64_t Max, int Width);

#endif
