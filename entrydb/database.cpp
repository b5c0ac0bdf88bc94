#include "entrydb/codepage.h"
#include "entrydb/engine.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace engine {

namespace {

constexpr int lastentry = 1000;
constexpr std::size_t fieldcount = 3 * lastentry;

std::int16_t fileindex = 0;

[[noreturn]] void savefailed(std::u16string_view name, const std::string& reason)
{
    std::string shown;
    codepage::appendutf8(shown, name);
    throw std::runtime_error("Cannot save \"" + shown + "\": " + reason);
}

std::string errnotext(int error) { return std::generic_category().message(error); }

std::string databasetext()
{
    std::size_t estimate = 2 * fieldcount;
    for (int i = 1; i <= lastentry; ++i)
        estimate += entryname[i].size() + entrydesc[i].size() + entryurl[i].size();
    std::string out;
    out.reserve(estimate);
    for (fileindex = 1; fileindex <= lastentry; ++fileindex) {
        for (const textarray* field : {&entryname, &entrydesc, &entryurl}) {
            codepage::appendutf8(out, (*field)[fileindex]);
            out += "\r\n";
        }
    }
    return out;
}

std::FILE* openforreading(const std::filesystem::path& file)
{
#ifdef _WIN32
    return _wfopen(file.c_str(), L"rb");
#else
    return std::fopen(file.c_str(), "rb");
#endif
}

// The whole file, or false when it cannot be opened or read. It is read a stretch at a time, and
// arrived(the bytes read so far) runs after each stretch, while the new bytes are still in the cache.
template <class Arrived>
bool readwhole(const std::filesystem::path& file, std::unique_ptr<char[]>& bytes, std::size_t& size, Arrived arrived)
{
    constexpr std::size_t stretch = 64 * 1024;
    std::FILE* stream = openforreading(file);
    if (!stream)
        return false;
    bool ok = std::fseek(stream, 0, SEEK_END) == 0;
    const long length = ok ? std::ftell(stream) : -1;
    ok = ok && length >= 0 && std::fseek(stream, 0, SEEK_SET) == 0;
    if (ok) {
        size = static_cast<std::size_t>(length);
        bytes = std::make_unique_for_overwrite<char[]>(size + 1);
        // One byte more than expected shows a file that grew since it was measured.
        std::size_t filled = 0;
        for (std::size_t got = stretch; got == stretch && filled <= size;) {
            got = std::fread(bytes.get() + filled, 1, std::min(stretch, size + 1 - filled), stream);
            filled += got;
            arrived(std::string_view(bytes.get(), filled));
        }
        ok = filled == size && !std::ferror(stream);
    }
    std::fclose(stream);
    return ok;
}

}

void savedb()
{
    const std::u16string name = dbname + u".db";
    // A NUL would cut the name short and write another file, as would a lone surrogate, which
    // no file name holds.
    const QString file = QString::fromStdU16String(name);
    if (name.find(u'\0') != std::u16string::npos || !file.isValidUtf16())
        savefailed(name, errnotext(EINVAL));

    // A read-only database refuses the save, as it would on Windows, even for root.
    const QFileInfo existing(file);
    if (existing.exists() && !existing.isDir()
        && (!(existing.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther))
            || !existing.isWritable()))
        savefailed(name, errnotext(EACCES));

    // Written beside the file that a link names, then moved over it. Where no file can be made
    // in that folder, the file itself is overwritten, so a writable database in a folder the
    // user cannot write to still saves.
    const std::string bytes = databasetext();
    QSaveFile out(file);
    out.setDirectWriteFallback(true);
    // Unbuffered, so that a failed write shows here and not in a flush that commit ignores
    // when the file is written in place.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        savefailed(name, out.errorString().toStdString());
    // A full disk first shows as a short write; the write of the rest gives the reason.
    const auto size = static_cast<qint64>(bytes.size());
    qint64 done = 0;
    for (qint64 chunk = 0; done < size && (chunk = out.write(bytes.data() + done, size - done)) > 0;)
        done += chunk;
    const bool written = done == size;
    const std::string writeerror = out.errorString().toStdString();
    if (!written)
        out.cancelWriting();
    // Even a failed save ends in commit, which discards the temporary file: left to the
    // destructor, a file written in place would be removed.
    const bool committed = out.commit();
    if (!written)
        savefailed(name, writeerror);
    if (!committed)
        savefailed(name, out.errorString().toStdString());
}

bool loaddb(const std::u16string& path)
{
    // A NUL would cut the name short and open another file.
    if (path.find(u'\0') != std::u16string::npos)
        return false;

    // Line 3i-2 is entry i's name, 3i-1 its description, 3i its URL. A line ends at CR LF or
    // at a lone LF; a last line without a line end counts too.
    // Lines are split, and checked for UTF-8, as the file arrives. A check ends after a line end,
    // which is ASCII, so the file is UTF-8 exactly when every part checked is.
    std::vector<std::string_view> lines;
    lines.reserve(fieldcount);
    bool utf8 = true;
    std::size_t at = 0;       // where the next line starts
    std::size_t searched = 0; // how far a line end has been looked for
    std::size_t checked = 0;  // how far the bytes are known to be UTF-8
    // Takes the lines that end within bytes; when last, what is left forms a line too.
    const auto split = [&](std::string_view bytes, bool last) {
        while (at < bytes.size() && lines.size() < fieldcount) {
            const std::size_t newline = bytes.find('\n', searched);
            if (newline == std::string_view::npos && !last) {
                searched = bytes.size();
                break;
            }
            const bool ended = newline != std::string_view::npos;
            const std::size_t lineend = ended ? newline : bytes.size();
            const bool crlf = ended && lineend > at && bytes[lineend - 1] == '\r';
            lines.push_back(bytes.substr(at, lineend - (crlf ? 1 : 0) - at));
            at = searched = ended ? newline + 1 : bytes.size();
        }
        utf8 = utf8 && codepage::isutf8(bytes.substr(checked, at - checked));
        checked = at;
    };

    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    try {
        const auto arrived = [&](std::string_view sofar) { split(sofar, false); };
        if (!readwhole(std::filesystem::path(path + u".db"), bytes, size, arrived))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    split(std::string_view(bytes.get(), size), true);
    if (lines.size() < fieldcount)
        return false;
    const auto decode = utf8 ? codepage::decodeutf8 : codepage::decodecp1252;

    // The file is whole and its lines counted, so the store's strings are overwritten in place
    // and keep their buffers.
    std::size_t next = 0;
    for (fileindex = 1; fileindex <= lastentry; ++fileindex) {
        decode(lines[next++], entryname[fileindex]);
        decode(lines[next++], entrydesc[fileindex]);
        decode(lines[next++], entryurl[fileindex]);
    }
    return true;
}

}
