// The scroll keys shared by the lists in windows: each cursor key's move,
// bounded at both ends, the grey keys as the others, and the end of the
// loop by Esc or by a key the list takes.
#include <gtest/gtest.h>

#include <vector>

#include "menus/scroll.h"
#include "ui/ui.h"

TEST(ScrollKeys, EachCursorKeyMovesWithinTheList)
{
    const struct {
        unsigned Key;
        int From, To;
        bool Taken;
    } Cases[] = {
        {KC_UP, 5, 4, true},    {KC_UP, 0, 0, true},    {KC_DOWN, 5, 6, true},   {KC_DOWN, 20, 20, true},
        {KC_PGUP, 15, 5, true}, {KC_PGUP, 3, 0, true},  {KC_PGDN, 5, 15, true},  {KC_PGDN, 15, 20, true},
        {KC_HOME, 12, 0, true}, {KC_END, 3, 20, true},  {KC_ENTER, 7, 7, false}, {KC_SPACE, 7, 7, false},
        {'a', 7, 7, false},     {KC_LEFT, 7, 7, false},
    };
    for (const auto &C : Cases) {
        int Pos = C.From;
        EXPECT_EQ(Scroll_Move(C.Key, &Pos, 20, 10), C.Taken) << C.Key;
        EXPECT_EQ(Pos, C.To) << C.Key << " from " << C.From;
    }
}

TEST(ScrollKeys, TheLoopDrawsAfterEachKeyAndEndsByEscOrAKeyTheListTakes)
{
    ui_use_headless(25, 0);
    ASSERT_EQ(UIINIT(), 0);
    std::vector<int> Drawn;
    std::vector<unsigned> Others;
    int Pos = 0;
    auto Draw = [&] { Drawn.push_back(Pos); };
    ui_script_keys({KC_DOWN, KC_DOWN | KC_GREY, 'x', KC_END | KC_GREY, KC_UP, KC_ESC});
    Scroll_Keys(&Pos, 9, 4, Draw, [&](unsigned Key) {
        Others.push_back(Key);
        return false;
    });
    EXPECT_EQ(Drawn, (std::vector<int>{0, 1, 2, 2, 9, 8}));
    EXPECT_EQ(Others, std::vector<unsigned>{'x'});
    // A key the list takes ends it as well; without Other, only Esc.
    Drawn.clear();
    ui_script_keys({KC_ENTER});
    Scroll_Keys(&Pos, 9, 4, Draw, [](unsigned Key) { return Key == KC_ENTER; });
    EXPECT_EQ(Drawn, std::vector<int>{8});
    ui_script_keys({KC_DOWN, KC_ENTER, KC_HOME, KC_ESC});
    Drawn.clear();
    Scroll_Keys(&Pos, 9, 4, Draw);
    EXPECT_EQ(Drawn, (std::vector<int>{8, 9, 9, 0}));
    EXPECT_EQ(ui_script_left(), 0u);
    UIEND();
}
