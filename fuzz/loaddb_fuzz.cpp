// Feeds the database reader arbitrary files. A load that succeeds must put the file's first 3000
// lines into entries 1 to 1000, decoded as below, and a save of them must load back the same; a
// load that fails must leave the whole store as it was.
#include "entrydb/engine.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int lastentry = 1000;
constexpr std::size_t linecount = 3 * lastentry;

// A folder of this process's own for the files. The current folder stays as it is, since
// libFuzzer's own paths (corpus folders, crash files) may be relative to it.
std::filesystem::path folder;

// What the store holds before each load, element 0 and the three single texts included.
struct store {
    std::vector<std::u16string> names, descriptions, urls;
    std::u16string dbname, header, footer;
};

store pattern()
{
    store s;
    for (int i = 0; i <= lastentry; ++i) {
        const std::string n = std::to_string(i);
        s.names.push_back(u"name before " + std::u16string(n.begin(), n.end()));
        s.descriptions.push_back(u"description before " + std::u16string(n.begin(), n.end()));
        s.urls.push_back(u"url before " + std::u16string(n.begin(), n.end()));
    }
    s.dbname = (folder / "saved").u16string();
    s.header = u"<h1>header before</h1>";
    s.footer = u"<p>footer before</p>";
    return s;
}

void put(const store& s)
{
    for (int i = 0; i <= lastentry; ++i) {
        engine::entryname[i] = s.names[i];
        engine::entrydesc[i] = s.descriptions[i];
        engine::entryurl[i] = s.urls[i];
    }
    engine::dbname = s.dbname;
    engine::header = s.header;
    engine::footer = s.footer;
}

std::string shown(std::u16string_view text)
{
    std::string out;
    for (const char16_t c : text.substr(0, 80)) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%04X ", unsigned(c));
        out += hex;
    }
    return out;
}

[[noreturn]] void fail(const std::string& why)
{
    std::fprintf(stderr, "loaddb: %s\n", why.c_str());
    std::abort();
}

void compare(const char* when, const char* what, int index, const std::u16string& got, const std::u16string& wanted)
{
    // memcmp, not ==, whose loop over the characters the coverage counters would slow down.
    if (got.size() != wanted.size() || std::memcmp(got.data(), wanted.data(), got.size() * sizeof(char16_t)) != 0)
        fail(std::string(when) + ": " + what + " " + std::to_string(index) + " is\n  " + shown(got) + "\nnot\n  "
             + shown(wanted));
}

void check(const char* when, const store& wanted)
{
    for (int i = 0; i <= lastentry; ++i) {
        compare(when, "name", i, engine::entryname[i], wanted.names[i]);
        compare(when, "description", i, engine::entrydesc[i], wanted.descriptions[i]);
        compare(when, "url", i, engine::entryurl[i], wanted.urls[i]);
    }
    compare(when, "dbname", 0, engine::dbname, wanted.dbname);
    compare(when, "header", 0, engine::header, wanted.header);
    compare(when, "footer", 0, engine::footer, wanted.footer);
}

// The reader's rules, written out plainly.

// The line as UTF-8 into out, or false when it is not UTF-8. Surrogates count as characters
// like any other, since the writer keeps a lone one as its own three bytes; but a high one
// followed by a low one is a character that the writer would have written as four bytes, so
// that pair is not UTF-8.
bool fromutf8(std::string_view line, std::u16string& out)
{
    out.clear();
    bool afterhigh = false; // the last character was a high surrogate
    std::size_t i = 0;
    while (i < line.size()) {
        const auto lead = static_cast<unsigned char>(line[i]);
        std::size_t length;
        char32_t code;
        if (lead < 0x80) {
            length = 1, code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > line.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(line[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        const char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < shortest[length] || code > 0x10FFFF)
            return false;
        if (afterhigh && code >= 0xDC00 && code <= 0xDFFF)
            return false;
        afterhigh = code >= 0xD800 && code <= 0xDBFF;
        if (code < 0x10000) {
            out += char16_t(code);
        } else {
            out += char16_t(0xD800 + ((code - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
        i += length;
    }
    return true;
}

void fromcp1252(std::string_view line, std::u16string& out)
{
    // Bytes 80 to 9F; the five that Windows-1252 leaves unassigned stand for the C1 controls.
    static const std::u16string high = u"\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021"
                                       u"\u02C6\u2030\u0160\u2039\u0152\u008D\u017D\u008F"
                                       u"\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014"
                                       u"\u02DC\u2122\u0161\u203A\u0153\u009D\u017E\u0178";
    out.clear();
    for (const char byte : line) {
        const auto c = static_cast<unsigned char>(byte);
        out += c >= 0x80 && c < 0xA0 ? high[c - 0x80] : char16_t(c);
    }
}

// The file's first 3000 lines as texts into lines; false when it has fewer.
bool expectedlines(std::string_view file, std::vector<std::u16string>& lines)
{
    if (file.substr(0, 3) == "\xEF\xBB\xBF")
        file.remove_prefix(3);
    lines.resize(linecount);
    std::size_t count = 0;
    for (; !file.empty() && count < linecount; ++count) {
        const std::size_t end = file.find('\n');
        std::string_view line = file.substr(0, end);
        file.remove_prefix(end == std::string_view::npos ? file.size() : end + 1);
        if (end != std::string_view::npos && line.ends_with('\r'))
            line.remove_suffix(1);
        if (!fromutf8(line, lines[count]))
            fromcp1252(line, lines[count]);
    }
    return count == linecount;
}

// The file that the fuzz bytes make. The first byte says how:
//   bits 0-1: 0 takes the bytes after it as they stand, so that the reader's own line
//             splitting meets them; otherwise the bytes after the second are split at each LF
//             into pieces, and each line of the file is the next piece, in turn, or empty where
//             that piece would take the file past 32 KB;
//   bits 2-3: each line ends with LF, CR LF, the two in turn, or as the second byte's bits say;
//   bits 4-5: 3000 lines, 3000 with no line end after the last, 3000 and as many more as the
//             second byte says, or one too few and as many fewer as the second byte says;
//   bit 7:    a byte-order mark comes first.
std::string makefile(std::string_view bytes)
{
    if (bytes.empty())
        return {};
    const auto shape = static_cast<unsigned char>(bytes[0]);
    if ((shape & 3) == 0)
        return std::string(bytes.substr(1));
    const auto detail = bytes.size() > 1 ? static_cast<unsigned char>(bytes[1]) : 0u;
    std::string_view rest = bytes.substr(std::min<std::size_t>(bytes.size(), 2));
    std::vector<std::string_view> pieces;
    for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(end + 1))
        pieces.push_back(rest.substr(0, end));
    pieces.push_back(rest);

    std::size_t lines = linecount;
    switch ((shape >> 4) & 3) {
    case 2: lines += detail; break;
    case 3: lines -= 1 + detail; break;
    }
    std::string file = shape & 0x80 ? "\xEF\xBB\xBF" : "";
    constexpr std::size_t budget = 32 * 1024;
    for (std::size_t k = 0; k < lines; ++k) {
        const std::string_view piece = pieces[k % pieces.size()];
        if (file.size() + piece.size() < budget)
            file += piece;
        if (k + 1 == lines && ((shape >> 4) & 3) == 1)
            break;
        bool crlf;
        switch ((shape >> 2) & 3) {
        case 0: crlf = false; break;
        case 1: crlf = true; break;
        case 2: crlf = k % 2; break;
        default: crlf = (detail >> (k % 8)) & 1; break;
        }
        file += crlf ? "\r\n" : "\n";
    }
    return file;
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string name = (std::filesystem::temp_directory_path() / "loaddb_fuzz.XXXXXX").string();
    if (!mkdtemp(name.data()))
        fail("no folder of its own");
    folder = name;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string file = makefile(std::string_view(reinterpret_cast<const char*>(data), size));
    {
        std::ofstream out(folder / "input.db", std::ios::binary | std::ios::trunc);
        out.write(file.data(), std::streamsize(file.size()));
        if (!out.flush())
            fail("the input file cannot be written");
    }
    static const store before = pattern();
    put(before);
    static std::vector<std::u16string> lines; // kept from run to run, so that its texts keep their room
    const bool complete = expectedlines(file, lines);
    const bool loaded = engine::loaddb((folder / "input").u16string());
    if (loaded != complete)
        fail(loaded ? "a file of fewer than 3000 lines loads" : "a file of 3000 lines does not load");
    if (!loaded) {
        check("after a failed load", before);
        return 0;
    }

    static store wanted; // kept too
    wanted = before;
    for (int i = 1; i <= lastentry; ++i) {
        wanted.names[i] = lines[3 * i - 3];
        wanted.descriptions[i] = lines[3 * i - 2];
        wanted.urls[i] = lines[3 * i - 1];
    }
    check("after the load", wanted);

    engine::savedb();
    put(before);
    if (!engine::loaddb(before.dbname))
        fail("the saved file does not load");
    check("after a save and a load", wanted);
    return 0;
}
