// The pop-up selection list.
#include "ui/selstr.h"

#include "ui/ui.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

int SELSTR(int top, int left, int bottom, int right, int btype, int battr, int wattr, int sattr,
           const char *const *choices, int start, void (*open)(void))
{
    std::vector<std::string> items;
    // A null list counts as an empty one, and both return before any window is opened.
    for (const char *const *p = choices; p && *p; p++)
        items.emplace_back(*p);
    int n = int(items.size());
    if (n == 0)
        return -1;
    size_t longest = 0;
    for (const auto &s : items)
        longest = std::max(longest, s.size());

    int b = (btype & 0x7F) == BOX_NONE ? 0 : 1;
    int scr_rows = _VidCtl.vdep ? _VidCtl.vdep : 25;
    // With left 10, a longest choice of 12 and a border, right becomes 10 + 12 + 2 - 1 = 23, a
    // width of 14.
    if (right < 0)
        right = left + int(longest) + 2 * b - 1;
    if (bottom < 0)
        bottom = top + n + 2 * b - 1;
    // The lower limit keeps at least one text cell inside the border. Size is settled before
    // position so that the largest allowed top and left cannot be negative.
    int width = std::clamp(right - left + 1, 2 * b + 1, 80);
    int height = std::clamp(bottom - top + 1, 2 * b + 1, scr_rows);
    top = std::clamp(top, 0, scr_rows - height);
    left = std::clamp(left, 0, 80 - width);
    int win = WOPEN(top, left, top + height - 1, left + width - 1, btype, battr, wattr);
    if (win < 0)
        return -1;
    if (open) {
        open();
        WACTIV(win);
    }
    int cols = width - 2 * b, vis = height - 2 * b;
    // A start index outside the list is moved to the nearest end.
    int cur = std::clamp(start, 0, n - 1);
    int first = 0;

    // Scrolls only as far as needed to show the current choice: with 5 rows visible and first at
    // 0, moving to choice 7 sets first to 3. The keys below change cur alone and leave the
    // scrolling to this.
    auto draw = [&]() {
        if (cur < first)
            first = cur;
        if (cur >= first + vis)
            first = cur - vis + 1;
        for (int r = 0; r < vis; r++) {
            int i = first + r;
            std::string line = i < n ? items[size_t(i)] : std::string();
            // Both pads and cuts, so the bar spans the full width and no longer text from an
            // earlier draw remains.
            line.resize(size_t(cols), ' ');
            WPRINTS(r, 0, i == cur ? sattr : wattr, line.c_str());
        }
    };

    CURPUSH(0, 0, 0, 0);
    int result = -1;
    for (;;) {
        draw();
        unsigned key = KEYGETC();
        if ((key & 0xFF) == 0xE0 && (key >> 8) != 0)
            key &= 0xFF00;
        WACTIV(win);
        if (key == KC_ESC)
            break;
        if (key == KC_ENTER || key == KC_KP_ENTER) {
            result = cur;
            break;
        }
        // Each continue goes back to the outer loop, which redraws and skips the letter search
        // below.
        switch (key) {
        case KC_UP:
        case MOU_WHEEL_UP: cur = (cur + n - 1) % n; continue;
        case KC_DOWN:
        case MOU_WHEEL_DOWN: cur = (cur + 1) % n; continue;
        case KC_HOME: cur = 0; continue;
        case KC_END: cur = n - 1; continue;
        case KC_PGUP: cur = std::max(0, cur - vis); continue;
        case KC_PGDN: cur = std::min(n - 1, cur + vis); continue;
        case MOU_LCLICK:
        case MOU_LDOUBLE:
        case MOU_LTRIPLE: {
            int r = _MouCtl.row - top - b, c = _MouCtl.col - left - b;
            // When the window is taller than the list, clicks on the empty rows below the last
            // choice are ignored.
            if (r >= 0 && r < vis && c >= 0 && c < cols && first + r < n) {
                result = first + r;
                goto done;
            }
            continue;
        }
        default: break;
        }
        unsigned ch = key & 0xFF;
        if (ch > 0x20 && ch < 0x7F && (key >> 8) != 0xD4) {
            // The next choice that starts with this character (either case);
            // '?' that starts none shows the help.
            bool found = false;
            // The search begins after the current choice and reaches it last, so repeating a
            // letter cycles through its matches. With 4 choices and cur 2, the order is 3, 0, 1,
            // 2.
            for (int k = 1; k <= n && !found; k++) {
                int i = (cur + k) % n;
                const std::string &s = items[size_t(i)];
                size_t at = s.find_first_not_of(' ');
                if (at != std::string::npos && std::tolower((unsigned char)s[at]) == std::tolower((int)ch)) {
                    cur = i;
                    found = true;
                }
            }
            if (!found && ch == '?') {
                HLPSHOW();
                WACTIV(win);
            }
        }
    }
done:
    CURPOP();
    // The list's window must be the active one when WCLOSE runs, since no handle is passed.
    WACTIV(win);
    WCLOSE();
    return result;
}
