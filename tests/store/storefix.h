// Shared set-up of the record store tests: a temporary working directory,
// the kit on its headless backend, window sizes and line-item buffers, and
// the registry that lets go of sets abandoned open in this process.
#ifndef PENWICK_TESTS_STORE_STOREFIX_H
#define PENWICK_TESTS_STORE_STOREFIX_H

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/blkfile/bjrnl.h"
#include "engine/blkfile/blkfile.h"
#include "screen/winio.h"
#include "store/fileio.h"
#include "store/syncguard.h"
#include "store/ownfile.h"
#include "types/filerecs.h"
#include "ui/ui.h"
#include "working/dataio.h"
#include "tests/entries.h"
#include "tests/store/livesets.h"
#include "tests/tempdir.h"
#include "screen/notice.h"
#include "tests/settingsfix.h"

// The bytes of a file ("" when it cannot be read).
inline std::string File_Bytes(const std::string &Name)
{
    std::ifstream In(Name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// Contents of every file in DATA.DIR.
inline std::map<std::string, std::string> Data_Set_Snapshot()
{
    std::map<std::string, std::string> M;
    for (const auto &E : std::filesystem::directory_iterator("DATA.DIR"))
        M[E.path().filename().string()] = File_Bytes(E.path().string());
    return M;
}

// Makes the file Name hold exactly B.
inline void Put_Bytes(const std::string &Name, const std::string &B)
{
    std::ofstream Out(Name, std::ios::binary | std::ios::trunc);
    Out << B;
}

// The identity stored in the set in DATA.DIR, 0 when it cannot be read.
inline uint64_t Stored_Set_Identity()
{
    std::vector<uint8_t> P;
    if (Own_File_Read(SetIdentityFile, P) != OWN_OK || P.size() != 8)
        return 0;
    return static_cast<uint64_t>(Own_Get32(P.data())) | static_cast<uint64_t>(Own_Get32(P.data() + 4)) << 32;
}

// Leaves in DATA.DIR the journal of the set's identity that a run killed
// after one committed change of the checks file and of the file Other
// (opened under that name, which may lead out of DATA.DIR) leaves, as a
// planted journal would be; both files are then put back as they were, so
// that only a recovery could write them.
inline void Plant_Journal(const std::string &Other)
{
    const std::string Checks = File_Bytes(CHECKS_FNAME), Was = File_Bytes(Other);
    const pid_t Pid = fork();
    ASSERT_GE(Pid, 0);
    if (Pid == 0) {
        bjsetident(Stored_Set_Identity());
        bjrnl_t *Jp = bjopen(JOURNAL_FNAME);
        BLKFILE *C = bopen(CHECKS_FNAME, "r+", 20, 64, 0);
        BLKFILE *O = bopen(Other.c_str(), "r+", 20, 64, 0);
        unsigned char B[64];
        std::memset(B, 'X', sizeof B);
        _exit(Jp && C && O && bputb(C, 1, B) == 0 && bputb(O, 1, B) == 0 && bjcommit(Jp) == 0 ? 0 : 1);
    }
    int St = 0;
    ASSERT_EQ(waitpid(Pid, &St, 0), Pid);
    ASSERT_TRUE(WIFEXITED(St) && WEXITSTATUS(St) == 0);
    Put_Bytes(CHECKS_FNAME, Checks);
    Put_Bytes(Other, Was);
    ASSERT_EQ(bjpending(JOURNAL_FNAME), 1);
}

class StoreTest : public testing::Test {
protected:
    testdir::TempDir Dir;
    const std::string TmpDir = Dir.Path;
    std::unique_ptr<AllData_T> ADp{new AllData_T{}};
    AllData_T &AD = *ADp;
    AllFiles_T AF{};
    bool Open = false;

    void SetUp() override
    {
        livesets::Install();
        ui_use_headless(25, 0);
        ASSERT_EQ(UIINIT(), 0);
        Screen_Install_Notices();
        // These tests change the files of a closed set on purpose; the
        // start's question about such a set has tests of its own.
        Sync_Guard_Watch(false);
        Settings_Seed(MonoDefaultSettings);
        Set_WSizes(WIN_ALL, 0);
        Resize_Data_Structures(AD, WIN_ALL, 0);
    }

    void TearDown() override
    {
        if (Open)
            Close_Data_Files(AD.Totals, AD.Header, AF);
        Free_Data_Structures(AD);
        UIEND();
    }

    // A new data set, opened.
    void Create_And_Open()
    {
        Create_Data_Files();
        int16_t Ok = -1;
        Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
        Open = true;
    }

    void Close()
    {
        Close_Data_Files(AD.Totals, AD.Header, AF);
        Open = false;
    }

    // Changes a window's slot count and its buffer with it.
    void Set_Items(int16_t WindowNo, uint8_t N)
    {
        uint8_t *V[] = {nullptr,   &WAL_ITEMS, &WOE_ITEMS, &WD_ITEMS, &WOW_ITEMS,
                        &WC_ITEMS, &WE_ITEMS,  &WA_ITEMS,  &WEC_ITEMS};
        int16_t Old = *V[WindowNo];
        *V[WindowNo] = N;
        Resize_Data_Structures(AD, static_cast<uint8_t>(WindowNo), Old);
    }

    int16_t Items(int16_t WindowNo) { return Window_Items(WindowNo); }

    WODataItem_T *OItem(int16_t WindowNo, int I)
    {
        WOData_T *O[] = {nullptr, &AD.WALData, &AD.WOEData, &AD.WDData, &AD.WOWData};
        return O[WindowNo]->WODataItem[I];
    }

    // Sets the account shown by a register window (1 to 6).
    void Set_Account(int16_t WindowNo, uint8_t Acct, char Tp)
    {
        switch (WindowNo) {
        case WIN_WAL: AD.WALData.Account = Acct, AD.WALData.AccountType = Tp; break;
        case WIN_WOE: AD.WOEData.Account = Acct, AD.WOEData.AccountType = Tp; break;
        case WIN_WD: AD.WDData.Account = Acct, AD.WDData.AccountType = Tp; break;
        case WIN_WOW: AD.WOWData.Account = Acct, AD.WOWData.AccountType = Tp; break;
        case WIN_WC: AD.WCData.Account = Acct, AD.WCData.AccountType = Tp; break;
        case WIN_WE: AD.WEData.Account = Acct, AD.WEData.AccountType = Tp; break;
        default: break;
        }
    }

    // Inserts an entry through the last slot of the window, as a new entry
    // is entered; returns its record position.
    cbrpos_t Add_Other(int16_t WindowNo, uint8_t Acct, const char *Date, const char *Amount, const char *Cleared = "N",
                       const char *Desc = "")
    {
        Set_Account(WindowNo, Acct, WindowNo == WIN_WAL ? 'A' : 'C');
        return testentries::Write_Other(AD, AF, WindowNo, Date, Amount, Cleared, Desc);
    }

    cbrpos_t Add_Check(uint8_t Acct, const char *CheckNo, const char *Date, const char *Amount,
                       const char *Cleared = "N", const char *Desc = "", const char *Payee = "Payee",
                       const char *Codes = "G")
    {
        Set_Account(WIN_WC, Acct, 'C');
        return testentries::Write_Check(AD, AF, CheckNo, Date, Amount, Codes, Payee, Cleared, Desc);
    }

    cbrpos_t Add_Expense(uint8_t Acct, const char *Date, const char *Amount, const char *Paid = "N",
                         const char *CheckNo = "", const char *Desc = "")
    {
        Set_Account(WIN_WE, Acct, 'E');
        return testentries::Write_Expense(AD, AF, Date, Amount, Paid, CheckNo, Desc);
    }
};

#endif
