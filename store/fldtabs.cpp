// Field definition tables and file names of the data file set.
#include "store/fldtabs.h"

#include "store/fileio.h"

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

// offset, length, type, flags, index file
const cbfield_t ChecksFldv[CHECKS_FLDC] = {
    {0, 4, 14, 3, CHECKS_I1_FNAME},  // Key
    {4, 4, 12, 0, ""},               // Amount
    {8, 3, 26, 0, ""},               // Date
    {11, 26, 24, 0, ""},             // Payee
    {37, 5, 24, 0, ""},              // ExpCodes
    {42, 1, 0, 0, ""},               // Info
    {43, 4, 24, 0, ""},              // DescPtr
};

const cbfield_t ExpensesFldv[EXPENSES_FLDC] = {
    {0, 4, 14, 1, EXPENSES_I1_FNAME},  // Key
    {4, 4, 12, 0, ""},                 // Amount
    {8, 1, 0, 0, ""},                  // Info
    {9, 4, 14, 1, EXPENSES_I2_FNAME},  // ChecksKey
    {13, 4, 24, 0, ""},                // DescPtr
};

const cbfield_t OtherFldv[OTHER_FLDC] = {
    {0, 4, 14, 1, OTHER_I1_FNAME},  // Key
    {4, 4, 12, 0, ""},              // Amount
    {8, 1, 0, 0, ""},               // Info
    {9, 4, 24, 0, ""},              // DescPtr
};

const cbfield_t DescFldv[DESC_FLDC] = {
    {0, 31, 24, 0, ""},  // Desc
};
