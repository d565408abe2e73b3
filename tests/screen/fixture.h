// Shared set-up of the screen tests: the kit on its headless backend, the
// colour settings, a small account table and empty working data.
#ifndef PENWICK_TESTS_SCREEN_FIXTURE_H
#define PENWICK_TESTS_SCREEN_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "screen/winio.h"
#include "store/fileio.h"
#include "store/reconcile.h"
#include "types/filerecs.h"
#include "ui/ui.h"
#include "working/dataio.h"
#include "screen/notice.h"
#include "tests/settingsfix.h"

// CP437 line characters.
constexpr unsigned char BOX_H = 0xC4, BOX_V = 0xB3;
constexpr unsigned char BOX_TL = 0xDA, BOX_TR = 0xBF, BOX_BL = 0xC0, BOX_BR = 0xD9;
// The names tell which edge of a box the junction sits on, not where its branch points: BOX_RT is
// on a right edge and joins a line coming from the left.
constexpr unsigned char BOX_LT = 0xC3, BOX_RT = 0xB4, BOX_TT = 0xC2, BOX_BT = 0xC1, BOX_X = 0xC5;
// Double corners belong to the pop-up windows: lists, record forms and expanded registers. The
// main frame uses the single ones, which lets a test tell which of the two is on top.
constexpr unsigned char DBL_TL = 0xC9, DBL_TR = 0xBB, DBL_BL = 0xC8, DBL_BR = 0xBC;

// Owns the records that AF and AD point to, so those pointers hold for the length of one test.
// Start must run before anything is drawn; the class does not call it itself, so that each test
// can choose the screen height.
class ScreenTest : public testing::Test {
protected:
    AllWindows_T AW{};
    AllFiles_T AF{};
    AllData_T AD{};
    AccountFileRec_T Accts[4]{};
    AccountFileRec_T *AcctPtrs[4]{};

    // Display items owned by the fixture (a few slots per window).
    WODataItem_T OItems[8][4]{};
    WODataItem_T *OPtrs[8][4]{};
    WCDataItem_T CItems[4]{};
    WCDataItem_T *CPtrs[4]{};
    WEDataItem_T EItems[4]{};
    WEDataItem_T *EPtrs[4]{};
    WADataItem_T AItems[4]{};
    WADataItem_T *APtrs[4]{};
    WECDataItem_T ECItems[4]{};
    WECDataItem_T *ECPtrs[4]{};

    // The program's form table: label images and field positions.
    AllFmts_T &Fmts() { return *Get_All_Formats(); }

    // Rows is how many lines the simulated display offers, ScrHgt how many the program uses. The
    // backend is chosen before UIINIT, and the default settings are seeded before single ones are
    // changed, since seeding later would overwrite them.
    void Start(int Rows = 25, int ScrHgt = 25)
    {
        ui_use_headless(Rows, 0);
        ASSERT_EQ(UIINIT(), 0);
        Screen_Install_Notices();
        Settings_Seed(ColorDefaultSettings);
        GblLayout.ScrHgt = static_cast<uint8_t>(ScrHgt);
        if (ScrHgt != 25) {
            ASSERT_EQ(VSETLIN(ScrHgt), 0);
        }
        Set_WSizes(WIN_ALL, 0);
        // Dates are given as day, month, year, so the range runs from January 1 to December 31,
        // 1993.
        Settings_Owned().MinExpDate = {1, 1, 93};
        Settings_Owned().MaxExpDate = {31, 12, 93};

        // Account numbers start again at 0 for each type, so a lookup needs both number and type.
        Add_Account(0, 0, 'A', "House");
        Add_Account(1, 0, 'C', "First Bank");
        Add_Account(2, 1, 'C', "Credit Union");
        Add_Account(3, 0, 'E', "Household");
        AF.NumAccounts = 4;
        AF.AllAccounts = AcctPtrs;
        GblRun.Reconcile.Mode = 0;

        for (int w = 0; w < 8; ++w)
            for (int i = 0; i < 4; ++i)
                OPtrs[w][i] = &OItems[w][i];
        for (int i = 0; i < 4; ++i) {
            CPtrs[i] = &CItems[i];
            EPtrs[i] = &EItems[i];
            APtrs[i] = &AItems[i];
            ECPtrs[i] = &ECItems[i];
        }
        // This order decides which row of OItems belongs to which register: 0 for WAL, 1 for WOE,
        // 2 for WD, 3 for WOW. The remaining rows are not bound to AD.
        WOData_T *O[] = {&AD.WALData, &AD.WOEData, &AD.WDData, &AD.WOWData};
        for (int w = 0; w < 4; ++w) {
            O[w]->WODataItem = OPtrs[w];
            // -1 marks a register without entries; a test sets the index of its last filled slot.
            O[w]->LastItem = -1;
            O[w]->Account = 0;
            O[w]->AccountType = 'C';
        }
        // Replaces the 'C' the loop has just set, so this must stay below it.
        AD.WALData.AccountType = 'A';
        AD.WCData = {0, -1, 0, 'C', CPtrs};
        AD.WEData = {0, -1, 0, 'E', EPtrs};
        AD.WAData = {0, -1, APtrs};
        AD.WECData = {0, -1, ECPtrs};
    }

    // Position i in the table is separate from the account number No. Names too long for a field
    // are cut off by snprintf.
    void Add_Account(int i, uint8_t No, char Tp, const char *Name)
    {
        Accts[i].Account = No;
        Accts[i].AccountType = static_cast<uint8_t>(Tp);
        std::snprintf(Accts[i].ShortDesc, sizeof Accts[i].ShortDesc, "%s", Name);
        std::snprintf(Accts[i].LongDesc, sizeof Accts[i].LongDesc, "%s Account", Name);
        AcctPtrs[i] = &Accts[i];
    }

    // Runs even if a test has already shut the kit down itself.
    void TearDown() override { UIEND(); }

    // The raw CP437 bytes of a screen row section.
    static std::string Bytes(int Row, int Col, int N)
    {
        std::string s;
        for (int c = Col; c < Col + N; ++c)
            s += static_cast<char>(ui_screen_char(Row, c));
        return s;
    }
};

#endif
