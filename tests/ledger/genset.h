// A test with a data set of its own in a temporary folder, opened on the
// kit's headless backend: generated (bench/gendata.h) with the counts a
// test gives, or made empty.
#ifndef PENWICK_TESTS_LEDGER_GENSET_H
#define PENWICK_TESTS_LEDGER_GENSET_H

#include <gtest/gtest.h>

#include <memory>

#include "bench/gendata.h"
#include "screen/notice.h"
#include "screen/winio.h"
#include "store/fileio.h"
#include "tests/settingsfix.h"
#include "tests/store/livesets.h"
#include "tests/tempdir.h"
#include "ui/ui.h"
#include "working/dataio.h"

class GenSetTest : public testing::Test {
protected:
    testdir::TempDir Dir;
    std::unique_ptr<AllData_T> ADp{new AllData_T{}};
    AllData_T &AD = *ADp;
    AllFiles_T AF{};
    bool Open = false;

    // A set generated with Counts (null: an empty set), opened.
    void Start_With(const GenCounts_T *Counts)
    {
        livesets::Install();
        if (Counts != nullptr)
            Generate_Data_Set(*Counts);
        ui_use_headless(25, 0);
        ASSERT_EQ(UIINIT(), 0);
        Screen_Install_Notices();
        Settings_Seed(MonoDefaultSettings);
        Set_WSizes(WIN_ALL, 0);
        Resize_Data_Structures(AD, WIN_ALL, 0);
        if (Counts == nullptr)
            Create_Data_Files();
        Reopen();
    }

    // Small counts over two accounts of each kind.
    static GenCounts_T Small_Counts(int Checks, int Expenses, int OtherEntries, int AssLibEntries)
    {
        GenCounts_T C;
        C.AccountsPerKind = 2;
        C.Checks = Checks, C.Deposits = Checks / 2, C.Withdrawals = Checks / 2, C.Expenses = Expenses;
        C.OtherEntries = OtherEntries, C.AssLibEntries = AssLibEntries;
        return C;
    }

    void Reopen()
    {
        int16_t Ok = -1;
        Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
        Open = true;
    }

    void Close()
    {
        Close_Data_Files(AD.Totals, AD.Header, AF);
        Open = false;
    }

    void TearDown() override
    {
        if (Open)
            Close();
        Free_Data_Structures(AD);
        UIEND();
    }
};

#endif
