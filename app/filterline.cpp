// The filter line: a line editor of its own, so that Esc can tell an empty
// line (the filter is cleared) from one with text (nothing changes).
#include "app/filterline.h"

#include <cstdio>
#include <string>

#include "services/messages.h"
#include "store/fileio.h"
#include "ui/ui.h"

namespace {

constexpr int WIDTH = 60;
constexpr unsigned KEY_CTRL_U = 0x1615;

// The text scrolls sideways once the cursor passes the last column: with At = 75, First is 16, so
// characters 16 to 75 show and the cursor sits in column 60. Below 60, First stays 0.
void Draw(const std::string &Text, size_t At, const std::string &Err)
{
    const SettingsFileRec_T &S = CurSettingsRecord;
    // The part of the line that holds the cursor.
    const size_t First = At >= WIDTH ? At - WIDTH + 1 : 0;
    std::string Shown = Text.substr(First, WIDTH);
    // Padding to the full width overwrites what a longer text left on the row before.
    Shown.resize(WIDTH, ' ');
    WPRINTS(0, 1, S.InputFieldAttr, Shown.c_str());
    // The row under the line: what it takes, or why a word was refused.
    std::string E = Err.empty() ? "words code:G from:MMDDYY to:MMDDYY >10 <50 cleared open" : Err;
    E.resize(WIDTH, ' ');
    WPRINTS(1, 1, Err.empty() ? S.WindowAttr : S.ErrMsgAttr, E.c_str());
    WGOTOXY(0, 1 + static_cast<int>(At - First));
}

}  // namespace

bool Ask_Filter_Line(Filter_T *F)
{
    const SettingsFileRec_T &S = CurSettingsRecord;
    if (WPOPUP(POP_CENTER_COLS, 9, 0, 13, 63, BOX_DOUBLE, S.BorderAttr, S.WindowAttr) < 0)
        Abortm("Ask_Filter_Line", 'T', "WPopup", "");
    WTITLE(" Filter ", TTL_CENTER, S.TitleAttr);
    WPRINTS(2, 1, S.WindowAttr, "Enter=Filter (empty: none)  ESC=Cancel  ^U=Clear  F1=Help");
    // Editing works on a copy, so *F keeps the old filter until Enter or Esc decides.
    std::string Text = F->Line, Err;
    size_t At = Text.size();
    CURPUSH(1, 0, 0, 0);
    bool Done = false, Changed = false;
    while (!Done) {
        Draw(Text, At, Err);
        HLPADD(HELP_FILTER_LINE);
        unsigned Key = KEYGETC();
        HLPPOP();
        // A grey key loses its marker byte here, so it matches the same case as its keypad twin,
        // and Ch becomes 0, which the default case ignores.
        if ((Key & 0xFF) == KC_GREY)
            Key &= 0xFF00;
        const unsigned Ch = Key & 0xFF;
        // A refusal stays on screen until the next key, whatever that key is.
        Err.clear();
        switch (Key) {
        case KC_ESC:
            // The edited text counts, not the one at the start: Ctrl-U and then Esc clears the
            // filter.
            if (Text.empty()) {
                *F = Filter_T{};
                Changed = true;
            }
            Done = true;
            break;
        case KC_ENTER:
        case KC_KP_ENTER: {
            Filter_T New;
            // Parsing into New leaves *F untouched when a word is refused; the loop goes on with
            // the text kept and Err drawn.
            if (Filter_Parse(Text, &New, &Err)) {
                *F = New;
                Changed = true;
                Done = true;
            }
            break;
        }
        case KC_LEFT:
            if (At > 0)
                --At;
            break;
        case KC_RIGHT:
            if (At < Text.size())
                ++At;
            break;
        case KC_HOME: At = 0; break;
        case KC_END: At = Text.size(); break;
        case KC_BACKSPACE:
            if (At > 0)
                Text.erase(--At, 1);
            break;
        case KC_DEL:
            if (At < Text.size())
                Text.erase(At, 1);
            break;
        case KEY_CTRL_U:
            Text.clear();
            At = 0;
            break;
        default:
            // At the 200 character limit further typing is dropped silently.
            if (Ch >= 0x20 && Ch != 0x7F && Ch != KC_GREY && Text.size() < 200)
                Text.insert(At++, 1, static_cast<char>(Ch));
            break;
        }
    }
    CURPOP();
    WCLOSE();
    // True also when Enter took an unchanged line.
    return Changed;
}
