// The PC console character set: cells keep CP437 bytes, the terminal and
// the text read back by tests get their Unicode forms (the tables are
// types/charset.h).
#include "types/charset.h"
#include "ui/uicore.h"

unsigned ui_cp437_to_unicode(unsigned char ch)
{
    return Cp437_To_Unicode(ch);
}

unsigned char ui_unicode_to_cp437(unsigned cp)
{
    return Unicode_To_Cp437(cp);
}

std::string ui_cp437_to_utf8(const std::string &s)
{
    return Cp437_To_Utf8(s);
}

unsigned ui_glyph_unicode(unsigned char gl)
{
    // U+258F is one eighth, U+2589 seven eighths.
    return gl >= 1 && gl <= 7 ? 0x2590u - gl : 0;
}
