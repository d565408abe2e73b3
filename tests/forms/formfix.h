// Shared set-up of the entry-form tests: a new data set in a temporary
// directory, the kit on its headless backend, the main screen opened and
// every register filled, as at start-up.
#ifndef PENWICK_TESTS_FORMS_FORMFIX_H
#define PENWICK_TESTS_FORMS_FORMFIX_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "screen/winio.h"
#include "store/fileio.h"
#include "types/filerecs.h"
#include "ui/entry.h"
#include "ui/ui.h"
#include "working/dataio.h"
#include "tests/entries.h"
#include "tests/tempdir.h"
#include "working/view.h"
#include "screen/notice.h"
#include "tests/settingsfix.h"

class FormsTest : public testing::Test {
protected:
    testdir::TempDir Dir;
    std::unique_ptr<AllData_T> ADp{new AllData_T{}};
    AllData_T &AD = *ADp;
    AllFiles_T AF{};
    AllWindows_T AW{};
    AllFmts_T &Fmts = *Get_All_Formats();
    bool Open = false;

    void SetUp() override
    {
        ui_use_headless(25, 0);
        ASSERT_EQ(UIINIT(), 0);
        Screen_Install_Notices();
        Create_Data_Files();
        int16_t Ok = -1;
        Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
        Open = true;
        Settings_Owned().MinExpDate = {1, 1, 93};
        Settings_Owned().MaxExpDate = {31, 12, 93};
        Open_Windows(AF, Fmts, AW);
        Resize_Data_Structures(AD, WIN_ALL, 0);
        Initialize_Data_Structures(AD, AF);
        Display_Main_Windows(AD, AF, Fmts, AW);
    }

    void TearDown() override
    {
        std::free(GblKeyCols);
        GblKeyCols = nullptr;
        ActWinPtr = nullptr;
        AllFilesPtr = nullptr;
        if (Open)
            Close_Data_Files(AD.Totals, AD.Header, AF);
        Free_Data_Structures(AD);
        std::free(AW.SavedScreen);
        AW.SavedScreen = nullptr;
        UIEND();
    }

    // Stores a check of the checking account Acct through the last slot of
    // the checks buffer, then fills the register again.
    void Store_Check(uint8_t Acct, const char *CheckNo, const char *Date, const char *Amount)
    {
        uint8_t Shown = AD.WCData.Account;
        AD.WCData.Account = Acct;
        char Payee[sizeof(WCDataItem_T::Payee)];
        std::snprintf(Payee, sizeof Payee, "Payee %s", CheckNo);
        testentries::Write_Check(AD, AF, CheckNo, Date, Amount, "", Payee, "N", "");
        Initialize_Line_Items(AD, AF, WIN_WC, Shown, 'C');
    }

    // Stores a deposit of checking account 0 and fills the register again.
    void Store_Deposit(const char *Date, const char *Amount, const char *Desc)
    {
        testentries::Write_Other(AD, AF, WIN_WD, Date, Amount, "N", Desc);
        Initialize_Line_Items(AD, AF, WIN_WD, AD.WDData.Account, 'C');
    }

    // Binds window WinNo and opens its record form, as the editing commands do.
    ActiveWindow_T Bind(int16_t WinNo)
    {
        ActiveWindow_T B{};
        Make_Active(AD, AW, B, WinNo);
        Raise_WEMD(AF, Fmts, B);
        return B;
    }

    // Text of a screen row from a column on, trailing blanks removed.
    static std::string Screen_Text(int Row, int Col, int Len = 80)
    {
        std::string S;
        for (int c = Col; c < Col + Len && c < 80; ++c)
            S += static_cast<char>(ui_screen_char(Row, c));
        while (!S.empty() && S.back() == ' ')
            S.pop_back();
        return ui_cp437_to_utf8(S);
    }

    // Screen row of text row Row of a form window below its top border.
    static int Form_Row(const ActiveWindow_T &B, int Row) { return B.WEMDWCords->Top + 1 + Row; }
    static int Form_Col(const ActiveWindow_T &B, int Col) { return B.WEMDWCords->Left + 1 + Col; }

    static std::vector<unsigned> Keys(const char *Text) { return ui_text_keys(Text); }
    static void Script(std::initializer_list<std::vector<unsigned>> Parts)
    {
        for (const auto &P : Parts)
            ui_script_keys(P);
    }
};

#endif
