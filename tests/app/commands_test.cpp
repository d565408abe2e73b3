// The command table against the key-help line and the help lookup.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "app/commands.h"
#include "app/shell.h"
#include "ui/ui.h"

namespace {

struct Place_Case {
    const char *Name;
    int16_t WindowNo;
};

const Place_Case Windows[] = {
    {"assets", WIN_WAL},      {"other entries", WIN_WOE}, {"deposits", WIN_WD},
    {"withdrawals", WIN_WOW}, {"checks", WIN_WC},         {"expenses", WIN_WE},
    {"accounts", WIN_WA},     {"expense codes", WIN_WEC}, {"menu", WIN_SELECT},
};

// Every hint on the key-help line of each window and mode names a command
// of the table that applies there, is enabled then and has a key; every
// command with a hint that is enabled there is on the line.
TEST(CommandTable, KeyLineAndTableAgree)
{
    for (const Place_Case &W : Windows) {
        for (bool Reconciling : {false, true}) {
            SCOPED_TRACE(std::string(W.Name) + (Reconciling ? ", reconciling" : ""));
            const char *List[16];
            Command_Key_Line(W.WindowNo, Reconciling, List, 16);
            std::set<std::string> Shown;
            int N = 0;
            for (; List[N] != nullptr; ++N) {
                if (*List[N] == '\0')
                    continue;
                Shown.insert(List[N]);
                const Command_T *Found = nullptr;
                for (int I = 0; I < CommandCount; ++I) {
                    const Command_T &C = Commands[I];
                    if (C.Hint != nullptr && std::strcmp(C.Hint, List[N]) == 0 && C.Slot == N &&
                        (C.Where & Place_Of(W.WindowNo)) != 0 && Command_Enabled(C, Reconciling))
                        Found = &C;
                }
                ASSERT_NE(Found, nullptr) << "hint " << List[N] << " in slot " << N;
                EXPECT_NE(Found->Keys[0], 0) << Found->Name;
            }
            EXPECT_GT(N, 0);
            for (int I = 0; I < CommandCount; ++I) {
                const Command_T &C = Commands[I];
                if (C.Hint != nullptr && (C.Where & Place_Of(W.WindowNo)) != 0 && Command_Enabled(C, Reconciling)) {
                    EXPECT_EQ(Shown.count(C.Hint), 1u) << C.Name;
                }
            }
        }
    }
}

// Each key of a window finds one command at most where it applies, and the
// one it finds is the one the table gives for it.
TEST(CommandTable, EachKeyRunsOneCommandPerPlaceAndMode)
{
    for (const Place_Case &W : Windows) {
        const uint8_t Place = Place_Of(W.WindowNo);
        for (bool Reconciling : {false, true}) {
            SCOPED_TRACE(std::string(W.Name) + (Reconciling ? ", reconciling" : ""));
            for (int I = 0; I < CommandCount; ++I) {
                const Command_T &C = Commands[I];
                if ((C.Where & Place) == 0 || !Command_Enabled(C, Reconciling))
                    continue;
                for (uint16_t K : C.Keys) {
                    if (K == 0)
                        continue;
                    EXPECT_EQ(Command_For_Key(K, Place, Reconciling), &C) << C.Name << " key " << K;
                    for (int J = 0; J < CommandCount; ++J) {
                        const Command_T &D = Commands[J];
                        if (J == I || (D.Where & Place) == 0 || !Command_Enabled(D, Reconciling))
                            continue;
                        for (uint16_t L : D.Keys)
                            EXPECT_FALSE(L == K) << C.Name << " and " << D.Name << " share key " << K;
                    }
                }
            }
        }
    }
}

// Ins and Del in reconcile mode find their command, which says why it is
// refused; F4 outside it finds nothing.
TEST(CommandTable, RefusedAndIgnoredKeys)
{
    for (uint16_t K : {uint16_t(KC_INS), uint16_t(KC_INS | KC_GREY), uint16_t(KC_DEL), uint16_t(KC_DEL | KC_GREY)}) {
        const Command_T *C = Command_For_Key(K, IN_REGISTER, true);
        ASSERT_NE(C, nullptr) << K;
        EXPECT_FALSE(Command_Enabled(*C, true));
        EXPECT_NE(C->Refusal, nullptr);
    }
    EXPECT_EQ(Command_For_Key(KC_F4, IN_REGISTER, false), nullptr);
    EXPECT_EQ(Command_For_Key(KC_F4, IN_ACCOUNTS, false), nullptr);
    EXPECT_NE(Command_For_Key(KC_F4, IN_ACCOUNTS, true), nullptr);
}

}  // namespace
