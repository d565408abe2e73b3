// The engine's field tables of the four data files, taken from the records'
// field tables: the same offsets, lengths, types, flags and index files the
// files have always been created and opened with.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "store/fileio.h"
#include "store/fldtabs.h"

namespace {

// One expected row of a field table, matched by position with a cbfield_t. The numbers are written
// out, so a record layout that shifts shows up as a mismatch.
struct Want_T {
    // Within each table the fields lie end to end: in checks, the field at 11 with length 26 puts
    // the next at 37.
    uint16_t Offset, Len;
    int16_t Type, Flags;
    // The index file's path on rows with CB_FKEY, an empty string on the others.
    const char *Index;
};

TEST(EngineTables, TheDataFilesFieldsAreTheStoredOnes)
{
    struct Case {
        const char *Name;
        const cbfield_t *Fldv;
        int Fldc;
        std::vector<Want_T> Want;
    };
    const Case Cases[] = {
        {"checks",
         ChecksFldv,
         CHECKS_FLDC,
         {{0, 4, t_ulong, CB_FKEY | CB_FUNQ, "DATA.DIR/QZRCKI1.NDX"},
          {4, 4, t_long, 0, ""},
          {8, 3, t_binary, 0, ""},
          {11, 26, t_string, 0, ""},
          {37, 5, t_string, 0, ""},
          {42, 1, t_char, 0, ""},
          {43, 4, t_string, 0, ""}}},
        {"expenses",
         ExpensesFldv,
         EXPENSES_FLDC,
         {{0, 4, t_ulong, CB_FKEY, "DATA.DIR/QZREXI1.NDX"},
          {4, 4, t_long, 0, ""},
          {8, 1, t_char, 0, ""},
          {9, 4, t_ulong, CB_FKEY, "DATA.DIR/QZREXI2.NDX"},
          {13, 4, t_string, 0, ""}}},
        {"other",
         OtherFldv,
         OTHER_FLDC,
         {{0, 4, t_ulong, CB_FKEY, "DATA.DIR/QZROTI1.NDX"},
          {4, 4, t_long, 0, ""},
          {8, 1, t_char, 0, ""},
          {9, 4, t_string, 0, ""}}},
        {"descriptions", DescFldv, DESC_FLDC, {{0, 31, t_string, 0, ""}}},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        // This has to stop the test, because the loop below indexes Want up to Fldc and would run
        // past its end if the table had more fields.
        ASSERT_EQ(static_cast<size_t>(C.Fldc), C.Want.size());
        for (int i = 0; i < C.Fldc; i++) {
            SCOPED_TRACE(i);
            const cbfield_t &F = C.Fldv[i];
            const Want_T &W = C.Want[static_cast<size_t>(i)];
            EXPECT_EQ(F.offset, W.Offset);
            EXPECT_EQ(F.len, W.Len);
            EXPECT_EQ(F.type, W.Type);
            EXPECT_EQ(F.flags, W.Flags);
            // Even a field without an index must carry an empty string here, not a null pointer.
            ASSERT_NE(F.filename, nullptr);
            EXPECT_STREQ(F.filename, W.Index);
        }
    }
}

}  // namespace
