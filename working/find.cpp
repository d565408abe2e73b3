// Searching a list window's entries in the window's own order: each entry
// the window shows is read into a scratch item that the caller's test looks
// at, so that the buffer and what the window shows stay as they are.
#include <cstring>
#include <memory>

#include "services/messages.h"
#include "store/fileio.h"
#include "working/dataio.h"
#include "working/view.h"

namespace {

// Every display item fits in this.
union Scratch_T {
    WODataItem_T O;
    WCDataItem_T C;
    WEDataItem_T E;
    WADataItem_T A;
    WECDataItem_T EC;
};

// What names the current record: its position, or the table index.
uint32_t Current_Id(AllFiles_T &AllFiles, int16_t WindowNo, const Scratch_T &S)
{
    switch (WindowNo) {
    case WIN_WA: return AllFiles.CurAccount;
    case WIN_WEC: return AllFiles.CurExpCode;
    case WIN_WC: return S.C.CBCurPos;
    case WIN_WE: return S.E.CBCurPos;
    default: return S.O.CBCurPos;
    }
}

}  // namespace

int Find_In_Window(AllData_T &AllData, AllFiles_T &AllFiles, int16_t WindowNo, int16_t FromItem, Find_Test_T Test,
                   void *Ctx)
{
    int16_t Cur = 0, Last = 0;
    Get_Cur_Last(AllData, static_cast<uint8_t>(WindowNo), &Cur, &Last);
    if (Last < 0)
        return 0;
    auto Scratch = std::make_unique<Scratch_T>();
    std::memset(Scratch.get(), 0, sizeof *Scratch);
    // The entry the cursor is on, read into the scratch item.
    auto Read = [&]() { Read_Record_Into(AllFiles, WindowNo, Scratch.get()); };

    // Tests the entries from the cursor on (Ok: the cursor is on one),
    // stopping on the first that passes or, when StopAt is given, after
    // that entry.
    int Found = 0;
    auto Walk = [&](int Ok, const uint32_t *StopAt) {
        while (Ok) {
            Read();
            if (Test(WindowNo, Scratch.get(), Ctx)) {
                Found = 1;
                return;
            }
            if (StopAt != nullptr && Current_Id(AllFiles, WindowNo, *Scratch) == *StopAt)
                return;
            Ok = Move_File(AllData, AllFiles, WindowNo, DIR_NEXT);
        }
    };
    if (FromItem < 0) {
        // From the first entry to the last.
        Walk(Move_File(AllData, AllFiles, WindowNo, DIR_FIRST), nullptr);
    } else {
        // From the entry after slot FromItem to the last, then from the
        // first up to that entry itself.
        Move_Fhere(AllData, AllFiles, WindowNo, FromItem);
        Read();
        const uint32_t Start = Current_Id(AllFiles, WindowNo, *Scratch);
        Walk(Move_File(AllData, AllFiles, WindowNo, DIR_NEXT), nullptr);
        if (!Found)
            Walk(Move_File(AllData, AllFiles, WindowNo, DIR_FIRST), &Start);
    }
    if (!Found)
        Move_Fnull(AllFiles, WindowNo);
    return Found;
}
