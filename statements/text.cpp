// Text of a statement into the registers' character set: the character set
// of the bytes told, UTF-8 and Windows-1252 decoded, control characters and
// escape sequences dropped, and each character as its byte of the PC set.
#include <cstddef>
#include <string>

#include "statements/statement.h"
#include "types/charset.h"

namespace {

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
    return Unicode_To_Cp437(Cp);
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
