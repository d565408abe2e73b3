// The expense codes an entry's amount counts under.
#include "ledger/shares.h"

#include "store/fileio.h"
#include "store/splits.h"

void Entry_Shares(AllFiles_T &AllFiles, const Entry_T &Entry, std::vector<CodeShare_T> &Out)
{
    (void)AllFiles;
    Out.clear();
    // A void entry skips its split lines and falls through to one share of 0 under its first code.
    if (!Entry.Void)
        if (const SplitLines_T *Lines = Splits_Find(Entry)) {
            for (const SplitLine_T &L : *Lines)
                Out.push_back({L.Code, L.Cents});
            return;
        }
    // Blanks and zero bytes in Codes are passed over, so " G" counts under G.
    char Code = 0;
    for (char C : Entry.Codes)
        if (C != ' ' && C != 0) {
            Code = C;
            break;
        }
    Out.push_back({Code, Entry.Void ? 0 : Entry.Cents});
}
