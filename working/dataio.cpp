// Line-item buffer operations: cursor fields, rotation and resizing of the
// per-window pointer arrays of the working data.
#include "working/dataio.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "services/layout.h"
#include "services/messages.h"

namespace {

// Slot pointers are read and written byte for byte through the array so that
// one routine serves every item type.
void *Slot_Get(void *Arr, size_t PtrSize, int Slot)
{
    void *P = nullptr;
    std::memcpy(&P, static_cast<unsigned char *>(Arr) + static_cast<size_t>(Slot) * PtrSize, sizeof P);
    return P;
}

void Slot_Put(void *Arr, size_t PtrSize, int Slot, void *P)
{
    std::memcpy(static_cast<unsigned char *>(Arr) + static_cast<size_t>(Slot) * PtrSize, &P, sizeof P);
}

// The two leading cursor fields of a window's data, selected by number.
struct CurLast {
    int16_t *Cur;
    int16_t *Last;
};

CurLast Cur_Last_Of(AllData_T &AllData, uint8_t WindowNo)
{
    CurLast R{};
    if (!Visit_Window_Data(AllData, WindowNo, [&](auto &D) { R = {&D.CurItem, &D.LastItem}; }))
        Abortm("Get_Cur_Last", 'L', "switch", "WindowNo");
    return R;
}

// Calls Fn with the window's typed pointer array and its slot count.
template <typename Fn>
void With_Buffer(AllData_T &AllData, uint8_t WindowNo, const char *Func, Fn &&F)
{
    if (!Visit_Window_Data(AllData, WindowNo, [&](auto &D) { F(Buffer_Of(D), Window_Items(WindowNo)); }))
        Abortm(Func, 'L', "switch", "WindowNo");
}

// Resizes one typed buffer through the untyped routine.
template <typename Item>
void Resize_One(Item **&Arr, int16_t OldItems, uint8_t NewItems)
{
    void *Raw = Arr;
    Resize_Data_Structures_Sub(OldItems, NewItems, &Raw, sizeof(Item *), sizeof(Item));
    Arr = static_cast<Item **>(Raw);
}

}  // namespace

void Get_Cur_Last(AllData_T &AllData, uint8_t WindowNo, int16_t *CurItem, int16_t *LastItem)
{
    CurLast F = Cur_Last_Of(AllData, WindowNo);
    *CurItem = *F.Cur;
    *LastItem = *F.Last;
}

void Set_Cur_Last(AllData_T &AllData, uint8_t WindowNo, int16_t CurItem, int16_t LastItem)
{
    CurLast F = Cur_Last_Of(AllData, WindowNo);
    if (CurItem != CUR_LAST_KEEP)
        *F.Cur = CurItem;
    if (LastItem != CUR_LAST_KEEP)
        *F.Last = LastItem;
}

void Rotate_Data_Up(AllData_T &AllData, uint8_t WindowNo, int16_t Items)
{
    With_Buffer(AllData, WindowNo, "Rotate_Data_Up", [Items](auto *Arr, int N) {
        if (Arr == nullptr || N < 1)
            return;
        for (int16_t Step = 0; Step < Items; ++Step) {
            auto *Top = Arr[0];
            for (int I = 1; I < N; ++I)
                Arr[I - 1] = Arr[I];
            Arr[N - 1] = Top;
        }
    });
}

void Rotate_Data_Down(AllData_T &AllData, uint8_t WindowNo, int16_t Items)
{
    With_Buffer(AllData, WindowNo, "Rotate_Data_Down", [Items](auto *Arr, int N) {
        if (Arr == nullptr || N < 1)
            return;
        for (int16_t Step = 0; Step < Items; ++Step) {
            auto *Bottom = Arr[N - 1];
            for (int I = N - 1; I > 0; --I)
                Arr[I] = Arr[I - 1];
            Arr[0] = Bottom;
        }
    });
}

void Resize_Data_Structures(AllData_T &AllData, uint8_t WindowNo, int16_t OldItems)
{
    for (uint8_t W = WIN_WAL; W <= WIN_WEC; ++W) {
        if (WindowNo != W && WindowNo != WIN_ALL)
            continue;
        Visit_Window_Data(AllData, W, [&](auto &D) { Resize_One(Buffer_Of(D), OldItems, Window_Items(W)); });
    }
}

void Resize_Data_Structures_Sub(int16_t OldItems, int16_t NewItems, void **ItemArr, size_t PtrSize, size_t ElementSize)
{
    if (OldItems < 0)
        OldItems = 0;
    // A buffer of no slots is never wanted; treat it like a failed allocation.
    if (NewItems < 1 || PtrSize != sizeof(void *)) {
        errno = ENOMEM;
        Abortm("Resize_Data_Structures_Sub", 'D', "realloc", "");
    }
    void *Arr = OldItems == 0 ? nullptr : *ItemArr;

    // Free the items of the slots that disappear.
    for (int I = OldItems - 1; I >= NewItems; --I)
        std::free(Slot_Get(Arr, PtrSize, I));

    void *NewArr = std::realloc(Arr, static_cast<size_t>(NewItems) * PtrSize);
    if (NewArr == nullptr) {
        errno = ENOMEM;
        Abortm("Resize_Data_Structures_Sub", 'D', "realloc", "");
    }
    // New items are zeroed so that stale slots never hold unset bytes.
    for (int I = OldItems; I < NewItems; ++I) {
        void *Item = std::calloc(1, ElementSize == 0 ? 1 : ElementSize);
        if (Item == nullptr) {
            errno = ENOMEM;
            Abortm("Resize_Data_Structures_Sub", 'D', "calloc", "");
        }
        Slot_Put(NewArr, PtrSize, I, Item);
    }
    *ItemArr = NewArr;
}

void Free_Data_Structures(AllData_T &AllData)
{
    for (uint8_t W = WIN_WAL; W <= WIN_WEC; ++W)
        With_Buffer(AllData, W, "Free_Data_Structures", [](auto *&Arr, int N) {
            if (Arr == nullptr)
                return;
            for (int I = 0; I < N; ++I)
                std::free(Arr[I]);
            std::free(Arr);
            Arr = nullptr;
        });
}
