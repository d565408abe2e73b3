// Everything the open data set holds, as text that does not depend on where
// the files place their records: every entry of the three data files (its
// record with the description pointer left out, and its description text),
// sorted; the account table with its totals; the expense codes; the expense
// date range.  Two sets with equal dumps hold the same data.
#ifndef PENWICK_TESTS_STORE_DUMP_H
#define PENWICK_TESTS_STORE_DUMP_H

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/cbfile/cbfile.h"
#include "store/fileio.h"
#include "types/filerecs.h"

namespace dump {

inline std::string Hex(const unsigned char *B, int N)
{
    std::string S;
    char H[4];
    for (int i = 0; i < N; i++) {
        std::snprintf(H, sizeof H, "%02x", B[i]);
        S += H;
    }
    return S;
}

inline std::string Desc_At(AllFiles_T &AF, Info_T Info, cbrpos_t Ptr)
{
    if (!(Info & INFO_HASDESC))
        return "";
    unsigned char D[DESC_REC_LEN];
    if (cbsetrcur(AF.Desc, &Ptr) != 0 || cbgetr(AF.Desc, D) != 0)
        return "<unreadable description>";
    DescFileRec_T R;
    Unpack_Desc_Rec(D, &R);
    R.Desc[30] = '\0';
    return R.Desc;
}

inline std::string Data_Set(AllFiles_T &AF)
{
    std::vector<std::string> Lines;
    cbfile_t *Files[3] = {AF.Checks, AF.Expenses, AF.Other};
    for (int f = 0; f < 3; f++) {
        cbfile_t *F = Files[f];
        if (cbsetrcur(F, nullptr) != 0 || cbkeyalign(F, 0) != 0)
            continue;
        unsigned char Buf[MAX_RECORD_LENGTH];
        while (cbkeynext(F, 0) == 0) {
            cbrpos_t Pos = 0;
            cbgetrcur(F, &Pos);
            if (Pos == 0 || cbgetr(F, Buf) != 0)
                break;
            Info_T Info;
            cbrpos_t Ptr;
            int Len;
            if (f == 0) {
                ChecksFileRec_T R;
                Unpack_Checks_Rec(Buf, &R);
                Info = R.Info, Ptr = R.DescPtr, R.DescPtr = 0, Len = CHECKS_REC_LEN;
                Pack_Checks_Rec(&R, Buf);
            } else if (f == 1) {
                ExpensesFileRec_T R;
                Unpack_Expenses_Rec(Buf, &R);
                Info = R.Info, Ptr = R.DescPtr, R.DescPtr = 0, Len = EXPENSES_REC_LEN;
                Pack_Expenses_Rec(&R, Buf);
            } else {
                OtherFileRec_T R;
                Unpack_Other_Rec(Buf, &R);
                Info = R.Info, Ptr = R.DescPtr, R.DescPtr = 0, Len = OTHER_REC_LEN;
                Pack_Other_Rec(&R, Buf);
            }
            Lines.push_back(std::to_string(f) + " " + Hex(Buf, Len) + " [" + Desc_At(AF, Info, Ptr) + "]");
        }
    }
    std::sort(Lines.begin(), Lines.end());
    std::string S;
    for (const std::string &L : Lines)
        S += L + "\n";
    for (unsigned i = 0; i < AF.NumAccounts; i++) {
        unsigned char B[ACCOUNT_REC_LEN];
        Pack_Account(AF.AllAccounts[i], B);
        S += "account " + Hex(B, ACCOUNT_REC_LEN) + "\n";
    }
    for (unsigned i = 0; i < AF.NumExpCodes; i++) {
        unsigned char B[EXPCODE_REC_LEN];
        Pack_ExpCode(AF.AllExpCodes[i], B);
        S += "code " + Hex(B, EXPCODE_REC_LEN) + "\n";
    }
    char R[64];
    std::snprintf(R, sizeof R, "range %d/%d/%d-%d/%d/%d\n", CurSettingsRecord.MinExpDate.Month,
                  CurSettingsRecord.MinExpDate.Day, CurSettingsRecord.MinExpDate.Year,
                  CurSettingsRecord.MaxExpDate.Month, CurSettingsRecord.MaxExpDate.Day,
                  CurSettingsRecord.MaxExpDate.Year);
    return S + R;
}

}  // namespace dump

#endif
