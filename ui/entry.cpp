// Entry forms: picture parsing, field editing and the form loop.
#include "ui/entry.h"

#include "ui/ui.h"
#include "ui/uicore.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

entctl_t _EntCtl = {nullptr, ENT_DONE, 0, 0x07, 0x70, 0, 0};

namespace {

// One picture position.
enum pos_kind { P_LITERAL, P_DIGIT, P_ANY, P_UPPER, P_YESNO, P_SET };

struct ent_pos {
    pos_kind kind;
    char lit;         // P_LITERAL: the character shown
    std::string set;  // P_SET: the characters accepted
};

struct ent_field {
    entfld_t pub{};
    std::vector<ent_pos> pic;        // every picture position, literals included
    std::vector<int> inpos;          // picture index of each input position
    std::vector<char> wbuf;          // backing store of pub.wbuf
    entsuggest_t suggest = nullptr;  // completion (FLDCMP)
    entfun_t on_accept = nullptr;
    int view = 0;   // FLDSCR: input positions shown at a time; 0: all
    int first = 0;  // FLDSCR: the first input position shown
};

struct ent_form {
    int nmax = 0;
    std::vector<std::unique_ptr<ent_field>> fields;
    bool running = false;
    entmsg_t message = nullptr;   // ENTMSG
    std::vector<unsigned> exits;  // ENTEXIT
};

ent_form g_form;
bool g_defined = false;

// Parse a picture; false when it is malformed or has no input position.
bool parse_picture(const char *pic, std::vector<ent_pos> &out)
{
    out.clear();
    const char *p = pic;
    while (*p) {
        char c = *p;
        if (c == '\'') {
            const char *q = p + 1;
            while (*q && *q != '\'')
                q++;
            if (*q != '\'')
                return false;
            for (const char *r = p + 1; r < q; r++)
                out.push_back({P_LITERAL, *r, {}});
            p = q + 1;
            continue;
        }
        if (c == '<') {
            const char *q = p + 1;
            while (*q && *q != '>')
                q++;
            if (*q != '>' || q == p + 1)
                return false;
            out.push_back({P_SET, 0, std::string(p + 1, q)});
            p = q + 1;
            continue;
        }
        switch (c) {
        case '#': out.push_back({P_DIGIT, 0, {}}); break;
        case '*': out.push_back({P_ANY, 0, {}}); break;
        case 'U': out.push_back({P_UPPER, 0, {}}); break;
        case 'Y': out.push_back({P_YESNO, 0, {}}); break;
        default: out.push_back({P_LITERAL, c, {}}); break;
        }
        p++;
    }
    return std::any_of(out.begin(), out.end(), [](const ent_pos &x) { return x.kind != P_LITERAL; });
}

bool is_printable(unsigned char c)
{
    return c >= 0x20 && c != 0x7F;
}

// The character a typed character becomes at an input position (after the
// field's capitals option and the position's own conversion), or 0 when
// the position refuses it.
unsigned char accept_char(const ent_field &f, int ip, unsigned char c)
{
    if (!is_printable(c))
        return 0;
    if ((f.pub.fmask & ENT_CAPS) && c < 0x80)
        c = (unsigned char)std::toupper(c);
    const ent_pos &p = f.pic[size_t(f.inpos[size_t(ip)])];
    switch (p.kind) {
    case P_DIGIT: return (c >= '0' && c <= '9') ? c : 0;
    case P_ANY: return c;
    case P_UPPER:
        if (c == ' ')
            return c;
        if (c < 0x80 && std::isalpha(c))
            return (unsigned char)std::toupper(c);
        return 0;
    case P_YESNO:
        if (c == 'y' || c == 'Y')
            return 'Y';
        if (c == 'n' || c == 'N')
            return 'N';
        return 0;
    case P_SET: return p.set.find(char(c)) != std::string::npos ? c : 0;
    case P_LITERAL: break;
    }
    return 0;
}

// Whether a character may stand at an input position as the field's
// content (a blank always may: it is an empty position).
bool fits(const ent_field &f, int ip, char c)
{
    if (c == ' ')
        return true;
    unsigned char a = accept_char(f, ip, (unsigned char)c);
    return a == (unsigned char)c;
}

ent_field *find_internal(const entfld_t *fld)
{
    for (auto &f : g_form.fields)
        if (&f->pub == fld)
            return f.get();
    return nullptr;
}

// The work buffer as exactly width characters: a routine may have ended it
// early with a 0 or written beyond it.
void normalize(ent_field &f)
{
    int w = f.pub.width;
    char *b = f.pub.wbuf;
    b[f.wbuf.size() - 1] = '\0';
    size_t len = std::strlen(b);
    for (size_t i = len; i < size_t(w); i++)
        b[i] = ' ';
    b[w] = '\0';
}

bool is_blank(const ent_field &f)
{
    for (int i = 0; i < f.pub.width; i++)
        if (f.pub.wbuf[i] != ' ')
            return false;
    return true;
}

// Screen column offset (within the field) of an input position; width
// gives the column just after the field.
int input_col(const ent_field &f, int ip)
{
    if (f.view > 0)
        return std::clamp(ip - f.first, 0, f.view);
    if (ip >= f.pub.width)
        return f.pub.dwidth;
    return f.inpos[size_t(ip)];
}

void draw_field(const ent_field &f, int attr)
{
    std::string s;
    s.reserve(f.pic.size());
    if (f.view > 0) {
        // A scrolling field shows its text from the first position shown.
        for (int i = 0; i < f.view; i++) {
            char c = f.pub.wbuf[f.first + i];
            s.push_back(c ? c : ' ');
        }
        WPRINTS(f.pub.row, f.pub.col, attr, s.c_str());
        return;
    }
    int ip = 0;
    for (const ent_pos &p : f.pic) {
        if (p.kind == P_LITERAL) {
            s.push_back(p.lit ? p.lit : ' ');
        } else {
            char c = f.pub.wbuf[ip++];
            s.push_back(c ? c : ' ');
        }
    }
    WPRINTS(f.pub.row, f.pub.col, attr, s.c_str());
}

// The running form's state.
struct runner {
    int win = 0;
    int cur = -1;  // index of the current field
    int pos = 0;   // input position of the cursor (0..width)
    bool helped = false;
    bool fresh = false;      // ENT_FRESH: nothing typed or moved yet
    std::string suggestion;  // completion offered for the current field

    ent_field &F(int i) { return *g_form.fields[size_t(i)]; }
    int count() { return int(g_form.fields.size()); }

    // Routines may activate other windows; the form's stays the target.
    void back_to_form()
    {
        if (WHANDLE() != win)
            WACTIV(win);
    }

    int next_enabled(int from, int step)
    {
        int n = count();
        for (int k = 1; k <= n; k++) {
            int i = ((from + step * k) % n + n) % n;
            if (!F(i).pub.disabled)
                return i;
        }
        return from;
    }

    int last_enabled()
    {
        for (int i = count() - 1; i >= 0; i--)
            if (!F(i).pub.disabled)
                return i;
        return -1;
    }

    void enter(int i, int at)
    {
        cur = i;
        ent_field &f = F(i);
        _EntCtl.fld = &f.pub;
        helped = HLPADD(f.pub.help) == 0;
        draw_field(f, _EntCtl.iattr);
        if (f.pub.before) {
            f.pub.before();
            back_to_form();
        }
        pos = std::clamp(at, 0, f.pub.width);
        fresh = (f.pub.fmask & ENT_FRESH) != 0 && !f.pub.changed;
        suggestion.clear();
    }

    // Completion: ask the field's routine after a character typed at the
    // end of its text, and show the rest of what it offers.
    void suggest()
    {
        ent_field &f = F(cur);
        suggestion.clear();
        if (!f.suggest)
            return;
        int n = f.pub.width;
        while (n > 0 && f.pub.wbuf[n - 1] == ' ')
            n--;
        if (n == 0 || pos != n)
            return;
        std::string typed(f.pub.wbuf, size_t(n));
        const char *s = f.suggest(&f.pub, typed.c_str());
        back_to_form();
        if (!s || std::strlen(s) <= size_t(n))
            return;
        for (int i = 0; i < n; i++)
            if (std::tolower((unsigned char)s[i]) != std::tolower((unsigned char)typed[size_t(i)]))
                return;
        suggestion.assign(s, std::min(std::strlen(s), size_t(f.pub.width)));
        std::string rest = suggestion.substr(size_t(n));
        for (size_t i = 0; i < rest.size(); i++)
            if (!fits(f, n + int(i), rest[i]))
                rest.resize(i);
        if (rest.empty()) {
            suggestion.clear();
            return;
        }
        if (f.view > 0)
            rest.resize(std::min(rest.size(), size_t(f.view - input_col(f, n))));
        WPRINTS(f.pub.row, f.pub.col + input_col(f, n), _EntCtl.fattr, rest.c_str());
    }

    // Drops an offered completion and shows the field without it.
    void drop_suggestion()
    {
        if (suggestion.empty())
            return;
        suggestion.clear();
        draw_field(F(cur), _EntCtl.iattr);
    }

    // Takes the offered completion into the field.
    void take_suggestion()
    {
        ent_field &f = F(cur);
        std::string s = suggestion;
        suggestion.clear();
        int w = f.pub.width;
        int n = 0;
        for (; n < w && n < int(s.size()); n++) {
            if (!fits(f, n, s[size_t(n)]))
                break;
            f.pub.wbuf[n] = s[size_t(n)];
        }
        pos = n;
        edited(f);
        if (f.on_accept) {
            f.on_accept();
            back_to_form();
            for (auto &fp : g_form.fields)
                normalize(*fp);
            for (int i = 0; i < count(); i++)
                draw_field(F(i), i == cur ? _EntCtl.iattr : _EntCtl.fattr);
        }
    }

    void drop_help()
    {
        if (helped)
            HLPPOP();
        helped = false;
    }

    // Run a field's validation; true when it accepts.  The field becomes
    // the current-field record for the routine.
    bool check(int i)
    {
        ent_field &f = F(i);
        entfld_t *saved = _EntCtl.fld;
        _EntCtl.fld = &f.pub;
        int r = 0;
        if (f.pub.validate) {
            r = f.pub.validate(f.pub.wbuf);
            back_to_form();
            normalize(f);
        }
        _EntCtl.fld = saved;
        f.pub.accepted = r == 0;
        return r == 0;
    }

    // Leave the current field; false when its text is refused (the cursor
    // then goes to its first position).
    bool leave()
    {
        ent_field &f = F(cur);
        if (f.pub.fmask & ENT_LEFTJUST) {
            int w = f.pub.width;
            int lead = 0;
            while (lead < w && f.pub.wbuf[lead] == ' ')
                lead++;
            if (lead > 0 && lead < w) {
                std::string moved(f.pub.wbuf + lead, size_t(w - lead));
                moved.append(size_t(lead), ' ');
                std::memcpy(f.pub.wbuf, moved.data(), size_t(w));
                f.pub.changed = 1;
                f.pub.accepted = 0;
            }
        }
        if ((f.pub.fmask & ENT_DEFER) && is_blank(f)) {
            // Validated at completion, when it is still blank then.
            f.pub.accepted = 0;
        } else if (!check(cur)) {
            draw_field(f, _EntCtl.iattr);
            pos = 0;
            return false;
        }
        draw_field(f, _EntCtl.fattr);
        drop_help();
        if (f.pub.after) {
            f.pub.after();
            back_to_form();
        }
        return true;
    }

    void go(int i, int at)
    {
        if (leave())
            enter(i, at);
    }

    // Back to an earlier field: the current one is left as it stands,
    // accepted or not, so that a person can go back and mend what came
    // before; completion checks it again.
    void go_back(int i)
    {
        ent_field &f = F(cur);
        draw_field(f, _EntCtl.fattr);
        drop_help();
        if (f.pub.after) {
            f.pub.after();
            back_to_form();
        }
        enter(i, 0);
    }

    // Completion: every enabled field must pass its validation and a
    // required field may not be blank.  Returns the index of the first
    // field that fails, or -1; blank says that a required field was blank.
    int complete_check(bool &blank)
    {
        blank = false;
        for (int i = 0; i < count(); i++) {
            ent_field &f = F(i);
            if (f.pub.disabled)
                continue;
            if (!f.pub.accepted) {
                bool ok = check(i);
                draw_field(f, _EntCtl.fattr);
                if (!ok)
                    return i;
            }
            if ((f.pub.fmask & ENT_REQUIRED) && is_blank(f)) {
                blank = true;
                return i;
            }
        }
        return -1;
    }

    void store()
    {
        for (auto &fp : g_form.fields) {
            ent_field &f = *fp;
            if (f.pub.disabled)
                continue;
            int n = f.pub.width;
            if (f.pub.fmask & ENT_TRIM)
                while (n > 0 && f.pub.wbuf[n - 1] == ' ')
                    n--;
            std::memcpy(f.pub.str, f.pub.wbuf, size_t(n));
            f.pub.str[n] = '\0';
        }
    }

    void edited(ent_field &f)
    {
        f.pub.changed = 1;
        f.pub.accepted = 0;
        draw_field(f, _EntCtl.iattr);
    }

    void type(unsigned char c)
    {
        ent_field &f = F(cur);
        int w = f.pub.width;
        if (pos >= w)
            return;
        unsigned char a = accept_char(f, pos, c);
        if (!a)
            return;
        if (fresh) {
            // The starting text goes: the field holds what is typed now.
            std::fill(f.pub.wbuf, f.pub.wbuf + w, ' ');
            pos = 0;
            fresh = false;
            a = accept_char(f, pos, c);
            if (!a)
                return;
        }
        if (!_EntCtl.insert) {
            f.pub.wbuf[pos] = char(a);
        } else {
            if (f.pub.wbuf[w - 1] != ' ')
                return;  // full: nothing may fall off the end
            std::string t(f.pub.wbuf, size_t(w));
            t.insert(t.begin() + pos, char(a));
            t.resize(size_t(w));
            for (int i = pos + 1; i < w; i++)
                if (!fits(f, i, t[size_t(i)]))
                    return;
            std::memcpy(f.pub.wbuf, t.data(), size_t(w));
        }
        pos++;
        edited(f);
    }

    // Delete the character at input position p: the rest closes up when
    // the picture allows it, else the position becomes blank.
    void remove_at(int p)
    {
        ent_field &f = F(cur);
        int w = f.pub.width;
        if (p < 0 || p >= w)
            return;
        std::string t(f.pub.wbuf, size_t(w));
        t.erase(t.begin() + p);
        t.push_back(' ');
        bool ok = true;
        for (int i = p; i < w && ok; i++)
            ok = fits(f, i, t[size_t(i)]);
        if (ok)
            std::memcpy(f.pub.wbuf, t.data(), size_t(w));
        else
            f.pub.wbuf[p] = ' ';
        edited(f);
    }

    void place_cursor()
    {
        ent_field &f = F(cur);
        if (f.view > 0) {
            // The text scrolls so that the cursor stays in view.
            int first = f.first;
            if (pos < first)
                first = pos;
            else if (pos >= first + f.view)
                first = pos - f.view + 1;
            first = std::clamp(first, 0, f.pub.width - f.view);
            if (first != f.first) {
                f.first = first;
                draw_field(f, _EntCtl.iattr);
            }
        }
        WGOTOXY(f.pub.row, f.pub.col + input_col(f, pos));
    }

    // The field and input position under a screen position, or false.
    bool hit(int srow, int scol, int &fi, int &ip)
    {
        ui_win *w = ui_find(win);
        if (!w)
            return false;
        int r = srow - w->text_top(), c = scol - w->text_left();
        for (int i = 0; i < count(); i++) {
            ent_field &f = F(i);
            if (f.pub.disabled || r != f.pub.row || c < f.pub.col || c >= f.pub.col + f.pub.dwidth)
                continue;
            int off = c - f.pub.col;
            if (f.view > 0) {
                ip = std::min(f.first + off, f.pub.width);
                fi = i;
                return true;
            }
            ip = f.pub.width;
            for (int k = 0; k < f.pub.width; k++)
                if (f.inpos[size_t(k)] >= off) {
                    ip = k;
                    break;
                }
            fi = i;
            return true;
        }
        return false;
    }

    int run(int tag)
    {
        int start = -1;
        for (int i = 0; i < count() && start < 0; i++)
            if (F(i).pub.tag == tag)
                start = i;
        if (start < 0 || F(start).pub.disabled)
            start = next_enabled(start < 0 ? count() - 1 : start, 1);

        for (auto &fp : g_form.fields)
            draw_field(*fp, _EntCtl.fattr);
        CURPUSH(1, 0, 0, 0);
        VCURINS(_EntCtl.insert);
        enter(start, 0);
        int result = ENT_DONE;
        for (;;) {
            place_cursor();
            unsigned key = KEYGETC();
            back_to_form();
            unsigned ch = key & 0xFF;
            unsigned scan = key >> 8;
            // Grey cursor keys carry 0xE0 in place of the character.
            if (ch == 0xE0 && scan != 0)
                key &= 0xFF00;
            ent_field &f = F(cur);
            if (key == ENT_KEY_COMPLETE) {
                if (!suggestion.empty())
                    take_suggestion();
                continue;
            }
            drop_suggestion();
            if (!(is_printable((unsigned char)ch) && scan != 0xD4 && key != KC_BACKSPACE))
                fresh = false;
            if (key == KC_ESC) {
                drop_help();
                result = ENT_ESCAPE;
                break;
            }
            if (std::find(g_form.exits.begin(), g_form.exits.end(), key) != g_form.exits.end()) {
                // Left for the caller to open something of its own: the
                // texts go to their strings as typed, unchecked.
                store();
                _EntCtl.exitkey = key;
                _EntCtl.exittag = f.pub.tag;
                result = ENT_EXIT;
                break;
            }
            if (key == KC_ENTER || key == KC_KP_ENTER) {
                if (cur != last_enabled()) {
                    go(next_enabled(cur, 1), 0);
                    continue;
                }
                if (!leave())
                    continue;
                bool blank = false;
                int bad = complete_check(blank);
                if (bad >= 0) {
                    enter(bad, 0);
                    // Say why the form stays open (a refused field has
                    // said so through its own validation).
                    if (blank && g_form.message) {
                        g_form.message(ENT_MSG_REQUIRED);
                        back_to_form();
                    }
                    continue;
                }
                store();
                result = ENT_DONE;
                break;
            }
            switch (key) {
            case KC_TAB:
            case KC_DOWN: go(next_enabled(cur, 1), 0); continue;
            case KC_SHIFT_TAB:
            case KC_UP: go_back(next_enabled(cur, -1)); continue;
            case KC_LEFT:
                if (pos > 0)
                    pos--;
                continue;
            case KC_RIGHT:
                if (pos < f.pub.width)
                    pos++;
                continue;
            case KC_HOME: pos = 0; continue;
            case KC_END: {
                int n = f.pub.width;
                while (n > 0 && f.pub.wbuf[n - 1] == ' ')
                    n--;
                pos = n;
                continue;
            }
            case KC_INS:
                _EntCtl.insert = !_EntCtl.insert;
                VCURINS(_EntCtl.insert);
                continue;
            case KC_DEL: remove_at(pos); continue;
            case KC_BACKSPACE:
                if (pos > 0) {
                    pos--;
                    remove_at(pos);
                }
                continue;
            case MOU_LCLICK:
            case MOU_LDOUBLE:
            case MOU_LTRIPLE: {
                int fi = -1, ip = 0;
                if (!hit(_MouCtl.row, _MouCtl.col, fi, ip))
                    continue;
                if (fi == cur)
                    pos = ip;
                else
                    go(fi, ip);
                continue;
            }
            default: break;
            }
            // A character (mouse events carry a position code instead).
            if (is_printable((unsigned char)ch) && scan != 0xD4) {
                type((unsigned char)ch);
                suggest();
            }
        }
        for (auto &fp : g_form.fields)
            draw_field(*fp, _EntCtl.fattr);
        CURPOP();
        VCURINS(0);
        _EntCtl.fld = nullptr;
        return result;
    }
};

}  // namespace

int ENTEXIT(unsigned key)
{
    if (!g_defined || g_form.running)
        return ui_fail("Entry exit key: no form is being defined");
    g_form.exits.push_back(key);
    return 0;
}

int ENTDEF(int fattr, int iattr, int nfields)
{
    if (g_form.running)
        return ui_fail("Entry form: a form is running");
    if (nfields < 1)
        return ui_fail("Entry form: a form needs at least one field");
    g_form.fields.clear();
    g_form.message = nullptr;
    g_form.exits.clear();
    g_form.nmax = nfields;
    g_defined = true;
    _EntCtl.fattr = fattr;
    _EntCtl.iattr = iattr;
    return 0;
}

int ENTFLD(int row, int col, char *str, const char *picture, unsigned fmask, int tag, int mode, entvalid_t validate,
           int help)
{
    if (!g_defined || g_form.running)
        return ui_fail("Entry field: no form is being defined");
    if (int(g_form.fields.size()) >= g_form.nmax)
        return ui_fail("Entry field: the form has all its fields");
    if (!str || !picture)
        return ui_fail("Entry field: no string or picture");
    if (row < 0 || col < 0)
        return ui_fail("Entry field: position outside the window");
    auto f = std::make_unique<ent_field>();
    if (!parse_picture(picture, f->pic))
        return ui_fail("Entry field: bad picture");
    for (size_t i = 0; i < f->pic.size(); i++)
        if (f->pic[i].kind != P_LITERAL)
            f->inpos.push_back(int(i));
    f->pub.row = row;
    f->pub.col = col;
    f->pub.str = str;
    f->pub.picture = picture;
    f->pub.fmask = fmask;
    f->pub.tag = tag;
    f->pub.mode = mode;
    f->pub.help = help;
    f->pub.validate = validate;
    f->pub.width = int(f->inpos.size());
    f->pub.dwidth = int(f->pic.size());
    f->wbuf.assign(size_t(f->pub.width + ENT_WBUF_ROOM), '\0');
    f->pub.wbuf = f->wbuf.data();
    g_form.fields.push_back(std::move(f));
    return 0;
}

int ENTMSG(entmsg_t message)
{
    if (!g_defined || g_form.running)
        return ui_fail("Form message: no form is being defined");
    g_form.message = message;
    return 0;
}

int FLDFUN(entfun_t before, entfun_t after)
{
    if (!g_defined || g_form.fields.empty())
        return ui_fail("Field routines: no field defined");
    entfld_t &p = g_form.fields.back()->pub;
    p.before = before;
    p.after = after;
    return 0;
}

int FLDCMP(entsuggest_t suggest, entfun_t accepted)
{
    if (!g_defined || g_form.fields.empty())
        return ui_fail("Field completion: no field defined");
    g_form.fields.back()->suggest = suggest;
    g_form.fields.back()->on_accept = accepted;
    return 0;
}

int FLDSCR(int width)
{
    if (!g_defined || g_form.running || g_form.fields.empty())
        return ui_fail("Scrolling field: no field defined");
    ent_field &f = *g_form.fields.back();
    if (f.view > 0 || width < f.pub.width ||
        std::any_of(f.pic.begin(), f.pic.end(), [](const ent_pos &p) { return p.kind == P_LITERAL; }))
        return ui_fail("Scrolling field: a picture without literals, and no narrower");
    f.view = f.pub.width;
    const ent_pos last = f.pic.back();
    while (int(f.pic.size()) < width) {
        f.inpos.push_back(int(f.pic.size()));
        f.pic.push_back(last);
    }
    f.pub.width = width;
    f.wbuf.assign(size_t(width + ENT_WBUF_ROOM), '\0');
    f.pub.wbuf = f.wbuf.data();
    return 0;
}

entfld_t *FLDLOC(int tag)
{
    for (auto &f : g_form.fields)
        if (f->pub.tag == tag)
            return &f->pub;
    return nullptr;
}

int FLDDIS(entfld_t *fld)
{
    if (!fld || !find_internal(fld))
        return ui_fail("Disable field: no such field");
    fld->disabled = 1;
    return 0;
}

int ENTGET(int tag)
{
    if (g_form.running)
        return _EntCtl.ecode = ui_fail("Entry form: a form is running");
    bool any = std::any_of(g_form.fields.begin(), g_form.fields.end(), [](const auto &f) { return !f->pub.disabled; });
    if (!g_defined || !any)
        return _EntCtl.ecode = ui_fail("Entry form: no field to edit");
    int win = WHANDLE();
    if (win == 0)
        return _EntCtl.ecode = ui_fail("Entry form: no active window");

    // Work buffers from the strings, as the modes say.
    for (auto &fp : g_form.fields) {
        ent_field &f = *fp;
        int w = f.pub.width;
        std::fill(f.wbuf.begin(), f.wbuf.end(), '\0');
        std::fill(f.wbuf.begin(), f.wbuf.begin() + w, ' ');
        if (f.pub.mode != ENT_MODE_BLANK) {
            for (int i = 0; i < w && f.pub.str[i]; i++) {
                char c = f.pub.str[i];
                f.wbuf[size_t(i)] = is_printable((unsigned char)c) ? c : ' ';
            }
        }
        f.pub.changed = 0;
        f.pub.accepted = 0;
        f.first = 0;
    }

    // Every form starts in overwrite; Ins switches within the form only.
    _EntCtl.insert = 0;
    g_form.running = true;
    runner r;
    r.win = win;
    int result;
    try {
        result = r.run(tag);
    } catch (...) {
        // A routine or the key source gave up: leave the kit consistent.
        r.drop_help();
        CURPOP();
        VCURINS(0);
        g_form.running = false;
        _EntCtl.fld = nullptr;
        throw;
    }
    g_form.running = false;
    return _EntCtl.ecode = result;
}
