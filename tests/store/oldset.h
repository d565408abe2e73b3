// A small data set of the format before the order of full dates, made in
// the test's directory: expenses, deposits and an asset account's entries
// on both sides of 1 January 2000, with the date indexes in the order of
// the stored two digits (00 before 99), the expense range of a new set of
// that format (01/01/00 to 12/31/99) and no window of years.
#ifndef PENWICK_TESTS_STORE_OLDSET_H
#define PENWICK_TESTS_STORE_OLDSET_H

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/cbfile/cbfile.h"
#include "store/fileio.h"
#include "store/fldtabs.h"
#include "store/format.h"
#include "store/regfile.h"
#include "store/syncguard.h"
#include "types/dates.h"
#include "types/fields.h"
#include "types/filerecs.h"
#include "tests/store/storefix.h"

namespace oldset {

// The entries of the set: register, account, date MMDDYY, amount.
struct Seed_T {
    int16_t Window;
    uint8_t Account;
    const char *Date;
    const char *Amount;
};
inline const std::vector<Seed_T> &Seeds()
{
    static const std::vector<Seed_T> S = {
        {WIN_WE, 0, "010500", "3.00"},  {WIN_WE, 0, "121599", "2.00"},    {WIN_WE, 0, "063098", "1.00"},
        {WIN_WE, 0, "020101", "4.00"},  {WIN_WE, 0, "123199", "5.00"},    {WIN_WD, 0, "010100", "20.00"},
        {WIN_WD, 0, "123199", "10.00"}, {WIN_WAL, 0, "030300", "200.00"}, {WIN_WAL, 0, "111199", "100.00"},
    };
    return S;
}

// The stored dates of an account's register as MMDDYY, in the order of
// its index, dated From to To.
inline std::vector<std::string> Dates(AllFiles_T &AF, Register_T Reg, uint8_t Account, FileDate_T From = MIN_DT,
                                      FileDate_T To = MAX_DT)
{
    std::vector<std::string> V;
    Store_Walk_Register(AF, Reg, Account, From, To, [&](cbrpos_t, const unsigned char *Rec) {
        const FileDate_T D = Register_Rec_Date(Reg, Rec);
        char B[8];
        std::snprintf(B, sizeof B, "%02d%02d%02d", D.Month % 100, D.Day % 100, D.Year % 100);
        V.push_back(B);
        return true;
    });
    return V;
}

// Makes the set in DATA.DIR, entering the seeds through Add; it is left
// closed.
inline void Make(AllData_T &AD, AllFiles_T &AF, const std::function<void(const Seed_T &)> &Add)
{
    Create_Data_Files();
    int16_t Ok = -1;
    Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
    for (const Seed_T &S : Seeds())
        Add(S);
    Close_Data_Files(AD.Totals, AD.Header, AF);

    // The older format: its version, no window, the indexes in the order of
    // the two digits, the range of every two-digit year.
    std::string M = File_Bytes(MASTER_FNAME);
    std::string V = "01.00.00";
    V.resize(HeaderFields[HD_VERSION].Length, '\0');
    M.replace(HeaderFields[HD_VERSION].Offset, V.size(), V);
    const size_t Lo = SETTINGS_OFFSET + SettingsFields[ST_MINEXPDATE].Offset;
    const size_t Hi = SETTINGS_OFFSET + SettingsFields[ST_MAXEXPDATE].Offset;
    M.replace(Lo, 3, std::string("\x01\x01\x00", 3));
    M.replace(Hi, 3, std::string("\x1f\x0c\x63", 3));
    Put_Bytes(MASTER_FNAME, M);
    ASSERT_EQ(std::remove(DatesFile.Name), 0);
    // An older program kept no record of its close.
    std::remove(CloseRecordFile.Name);
    struct File_T {
        const char *Name;
        const cbfield_t *Fldv;
        int Fldc;
    };
    for (const File_T &F :
         {File_T{EXPENSES_FNAME, ExpensesFldv, EXPENSES_FLDC}, File_T{OTHER_FNAME, OtherFldv, OTHER_FLDC}}) {
        cbfile_t *H = cbopen(F.Name, "r+", F.Fldc, F.Fldv);
        ASSERT_NE(H, nullptr);
        ASSERT_EQ(cblock(H, B_WRLKW), 0);
        ASSERT_EQ(cbsetorder(H, 0, Date_Key_Compare), 0);
        ASSERT_EQ(cbreorder(H, 0, nullptr), 0);
        ASSERT_EQ(cblock(H, B_UNLCK), 0);
        ASSERT_EQ(cbclose(H), 0);
    }
}

// The dates of every register of the set, in index order, as the seeds
// hold them: the orders an upgraded set must show.
inline const std::vector<std::string> ExpensesInOrder = {"063098", "121599", "123199", "010500", "020101"};
inline const std::vector<std::string> DepositsInOrder = {"123199", "010100"};
inline const std::vector<std::string> AssetInOrder = {"111199", "030300"};

}  // namespace oldset

#endif
