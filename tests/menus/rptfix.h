// Shared set-up of the report and date-range tests: a private working
// directory, entries written into its data set through the record store, and
// a session started as the program starts (windows open, registers filled,
// main screen drawn) on the kit's headless backend, with the menu's global
// pointers set as the menu sets them.
#ifndef PENWICK_TESTS_MENUS_RPTFIX_H
#define PENWICK_TESTS_MENUS_RPTFIX_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/shell.h"
#include "forms/forms.h"
#include "menus/menu.h"
#include "screen/winio.h"
#include "store/fileio.h"
#include "types/filerecs.h"
#include "ui/ui.h"
#include "working/dataio.h"
#include "tests/entries.h"
#include "tests/session.h"
#include "tests/tempdir.h"
#include "working/view.h"

namespace rptfix {

using testdir::TempDir;

inline std::string File_Bytes(const std::string &Name)
{
    std::ifstream In(Name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

inline bool File_Exists(const std::string &Name)
{
    return access(Name.c_str(), F_OK) == 0;
}

// Writers of single entries through the record store, into the last slot
// of the window's buffer (which the caller refills afterwards), for account
// Acct; the account the window shows is kept.

// An entry of register 1 to 4 of account Acct (type 'A' for window 1, else 'C').
inline void Add_Other(AllData_T &AD, AllFiles_T &AF, int16_t W, const char *Date, const char *Amount,
                      const char *Cleared, const char *Desc, uint8_t Acct = 0)
{
    WOData_T &O = testentries::Other_Data(AD, W);
    const uint8_t SaveAcct = O.Account;
    const char SaveTp = O.AccountType;
    O.Account = Acct;
    O.AccountType = W == WIN_WAL ? 'A' : 'C';
    testentries::Write_Other(AD, AF, W, Date, Amount, Cleared, Desc);
    O.Account = SaveAcct;
    O.AccountType = SaveTp;
}

inline void Add_Check(AllData_T &AD, AllFiles_T &AF, const char *CheckNo, const char *Date, const char *Amount,
                      const char *Codes, const char *Payee, const char *Cleared, const char *Desc, uint8_t Acct = 0)
{
    const uint8_t SaveAcct = AD.WCData.Account;
    AD.WCData.Account = Acct;
    AD.WCData.AccountType = 'C';
    testentries::Write_Check(AD, AF, CheckNo, Date, Amount, Codes, Payee, Cleared, Desc);
    AD.WCData.Account = SaveAcct;
}

inline void Add_Expense(AllData_T &AD, AllFiles_T &AF, const char *Date, const char *Amount, const char *Paid,
                        const char *CheckNo, const char *Desc, uint8_t Acct = 0)
{
    const uint8_t SaveAcct = AD.WEData.Account;
    AD.WEData.Account = Acct;
    AD.WEData.AccountType = 'E';
    testentries::Write_Expense(AD, AF, Date, Amount, Paid, CheckNo, Desc);
    AD.WEData.Account = SaveAcct;
}

// A run of the program from its start-up up to the main loop (see
// tests/session.h) with the running state the menu actions work on.
class Session : public testsession::Started {
public:
    explicit Session(int Rows = 25, int16_t Active = WIN_WC) : Started(Rows, Active), Was(Latest) { Latest = &R; }
    ~Session() { Latest = Was; }
    // What Present_Main_Menu hands to the menu actions.
    Running_T R{AD, AF, *Fmts, AW};
    // The state of the newest session, for the tests' capture-free bodies.
    static inline Running_T *Latest = nullptr;

private:
    Running_T *Was;

public:
    // After entries were written straight through the record store: the
    // totals computed again, every window filled from its last entries and
    // the main screen drawn, as at start-up.
    void Reload()
    {
        Compute_All_Totals(AD, AF);
        Initialize_Data_Structures(AD, AF);
        Display_Main_Windows(AD, AF, *Fmts, AW);
        Make_Active(AD, AW, Act, Act.WindowNo);
        Highlight_CurItem(Act);
    }

    // Fills the registers again, as the shell does for menu status 6.
    void Refill() { Refill_Line_Items(AD, AF, *Fmts, AW, Act); }

    // Opens the main menu with the keys (as F2 in the main loop does) and
    // carries out its status; false when the keys ran out first.
    bool Menu(const std::vector<unsigned> &Keys, uint8_t *Done = nullptr)
    {
        uint8_t D = 0;
        ui_script_keys(Keys);
        try {
            Process_Main_Menu(AD, AF, *Fmts, AW, Act, Done ? Done : &D);
        } catch (const ui_script_end &) {
            return false;
        }
        return true;
    }

    // Runs the key reader of the active window with the keys, as the main
    // loop does; the key it returned, or 0 when the keys ran out and it is
    // waiting for the next one.
    unsigned Wait(const std::vector<unsigned> &Keys)
    {
        ui_script_keys(Keys);
        try {
            return Maintain_File(AD, AF, *Fmts, AW, Act, &DispWEMD);
        } catch (const ui_script_end &) {
            return 0;
        }
    }

    // Screen text and attributes of every cell.
    static std::string Screen()
    {
        std::string S = ui_screen_text();
        for (int R = 0; R < _VidCtl.vdep; ++R)
            for (int C = 0; C < 80; ++C)
                S += static_cast<char>(ui_screen_attr(R, C));
        return S;
    }
    static bool Shows(const std::string &Text) { return ui_screen_text().find(Text) != std::string::npos; }
};

// The running state of the newest session.
inline Running_T &State()
{
    return *Session::Latest;
}

// Keys that typing the text gives.
inline std::vector<unsigned> Text(const char *T)
{
    return ui_text_keys(T);
}
inline std::vector<unsigned> Keys(std::initializer_list<std::vector<unsigned>> Parts)
{
    std::vector<unsigned> K;
    for (const auto &P : Parts)
        K.insert(K.end(), P.begin(), P.end());
    return K;
}

}  // namespace rptfix

#endif
