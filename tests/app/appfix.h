// Shared set-up of the register command tests: a private working directory,
// a data set seeded with entries through the record store, and a session
// started as the program starts (windows open, registers filled, main screen
// drawn) on the kit's headless backend, with helpers that read back what a
// register window shows and which of its lines carries the highlight.
#ifndef PENWICK_TESTS_APP_APPFIX_H
#define PENWICK_TESTS_APP_APPFIX_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell.h"
#include "forms/forms.h"
#include "screen/winio.h"
#include "store/fileio.h"
#include "types/filerecs.h"
#include "ui/ui.h"
#include "working/dataio.h"
#include "tests/entries.h"
#include "tests/session.h"
#include "tests/tempdir.h"
#include "screen/notice.h"
#include "tests/settingsfix.h"

namespace appfix {

using testdir::TempDir;

inline std::vector<std::string> Split(const std::string &S)
{
    std::istringstream In(S);
    std::vector<std::string> V;
    std::string T;
    while (In >> T)
        V.push_back(T);
    return V;
}

// Appends Word to the blank-separated list S.
inline void Add_Word(std::string &S, const std::string &Word)
{
    if (!S.empty())
        S += ' ';
    S += Word;
}

// Entries written straight through the record store into the data set of
// the working directory (created when missing), before a session starts.
class Seeder {
public:
    explicit Seeder(int Rows = 25)
    {
        ui_use_headless(Rows, 0);
        UIINIT();
        Screen_Install_Notices();
        if (!Master_Exists())
            Create_Data_Files();
        int16_t Ok = 0;
        Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
        Set_WSizes(WIN_ALL, 0);
        Resize_Data_Structures(AD, WIN_ALL, 0);
    }
    ~Seeder()
    {
        Make_Current(0, 'C');
        Make_Current(0, 'E');
        Make_Current(0, 'A');
        Close_Data_Files(AD.Totals, AD.Header, AF);
        Free_Data_Structures(AD);
        UIEND();
    }

    // Makes the account current for its kind, as the program has it while
    // its registers show it, so that the totals of the entries written go
    // to it.
    void Make_Current(uint8_t Acct, char Type)
    {
        SettingsFileRec_T &S = Settings_Owned();
        if (Type == 'C') {
            S.DefChkAcct = Acct;
            S.DefChkAcctType = Type;
        } else if (Type == 'E') {
            S.DefExpAcct = Acct;
            S.DefExpAcctType = Type;
        } else {
            S.DefAssLibAcct = Acct;
            S.DefAssLibAcctType = Type;
        }
        Reset_Totals_Pointers(AD.Totals, AF);
    }

    // An entry of register 1 to 4 (account Acct, type 'C' or, for window 1,
    // 'A'), dated MMDDYY, with an amount such as "12.50".
    void Other(int16_t W, const char *Date, const char *Amount, const char *Cleared = "N", const char *Desc = "",
               uint8_t Acct = 0)
    {
        WOData_T &O = testentries::Other_Data(AD, W);
        O.Account = Acct;
        O.AccountType = W == WIN_WAL ? 'A' : 'C';
        Make_Current(Acct, O.AccountType);
        testentries::Write_Other(AD, AF, W, Date, Amount, Cleared, Desc);
    }

    void Check(const char *CheckNo, const char *Date, const char *Amount, const char *Cleared = "N", uint8_t Acct = 0)
    {
        AD.WCData.Account = Acct;
        AD.WCData.AccountType = 'C';
        Make_Current(Acct, 'C');
        char Payee[sizeof(WCDataItem_T::Payee)];
        std::snprintf(Payee, sizeof Payee, "Payee %s", CheckNo);
        testentries::Write_Check(AD, AF, CheckNo, Date, Amount, "G", Payee, Cleared, "");
    }

    void Expense(const char *Date, const char *Amount, const char *Paid = "N", uint8_t Acct = 0)
    {
        AD.WEData.Account = Acct;
        AD.WEData.AccountType = 'E';
        Make_Current(Acct, 'E');
        testentries::Write_Expense(AD, AF, Date, Amount, Paid, "", "");
    }

    // N entries of register W dated in order on the odd days of 1993 (the
    // k-th, from 1, on day 2k - 1 of its fortnight: 01/01, 01/03 ... 01/27,
    // 02/01 ...), with the amount k.00, so the amount names the entry; the
    // even days are free for entries that go between them.
    void Numbered(int16_t W, int N, uint8_t Acct = 0)
    {
        for (int K = 1; K <= N; ++K) {
            char Date[16], Amount[16];
            std::snprintf(Date, sizeof Date, "%02d%02d93", 1 + (K - 1) / 14, 1 + 2 * ((K - 1) % 14));
            std::snprintf(Amount, sizeof Amount, "%d.00", K);
            if (W == WIN_WC) {
                char No[16];
                std::snprintf(No, sizeof No, "%d", 100 + K);
                Check(No, Date, Amount, "N", Acct);
            } else if (W == WIN_WE) {
                Expense(Date, Amount, "N", Acct);
            } else {
                Other(W, Date, Amount, "N", "", Acct);
            }
        }
    }

    AllData_T AD{};
    AllFiles_T AF{};
};

// A run of the program from its start-up up to the main loop (see
// tests/session.h) with the key reader and the screen at hand.
class Session : public testsession::Started {
public:
    using Started::Started;

    // Runs the key reader on the active window with the keys; the key it
    // returned, or 0 when the keys ran out first.
    unsigned Keys(const std::vector<unsigned> &K)
    {
        ui_script_keys(K);
        try {
            return Maintain_File(AD, AF, *Fmts, AW, Act, &DispWEMD);
        } catch (const ui_script_end &) {
            return 0;
        }
    }

    // The window (1 to 8) becomes the active one, as the main loop does it.
    void Activate(int16_t W)
    {
        Unhighlight_CurItem(Act);
        Make_Active(AD, AW, Act, W);
        Highlight_CurItem(Act);
    }

    // Screen text area of list window W: top, left, rows and columns.
    struct Area {
        int Top, Left, Rows, Cols;
    };
    Area Text_Area(int16_t W)
    {
        ActiveWindow_T B{};
        const int Remembered = WHANDLE();
        Make_Active(AD, AW, B, W);
        WACTIV(Remembered);
        const WCords_T &C = *B.WCords;
        // Normal register windows have no border, expanded ones and the
        // lists have one.
        int Border = (C.WSize == WSIZE_EXPANDED || W >= WIN_WA) ? 1 : 0;
        return {C.Top + Border, C.Left + Border, C.Bottom - C.Top + 1 - 2 * Border, C.Right - C.Left + 1 - 2 * Border};
    }

    // The text of screen row R from column L, N cells (ASCII as shown).
    static std::string Cells(int R, int L, int N)
    {
        std::string S;
        for (int C = L; C < L + N; ++C)
            S += static_cast<char>(ui_screen_char(R, C));
        return S;
    }

    // What each item line of window W shows (first line of each item),
    // from the top; the list ends at the first blank line.
    std::vector<std::string> Lines(int16_t W, int ItemHeight = 1)
    {
        Area A = Text_Area(W);
        std::vector<std::string> V;
        for (int R = 0; R + ItemHeight <= A.Rows; R += ItemHeight) {
            std::string S = Cells(A.Top + R, A.Left, A.Cols);
            if (S.find_first_not_of(' ') == std::string::npos)
                break;
            V.push_back(S);
        }
        return V;
    }

    // The amounts shown in a register window of form 31 to 34 or in the
    // expenses window (second word of each line), joined by blanks.
    std::string Amounts(int16_t W)
    {
        std::string S;
        for (const std::string &L : Lines(W)) {
            std::vector<std::string> T = Split(L);
            Add_Word(S, T.size() > 1 ? T[1] : std::string("?"));
        }
        return S;
    }

    // The check numbers shown in the checks window (first word of each item).
    std::string CheckNos(int ItemHeight = 1)
    {
        std::string S;
        for (const std::string &L : Lines(WIN_WC, ItemHeight)) {
            std::vector<std::string> T = Split(L);
            Add_Word(S, T.empty() ? std::string("?") : T[0]);
        }
        return S;
    }

    // The item slot whose line carries the highlight in window W; -1 when
    // none does, -2 when more than one does.
    int Highlighted(int16_t W, int ItemHeight = 1)
    {
        Area A = Text_Area(W);
        int Found = -1;
        for (int R = 0; R < A.Rows; R += ItemHeight) {
            if (ui_screen_attr(A.Top + R, A.Left) == CurSettingsRecord.CurItemAttr) {
                if (Found != -1)
                    return -2;
                Found = R / ItemHeight;
            }
        }
        return Found;
    }

    // The two lines of the status window.
    std::string Status() { return Cells(AW.WSTc.Top, 0, 80) + "\n" + Cells(AW.WSTc.Top + 1, 0, 80); }

    // The amount the status window shows after Label ("Checking Balance",
    // "Cleared", "Ass/Lib", "Total Expenses", "Paid", "Unpaid").
    std::string Status_Value(const std::string &Label)
    {
        const std::string S = Status();
        size_t P = S.find(Label + " ");
        if (P == std::string::npos)
            return "?";
        P += Label.size();
        size_t End = S.find_first_of(",\n", P);
        std::vector<std::string> T = Split(S.substr(P, End == std::string::npos ? std::string::npos : End - P));
        return T.empty() ? "?" : T[0];
    }

    // Whether the screen shows the text anywhere.
    static bool Shows(const std::string &Text) { return ui_screen_text().find(Text) != std::string::npos; }
};

// Numbers 1 to N (or From to To) joined by blanks with ".00" each, the way
// Amounts() reports a window of numbered entries.
inline std::string Range(int From, int To)
{
    std::string S;
    for (int K = From; K <= To; ++K)
        Add_Word(S, std::to_string(K) + ".00");
    return S;
}

inline std::string CheckRange(int From, int To)
{
    std::string S;
    for (int K = From; K <= To; ++K)
        Add_Word(S, std::to_string(100 + K));
    return S;
}

}  // namespace appfix

#endif
