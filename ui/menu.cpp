// Menus: the definition tree built by MNUDEF ... MNUEND and the loop that
// runs it, one level per open menu window.
#include "ui/menu.h"

#include "ui/ui.h"
#include "ui/uicore.h"

#include <memory>
#include <string>
#include <vector>

// Builds a tree of menus from nested definition calls and runs it from the keyboard and mouse
// until an item ends it or it is escaped. MNUDEF, MNUITM, ITMTXT and MNUEND work on the innermost
// unfinished menu, and MNUGET then takes the finished tree and runs it once. Running is recursive:
// run_menu opens a window, run_loop reads keys, and choose calls a select routine or run_menu for
// the item's submenu. Each level returns a run_result, with details in the shared run_ctx, which
// the level above acts on or passes up. set_current publishes the current item in _MnuCtl.
mnuctl_t _MnuCtl = {0, 0, 0};

namespace {

struct mnu_menu;

// One line of a menu. Its row and col count from the window's text area, inside any box, so
// item_at must add text_top and text_left before comparing with screen positions.
struct mnu_item {
    int row = 0, col = 0;
    std::string text;
    int selchar = 0;
    int tag = 0;
    unsigned fmask = 0;
    mnufun_t select = nullptr;
    unsigned hotkey = 0;
    int help = 0;
    // Kept apart from desc because an empty description still counts: draw_descriptions stops at
    // it and blanks the line instead of showing an outer item's text.
    bool has_desc = false;
    std::string desc;
    std::unique_ptr<mnu_menu> sub;

    bool selectable() const { return !(fmask & ITM_NOSEL); }
};

struct mnu_menu {
    int top = 0, left = 0, bottom = 0, right = 0, btype = BOX_SINGLE, battr = 0x07, wattr = 0x07;
    mnufun_t open = nullptr;
    // An upper limit enforced by MNUITM; MNUEND accepts fewer items, but not none.
    int nitems = 0;
    std::vector<std::unique_ptr<mnu_item>> items;
    bool ended = false;
    int itag = 0, mtype = MNU_VERTICAL, barwidth = 0, textofs = 0;
    int tattr = 0x07, scattr = 0x0F, nsattr = 0x08, barattr = 0x70;
    bool has_txt = false;
    int txtrow = 0, txtcol = 0, txtattr = 0x07;
    // While running.
    int win = 0;
    // Index into items. run_menu sets it before the menu joins ctx.path, because draw_descriptions
    // indexes with it for each open menu.
    int cur = 0;

    bool horizontal() const { return (mtype & MNU_HORIZONTAL) != 0; }
    int text_top() const { return top + ((btype & 0x7F) == BOX_NONE ? 0 : 1); }
    int text_left() const { return left + ((btype & 0x7F) == BOX_NONE ? 0 : 1); }
    // The box takes one column on each side: left 10 and right 29 give 20 columns without a box
    // and 18 with one.
    int text_cols() const { return right - left + 1 - ((btype & 0x7F) == BOX_NONE ? 0 : 2); }
    // With no fixed width the bar ends with the text: textofs 2 and "Open" give 6. Drawing and
    // mouse hits both use this length, so the clickable area matches the visible bar.
    int bar_len(const mnu_item &it) const { return barwidth > 0 ? barwidth : textofs + int(it.text.size()); }
};

// The definition being built.
std::unique_ptr<mnu_menu> g_root;
// Raw pointers into the tree owned by g_root, innermost last. They stay valid while item vectors
// grow because menus and items are held by unique_ptr, but they must be cleared whenever g_root is
// discarded.
std::vector<mnu_menu *> g_building;  // menus begun and not yet ended

// What the select routine now running asked for (MNUAFTER).
int g_after = MNU_STAY;

// What a level of the running menu reports to the level that opened it.
enum run_result { R_END, R_ESCAPE, R_BACK, R_MOVE, R_CLICK, R_ERROR };

// Shared by all levels of one run. run_menu keeps path in step with the open menus; the other
// fields mean something only together with the run_result named beside them.
struct run_ctx {
    std::vector<mnu_menu *> path;    // open menus, top first
    int end_tag = 0;                 // R_END: the tag
    int move = 0;                    // R_MOVE: -1 left, +1 right
    mnu_menu *click_menu = nullptr;  // R_CLICK: the menu and item clicked
    int click_item = 0;
};

// Steps around the ring of items, trying from itself last, so it returns from when nothing else is
// selectable. The menu must not be empty.
int next_selectable(const mnu_menu &m, int from, int step)
{
    int n = int(m.items.size());
    for (int k = 1; k <= n; k++) {
        // The second modulo brings negative remainders back into range: with 4 items, from 0 and
        // step -1, -1 % 4 is -1, and (-1 + 4) % 4 is 3, the last item.
        int i = ((from + step * k) % n + n) % n;
        if (m.items[size_t(i)]->selectable())
            return i;
    }
    return from;
}

// Falls back to 0 when no item is selectable. That is still a valid index, since MNUEND refuses an
// empty menu.
int first_selectable(const mnu_menu &m)
{
    for (size_t i = 0; i < m.items.size(); i++)
        if (m.items[i]->selectable())
            return int(i);
    return 0;
}

int last_selectable(const mnu_menu &m)
{
    for (size_t i = m.items.size(); i-- > 0;)
        if (m.items[i]->selectable())
            return int(i);
    return 0;
}

bool same_look(const ui_term_look &a, const ui_term_look &b)
{
    return a.bold == b.bold && a.reverse == b.reverse && a.underline == b.underline && a.blink == b.blink;
}

// The attribute of a select letter among text in attr: the menu's own,
// unless a monochrome display would show the two alike; then the letter
// is bold where the text is not, else underlined (on a dark background),
// else the only difference left: not bold in bold text.
int letter_attr(const mnu_menu &m, int attr)
{
    if (!(_HdwCtl.hflg & HDW_MONO))
        return m.scattr;
    auto look = [](int a) { return ui_term_attr((unsigned char)a, 0, 8, false); };
    if (!same_look(look(m.scattr), look(attr)))
        return m.scattr;
    // For example 0x07 becomes 0x0F here, while 0x0F already has the bold bit and goes on to the
    // next test, which gives 0x09 if it is not shown reversed.
    if (!(attr & 0x08))
        return attr | 0x08;
    if (!look(attr).reverse)
        return (attr & 0xF0) | 0x09;
    return attr & ~0x08;
}

// The letter c folded to one case (ASCII letters only).
unsigned fold(unsigned c)
{
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// The item a typed character chooses: the one whose select letter it is,
// else, in the other case, the one item with that letter (none when two
// items share it in different cases); -1 for none.
int item_for_letter(const mnu_menu &m, unsigned ch)
{
    int n = int(m.items.size());
    // The exact case wins first, so items with 'S' and 's' can both be reached. If two items have
    // the very same letter, the earlier selectable one is taken.
    for (int i = 0; i < n; i++) {
        const mnu_item &it = *m.items[size_t(i)];
        if (it.selectable() && it.selchar != 0 && unsigned(it.selchar) == ch)
            return i;
    }
    int found = -1, same = 0;
    for (int i = 0; i < n; i++) {
        const mnu_item &it = *m.items[size_t(i)];
        if (it.selchar != 0 && fold(unsigned(it.selchar)) == fold(ch)) {
            // Items that cannot be selected are counted too, so a disabled item sharing the letter
            // makes the other-case match ambiguous and nothing is chosen.
            same++;
            if (it.selectable())
                found = i;
        }
    }
    return same == 1 ? found : -1;
}

void draw_item(const mnu_menu &m, int i)
{
    const mnu_item &it = *m.items[size_t(i)];
    bool current = i == m.cur;
    int attr = current ? m.barattr : it.selectable() ? m.tattr : m.nsattr;
    // Starts as blanks so that the whole bar gets the attribute. Text beyond a fixed bar width is
    // cut off: width 10, offset 2 and "Open" give two blanks, the word and four blanks.
    std::string bar(size_t(m.bar_len(it)), ' ');
    for (size_t k = 0; k < it.text.size() && size_t(m.textofs) + k < bar.size(); k++)
        bar[size_t(m.textofs) + k] = it.text[k];
    WWPRINTS(m.win, it.row, it.col, attr, bar.c_str());
    // The current item keeps one attribute along its bar. In others the first exact-case
    // occurrence of the letter is printed over the text; a letter absent from the text, or cut
    // off, still works as a key but is not marked.
    if (!current && it.selectable() && it.selchar > 0 && it.selchar < 256) {
        size_t at = it.text.find(char(it.selchar));
        if (at != std::string::npos && size_t(m.textofs) + at < bar.size()) {
            char one[2] = {char(it.selchar), '\0'};
            WWPRINTS(m.win, it.row, it.col + m.textofs + int(at), letter_attr(m, attr), one);
        }
    }
}

void draw_menu(const mnu_menu &m)
{
    for (size_t i = 0; i < m.items.size(); i++)
        draw_item(m, int(i));
}

// The description lines: each shows the description of the current item
// of the innermost open menu (from its own level down) that has one.
void draw_descriptions(const run_ctx &ctx)
{
    for (size_t lv = 0; lv < ctx.path.size(); lv++) {
        const mnu_menu &m = *ctx.path[lv];
        if (!m.has_txt)
            continue;
        std::string text;
        // Searches from the innermost menu outwards and stops at this level, so an outer
        // description line can show a submenu's text but an inner line never shows an outer
        // item's.
        for (size_t k = ctx.path.size(); k-- > lv;) {
            const mnu_menu &s = *ctx.path[k];
            if (s.items.empty())
                continue;
            const mnu_item &it = *s.items[size_t(s.cur)];
            if (it.has_desc) {
                text = it.desc;
                break;
            }
        }
        int width = m.text_cols() - m.txtcol;
        if (width <= 0)
            continue;
        // Cuts or pads to the rest of the line, so a shorter description, or none, wipes out the
        // previous one.
        text.resize(size_t(width), ' ');
        WWPRINTS(m.win, m.txtrow, m.txtcol, m.txtattr, text.c_str());
    }
}

// The item of a menu under a screen position, or -1.
int item_at(const mnu_menu &m, int srow, int scol)
{
    for (size_t i = 0; i < m.items.size(); i++) {
        const mnu_item &it = *m.items[i];
        int r = m.text_top() + it.row, c = m.text_left() + it.col;
        if (srow == r && scol >= c && scol < c + m.bar_len(it))
            return int(i);
    }
    return -1;
}

run_result run_menu(mnu_menu &m, run_ctx &ctx);

// Make item i of m current (its help category the current one).
void set_current(mnu_menu &m, int i, const run_ctx &ctx)
{
    int old = m.cur;
    m.cur = i;
    // m.cur has already changed, so this redraws the old item without the bar.
    if (old != i && old >= 0 && old < int(m.items.size()))
        draw_item(m, old);
    draw_item(m, i);
    // Replaces this level's single help entry. It relies on run_menu having added one first;
    // otherwise the pop would remove the entry of an outer level.
    HLPPOP();
    HLPADD(m.items[size_t(i)]->help);
    _MnuCtl.tag = m.items[size_t(i)]->tag;
    _MnuCtl.help = m.items[size_t(i)]->help;
    // The top menu is level 0. m must be the innermost open menu here, which is why run_menu
    // extends the path before its first call.
    _MnuCtl.level = int(ctx.path.size()) - 1;
    draw_descriptions(ctx);
}

// After a lower level or a select routine: this menu is the target again.
void back_to(mnu_menu &m, const run_ctx &ctx)
{
    WACTIV(m.win);
    set_current(m, m.cur, ctx);
}

// Choose item i of m.  Returns R_BACK to stay in m, anything else to leave.
run_result choose(mnu_menu &m, int i, run_ctx &ctx)
{
    mnu_item &it = *m.items[size_t(i)];
    if (!it.selectable())
        return R_BACK;
    set_current(m, i, ctx);
    // A submenu takes precedence: an item that has one never reaches its select routine or ITM_END
    // below.
    if (it.sub) {
        run_result r = run_menu(*it.sub, ctx);
        // Routines called at lower levels may have closed this menu's window, so it is looked up
        // again before anything is drawn in it.
        if (r == R_ERROR || !ui_find(m.win))
            return R_ERROR;
        back_to(m, ctx);
        return r;
    }
    if (it.select) {
        _MnuCtl.tag = it.tag;
        // Cleared so that an earlier MNUAFTER has no effect. If the routine runs a menu of its
        // own, a choice there can clear g_after as well, so it should call MNUAFTER after that
        // menu has returned.
        g_after = MNU_STAY;
        it.select();
        const int after = g_after;
        g_after = MNU_STAY;
        if (!ui_find(m.win))
            return R_ERROR;
        back_to(m, ctx);
        if (after == MNU_LEAVE)
            return (m.mtype & MNU_ESCBACK) && ctx.path.size() > 1 ? R_BACK : R_ESCAPE;
        if ((after == MNU_MOVE_LEFT || after == MNU_MOVE_RIGHT) && m.horizontal()) {
            ctx.move = after == MNU_MOVE_LEFT ? -1 : 1;
            return R_MOVE;
        }
    }
    // Reached after the select routine, if there is one, so an item can both do its work and end
    // the menu with its tag.
    if (it.fmask & ITM_END) {
        ctx.end_tag = it.tag;
        return R_END;
    }
    return R_BACK;
}

run_result run_loop(mnu_menu &m, run_ctx &ctx)
{
    // Left/Right leave a pull-down for the bar's neighbours, and so they do
    // from a menu opened out of a pull-down (the colour pop-up).
    bool pulldown = false;
    // Starts at 1 because the top menu has no bar above it to move along. The path already
    // includes m itself.
    for (size_t lv = 1; lv < ctx.path.size(); lv++)
        if (ctx.path[lv]->mtype & MNU_PULLDOWN)
            pulldown = true;
    for (;;) {
        unsigned key = KEYGETC();
        // Brings the extended-key form with low byte 0xE0 to the form with 0, for example 0x48E0
        // to 0x4800. A typed character 0xE0 has scan code 0 and is left alone.
        if ((key & 0xFF) == 0xE0 && (key >> 8) != 0)
            key &= 0xFF00;
        // KEYGETC may have shown help in between, so this window is made active again.
        WACTIV(m.win);
        int pending = -1;
        int n = int(m.items.size());

        if (m.horizontal()) {
            switch (key) {
            case MOU_WHEEL_LEFT: key = KC_LEFT; break;
            case MOU_WHEEL_RIGHT: key = KC_RIGHT; break;
            case KC_TAB: key = KC_RIGHT; break;
            case KC_SHIFT_TAB: key = KC_LEFT; break;
            default: break;
            }
        } else {
            switch (key) {
            case MOU_WHEEL_UP: key = KC_UP; break;
            case MOU_WHEEL_DOWN: key = KC_DOWN; break;
            // In a vertical menu Tab and Shift-Tab act as Right and Left, so they do something
            // only when a pull-down is open.
            case KC_TAB: key = KC_RIGHT; break;
            case KC_SHIFT_TAB: key = KC_LEFT; break;
            default: break;
            }
        }

        // R_BACK closes just this level, since the menu above takes it as a reason to stay.
        // R_ESCAPE is passed up through every level and makes MNUGET return 0.
        if (key == KC_ESC)
            return (m.mtype & MNU_ESCBACK) && ctx.path.size() > 1 ? R_BACK : R_ESCAPE;
        if (key == KC_ENTER || key == KC_KP_ENTER) {
            pending = m.cur;
        } else if (key == KC_HOME || (!m.horizontal() && key == KC_PGUP)) {
            set_current(m, first_selectable(m), ctx);
        } else if (key == KC_END || (!m.horizontal() && key == KC_PGDN)) {
            set_current(m, last_selectable(m), ctx);
        } else if (m.horizontal() && (key == KC_LEFT || key == KC_RIGHT)) {
            set_current(m, next_selectable(m, m.cur, key == KC_LEFT ? -1 : 1), ctx);
        } else if (m.horizontal() && key == KC_DOWN) {
            pending = m.cur;
        } else if (!m.horizontal() && (key == KC_UP || key == KC_DOWN)) {
            set_current(m, next_selectable(m, m.cur, key == KC_UP ? -1 : 1), ctx);
        } else if (!m.horizontal() && (key == KC_LEFT || key == KC_RIGHT)) {
            if (pulldown) {
                ctx.move = key == KC_LEFT ? -1 : 1;
                return R_MOVE;
            }
        } else if (key == MOU_LCLICK || key == MOU_LDOUBLE || key == MOU_LTRIPLE) {
            // Innermost first, so where windows overlap the item of the later menu is found. A hit
            // in an outer menu unwinds the levels until run_loop of that menu receives the
            // R_CLICK.
            for (size_t lv = ctx.path.size(); lv-- > 0;) {
                int hit = item_at(*ctx.path[lv], _MouCtl.row, _MouCtl.col);
                if (hit < 0)
                    continue;
                if (ctx.path[lv] == &m) {
                    pending = hit;
                } else {
                    ctx.click_menu = ctx.path[lv];
                    ctx.click_item = hit;
                    return R_CLICK;
                }
                break;
            }
        } else {
            unsigned ch = key & 0xFF;
            // Hot keys are compared with the whole key code and come before select letters, which
            // look at the low byte only.
            for (int i = 0; i < n && pending < 0; i++) {
                const mnu_item &it = *m.items[size_t(i)];
                if (!it.selectable())
                    continue;
                if (it.hotkey != 0 && it.hotkey == key)
                    pending = i;
            }
            if (pending < 0 && ch >= 0x20 && ch != 0x7F && (key >> 8) != 0xD4) {
                pending = item_for_letter(m, ch);
                // '?' that chooses nothing shows the help of the item.
                if (pending < 0 && ch == '?') {
                    HLPSHOW();
                    WACTIV(m.win);
                }
            }
        }

        // Choose, and follow what the lower levels report.
        while (pending >= 0) {
            int i = pending;
            pending = -1;
            run_result r = choose(m, i, ctx);
            switch (r) {
            case R_BACK: break;
            case R_MOVE:
                if (m.horizontal()) {
                    // With item 0 open and Right pressed below, move is 1 and item 1 becomes
                    // current. If it has ITM_AUTO it is chosen immediately, so its pull-down opens
                    // in place of the old one.
                    set_current(m, next_selectable(m, m.cur, ctx.move), ctx);
                    const mnu_item &it = *m.items[size_t(m.cur)];
                    if ((it.fmask & ITM_AUTO) && it.selectable())
                        pending = m.cur;
                } else if (pulldown) {
                    // A vertical menu between the pop-up and the bar only hands the move on,
                    // closing itself on the way.
                    return R_MOVE;
                }
                break;
            case R_CLICK:
                if (ctx.click_menu != &m)
                    return R_CLICK;
                pending = ctx.click_item;
                break;
            default: return r;
            }
        }
    }
}

// Open one menu's window, run it, close it.
run_result run_menu(mnu_menu &m, run_ctx &ctx)
{
    m.win = WOPEN(m.top, m.left, m.bottom, m.right, m.btype, m.battr, m.wattr);
    if (m.win < 0) {
        m.win = 0;
        return R_ERROR;
    }
    // Runs before the items are drawn, so they go on top of whatever it writes. It must leave this
    // window open.
    if (m.open) {
        m.open();
        if (!ui_find(m.win))
            return R_ERROR;
        WACTIV(m.win);
    }
    // Starts on the first selectable item tagged itag. If there is none, the first selectable item
    // is used, so itag need not match anything.
    m.cur = -1;
    for (size_t i = 0; i < m.items.size() && m.cur < 0; i++)
        if (m.items[i]->tag == m.itag && m.items[i]->selectable())
            m.cur = int(i);
    if (m.cur < 0)
        m.cur = first_selectable(m);
    ctx.path.push_back(&m);
    draw_menu(m);
    // Adds the help entry that set_current replaces at each move; the HLPPOP after the loop
    // removes the last one.
    HLPADD(m.items[size_t(m.cur)]->help);
    set_current(m, m.cur, ctx);

    run_result r;
    try {
        r = run_loop(m, ctx);
    } catch (...) {
        HLPPOP();
        ctx.path.pop_back();
        throw;
    }
    HLPPOP();
    ctx.path.pop_back();
    // WCLOSE takes no window argument, so this window is made active first, and only if a routine
    // has not closed it already.
    if (ui_find(m.win)) {
        WACTIV(m.win);
        WCLOSE();
    }
    m.win = 0;
    return r;
}

mnu_menu *building()
{
    return g_building.empty() ? nullptr : g_building.back();
}

}  // namespace

// Begins a menu, which stays open for items until its MNUEND. With no menu unfinished it becomes
// the new root, replacing any definition not yet run; otherwise it becomes the submenu of the
// parent's latest item, so it must follow that MNUITM directly.
int MNUDEF(int top, int left, int bottom, int right, int btype, int battr, int wattr, mnufun_t open, int nitems)
{
    if (nitems < 1)
        return ui_fail("Menu: a menu needs at least one item");
    if (bottom < top || right < left)
        return ui_fail("Menu: bad window coordinates");
    auto m = std::make_unique<mnu_menu>();
    m->top = top;
    m->left = left;
    m->bottom = bottom;
    m->right = right;
    m->btype = btype;
    m->battr = battr;
    m->wattr = wattr;
    m->open = open;
    m->nitems = nitems;
    mnu_menu *parent = building();
    if (!parent) {
        g_root = std::move(m);
        g_building.push_back(g_root.get());
        return 0;
    }
    if (parent->items.empty())
        return ui_fail("Menu: a menu inside a menu must follow an item");
    mnu_item &owner = *parent->items.back();
    if (owner.sub)
        return ui_fail("Menu: the item has a menu already");
    owner.sub = std::move(m);
    g_building.push_back(owner.sub.get());
    return 0;
}

int MNUTXT(int row, int col, int attr)
{
    mnu_menu *m = building();
    if (!m)
        return ui_fail("Menu text line: no menu is being defined");
    if (row < 0 || col < 0)
        return ui_fail("Menu text line: position outside the window");
    m->has_txt = true;
    m->txtrow = row;
    m->txtcol = col;
    m->txtattr = attr;
    return 0;
}

int MNUITM(int row, int col, const char *text, int selchar, int tag, unsigned fmask, mnufun_t select, unsigned hotkey,
           int help)
{
    mnu_menu *m = building();
    if (!m)
        return ui_fail("Menu item: no menu is being defined");
    if (!text)
        return ui_fail("Menu item: no text");
    if (int(m->items.size()) >= m->nitems)
        return ui_fail("Menu item: the menu has all its items");
    if (row < 0 || col < 0)
        return ui_fail("Menu item: position outside the window");
    auto it = std::make_unique<mnu_item>();
    it->row = row;
    it->col = col;
    it->text = text;
    it->selchar = selchar & 0xFF;
    it->tag = tag;
    it->fmask = fmask;
    it->select = select;
    it->hotkey = hotkey;
    it->help = help;
    m->items.push_back(std::move(it));
    return 0;
}

// Describes the latest item of the innermost unfinished menu. After a submenu's MNUEND that is
// again the item owning the submenu. A second call replaces the text.
int ITMTXT(const char *text)
{
    mnu_menu *m = building();
    if (!m || m->items.empty())
        return ui_fail("Item text: no item defined");
    if (!text)
        return ui_fail("Item text: no text");
    m->items.back()->has_desc = true;
    m->items.back()->desc = text;
    return 0;
}

// Ends the innermost menu, so calls pair with MNUDEF from the inside out. A negative barwidth
// becomes 0, which makes each bar as long as its own text.
int MNUEND(int itag, int mtype, int barwidth, int textofs, int tattr, int scattr, int nsattr, int barattr)
{
    mnu_menu *m = building();
    if (!m)
        return ui_fail("Menu end: no menu is being defined");
    if (m->items.empty())
        return ui_fail("Menu end: the menu has no items");
    m->itag = itag;
    m->mtype = mtype;
    m->barwidth = barwidth < 0 ? 0 : barwidth;
    m->textofs = textofs < 0 ? 0 : textofs;
    m->tattr = tattr;
    m->scattr = scattr;
    m->nsattr = nsattr;
    m->barattr = barattr;
    m->ended = true;
    g_building.pop_back();
    return 0;
}

// Takes effect only when called from a select routine, because choose resets the request before
// calling one and reads it right after.
void MNUAFTER(int what)
{
    g_after = what;
}

// Returns the tag of the item that ended the menu, or 0 when it was escaped, so an ending item
// with tag 0 looks the same as Esc. The definition is used up by the run and must be built again
// for the next one.
int MNUGET(void)
{
    if (!g_root || !g_building.empty()) {
        // An unfinished definition cannot be run; forget it.
        g_root.reset();
        g_building.clear();
        return ui_fail("Menu: no complete menu defined");
    }
    // The tree is this run's own: a select routine may build and run
    // another menu meanwhile.
    std::unique_ptr<mnu_menu> tree = std::move(g_root);
    run_ctx ctx;
    CURPUSH(0, 0, 0, 0);
    run_result r;
    try {
        r = run_menu(*tree, ctx);
    } catch (...) {
        CURPOP();
        throw;
    }
    CURPOP();
    switch (r) {
    case R_END: return ctx.end_tag;
    case R_ERROR: return ui_fail("Menu: a menu window could not be opened or was closed");
    default: return 0;
    }
}
