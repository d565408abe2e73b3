// Text of a statement into the registers' character set: the character set
// of the bytes told, UTF-8 and Windows-1252 decoded, control characters and
// escape sequences dropped, and each character as its byte of the PC set.
#include <cstddef>
#include <string>

#include "statements/statement.h"

namespace {

// The PC console character set by its bytes (0x00 stands for a blank; 0x01
// to 0x1F and 0x7F are the console's pictures).  The same table as the UI
// kit's, which the statements do not use; a test holds the two together.
const unsigned short Cp437[256] = {
    // 0x00 is shown as a blank; 0x01-0x1F are the console's glyphs.
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A,
    0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190,
    0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029,
    0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045,
    0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F, 0x0060, 0x0061,
    0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D,
    0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561,
    0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C,
    0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564,
    0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Windows-1252's characters at 0x80 to 0x9F (0 where it has none).
const unsigned short Cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

unsigned Cp1252_To_Unicode(unsigned char C)
{
    if (C >= 0x80 && C < 0xA0)
        return Cp1252High[C - 0x80];
    return C;
}

// Length of the UTF-8 sequence at P (Left bytes there) and its code point;
// 0 when it is not a valid sequence.
int Utf8_Seq(const unsigned char *P, size_t Left, unsigned *Cp)
{
    const unsigned char C = P[0];
    int N;
    unsigned V;
    if (C < 0x80) {
        *Cp = C;
        return 1;
    } else if (C >= 0xC2 && C <= 0xDF) {
        N = 2, V = C & 0x1F;
    } else if (C >= 0xE0 && C <= 0xEF) {
        N = 3, V = C & 0x0F;
    } else if (C >= 0xF0 && C <= 0xF4) {
        N = 4, V = C & 0x07;
    } else {
        return 0;
    }
    if (Left < static_cast<size_t>(N))
        return 0;
    for (int I = 1; I < N; ++I) {
        if ((P[I] & 0xC0) != 0x80)
            return 0;
        V = V << 6 | (P[I] & 0x3F);
    }
    if ((N == 3 && V < 0x800) || (N == 4 && (V < 0x10000 || V > 0x10FFFF)) || (V >= 0xD800 && V <= 0xDFFF))
        return 0;
    *Cp = V;
    return N;
}

// Letters the PC character set lacks, as the nearest one it has.
unsigned Nearest(unsigned Cp)
{
    static const struct {
        unsigned From;
        char To;
    } Map[] = {
        {0x2018, '\''}, {0x2019, '\''}, {0x201A, ','}, {0x201C, '"'}, {0x201D, '"'}, {0x201E, '"'}, {0x2013, '-'},
        {0x2014, '-'},  {0x2026, '.'},  {0x00A0, ' '}, {0x0160, 'S'}, {0x0161, 's'}, {0x017D, 'Z'}, {0x017E, 'z'},
        {0x0152, 'O'},  {0x0153, 'o'},  {0x0178, 'Y'}, {0x00C0, 'A'}, {0x00C1, 'A'}, {0x00C2, 'A'}, {0x00C3, 'A'},
        {0x00C8, 'E'},  {0x00CA, 'E'},  {0x00CB, 'E'}, {0x00CC, 'I'}, {0x00CD, 'I'}, {0x00CE, 'I'}, {0x00CF, 'I'},
        {0x00D2, 'O'},  {0x00D3, 'O'},  {0x00D4, 'O'}, {0x00D5, 'O'}, {0x00D9, 'U'}, {0x00DA, 'U'}, {0x00DB, 'U'},
        {0x00DD, 'Y'},  {0x00E3, 'a'},  {0x00F5, 'o'}, {0x00FD, 'y'}, {0x00D8, 'O'}, {0x00F8, 'o'}, {0x2022, '*'},
    };
    for (const auto &M : Map)
        if (M.From == Cp)
            return static_cast<unsigned char>(M.To);
    return 0;
}

// The CP437 byte of a printable code point, '?' when it has none.
unsigned char Cp437_Of(unsigned Cp)
{
    unsigned char B = Imp_Unicode_To_Cp437(Cp);
    if (B == 0) {
        unsigned N = Nearest(Cp);
        if (N != 0)
            return static_cast<unsigned char>(N);
        return '?';
    }
    // The PC set's pictures at 0x01 to 0x1F and 0x7F stand for control codes
    // in a file or on a printer: never stored.
    if (B < 0x20 || B == 0x7F)
        return '?';
    return B;
}

}  // namespace

unsigned char Imp_Unicode_To_Cp437(unsigned Cp)
{
    if (Cp >= 0x20 && Cp < 0x7F)
        return static_cast<unsigned char>(Cp);
    if (Cp == 0)
        return 0;
    for (int I = 1; I < 256; I++)
        if (I != 0x20 && Cp437[I] == Cp)
            return static_cast<unsigned char>(I);
    return 0;
}

Imp_Charset_T Imp_Detect_Charset(const std::string &Bytes)
{
    const auto *P = reinterpret_cast<const unsigned char *>(Bytes.data());
    size_t I = 0;
    while (I < Bytes.size()) {
        unsigned Cp;
        int N = Utf8_Seq(P + I, Bytes.size() - I, &Cp);
        if (N == 0)
            return IMP_CP1252;
        I += static_cast<size_t>(N);
    }
    return IMP_UTF8;
}

std::string Imp_To_Cp437(const std::string &Text, Imp_Charset_T Charset, size_t MaxLen)
{
    std::string Out;
    const auto *P = reinterpret_cast<const unsigned char *>(Text.data());
    const size_t Len = Text.size();
    size_t I = 0;
    if (Charset == IMP_UTF8 && Len >= 3 && P[0] == 0xEF && P[1] == 0xBB && P[2] == 0xBF)
        I = 3;
    while (I < Len) {
        unsigned Cp = P[I];
        size_t N = 1;
        if (Charset == IMP_UTF8) {
            int S = Utf8_Seq(P + I, Len - I, &Cp);
            if (S == 0)
                Cp = Cp1252_To_Unicode(P[I]);
            else
                N = static_cast<size_t>(S);
        } else {
            Cp = Cp1252_To_Unicode(P[I]);
        }
        I += N;
        if (Cp == 0x1B || Cp == 0x9B) {
            // An escape sequence: ESC [ (or CSI) parameters and one final
            // byte, ESC ] up to BEL or ESC \, or ESC and one byte.
            if (Cp == 0x1B && I < Len && P[I] == ']') {
                while (I < Len && P[I] != 0x07 && !(P[I] == 0x1B && I + 1 < Len && P[I + 1] == '\\'))
                    ++I;
                I += (I < Len && P[I] == 0x1B) ? 2 : 1;
            } else if (Cp == 0x9B || (I < Len && P[I] == '[')) {
                if (Cp == 0x1B)
                    ++I;
                while (I < Len && P[I] >= 0x20 && P[I] < 0x40)
                    ++I;
                if (I < Len)
                    ++I;
            } else if (I < Len) {
                ++I;
            }
            continue;
        }
        if (Cp == '\t' || Cp == '\n' || Cp == '\r') {
            Out += ' ';
            continue;
        }
        if (Cp < 0x20 || Cp == 0x7F || (Cp >= 0x80 && Cp < 0xA0) || Cp == 0 || Cp == 0xFEFF ||
            (Cp >= 0x200B && Cp <= 0x200F) || (Cp >= 0x2028 && Cp <= 0x202E) || (Cp >= 0x2066 && Cp <= 0x2069))
            continue;
        Out += static_cast<char>(Cp437_Of(Cp));
    }
    // Blanks at both ends go, runs of blanks inside become one.
    std::string R;
    for (char C : Out) {
        if (C == ' ' && (R.empty() || R.back() == ' '))
            continue;
        R += C;
    }
    while (!R.empty() && R.back() == ' ')
        R.pop_back();
    if (R.size() > MaxLen)
        R.resize(MaxLen);
    while (!R.empty() && R.back() == ' ')
        R.pop_back();
    return R;
}
