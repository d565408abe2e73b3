// The description records of the entries: kept in step with an entry's
// description text as the entry is written.
#include "store/fileio.h"
#include "store/storepriv.h"

// ---- Descriptions ------------------------------------------------------------------------

void Update_Desc(AllFiles_T &AllFiles, DescFileRec_T *DescFileRec, Info_T OldInfo, Info_T NewInfo, cbrpos_t *OldDescPtr,
                 cbrpos_t *NewDescPtr)
{
    const char *Func = "Update_Desc";
    const bool NewHas = (NewInfo & INFO_HASDESC) != 0;
    // A null OldDescPtr counts as no old description whatever OldInfo says, so a new entry can
    // pass 0 and null and can never reach the branches that read through the pointer.
    const bool OldHas = OldDescPtr != nullptr && (OldInfo & INFO_HASDESC) != 0;
    unsigned char DBuf[DESC_REC_LEN];
    Pack_Desc_Rec(DescFileRec, DBuf);

    if (NewHas && !OldHas) {
        Engine_Check(cbinsert(AllFiles.Desc, DBuf), Func, "cbinsert", DESC_FNAME);
    } else if (NewHas && OldHas) {
        // The existing record is overwritten rather than deleted and inserted again; cbputr acts
        // on the current record, so the cursor must be set first.
        Engine_Check(cbsetrcur(AllFiles.Desc, OldDescPtr), Func, "cbsetrcur", DESC_FNAME);
        Engine_Check(cbputr(AllFiles.Desc, DBuf), Func, "cbputr", DESC_FNAME);
    } else if (OldHas) {
        Engine_Check(cbsetrcur(AllFiles.Desc, OldDescPtr), Func, "cbsetrcur", DESC_FNAME);
        Engine_Check(cbdelcur(AllFiles.Desc), Func, "cbdelcur", DESC_FNAME);
    }
    Engine_Check(cbsync(AllFiles.Desc), Func, "cbsync", DESC_FNAME);
    Flush(AllFiles, DESC_FNAME);

    if (NewHas) {
        // The cursor still stands on the record just inserted or rewritten, and its position is
        // what the caller stores in the entry.
        Engine_Check(cbgetrcur(AllFiles.Desc, NewDescPtr), Func, "cbgetrcur", DESC_FNAME);
    } else {
        *NewDescPtr = 0;
    }
}
