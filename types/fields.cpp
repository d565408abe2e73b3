// The field tables' own checks and the lookup of a field by its name.
#include "types/fields.h"

#include <cstring>

// Each record's fields tile it, so that packing by the table fills every
// byte once and the engine's tables taken from it are well formed.
static_assert(Fields_Tile(ChecksRecord));
static_assert(Fields_Tile(ExpensesRecord));
static_assert(Fields_Tile(OtherRecord));
static_assert(Fields_Tile(DescRecord));
static_assert(Fields_Tile(AccountRecord));
static_assert(Fields_Tile(ExpCodeRecord));
static_assert(Fields_Tile(HeaderRecord));
static_assert(Fields_Tile(SettingsRecord));

// The field names above follow the tables' order.
static_assert(ChecksRecord.Count == CK_DESCPTR + 1 && ExpensesRecord.Count == EX_DESCPTR + 1 &&
              OtherRecord.Count == OT_DESCPTR + 1 && DescRecord.Count == DS_DESC + 1 &&
              AccountRecord.Count == AC_TOTAL2 + 1 && ExpCodeRecord.Count == XC_DESC + 1 &&
              HeaderRecord.Count == HD_PAD + 1 && SettingsRecord.Count == ST_MENUBARATTR + 1);

const FieldDef_T *Find_Field(const RecordDef_T &R, const char *Name)
{
    for (unsigned i = 0; i < R.Count; i++)
        if (std::strcmp(R.Fields[i].Name, Name) == 0)
            return &R.Fields[i];
    return nullptr;
}
