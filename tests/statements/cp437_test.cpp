// The statement readers keep a table of the PC character set of their own,
// as they use nothing of the UI kit: it gives every code point the byte the
// kit gives it.
#include <gtest/gtest.h>

#include "statements/statement.h"
#include "ui/ui.h"

TEST(ImportText, TheReadersCharacterSetIsTheUiKits)
{
    // Every code point of the set lies below U+2600.
    for (unsigned Cp = 0; Cp < 0x2700; ++Cp)
        ASSERT_EQ(Imp_Unicode_To_Cp437(Cp), ui_unicode_to_cp437(Cp)) << std::hex << Cp;
    for (unsigned B = 1; B < 256; ++B) {
        if (B != 0x20) {
            EXPECT_EQ(Imp_Unicode_To_Cp437(ui_cp437_to_unicode(static_cast<unsigned char>(B))), B) << B;
        }
    }
}
