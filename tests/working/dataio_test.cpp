// Line-item buffer operations: cursor fields, rotation and resizing.
#include "working/dataio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "screen/winio.h"
#include "ui/ui.h"
#include "screen/notice.h"
#include "tests/settingsfix.h"

namespace {

// Gives every slot count variable a value and allocates all buffers afresh.
class BufferTest : public ::testing::Test {
protected:
    // Value-initialized, so the buffer pointers start out null, and gtest builds a new fixture
    // object for each test.
    AllData_T Data{};

    void SetUp() override
    {
        // The slot counts are globals that other tests here change, so they are all set again
        // before the buffers are made.
        WAL_ITEMS = 5;
        WOE_ITEMS = 5;
        WD_ITEMS = 12;
        WOW_ITEMS = 12;
        WC_ITEMS = 20;
        WE_ITEMS = 6;
        WA_ITEMS = 13;
        WEC_ITEMS = 6;
        // The last argument is the number of slots a buffer had before; 0 means there is none yet.
        // The new number is read from the globals, so they must be set first.
        Resize_Data_Structures(Data, WIN_ALL, 0);
    }
    void TearDown() override { Free_Data_Structures(Data); }

    // The pointer array of a window, as untyped pointers.
    std::vector<void *> Slots(uint8_t WindowNo)
    {
        std::vector<void *> Out;
        // A generic lambda, because the item type differs from window to window. It copies N
        // pointers and never looks into an item. N is the global count, so the buffer must already
        // have been resized to it, or this reads past the array.
        auto Take = [&Out](auto **Arr, int N) {
            for (int I = 0; I < N; ++I)
                Out.push_back(Arr[I]);
        };
        // The cases tie each window number to its own array and count; a number outside 1 to 8
        // gives an empty vector.
        switch (WindowNo) {
        case 1: Take(Data.WALData.WODataItem, WAL_ITEMS); break;
        case 2: Take(Data.WOEData.WODataItem, WOE_ITEMS); break;
        case 3: Take(Data.WDData.WODataItem, WD_ITEMS); break;
        case 4: Take(Data.WOWData.WODataItem, WOW_ITEMS); break;
        case 5: Take(Data.WCData.WCDataItem, WC_ITEMS); break;
        case 6: Take(Data.WEData.WEDataItem, WE_ITEMS); break;
        case 7: Take(Data.WAData.WADataItem, WA_ITEMS); break;
        case 8: Take(Data.WECData.WECDataItem, WEC_ITEMS); break;
        }
        return Out;
    }
};

TEST(Index, FindsFirstOccurrenceOrMinusOne)
{
    // The terminator does not count as a character of the string, so looking for '\0' gives -1,
    // unlike strchr. In "abab" the 'b' is at 1 and 3, and 1 is wanted.
    struct Case {
        const char *Str;
        char Char;
        int16_t Want;
    } Cases[] = {
        {"abc", 'c', 2}, {"abc", 'a', 0}, {"abc", 'z', -1}, {"abc", '\0', -1},
        {"", 'a', -1},   {"", '\0', -1},  {"abab", 'b', 1}, {"12/31/93", '/', 2},
    };
    for (const Case &C : Cases)
        EXPECT_EQ(Index(C.Str, C.Char), C.Want) << C.Str << " / " << int(C.Char);
}

TEST(CopyText, CopiesUpToTheFieldLessOneAndZerosTheRest)
{
    struct Case {
        const char *Src;
        const char *Want;
    } Cases[] = {
        {"", ""}, {"ab", "ab"}, {"abcde", "abcde"}, {"abcdef", "abcde"}, {"abcdefghij", "abcde"},
    };
    for (const Case &C : Cases) {
        char Field[6];
        // Filled with 'x' first, so that a byte Copy_Text leaves unwritten shows up. For "ab"
        // bytes 2 to 5 must all be zero; "abcdef" keeps five characters and a terminator.
        std::memset(Field, 'x', sizeof Field);
        Copy_Text(Field, C.Src, sizeof Field);
        EXPECT_STREQ(Field, C.Want) << C.Src;
        for (size_t I = std::strlen(C.Want); I < sizeof Field; ++I)
            EXPECT_EQ(Field[I], '\0') << C.Src << " byte " << I;
    }
    // A field of one byte has room for the terminator only.
    char One[1] = {'x'};
    Copy_Text(One, "abc", sizeof One);
    EXPECT_EQ(One[0], '\0');
}

TEST_F(BufferTest, FreeingLeavesEveryBufferNullAndCanBeRepeated)
{
    Free_Data_Structures(Data);
    EXPECT_EQ(Data.WALData.WODataItem, nullptr);
    EXPECT_EQ(Data.WOEData.WODataItem, nullptr);
    EXPECT_EQ(Data.WDData.WODataItem, nullptr);
    EXPECT_EQ(Data.WOWData.WODataItem, nullptr);
    EXPECT_EQ(Data.WCData.WCDataItem, nullptr);
    EXPECT_EQ(Data.WEData.WEDataItem, nullptr);
    EXPECT_EQ(Data.WAData.WADataItem, nullptr);
    EXPECT_EQ(Data.WECData.WECDataItem, nullptr);
    // The second call meets null pointers and must accept them. The buffers are then built anew
    // with an old count of 0, as at start-up.
    Free_Data_Structures(Data);
    Resize_Data_Structures(Data, WIN_ALL, 0);
    EXPECT_EQ(Slots(WIN_WC).size(), 20u);
}

TEST_F(BufferTest, StartUpAllocatesEveryBufferWithItsSlotCount)
{
    // Indexed by window number; entry 0 is a filler because the windows count from 1.
    const int Counts[] = {0, 5, 5, 12, 12, 20, 6, 13, 6};
    for (uint8_t W = 1; W <= 8; ++W) {
        std::vector<void *> S = Slots(W);
        ASSERT_EQ(int(S.size()), Counts[W]);
        for (void *P : S)
            EXPECT_NE(P, nullptr) << "window " << int(W);
    }
}

TEST_F(BufferTest, SetCurLastKeepsFieldsPassedAsMinusFifty)
{
    // Each case starts from 1 and 4, so a kept field reads back as one of these. The last case
    // shows that -1 is an ordinary value to store and not a second marker for keeping.
    struct Case {
        int16_t SetCur, SetLast, WantCur, WantLast;
    } Cases[] = {
        {CUR_LAST_KEEP, 3, 1, 3},
        {2, CUR_LAST_KEEP, 2, 4},
        {CUR_LAST_KEEP, CUR_LAST_KEEP, 1, 4},
        {0, -1, 0, -1},
    };
    for (uint8_t W = 1; W <= 8; ++W) {
        for (const Case &C : Cases) {
            Set_Cur_Last(Data, W, 1, 4);
            Set_Cur_Last(Data, W, C.SetCur, C.SetLast);
            // No case expects -7, so a getter that leaves a variable unwritten fails the test.
            int16_t Cur = -7, Last = -7;
            Get_Cur_Last(Data, W, &Cur, &Last);
            EXPECT_EQ(Cur, C.WantCur) << "window " << int(W);
            EXPECT_EQ(Last, C.WantLast) << "window " << int(W);
        }
    }
    // The fields really are the window's own members.
    Set_Cur_Last(Data, WIN_WD, 3, 4);
    // A different window is set after WIN_WD, so the checks below also show that the second call
    // did not overwrite the first window's fields.
    Set_Cur_Last(Data, WIN_WC, 7, 9);
    EXPECT_EQ(Data.WCData.CurItem, 7);
    EXPECT_EQ(Data.WCData.LastItem, 9);
    EXPECT_EQ(Data.WDData.CurItem, 3);
    EXPECT_EQ(Data.WDData.LastItem, 4);
}

TEST_F(BufferTest, RotationMovesPointersAsExpected)
{
    // With 5 slots, up by 3 puts old slot 3 in slot 0 and old slot 2 in slot 4, as (4 + 3) mod 5
    // is 2. Down by 1 puts old slot 4 in slot 0. A negative count must move nothing in either
    // direction, hence a shift of 0.
    struct Case {
        bool Up;
        int16_t Items;
        int Shift;  // slot i afterwards holds old slot (i + Shift) mod n
    } Cases[] = {
        {true, 1, 1}, {true, 3, 3},  {false, 1, -1}, {false, 2, -2},
        {true, 0, 0}, {false, 0, 0}, {true, -4, 0},  {false, -1, 0},
    };
    for (uint8_t W = 1; W <= 8; ++W) {
        for (const Case &C : Cases) {
            std::vector<void *> Before = Slots(W);
            int N = int(Before.size());
            Set_Cur_Last(Data, W, 2, 3);
            if (C.Up)
                Rotate_Data_Up(Data, W, C.Items);
            else
                Rotate_Data_Down(Data, W, C.Items);
            // The remainder of a negative number is negative in C++, so the check below adds N and
            // reduces again: for slot 0, shift -1 and N = 5 this gives -1, then 4.
            std::vector<void *> After = Slots(W);
            for (int I = 0; I < N; ++I)
                EXPECT_EQ(After[I], Before[((I + C.Shift) % N + N) % N]) << "window " << int(W) << " slot " << I;
            // Rotation moves the item pointers only; the current and last item numbers stay as
            // they were set.
            int16_t Cur, Last;
            Get_Cur_Last(Data, W, &Cur, &Last);
            EXPECT_EQ(Cur, 2);
            EXPECT_EQ(Last, 3);
            // Undo, so the next case starts from the original order.
            if (C.Up)
                Rotate_Data_Down(Data, W, C.Items);
            else
                Rotate_Data_Up(Data, W, C.Items);
            EXPECT_EQ(Slots(W), Before);
        }
    }
}

TEST_F(BufferTest, RotatingByTheSlotCountRestoresTheOrder)
{
    for (uint8_t W = 1; W <= 8; ++W) {
        std::vector<void *> Before = Slots(W);
        int16_t N = int16_t(Before.size());
        // A full turn brings each pointer back to its slot. Each direction is checked by itself,
        // so that an error in one cannot be cancelled by the other.
        Rotate_Data_Up(Data, W, N);
        EXPECT_EQ(Slots(W), Before);
        Rotate_Data_Down(Data, W, N);
        EXPECT_EQ(Slots(W), Before);
    }
}

TEST_F(BufferTest, RotationDoesNotTouchItemText)
{
    for (int I = 0; I < WAL_ITEMS; ++I)
        std::snprintf(Data.WALData.WODataItem[I]->Desc1, 31, "entry %d", I);
    Rotate_Data_Up(Data, WIN_WAL, 1);
    EXPECT_STREQ(Data.WALData.WODataItem[0]->Desc1, "entry 1");
    EXPECT_STREQ(Data.WALData.WODataItem[4]->Desc1, "entry 0");
    // This works on the already rotated order 1, 2, 3, 4, 0. Down by 2 makes it 4, 0, 1, 2, 3,
    // which is one step down from the original.
    Rotate_Data_Down(Data, WIN_WAL, 2);
    EXPECT_STREQ(Data.WALData.WODataItem[0]->Desc1, "entry 4");
    EXPECT_STREQ(Data.WALData.WODataItem[1]->Desc1, "entry 0");
}

TEST_F(BufferTest, ResizeKeepsLowSlotsAndAddsOrDropsTheRest)
{
    struct Case {
        uint8_t Window;
        uint8_t *Count;
        uint8_t From, To;
    } Cases[] = {
        {WIN_WAL, &WAL_ITEMS, 5, 8}, {WIN_WAL, &WAL_ITEMS, 8, 5},  {WIN_WC, &WC_ITEMS, 20, 9},
        {WIN_WC, &WC_ITEMS, 9, 45},  {WIN_WE, &WE_ITEMS, 6, 6},    {WIN_WEC, &WEC_ITEMS, 6, 1},
        {WIN_WA, &WA_ITEMS, 13, 38}, {WIN_WOE, &WOE_ITEMS, 5, 14},
    };
    for (const Case &C : Cases) {
        // Bring the window to the starting count first.
        uint8_t Was = *C.Count;
        *C.Count = C.From;
        // A case may find the window at another size than its From, so it is resized from the
        // count it really has. Passing a wrong old count would misstate how many slots exist.
        Resize_Data_Structures(Data, C.Window, Was);
        std::vector<void *> Before = Slots(C.Window);
        std::vector<std::vector<void *>> Others;
        for (uint8_t W = 1; W <= 8; ++W)
            Others.push_back(Slots(W));

        *C.Count = C.To;
        // The global already holds the new count here, so the old one has to be passed in.
        Resize_Data_Structures(Data, C.Window, C.From);
        std::vector<void *> After = Slots(C.Window);
        ASSERT_EQ(After.size(), size_t(C.To));
        // The smaller count is the number of slots that must survive with the same pointers: 5 to
        // 8 keeps 5 and adds 3, 20 to 9 keeps 9, and 6 to 6 keeps all.
        int Keep = C.From < C.To ? C.From : C.To;
        for (int I = 0; I < Keep; ++I)
            EXPECT_EQ(After[I], Before[I]) << "window " << int(C.Window) << " slot " << I;
        for (int I = Keep; I < C.To; ++I) {
            EXPECT_NE(After[I], nullptr);
            // An added slot must have an item of its own; sharing one with an old slot would let
            // two lines overwrite each other.
            for (void *Old : Before)
                EXPECT_NE(After[I], Old);
        }
        // Other windows are left alone.
        for (uint8_t W = 1; W <= 8; ++W) {
            if (W != C.Window) {
                EXPECT_EQ(Slots(W), Others[W - 1]) << "window " << int(W);
            }
        }
    }
}

TEST_F(BufferTest, GrownSlotsAreWholeItemsThatCanBeFilled)
{
    WC_ITEMS = 45;
    Resize_Data_Structures(Data, WIN_WC, 20);
    for (int I = 0; I < WC_ITEMS; ++I) {
        WCDataItem_T *It = Data.WCData.WCDataItem[I];
        // Writes every byte of the item, in the 20 old slots and the 25 new ones, so an item
        // allocated too small would be overrun. It also removes any terminator, which the strcpy
        // then supplies.
        std::memset(It, 'x', sizeof *It);
        std::strcpy(It->Payee, "A payee of twenty-five c");
    }
    EXPECT_STREQ(Data.WCData.WCDataItem[44]->Payee, "A payee of twenty-five c");
}

// The buffers follow the layout's slot counts for every screen height, and
// for a window switched to its expanded size.
TEST(BufferLayout, StartUpBuffersMatchTheLayoutOfEveryScreenHeight)
{
    struct Case {
        uint8_t ScrHgt;
        int Items[9];
    } Cases[] = {
        {25, {0, 5, 5, 12, 12, 20, 6, 13, 6}},
        {43, {0, 11, 11, 24, 24, 38, 12, 31, 24}},
        {50, {0, 13, 14, 29, 29, 45, 14, 38, 31}},
    };
    // The layout is global, so the settings are kept here and put back at the end for the tests
    // that follow.
    const SettingsFileRec_T Saved = CurSettingsRecord;
    for (const Case &C : Cases) {
        AllData_T Data{};
        GblLayout.ScrHgt = C.ScrHgt;
        // The order matters: the height is set, the slot counts are worked out from it, and only
        // then are the buffers made to those counts.
        Set_WSizes(WIN_ALL, 0);
        Resize_Data_Structures(Data, WIN_ALL, 0);
        const uint8_t *Counts[] = {nullptr,   &WAL_ITEMS, &WOE_ITEMS, &WD_ITEMS, &WOW_ITEMS,
                                   &WC_ITEMS, &WE_ITEMS,  &WA_ITEMS,  &WEC_ITEMS};
        for (int W = 1; W <= 8; ++W)
            EXPECT_EQ(*Counts[W], C.Items[W]) << int(C.ScrHgt) << " rows, window " << W;
        // Every slot of the largest buffer can be written.
        for (int I = 0; I < WC_ITEMS; ++I)
            std::strcpy(Data.WCData.WCDataItem[I]->Payee, "Payee");

        // The checks window expanded: two-line items, fewer slots, the
        // first ones kept.
        if (C.ScrHgt == 25) {
            WCDataItem_T *First = Data.WCData.WCDataItem[0];
            // Set_WSizes overwrites WC_ITEMS, so the old count has to be saved before the call;
            // Resize_Data_Structures needs it afterwards. The window goes from 20 slots to 9 and
            // back to 20.
            uint8_t Old = WC_ITEMS;
            Set_WSizes(WIN_WC, 1);
            EXPECT_EQ(WC_ITEMS, 9);
            Resize_Data_Structures(Data, WIN_WC, Old);
            EXPECT_EQ(Data.WCData.WCDataItem[0], First);
            Old = WC_ITEMS;
            Set_WSizes(WIN_WC, 0);
            Resize_Data_Structures(Data, WIN_WC, Old);
            EXPECT_EQ(WC_ITEMS, 20);
            EXPECT_EQ(Data.WCData.WCDataItem[0], First);
            for (int I = 0; I < WC_ITEMS; ++I)
                EXPECT_NE(Data.WCData.WCDataItem[I], nullptr);
        }
        // There is no fixture here, so each pass frees its own buffers before the next height.
        Free_Data_Structures(Data);
    }
    Settings_Seed(Saved);
    Set_WSizes(WIN_ALL, 0);
}

TEST(BufferSub, AllocatesFreshArrayWhenOldCountIsZero)
{
    void *Arr = nullptr;
    // The arguments are the old count, the new count, the address of the array pointer, the size
    // of one pointer and the size of one item.
    Resize_Data_Structures_Sub(0, 3, &Arr, sizeof(WECDataItem_T *), sizeof(WECDataItem_T));
    ASSERT_NE(Arr, nullptr);
    WECDataItem_T **Items = static_cast<WECDataItem_T **>(Arr);
    for (int I = 0; I < 3; ++I)
        ASSERT_NE(Items[I], nullptr);
    std::strcpy(Items[2]->ExpCodeDesc, "Family Grocries");
    Resize_Data_Structures_Sub(3, 1, &Arr, sizeof(WECDataItem_T *), sizeof(WECDataItem_T));
    // The array pointer is read again because resizing may have moved the array; the earlier value
    // of Items must not be used.
    Items = static_cast<WECDataItem_T **>(Arr);
    ASSERT_NE(Items[0], nullptr);
    // One slot is left after going from 3 to 1, so only that item and the array itself remain for
    // the test to free.
    std::free(Items[0]);
    std::free(Arr);
}

using BufferSubDeathTest = ::testing::Test;

// The fatal-error window waits for one key, then the program ends with 1.
void Resize_To_Zero_Slots()
{
    ui_use_headless(25, 0);
    UIINIT();
    Screen_Install_Notices();
    // The key is queued before the failing call, since the fatal-error window would otherwise have
    // nothing to read.
    ui_script_keys({KC_ESC});
    void *Arr = nullptr;
    Resize_Data_Structures_Sub(0, 0, &Arr, sizeof(void *), 8);
}

TEST_F(BufferSubDeathTest, ZeroSlotsIsFatal)
{
    // The statement runs in a child process, so its exit does not end the test program. If the
    // resize returned instead of exiting, the test would fail.
    EXPECT_EXIT(Resize_To_Zero_Slots(), ::testing::ExitedWithCode(1), "");
}

}  // namespace
