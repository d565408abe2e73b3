// Working data: the in-memory picture of the eight list windows (display
// items already formatted as text, highlighted and last item, account shown,
// pointers to the running totals) and the operations on their line-item
// buffers.  Nothing here touches a file or the screen.
#ifndef PENWICK_WORKING_DATAIO_H
#define PENWICK_WORKING_DATAIO_H

#include <cstddef>
#include <cstdint>

#include "types/items.h"  // AllData_T, ActiveWindow_T and the display items
#include "types/text.h"   // Copy_Text, Index

// ---- Line-item buffer operations ------------------------------------------
// Window numbers are 1 to 8; Resize_Data_Structures also takes 20 (all).

// Value for Set_Cur_Last that leaves a field unchanged.
constexpr int16_t CUR_LAST_KEEP = -50;

// Reads the window's CurItem and LastItem.
void Get_Cur_Last(AllData_T &AllData, uint8_t WindowNo, int16_t *CurItem, int16_t *LastItem);

// Sets the window's CurItem and LastItem; -50 for either leaves it unchanged.
void Set_Cur_Last(AllData_T &AllData, uint8_t WindowNo, int16_t CurItem, int16_t LastItem);

// Rotates the window's buffer Items steps towards the top (slot 0 goes to the
// bottom), used when the window scrolls down.  Items <= 0 does nothing.
void Rotate_Data_Up(AllData_T &AllData, uint8_t WindowNo, int16_t Items);

// Rotates the window's buffer Items steps towards the bottom (the last slot
// goes to slot 0), used when the window scrolls up.  Items <= 0 does nothing.
void Rotate_Data_Down(AllData_T &AllData, uint8_t WindowNo, int16_t Items);

// Gives the window's buffer (every buffer for 20) as many slots as its slot
// count variable now holds, given that it had OldItems before.  The contents
// of new slots are undefined; CurItem and LastItem are not adjusted.
void Resize_Data_Structures(AllData_T &AllData, uint8_t WindowNo, int16_t OldItems);

// Resizes one buffer.  *ItemArr is the buffer's pointer array (null when
// OldItems is 0), an array of slots of PtrSize bytes each holding a pointer to
// an item of ElementSize bytes.  Items of vanishing slots are freed, kept
// slots stay in order, new slots get fresh items.  A failed allocation, or a
// NewItems below 1, is a fatal error.
void Resize_Data_Structures_Sub(int16_t OldItems, int16_t NewItems, void **ItemArr, size_t PtrSize, size_t ElementSize);

// Gives back every window's buffer and its items, at the sizes the slot count
// variables now hold, and leaves the pointer arrays null.  The program keeps
// its buffers to the end of the run; this serves whatever ends a run early.
void Free_Data_Structures(AllData_T &AllData);

#endif
