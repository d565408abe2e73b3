// The OFX account chosen from a file of several accounts, kept per
// checking account in a file of our own that the data set check examines.
#include <gtest/gtest.h>

#include <string>

#include "store/ofx.h"
#include "store/ownfile.h"
#include "tests/statements/import_fixtures.h"
#include "tests/store/storefix.h"

namespace {

class OfxChoice : public StoreTest {};

TEST_F(OfxChoice, TheAccountChosenIsKeptPerCheckingAccountInAFileTheCheckExamines)
{
    Create_And_Open();
    EXPECT_EQ(Ofx_Chosen_Account(0), "");
    Ofx_Keep_Chosen_Account(AF, 0, "121000248  1001");
    Ofx_Keep_Chosen_Account(AF, 3, "4111 ");
    Ofx_Keep_Chosen_Account(AF, 0, "121000248  1002");
    EXPECT_EQ(Ofx_Chosen_Account(0), "121000248  1002");
    EXPECT_EQ(Ofx_Chosen_Account(3), "4111 ");
    EXPECT_EQ(Ofx_Chosen_Account(1), "");
    EXPECT_EQ(Own_File_Check(OfxAccountFile), "ok");
    // Kept across a close and an open.
    Close();
    int16_t Ok = -1;
    Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
    Open = true;
    EXPECT_EQ(Ofx_Chosen_Account(0), "121000248  1002");
    int Found = 0;
    for (const OwnFileInfo_T *O = OwnFiles; O->Name != nullptr; ++O)
        Found += std::string(O->Name) == OfxAccountFile.Name && O->Kind == OfxAccountFile.Kind;
    EXPECT_EQ(Found, 1);
    // A damaged file is reported, and no choice is read from it.
    Close();
    std::string B = File_Bytes(OfxAccountFile.Name);
    B[B.size() - 1] ^= 1;
    impfix::Write(OfxAccountFile.Name, B);
    EXPECT_NE(Own_File_Check(OfxAccountFile), "ok");
    EXPECT_EQ(Ofx_Chosen_Account(0), "");
}

}  // namespace
