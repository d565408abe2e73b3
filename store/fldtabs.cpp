// Field definition tables and file names of the data file set.
#include "store/fldtabs.h"

#include "store/fileio.h"

#include <initializer_list>

#include "types/dates.h"

const char DATA_DIR[] = "DATA.DIR";
const char MASTER_FNAME[] = "DATA.DIR/MASTER.DAT";
const char MASTER_NEW_FNAME[] = "DATA.DIR/MASTER.NEW";
const char CHECKS_FNAME[] = "DATA.DIR/QZRCKF.DAT";
const char EXPENSES_FNAME[] = "DATA.DIR/QZREXF.DAT";
const char OTHER_FNAME[] = "DATA.DIR/QZROTF.DAT";
const char DESC_FNAME[] = "DATA.DIR/QZRDESC.DAT";
const char CHECKS_I1_FNAME[] = "DATA.DIR/QZRCKI1.NDX";
const char EXPENSES_I1_FNAME[] = "DATA.DIR/QZREXI1.NDX";
const char EXPENSES_I2_FNAME[] = "DATA.DIR/QZREXI2.NDX";
const char OTHER_I1_FNAME[] = "DATA.DIR/QZROTI1.NDX";
const char JOURNAL_FNAME[] = "DATA.DIR/QZRJRNL.DAT";

namespace {

// The engine's field types under the names the field tables give them.
static_assert(FT_CHAR == t_char && FT_UCHAR == t_uchar && FT_LONG == t_long && FT_ULONG == t_ulong &&
              FT_STRING == t_string && FT_BINARY == t_binary);

// A keyed field: its place in the record's field table, its flags and its
// index file.
struct Keyed_T {
    uint8_t Field;
    int16_t Flags;
    const char *Index;
};

template <int N>
struct EngineTable_T {
    cbfield_t F[N];
};

// The engine's table of a record: its fields in order, parts left out.
template <int N>
constexpr EngineTable_T<N> Engine_Table(const RecordDef_T &R, std::initializer_list<Keyed_T> Keys)
{
    EngineTable_T<N> T{};
    int n = 0;
    for (uint8_t i = 0; i < R.Count; i++) {
        const FieldDef_T &F = R.Fields[i];
        if (F.EngineType == FT_PART)
            continue;
        T.F[n] = cbfield_t{F.Offset, F.Length, F.EngineType, 0, ""};
        for (const Keyed_T &K : Keys)
            if (K.Field == i)
                T.F[n].flags = K.Flags, T.F[n].filename = K.Index;
        n++;
    }
    return T;
}

constexpr EngineTable_T<CHECKS_FLDC> ChecksTable =
    Engine_Table<CHECKS_FLDC>(ChecksRecord, {{CK_KEY, CB_FKEY | CB_FUNQ, CHECKS_I1_FNAME}});
constexpr EngineTable_T<EXPENSES_FLDC> ExpensesTable = Engine_Table<EXPENSES_FLDC>(
    ExpensesRecord, {{EX_KEY, CB_FKEY, EXPENSES_I1_FNAME}, {EX_CHECKSKEY, CB_FKEY, EXPENSES_I2_FNAME}});
constexpr EngineTable_T<OTHER_FLDC> OtherTable =
    Engine_Table<OTHER_FLDC>(OtherRecord, {{OT_KEY, CB_FKEY, OTHER_I1_FNAME}});
constexpr EngineTable_T<DESC_FLDC> DescTable = Engine_Table<DESC_FLDC>(DescRecord, {});

}  // namespace

const cbfield_t *const ChecksFldv = ChecksTable.F;
const cbfield_t *const ExpensesFldv = ExpensesTable.F;
const cbfield_t *const OtherFldv = OtherTable.F;
const cbfield_t *const DescFldv = DescTable.F;

int Date_Keyed_Field(const cbfield_t *Fldv)
{
    // The key is field 0 of both tables (the parts of a key are left out).
    return Fldv == ExpensesFldv || Fldv == OtherFldv ? 0 : -1;
}

int Store_Date_Order(cbfile_t *H, const cbfield_t *Fldv, bool FullDates)
{
    const int F = Date_Keyed_Field(Fldv);
    if (F < 0)
        return 0;
    return cbsetorder(H, F, FullDates ? Date_Key_Compare : nullptr);
}

int Store_Date_Reorder(cbfile_t *H, const cbfield_t *Fldv)
{
    const int F = Date_Keyed_Field(Fldv);
    if (F < 0)
        return 0;
    return cbreorder(H, F, Date_Key_Compare);
}
