// Operations of subsystems that are not written yet (the entry forms and the
// main menu), declared here until their own headers exist.  Each one has a
// small stand-in in app/standins.cpp.
#ifndef PENWICK_APP_STANDINS_H
#define PENWICK_APP_STANDINS_H

#include <cstdint>

#include "screen/winio.h"
#include "working/dataio.h"

struct AllFiles_T;
struct AllFmts_T;

// The form table (entry forms).
AllFmts_T *Get_All_Formats();

// The main menu: shows it and returns the menu status (0 to 7) for the
// shell.  Sets the four global pointers below each time it opens.
uint8_t Present_Main_Menu(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts,
                          AllWindows_T &AllWindows);

// The working objects as the menu actions reach them.
extern AllData_T *GblAllData;
extern AllFiles_T *GblAllFiles;
extern AllFmts_T *GblAllFmts;
extern AllWindows_T *GblAllWindows;

#endif
