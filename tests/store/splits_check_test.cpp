// penwick-check, run as the separate program it is, on the split lines: a
// sound file is ok; lines of an entry that is gone, of a code that is not on
// file or that do not add up are named, and the status is 1.
#include <sys/wait.h>

#include <cstdio>

#include "ledger/ledger.h"
#include "store/splits.h"
#include "tests/store/storefix.h"

namespace {

std::string Run_Check(const std::string &Dir, int *Status)
{
    std::string Cmd = "timeout 60 " + std::string(PENWICK_CHECK) + " " + Dir + " 2>&1";
    FILE *P = popen(Cmd.c_str(), "r");
    std::string Out;
    if (P == nullptr)
        return Out;
    char Buf[512];
    size_t N;
    while ((N = std::fread(Buf, 1, sizeof Buf, P)) > 0)
        Out.append(Buf, N);
    const int St = pclose(P);
    *Status = WIFEXITED(St) ? WEXITSTATUS(St) : -1;
    return Out;
}

class SplitCheck : public StoreTest {};

TEST_F(SplitCheck, TheProgramJudgesTheSplitLines)
{
    Create_And_Open();
    Add_Check(0, "7", "010593", "50.00", "N", "shop", "Market", "G");
    Query_T Q;
    Entry_T Check = Ledger_Entries(AF, Q)[0];
    ASSERT_EQ(Splits_Set(AF, Check, {{'G', 4000, "food"}, {'S', 1000, ""}}), SplitVerdict_T::Ok);
    Close();
    int St = -1;
    std::string Out = Run_Check(TmpDir, &St);
    EXPECT_EQ(St, 0) << Out;
    EXPECT_NE(Out.find(std::string(SplitFile.Name) + ": ok"), std::string::npos) << Out;

    int16_t Ok = -1;
    Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
    Open = true;
    Entry_T Gone = Check;
    Gone.CheckNo = 8;
    {
        const Store_Op_T Op(AF);
        Own_File_Write(AF, SplitFile,
                       Splits_Pack({{Gone, {{'G', 5000, ""}}}, {Check, {{'G', 4000, ""}, {'Z', 500, ""}}}}));
    }
    Close();
    Out = Run_Check(TmpDir, &St);
    EXPECT_EQ(St, 1) << Out;
    EXPECT_NE(Out.find("check 8 of checking account 0: no such entry on file"), std::string::npos) << Out;
    EXPECT_NE(Out.find("check 7 of checking account 0: expense code Z is not on file"), std::string::npos) << Out;
    EXPECT_NE(Out.find("check 7 of checking account 0: the lines do not add up to the amount (difference 5.00)"),
              std::string::npos)
        << Out;
}

}  // namespace
