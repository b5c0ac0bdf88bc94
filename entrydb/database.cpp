#include "entrydb/codepage.h"
#include "entrydb/engine.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#define NOMINMAX // std::min and std::max, not the macros
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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
    // The reader skips a byte-order mark at the start of the file, so a name that begins with
    // U+FEFF would lose it: a mark in front is skipped in its place.
    if (entryname[1].starts_with(u'\uFEFF'))
        out += "\xEF\xBB\xBF";
    for (fileindex = 1; fileindex <= lastentry; ++fileindex) {
        for (const textarray* field : {&entryname, &entrydesc, &entryurl}) {
            codepage::appendutf8(out, (*field)[fileindex]);
            out += "\r\n";
        }
    }
    return out;
}

// Opens a regular file for reading. Anything else is refused before it is read from, and a
// FIFO before its open could wait for a writer.
bool openregular(const std::filesystem::path& name, QFile& file)
{
    constexpr auto mode = QIODevice::ReadOnly | QIODevice::Unbuffered;
#ifdef _WIN32
    // A directory cannot be opened this way; a pipe or a device (CON) can, and is refused.
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return false;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        return false;
    }
    if (file.open(fd, mode, QFileDevice::AutoCloseHandle))
        return true;
    _close(fd);
    return false;
#else
    // Opening a device can already act on it, so the name is looked at first; what was opened
    // is looked at again, in case the name changed hands in between.
    struct stat status;
    if (stat(name.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && file.open(fd, mode, QFileDevice::AutoCloseHandle))
        return true;
    close(fd);
    return false;
#endif
}

// Line 3i-2 is entry i's name, 3i-1 its description, 3i its URL. A line ends at CR LF or at a
// lone LF; a last line without a line end counts too.
std::vector<std::string_view> splitlines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    lines.reserve(fieldcount);
    std::size_t at = 0;
    while (at < bytes.size() && lines.size() < fieldcount) {
        std::size_t end = bytes.find('\n', at);
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos)
            end = bytes.size();
        else if (end > at && bytes[end - 1] == '\r')
            --end;
        lines.push_back(bytes.substr(at, end - at));
        at = next;
    }
    return lines;
}

// Bytes of a file that may yet prove too short are kept up to this size; past it they are only
// counted, and read again once all 3000 lines are known to be there.
constexpr qint64 keptlimit = 64 * 1024 * 1024;

// The file's bytes up to the end of its 3000th line, read a stretch at a time; nothing after
// that line is read. False when the file has fewer lines or cannot be read.
bool readfields(QFile& file, QByteArray& bytes)
{
    constexpr qint64 stretch = 64 * 1024;
    QByteArray counted; // the stretch being counted, once bytes are no longer kept
    bool keeping = true;
    qint64 size = 0; // bytes read; at the end, the bytes up to the end of the 3000th line
    std::size_t lineends = 0;
    bool unended = false; // the last byte read is not a line end
    // Room for the whole file at once: grown a stretch at a time, the bytes would be moved
    // again and again.
    bytes.reserve(std::min(file.size(), keptlimit) + stretch);
    while (lineends < fieldcount) {
        QByteArray& into = keeping ? bytes : counted;
        const qint64 at = keeping ? size : 0;
        into.resize(at + stretch);
        const qint64 got = file.read(into.data() + at, stretch);
        if (got < 0)
            return false;
        if (got == 0) {
            // A last line without a line end counts too.
            if (lineends + (unended ? 1 : 0) < fieldcount)
                return false;
            break;
        }
        const char* const start = into.constData() + at;
        const char* const stop = start + got;
        const char* p = start;
        while (lineends < fieldcount && (p = static_cast<const char*>(std::memchr(p, '\n', stop - p))))
            ++p, ++lineends;
        size += (lineends == fieldcount ? p : stop) - start;
        unended = stop[-1] != '\n';
        if (keeping && lineends < fieldcount && size > keptlimit) {
            keeping = false;
            bytes = QByteArray();
        }
    }
    bytes.resize(size);
    return keeping || (file.seek(0) && file.read(bytes.data(), size) == size);
}

}

void savedb()
{
    const std::u16string name = dbname + u".db";
    // Not fromStdU16String, which would drop a U+FEFF at the start as a byte-order mark.
    const QString file(reinterpret_cast<const QChar*>(name.data()), qsizetype(name.size()));
    // A NUL would cut the name short and write another file, as would a lone surrogate, which
    // no file name holds.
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

    QByteArray bytes;
    try {
        QFile file;
        if (!openregular(std::filesystem::path(path + u".db"), file) || !readfields(file, bytes))
            return false;
    } catch (const std::exception&) {
        return false;
    }

    // A byte-order mark, as some editors write one, is not part of entry 1's name.
    std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    const std::vector<std::string_view> lines = splitlines(text);
    if (lines.size() < fieldcount)
        return false;

    // Each line is UTF-8 when it reads as UTF-8, and Windows-1252 when not, so a stray byte
    // changes its own line alone. All 3000 lines are in hand, so the store's strings are
    // overwritten in place and keep their buffers.
    std::size_t next = 0;
    for (fileindex = 1; fileindex <= lastentry; ++fileindex) {
        for (textarray* field : {&entryname, &entrydesc, &entryurl}) {
            const std::string_view line = lines[next++];
            std::u16string& stored = (*field)[fileindex];
            if (!codepage::decodeutf8(line, stored))
                codepage::decodecp1252(line, stored);
        }
    }
    return true;
}

}
