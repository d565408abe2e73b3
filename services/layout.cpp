// Window layout: the size variables of every window for 25, 43 and 50 screen
// rows, normal and expanded, the coordinates derived from them, and the even
// spacing of labels on a line.
#include <cstdlib>
#include <cstring>

#include "services/layout.h"
#include "services/messages.h"
#include "types/filerecs.h"
#include "ui/ui.h"

// Computes window sizes and positions in two stages. Set_WSizes turns the row count in GblLayout
// into heights, widths and slot counts, and Set_WCords turns those into rectangles in the caller's
// AllWindows_T, so it must run second with the same arguments. A first pass over all windows at
// normal size has to come before any single window or expanded pass, because it sets the screen
// and status sizes the others read. The lookup functions map window numbers to variables, records
// and names, so callers can work by number. Label spacing and the console row switch stand apart
// from this sequence.
Layout_T GblLayout = {25, 5, 6};  // as the monochrome default set has them
// This and the sizes below stay zero until Set_WSizes runs for all windows at normal size.
uint8_t SCR_WIDTH;
uint8_t WST_WIDTH, WST_HEIGHT;
uint8_t WAL_WIDTH, WAL_ITEM_HEIGHT, WAL_ITEMS;
uint8_t WOE_WIDTH, WOE_HEIGHT, WOE_ITEM_HEIGHT, WOE_ITEMS;
uint8_t WD_WIDTH, WD_HEIGHT, WD_ITEM_HEIGHT, WD_ITEMS;
uint8_t WOW_WIDTH, WOW_HEIGHT, WOW_ITEM_HEIGHT, WOW_ITEMS;
uint8_t WC_WIDTH, WC_HEIGHT, WC_ITEM_HEIGHT, WC_ITEMS;
uint8_t WE_WIDTH, WE_ITEM_HEIGHT, WE_ITEMS;
uint8_t WA_WIDTH, WA_HEIGHT, WA_ITEM_HEIGHT, WA_ITEMS;
uint8_t WEC_WIDTH, WEC_HEIGHT, WEC_ITEM_HEIGHT, WEC_ITEMS;
uint8_t WEMDO_WIDTH, WEMDO_HEIGHT;
uint8_t WEMDC_WIDTH, WEMDC_HEIGHT;
uint8_t WEMDE_WIDTH, WEMDE_HEIGHT;
uint8_t WEMDA_WIDTH, WEMDA_HEIGHT;
uint8_t WEMDEC_WIDTH, WEMDEC_HEIGHT;

namespace {

// The variables of one register or list window.
struct SizeVars {
    uint8_t *Width;
    uint8_t *Height;
    uint8_t *ItemHeight;
    uint8_t *Items;
};

// Gives the addresses of a window's live variables, so that one piece of code can size all eight.
// The heights of windows 1 and 6 lead into GblLayout, so resizing either changes the live layout
// record too. Any other number gives four null pointers, so callers check the range or test a
// pointer before writing through it.
SizeVars Size_Vars(int WNo)
{
    switch (WNo) {
    case WIN_WAL: return {&WAL_WIDTH, &GblLayout.WalHgt, &WAL_ITEM_HEIGHT, &WAL_ITEMS};
    case WIN_WOE: return {&WOE_WIDTH, &WOE_HEIGHT, &WOE_ITEM_HEIGHT, &WOE_ITEMS};
    case WIN_WD: return {&WD_WIDTH, &WD_HEIGHT, &WD_ITEM_HEIGHT, &WD_ITEMS};
    case WIN_WOW: return {&WOW_WIDTH, &WOW_HEIGHT, &WOW_ITEM_HEIGHT, &WOW_ITEMS};
    case WIN_WC: return {&WC_WIDTH, &WC_HEIGHT, &WC_ITEM_HEIGHT, &WC_ITEMS};
    case WIN_WE: return {&WE_WIDTH, &GblLayout.WeHgt, &WE_ITEM_HEIGHT, &WE_ITEMS};
    case WIN_WA: return {&WA_WIDTH, &WA_HEIGHT, &WA_ITEM_HEIGHT, &WA_ITEMS};
    case WIN_WEC: return {&WEC_WIDTH, &WEC_HEIGHT, &WEC_ITEM_HEIGHT, &WEC_ITEMS};
    default: return {nullptr, nullptr, nullptr, nullptr};
    }
}

// Narrows an int result to a byte; a value outside 0 to 255 would wrap silently.
inline uint8_t U8(int v)
{
    return static_cast<uint8_t>(v);
}

// Stores inclusive corners and marks the record as normal size; the expanded path in Set_WCords
// fills its record itself because it needs a different WSize.
void Place(WCords_T &C, int Top, int Left, int Bottom, int Right)
{
    C.Top = U8(Top);
    C.Left = U8(Left);
    C.Bottom = U8(Bottom);
    C.Right = U8(Right);
    C.WSize = 0;
}

}  // namespace

uint8_t Window_Items(int16_t WNo)
{
    const SizeVars V = Size_Vars(WNo);
    return V.Items != nullptr ? *V.Items : 0;
}

// The numbers 9 to 30 give null, as does the number for all windows, so a caller that may hold one
// of these must test the result.
WCords_T *Win_Cords(AllWindows_T &AW, int WNo)
{
    switch (WNo) {
    case 1: return &AW.WALc;
    case 2: return &AW.WOEc;
    case 3: return &AW.WDc;
    case 4: return &AW.WOWc;
    case 5: return &AW.WCc;
    case 6: return &AW.WEc;
    case 7: return &AW.WAc;
    case 8: return &AW.WECc;
    case 31: return &AW.WEMDALc;
    case 32: return &AW.WEMDOEc;
    case 33: return &AW.WEMDDc;
    case 34: return &AW.WEMDOWc;
    case 35: return &AW.WEMDCc;
    case 36: return &AW.WEMDEc;
    case 37: return &AW.WEMDAc;
    case 38: return &AW.WEMDECc;
    default: return nullptr;
    }
}

int16_t *Win_Handle(AllWindows_T &AW, int WNo)
{
    switch (WNo) {
    case 1: return &AW.WAL;
    case 2: return &AW.WOE;
    case 3: return &AW.WD;
    case 4: return &AW.WOW;
    case 5: return &AW.WC;
    case 6: return &AW.WE;
    case 7: return &AW.WA;
    case 8: return &AW.WEC;
    case 31: return &AW.WEMDAL;
    case 32: return &AW.WEMDOE;
    case 33: return &AW.WEMDD;
    case 34: return &AW.WEMDOW;
    case 35: return &AW.WEMDC;
    case 36: return &AW.WEMDE;
    case 37: return &AW.WEMDA;
    case 38: return &AW.WEMDEC;
    default: return nullptr;
    }
}

const char *WEMD_Title_Part(int WNo)
{
    static const char *const Parts[] = {"Ass / Lib", "Other Entrys", "Deposits",        "Withdrawles",
                                        "Checks",    "Expenses",     "Current Account", "Curent Expense Code"};
    if (WNo < 31 || WNo > 38)
        return "";
    return Parts[WNo - 31];
}

// Register n shares its name with record form n + 30: window 3 becomes 33, which picks "Deposits".
// Windows 7 and 8 give an empty string although their forms have titles.
const char *Window_Name(int WNo)
{
    if (WNo < 1 || WNo > 6)
        return "";
    return WEMD_Title_Part(WNo + 30);
}

// Normal size recomputes one window or all of them from the row count; expanded size recomputes a
// single window and overwrites its normal values, so going back needs another call with WSize 0.
void Set_WSizes(int16_t WNo, int16_t WSize)
{
    const uint8_t ScrHgt = GblLayout.ScrHgt;

    if (WSize == 0) {
        // The rows a taller screen adds are shared in thirds between windows
        // 1, 2 and 6; the remainder goes to window 2.
        const uint8_t Total_Extra = U8(ScrHgt - 25);
        // With 50 rows there are 25 extra: windows 1 and 6 get 8 each and window 2 gets 9. With 43
        // rows each gets 6. ScrHgt must be at least 25, or the unsigned difference wraps to a
        // large number.
        const uint8_t WAL_Extra = U8(Total_Extra / 3);
        const uint8_t WE_Extra = WAL_Extra;
        const uint8_t WOE_Extra = U8(Total_Extra - WAL_Extra - WE_Extra);

        // These fixed sizes must be set before the loop, since the height of window 5 subtracts
        // WST_HEIGHT.
        if (WNo == WIN_ALL) {
            SCR_WIDTH = 80;
            WST_WIDTH = 80;
            WST_HEIGHT = 2;
            WEMDO_WIDTH = 36;
            WEMDO_HEIGHT = 5;
            WEMDC_WIDTH = 36;
            WEMDC_HEIGHT = 9;
            WEMDE_WIDTH = 36;
            WEMDE_HEIGHT = 6;
            WEMDA_WIDTH = 40;
            WEMDA_HEIGHT = 9;
            WEMDEC_WIDTH = 51;
            WEMDEC_HEIGHT = 3;
        }

        for (int n = WIN_WAL; n <= WIN_WEC; ++n) {
            if (WNo != WIN_ALL && WNo != n)
                continue;
            uint8_t Width = 0, Height = 0;
            switch (n) {
            case 1:
                Width = 19;
                Height = U8(WAL_Extra + 5);
                break;
            case 2:
                Width = 19;
                Height = U8(WOE_Extra + 5);
                break;
            case 3:
                Width = 19;
                // Equals the heights of windows 1 and 2 plus the two rows between them (5 + 5 + 2
                // = 12 at 25 rows), so windows 3 and 4 end on the same row as window 2.
                Height = U8(WAL_Extra + WOE_Extra + 12);
                break;
            case 4:
                Width = 19;
                Height = U8(WAL_Extra + WOE_Extra + 12);
                break;
            case 5:
                Width = 18;
                // Makes window 5 end level with window 6: at 25 rows its height is 20, which fills
                // rows 4 to 23.
                Height = U8(ScrHgt - WST_HEIGHT - 3);
                break;
            case 6:
                Width = 58;
                Height = U8(WE_Extra + 6);
                break;
            case 7:
                Width = 19;
                Height = U8(Total_Extra + 13);
                break;
            case 8:
                Width = 49;
                Height = U8(Total_Extra + 6);
                break;
            }
            // One line per entry makes the slot count equal the height, and resets the two-line
            // entries an expanded window 5 or 7 leaves behind.
            SizeVars V = Size_Vars(n);
            *V.Width = Width;
            *V.Height = Height;
            *V.ItemHeight = 1;
            *V.Items = U8(*V.Height / *V.ItemHeight);
        }
        return;
    }

    // Expanded: one window, full height below the frame's top line.
    if (WNo < WIN_WAL || WNo > WIN_WEC)
        return;
    // Indexed by window number less one.
    static const uint8_t Widths[] = {55, 55, 55, 55, 64, 63, 65, 50};
    SizeVars V = Size_Vars(WNo);
    // At 25 rows this gives 25 - 2 - 4 = 19 text lines.
    uint8_t Height = U8(ScrHgt - WST_HEIGHT - 4);
    *V.Width = Widths[WNo - 1];
    // For these two windows, 19 lines are cut to 18, which hold 9 entries.
    if (WNo == WIN_WC || WNo == WIN_WA) {
        // Two lines per entry: keep the height to whole entries.
        Height = U8(Height - Height % 2);
        *V.ItemHeight = 2;
        *V.Items = U8(Height / 2);
    } else {
        *V.ItemHeight = 1;
        *V.Items = Height;
    }
    *V.Height = Height;
}

// Expanded size centres one window, while normal size places windows relative to each other.
// Normal placement of a single window reads its neighbours' stored records, so those must already
// hold normal coordinates.
void Set_WCords(AllWindows_T &AW, int16_t WNo, int16_t WSize)
{
    if (WSize != 0) {
        WCords_T *C = Win_Cords(AW, WNo);
        // The range test also turns away forms 31 to 38, which have a record but no size
        // variables.
        if (WNo < WIN_WAL || WNo > WIN_WEC || C == nullptr)
            return;
        SizeVars V = Size_Vars(WNo);
        const int W = *V.Width, H = *V.Height;
        // The corners include the border, hence the extra 1 at the bottom and right. For window 1
        // at 25 rows: top 3, bottom 3 + 19 + 1 = 23, left (80 - 55) / 2 = 12, right 68.
        C->Top = U8(AW.WSTc.Bottom + 2);
        C->Bottom = U8(C->Top + H + 1);
        C->Left = U8((SCR_WIDTH - W) / 2);
        C->Right = U8(C->Left + W + 1);
        C->WSize = WSIZE_EXPANDED;
        return;
    }

    const bool All = (WNo == WIN_ALL);
    auto Sel = [&](int n) { return All || WNo == n; };

    if (All)
        Place(AW.WSTc, 0, 0, WST_HEIGHT - 1, WST_WIDTH - 1);

    // Register windows 1 to 6 are borderless (coordinates are the text area);
    // lists 7 and 8 have a border.  Later rows use earlier results.
    if (Sel(1)) {
        // The status window ends on row 1, so the registers start on row 4. At 25 rows window 1
        // fills rows 4 to 8 and columns 1 to 19.
        int Top = AW.WSTc.Bottom + 3, Left = 1;
        Place(AW.WALc, Top, Left, Top + GblLayout.WalHgt - 1, Left + WAL_WIDTH - 1);
    }
    if (Sel(2)) {
        // Hangs below window 1, so this block must follow it when all are placed: bottom row 8
        // gives top row 11.
        int Top = AW.WALc.Bottom + 3, Left = 1;
        Place(AW.WOEc, Top, Left, Top + WOE_HEIGHT - 1, Left + WOE_WIDTH - 1);
    }
    if (Sel(3)) {
        // The columns chain from left to right through windows 1, 3, 4 and 5, each starting two
        // past its neighbour's right edge: 1, 21, 41 and 61.
        int Top = AW.WSTc.Bottom + 3, Left = AW.WALc.Right + 2;
        Place(AW.WDc, Top, Left, Top + WD_HEIGHT - 1, Left + WD_WIDTH - 1);
    }
    if (Sel(4)) {
        int Top = AW.WSTc.Bottom + 3, Left = AW.WDc.Right + 2;
        Place(AW.WOWc, Top, Left, Top + WOW_HEIGHT - 1, Left + WOW_WIDTH - 1);
    }
    if (Sel(5)) {
        int Top = AW.WSTc.Bottom + 3, Left = AW.WOWc.Right + 2;
        Place(AW.WCc, Top, Left, Top + WC_HEIGHT - 1, Left + WC_WIDTH - 1);
    }
    if (Sel(6)) {
        int Top = AW.WOEc.Bottom + 3, Left = 1;
        Place(AW.WEc, Top, Left, Top + GblLayout.WeHgt - 1, Left + WE_WIDTH - 1);
    }
    if (Sel(7))
        Place(AW.WAc, 9, 9, 9 + WA_HEIGHT + 1, 9 + WA_WIDTH + 1);
    if (Sel(8))
        Place(AW.WECc, 9, 9, 9 + WEC_HEIGHT + 1, 9 + WEC_WIDTH + 1);

    // The forms are placed only in a full pass; placing a single window leaves them where they
    // were.
    if (!All)
        return;

    // Record forms, each with a border, lying over a neighbouring register.
    auto Form = [](WCords_T &F, int Top, int Left, int h, int w) { Place(F, Top, Left, Top + h + 1, Left + w + 1); };
    Form(AW.WEMDALc, AW.WALc.Top + 2, AW.WALc.Right + 3, WEMDO_HEIGHT, WEMDO_WIDTH);
    Form(AW.WEMDOEc, AW.WOEc.Top, AW.WOEc.Right + 3, WEMDO_HEIGHT, WEMDO_WIDTH);
    Form(AW.WEMDDc, AW.WDc.Top + 5, AW.WDc.Right + 2, WEMDO_HEIGHT, WEMDO_WIDTH);
    {
        // Forms 34 and 35 open to the left of their register, so the right edge is fixed first and
        // the left derived from it: 41 - 2 = 39, then 39 - 36 - 1 = 2.
        int Right = AW.WOWc.Left - 2;
        Form(AW.WEMDOWc, AW.WOWc.Top + 3, Right - WEMDO_WIDTH - 1, WEMDO_HEIGHT, WEMDO_WIDTH);
    }
    {
        int Right = AW.WCc.Left - 2;
        Form(AW.WEMDCc, AW.WCc.Top + 2, Right - WEMDC_WIDTH - 1, WEMDC_HEIGHT, WEMDC_WIDTH);
    }
    {
        // This form opens upward from window 6, so its bottom is fixed first: 18 - 3 = 15 at 25
        // rows, and the top is 15 - 6 - 1 = 8.
        int Bottom = AW.WEc.Top - 3;
        Form(AW.WEMDEc, Bottom - WEMDE_HEIGHT - 1, AW.WALc.Left + 1, WEMDE_HEIGHT, WEMDE_WIDTH);
    }
    Form(AW.WEMDAc, AW.WAc.Top, AW.WAc.Right + 1, WEMDA_HEIGHT, WEMDA_WIDTH);
    Form(AW.WEMDECc, AW.WECc.Bottom + 1, AW.WECc.Left, WEMDEC_HEIGHT, WEMDEC_WIDTH);
}

// Shares the free columns among the non-empty strings and centres the leftover. Three labels of 4
// in 80 columns with indent 2 leave 64 free: the gap is 64 / 3 = 21, the first column 2 + (64 -
// 42) / 2 + 1 = 14, and the next ones 39 and 64.
void Figure_Spacing(const char *const *Strings, uint8_t Indent, uint8_t Len, uint8_t **Cols)
{
    if (Strings == nullptr || Strings[0] == nullptr)
        Abortm("Figure_Spaces", 'X', "Logic Error", "No Strings Passed");

    int TotLen = 0, Count = 0, N = 0;
    for (; Strings[N] != nullptr; ++N) {
        int L = static_cast<int>(std::strlen(Strings[N]));
        if (L > 0) {
            TotLen += L;
            ++Count;
        }
    }

    // With every string empty there is nothing to spread; no gap is needed
    // (and dividing by the count would fail).
    const int Free = Len - 2 * Indent - TotLen;
    const int SpaceBetween = Count > 0 ? Free / Count : 0;

    // One byte per string, empty ones included, so the indexes of the result match those of
    // Strings. The early check ensures N is at least 1.
    uint8_t *C = static_cast<uint8_t *>(std::calloc(static_cast<size_t>(N), 1));
    if (C == nullptr)
        Abortm("Figure_Spacing", 'D', "calloc", "Out Of Memory");
    *Cols = C;

    C[0] = U8(Indent + (Free - (Count - 1) * SpaceBetween) / 2 + 1);
    for (int i = 1; i < N; ++i) {
        int L = static_cast<int>(std::strlen(Strings[i - 1]));
        // An empty string takes no gap, so the string after it starts in the same column.
        C[i] = U8(C[i - 1] + L + (L > 0 ? SpaceBetween : 0));
    }
}

// ---- Screen lines ---------------------------------------------------------------

int16_t Set_Lines(int16_t Height)
{
    // The console offers 25, 43 and 50 rows; any other count is not a mode
    // of the display (and would break the layout arithmetic).
    int Result = -1;
    if (Height == 25 || Height == 43 || Height == 50)
        Result = VSETLIN(Height);
    // These two steps run even when the switch failed or was not tried.
    VCURHID(0);
    _MouCtl.mopt = 0;
    // Any non-zero result, including the -1 for an unsupported count, becomes 1.
    return static_cast<int16_t>(Result != 0);
}
