// Help system: the help file (format in ui/help_format.md), the category
// stack, and the help window that the hot key opens.
#include "ui/uicore.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// Loads a text help file into topics keyed by category number and shows the current topic in a
// scrolling pop-up. HLPDEF stores the colours and the hot key, searches for the file and hands its
// text to ui_help_load. HLPADD and HLPPOP change the current category, which HLPSHOW looks up when
// it opens the window. All of this lives in the help part of the shared UI state. A missing or
// damaged file does not make HLPDEF fail: the status records it and the help window explains it.
constexpr size_t kMaxFile = 1 << 20;  // a help file is text, never this big
constexpr int kWrap = 72;             // widest help line
const char kMagic[] = "@penwick-help 1";

// UTF-8 text to CP437; anything without a CP437 form becomes '?'.
std::string to_cp437(const std::string &s)
{
    std::string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char b = (unsigned char)s[i];
        unsigned cp = 0;
        int len = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F;
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            len = 3;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07;
            len = 4;
        } else {
            out += '?';
            i++;
            continue;
        }
        // A sequence cut off by the end of the string fails here, before a byte past the end is
        // read.
        bool ok = i + size_t(len) <= s.size();
        // Each continuation byte adds six bits: E2 96 88 starts as 0x02, becomes 0x96 and ends as
        // 0x2588.
        for (int k = 1; ok && k < len; k++) {
            unsigned char c = (unsigned char)s[i + size_t(k)];
            if ((c & 0xC0) != 0x80)
                ok = false;
            else
                cp = cp << 6 | (c & 0x3F);
        }
        // Only the lead byte is skipped, so what follows a broken sequence is still decoded: C3 41
        // gives "?A".
        if (!ok) {
            out += '?';
            i++;
            continue;
        }
        i += size_t(len);
        if (cp == '\t') {
            // Pads to the next multiple of 8, with at least one blank: at length 8 a tab leads to
            // 16.
            do
                out += ' ';
            while (out.size() % 8);
            continue;
        }
        if (cp < 0x20 || cp == 0x7F) {
            out += ' ';
            continue;
        }
        unsigned char c = ui_unicode_to_cp437(cp);
        out += c ? char(c) : '?';
    }
    return out;
}

// Break a line into pieces of at most kWrap characters, at blanks where
// possible.
void wrap_into(std::vector<std::string> &lines, std::string s)
{
    while (int(s.size()) > kWrap) {
        // The search includes index kWrap itself, so a blank right after 72 characters still
        // allows a full piece.
        size_t cut = s.rfind(' ', size_t(kWrap));
        if (cut == std::string::npos || cut == 0)
            cut = size_t(kWrap);
        lines.push_back(s.substr(0, cut));
        // The blanks at the break are dropped, so the next piece starts with text. As cut is at
        // least 1, s shrinks on each turn and the loop ends.
        size_t next = cut;
        while (next < s.size() && s[next] == ' ')
            next++;
        s.erase(0, next);
    }
    // An empty line still gives one empty entry, which keeps the gaps between paragraphs.
    lines.push_back(s);
}

// Removes blank lines at both ends and keeps those between text. Testing for spaces is enough,
// because to_cp437 has already expanded the tabs.
void trim_blank_lines(std::vector<std::string> &v)
{
    auto blank = [](const std::string &s) { return s.find_first_not_of(' ') == std::string::npos; };
    while (!v.empty() && blank(v.back()))
        v.pop_back();
    size_t k = 0;
    while (k < v.size() && blank(v[k]))
        k++;
    v.erase(v.begin(), v.begin() + long(k));
}

// Topics read before the error are dropped as well, so a damaged file never shows part of its
// help.
void damaged(ui_help &h, int line, const char *why)
{
    char buf[160];
    std::snprintf(buf, sizeof buf, "line %d: %s", line, why);
    h.status = HELP_DAMAGED;
    h.problem = buf;
    h.topics.clear();
}

// False means that the file could not be opened. A file over the limit still returns true, with
// too_big set and the text cut short.
bool read_file(const std::string &path, std::string &text, bool &too_big)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    char buf[8192];
    too_big = false;
    // The last block is usually short and makes read fail, but gcount still holds its bytes;
    // without that test the end of the file would be lost.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        ss.write(buf, in.gcount());
        if (size_t(ss.tellp()) > kMaxFile) {
            too_big = true;
            break;
        }
    }
    text = ss.str();
    return true;
}

std::string exe_dir()
{
    char buf[4096];
    // readlink writes no terminating NUL, so one byte of the buffer is kept for it.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return std::string();
    buf[n] = '\0';
    std::string p(buf);
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

// HLPSHOW draws the first of these lines as the heading. A missing file is named as the program
// asked for it, otherwise by the path that was opened.
std::vector<std::string> unavailable_text(const ui_help &h)
{
    std::vector<std::string> v;
    v.push_back("Help is not available.");
    v.push_back("");
    if (h.status == HELP_MISSING) {
        v.push_back("The help file " + h.file + " was not found in the working");
        v.push_back("directory, beside the program or in its share/penwick.");
    } else {
        v.push_back("The help file " + h.path + " cannot be used:");
        wrap_into(v, h.problem);
    }
    return v;
}

}  // namespace

// Reads the text in one pass, with cur as the topic being filled and null until the first
// @category. The first error ends the load through damaged(); HELP_OK is set only after the whole
// text has passed.
void ui_help_load(ui_help &h, const std::string &text)
{
    h.topics.clear();
    h.problem.clear();
    if (text.find('\0') != std::string::npos)
        return damaged(h, 1, "the file holds binary data");
    std::vector<std::string> raw;
    size_t pos = 0;
    // With <= even an empty text yields one empty line, and a final newline yields an empty last
    // line.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos)
            nl = text.size();
        std::string line = text.substr(pos, nl - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        raw.push_back(line);
        pos = nl + 1;
    }
    // A UTF-8 byte order mark would otherwise make the first-line test fail.
    if (!raw.empty() && raw[0].compare(0, 3, "\xEF\xBB\xBF") == 0)
        raw[0].erase(0, 3);
    // sizeof counts the terminating NUL, hence the - 1. Only blanks may follow: "@penwick-help 12"
    // is refused.
    if (raw.empty() || raw[0].compare(0, sizeof kMagic - 1, kMagic) != 0 ||
        raw[0].find_first_not_of(' ', sizeof kMagic - 1) != std::string::npos)
        return damaged(h, 1, "the first line is not \"@penwick-help 1\"");

    ui_help_topic *cur = nullptr;
    bool have_title = false;
    for (size_t i = 1; i < raw.size(); i++) {
        const std::string &line = raw[i];
        int lno = int(i) + 1;
        // Comment lines and the doubled @ are tested before the directives, which would reject
        // both as unknown.
        if (line.compare(0, 2, "@#") == 0)
            continue;
        if (line.compare(0, 2, "@@") == 0) {
            if (!cur)
                return damaged(h, lno, "text before the first @category");
            // Dropping the first @ leaves a literal one: "@@home" is shown as "@home".
            wrap_into(cur->lines, to_cp437(line.substr(1)));
            continue;
        }
        if (!line.empty() && line[0] == '@') {
            size_t sp = line.find(' ');
            std::string word = line.substr(0, sp);
            std::string arg = sp == std::string::npos ? std::string() : line.substr(sp + 1);
            if (word == "@category") {
                char *end = nullptr;
                long n = std::strtol(arg.c_str(), &end, 10);
                // Only blanks may follow the number, so "12 " passes and "12x" does not. A number
                // too large for long comes back as the limit of the type and fails the range test.
                if (arg.empty() || (end && *end != '\0' && std::strspn(end, " ") != std::strlen(end)) || n < 0 ||
                    n > 32767)
                    return damaged(h, lno, "@category needs a number from 0 to 32767");
                if (h.topics.count(int(n)))
                    return damaged(h, lno, "this category appears twice");
                // A topic is trimmed when the next one starts; the last one is trimmed after the
                // loop.
                if (cur)
                    trim_blank_lines(cur->lines);
                cur = &h.topics[int(n)];
                have_title = false;
            } else if (word == "@title") {
                if (!cur)
                    return damaged(h, lno, "@title before the first @category");
                if (have_title)
                    return damaged(h, lno, "a second @title in one category");
                // The title is cut, not wrapped, because HLPSHOW counts it as one heading row.
                // Cutting after the conversion counts characters, not UTF-8 bytes.
                cur->title = to_cp437(arg).substr(0, size_t(kWrap));
                have_title = true;
            } else {
                return damaged(h, lno, "unknown directive");
            }
            continue;
        }
        if (!cur) {
            if (line.find_first_not_of(" \t") != std::string::npos)
                return damaged(h, lno, "text before the first @category");
            continue;
        }
        wrap_into(cur->lines, to_cp437(line));
    }
    if (cur)
        trim_blank_lines(cur->lines);
    if (h.topics.empty())
        return damaged(h, int(raw.size()), "the file has no @category");
    h.status = HELP_OK;
}

int HLPDEF(const char *file, unsigned hotkey, int wattr, int battr, int tattr, int hattr, int sattr, int btype,
           void (*open)(void))
{
    auto &st = ui_st();
    if (!file || !*file)
        return ui_fail("Help definition: no help file named");
    ui_help &h = st.help;
    h.file = file;
    h.hotkey = hotkey & 0xFFFF;
    h.wattr = wattr & 0xFF;
    h.battr = battr & 0xFF;
    h.tattr = tattr & 0xFF;
    h.hattr = hattr & 0xFF;
    h.sattr = sattr & 0xFF;
    h.btype = btype;
    h.open = open;
    // Cleared here because ui_help_load does not run when the file is missing, and topics of an
    // earlier definition would remain.
    h.topics.clear();

    std::vector<std::string> tries{file};
    // A name with a slash is tried only as given; a bare name is also looked for relative to the
    // program.
    if (std::strchr(file, '/') == nullptr) {
        std::string dir = exe_dir();
        if (!dir.empty()) {
            tries.push_back(dir + "/" + file);
            // An installed program: bin/penwick and share/penwick/HELP.NDX.
            tries.push_back(dir + "/../share/penwick/" + file);
        }
    }
    // The first file that opens is final: if it is damaged or too big, the later places are not
    // tried.
    for (const auto &path : tries) {
        std::string text;
        bool too_big = false;
        if (!read_file(path, text, too_big))
            continue;
        h.path = path;
        if (too_big) {
            damaged(h, 1, "the file is far too big for a help file");
            return 0;
        }
        ui_help_load(h, text);
        return 0;
    }
    h.status = HELP_MISSING;
    h.path.clear();
    h.problem = "not found";
    return 0;
}

int HLPTTL(const char *title, int pos, int attr)
{
    ui_help &h = ui_st().help;
    h.title = title ? title : "";
    h.tpos = pos;
    h.ttlattr = attr & 0xFF;
    return 0;
}

// The current category is kept outside the stack. With 5 current, HLPADD(9) pushes 5 and makes 9
// current, and HLPPOP brings 5 back. When the stack is full, nothing changes.
int HLPADD(int cat)
{
    ui_help &h = ui_st().help;
    if (h.stack.size() >= UI_STACK_MAX)
        return ui_fail("Help category stack full");
    h.stack.push_back(h.current);
    h.current = cat;
    return 0;
}

int HLPPOP(void)
{
    ui_help &h = ui_st().help;
    if (h.stack.empty())
        return ui_fail("Help category stack empty");
    h.current = h.stack.back();
    h.stack.pop_back();
    return 0;
}

int HLPCUR(void)
{
    return ui_st().help.current;
}

void HLPSHOW(void)
{
    auto &st = ui_st();
    ui_help &h = st.help;
    if (h.showing || !st.inited)
        return;

    std::vector<std::string> lines;
    int heading = 0;  // rows at the top drawn in the heading attribute
    if (h.status != HELP_OK) {
        lines = unavailable_text(h);
        heading = 1;
    } else {
        auto it = h.topics.find(h.current);
        // A category with neither title nor text is treated like an unknown one, and its number is
        // shown.
        if (it == h.topics.end() || (it->second.lines.empty() && it->second.title.empty())) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "(help category %d)", h.current);
            lines = {"There is no help text for this topic.", "", buf};
            heading = 1;
        } else {
            if (!it->second.title.empty()) {
                lines.push_back(it->second.title);
                lines.push_back("");
                heading = 1;
            }
            lines.insert(lines.end(), it->second.lines.begin(), it->second.lines.end());
        }
    }

    int width = 36;
    for (const auto &l : lines)
        width = std::max(width, int(l.size()));
    width = std::min(width, kWrap);
    int nlines = int(lines.size());
    // Six screen rows are kept free of text, two of them for the border: 25 rows leave at most 19
    // lines.
    int visible = std::max(1, std::min(nlines, ui_rows() - 6));
    bool scrolls = nlines > visible;
    if (scrolls)
        width = std::max(width, 48);  // room for both bottom-border notes

    // Keep what the program had: its active window, cursor and last error.
    struct keep {
        ui_state &st;
        int active;
        bool cursor;
        std::string err;
        ~keep()
        {
            st.help.showing = false;
            // Leaving by an exception (a test's key script ran out) keeps
            // the help window in front, where it can be looked at.
            if (std::uncaught_exceptions() > 0)
                return;
            // The earlier window may have been closed in the meantime, for example by the open
            // routine.
            if (ui_find(active))
                WACTIV(active);
            st.cursor_visible = cursor;
            st.err = err;
            ui_changed();
        }
    } saved{st, st.active, st.cursor_visible, st.err};
    h.showing = true;
    st.cursor_visible = false;

    // The notes below are written on the border, so no box or an unknown style becomes a double
    // box.
    int bt = h.btype & ~BOX_EXPLODE;
    if (bt == BOX_NONE || bt < BOX_SINGLE || bt > BOX_NONE)
        bt = BOX_DOUBLE;
    // The corners count from 0 and include the border: width 36 gives 40 columns, two for the
    // border and a blank on either side of the text.
    int win = WPOPUP(POP_CENTER_ROWS | POP_CENTER_COLS, 0, 0, visible + 1, width + 3, bt, h.battr, h.wattr);
    if (win < 0)
        return;
    if (!h.title.empty())
        WTITLE(h.title.c_str(), h.tpos, h.ttlattr);
    if (h.open)
        h.open();
    int top = 0;
    for (;;) {
        WACTIV(win);
        WCLRWIN(h.wattr);
        for (int r = 0; r < visible && top + r < nlines; r++) {
            // The colour goes by line index, not window row, so the heading colour scrolls away
            // with the title.
            int i = top + r;
            WPRINTS(r, 1, i < heading ? h.hattr : h.tattr, lines[size_t(i)].c_str());
        }
        if (scrolls) {
            char pos[40];
            std::snprintf(pos, sizeof pos, " %d-%d of %d ", top + 1, std::min(top + visible, nlines), nlines);
            WMESSAGE(pos, WMSG_BOTTOM, 2, h.sattr);
            // These 25 characters end just short of the right corner. At width 48 they start at
            // column 25, which leaves room for the position note on the left.
            WMESSAGE(" \x18\x19 PgUp PgDn  Esc=Close ", WMSG_BOTTOM, width + 3 - 26, h.battr);
        } else {
            WMESSAGE(" Esc=Close ", WMSG_BOTTOM, width + 3 - 12, h.battr);
        }
        // Read without help handling, so that the hot key arrives here as a key and closes the
        // window.
        unsigned k = ui_getkey_nohelp();
        int maxtop = std::max(0, nlines - visible);
        // Only the scan code is compared, so variants of a cursor key with another low byte scroll
        // too.
        switch (k & 0xFF00) {
        case KC_UP & 0xFF00: top--; break;
        case KC_DOWN & 0xFF00: top++; break;
        case KC_PGUP & 0xFF00: top -= visible; break;
        case KC_PGDN & 0xFF00: top += visible; break;
        case KC_HOME & 0xFF00: top = 0; break;
        case KC_END & 0xFF00: top = maxtop; break;
        default: break;
        }
        if (k == MOU_WHEEL_UP)
            top -= 3;
        else if (k == MOU_WHEEL_DOWN)
            top += 3;
        // The steps above may overshoot; this brings top back into range. With 50 lines and 19
        // visible it stops at 31, and at 0 when everything fits.
        top = std::clamp(top, 0, maxtop);
        if (k == KC_ESC || k == KC_ENTER || k == KC_KP_ENTER || k == MOU_RCLICK || k == h.hotkey)
            break;
    }
    WACTIV(win);
    WCLOSE();
}
