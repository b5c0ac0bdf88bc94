/*
 * Converts text between UTF-16 in memory and UTF-8 or Windows-1252 bytes. Both UTF-8 directions
 * alternate between a fast run over ASCII, tested several characters at a time, and a slower step
 * for the one character that ended the run. The UTF-8 decoder accepts only what the encoder could
 * have written, so loaddb can take a refusal as the sign to read the line with decodecp1252, which
 * accepts every byte. Nothing is remembered between calls.
 */
#include "entrydb/codepage.h"

#include <cstdint>
#include <cstring>

namespace codepage {

namespace {

// Must stay a multiple of 8, as asciiblock reads a block as 64-bit words.
constexpr std::size_t block = 16;

// True when none of the block bytes at p has its high bit set.
bool asciiblock(const unsigned char* p)
{
    std::uint64_t words[block / 8];
    std::memcpy(words, p, block);
    std::uint64_t bits = 0;
    for (const std::uint64_t word : words)
        bits |= word;
    return (bits & 0x8080808080808080ull) == 0;
}

// Widens the leading run of ASCII bytes into o, a block at a time; returns its length.
std::size_t widenascii(const unsigned char* p, std::size_t n, char16_t* o)
{
    std::size_t i = 0;
    for (; i + block <= n && asciiblock(p + i); i += block) {
        // A copy the stores to o cannot alias, so the widening vectorises.
        unsigned char bytes[block];
        std::memcpy(bytes, p + i, block);
        for (std::size_t k = 0; k < block; ++k)
            o[i + k] = bytes[k];
    }
    // Takes the ASCII bytes that lead a refused block, or a tail shorter than 16.
    for (; i < n && p[i] < 0x80; ++i)
        o[i] = p[i];
    return i;
}

std::size_t asciirun(const char16_t* p, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        // In each of the four units, any bit from 0x80 up ends the run; the loop below then finds
        // the exact unit.
        if (word & 0xFF80FF80FF80FF80ull)
            break;
    }
    while (i < n && p[i] < 0x80)
        ++i;
    return i;
}

bool iscontinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

const char16_t cp1252high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}

void appendutf8(std::string& out, std::u16string_view text)
{
    const char16_t* p = text.data();
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t run = asciirun(p + i, n - i);
        if (run) {
            const std::size_t at = out.size();
            out.resize(at + run);
            char* o = out.data() + at;
            for (std::size_t k = 0; k < run; ++k)
                o[k] = static_cast<char>(p[i + k]);
            i += run;
            continue;
        }
        char32_t c = p[i++];
        // A matched pair becomes one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600. A lone surrogate stays as it is and takes the three-byte branch below.
        if (c >= 0xD800 && c <= 0xDBFF && i < n && p[i] >= 0xDC00 && p[i] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (p[i++] - 0xDC00);
        if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

bool decodeutf8(std::string_view bytes, std::u16string& out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    // Enough room for any input, since a sequence never yields more units than it has bytes; the
    // last resize trims the excess.
    out.resize(n);
    char16_t* o = out.data();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t run = widenascii(p + i, n - i, o);
        o += run;
        i += run;
        if (i == n)
            break;
        const unsigned char c = p[i];
        std::size_t length;
        unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
        // C0 and C1 could only start overlong forms, and F5 upwards would pass U+10FFFF, so none
        // of them is accepted as a lead byte.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            // A smaller second byte would spell a value below 0x800, which has a shorter form; F0
            // is limited likewise, and F4 is held to U+10FFFF.
            if (c == 0xE0)
                low = 0xA0;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            if (c == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        // The length test comes first, so the second byte is read only when it exists.
        if (n - i < length || p[i + 1] < low || p[i + 1] > high)
            return false;
        for (std::size_t k = 2; k < length; ++k)
            if (!iscontinuation(p[i + k]))
                return false;
        // A high surrogate followed by a low one is a character, which appendutf8 writes as four
        // bytes: encoded apart, the pair is not UTF-8.
        const bool highsurrogate = c == 0xED && p[i + 1] >= 0xA0 && p[i + 1] <= 0xAF;
        if (highsurrogate && n - i > 4 && p[i + 3] == 0xED && p[i + 4] >= 0xB0)
            return false;
        if (length == 2) {
            *o++ = static_cast<char16_t>(((c & 0x1F) << 6) | (p[i + 1] & 0x3F));
        } else if (length == 3) {
            *o++ = static_cast<char16_t>(((c & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F));
        } else {
            // F0 9F 98 80 gives 0x1F600; less 0x10000 that is 0xF600, which splits into D83D and
            // DE00.
            const char32_t code = ((c & 0x07) << 18) | ((p[i + 1] & 0x3F) << 12)
                | ((p[i + 2] & 0x3F) << 6) | (p[i + 3] & 0x3F);
            *o++ = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            *o++ = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
        i += length;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return true;
}

void decodecp1252(std::string_view bytes, std::u16string& out)
{
    // One unit for each byte, and the loop sets them all, so nothing a failed decodeutf8 left in
    // out survives.
    out.resize(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        out[i] = (c >= 0x80 && c < 0xA0) ? cp1252high[c - 0x80] : char16_t(c);
    }
}

}
