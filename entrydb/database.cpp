#include "entrydb/codepage.h"
#include "entrydb/engine.h"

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

#ifdef _WIN32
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

std::string displayname(const std::filesystem::path& file)
{
    const std::u8string name = file.u8string();
    return std::string(name.begin(), name.end());
}

[[noreturn]] void savefailed(const std::filesystem::path& file, const std::string& reason)
{
    throw std::runtime_error("Cannot save \"" + displayname(file) + "\": " + reason);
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

#ifdef _WIN32

std::string lasterrortext() { return std::system_category().message(static_cast<int>(GetLastError())); }

// Writes the whole of bytes to a new file beside the target, then moves it over the target.
void replacefile(const std::filesystem::path& target, const std::string& bytes)
{
    const std::wstring temporary = target.wstring() + L".tmp" + std::to_wstring(GetCurrentProcessId());
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        savefailed(target, lasterrortext());
    std::size_t written = 0;
    bool ok = true;
    while (ok && written < bytes.size()) {
        DWORD chunk = 0;
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1u << 30));
        ok = WriteFile(file, bytes.data() + written, wanted, &chunk, nullptr);
        written += chunk;
    }
    ok = ok && FlushFileBuffers(file);
    std::string reason = ok ? std::string() : lasterrortext();
    CloseHandle(file);
    if (ok && !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ok = false;
        reason = lasterrortext();
    }
    if (!ok) {
        DeleteFileW(temporary.c_str());
        savefailed(target, reason);
    }
}

std::FILE* openforreading(const std::filesystem::path& file) { return _wfopen(file.c_str(), L"rb"); }

#else

// Writes the whole of bytes to a new file beside the target, flushes it to disk and renames
// it over the target, so a failure at any point leaves the old database whole.
void replacefile(const std::filesystem::path& target, const std::string& bytes)
{
    const std::string name = target.native();

    // A read-only database refuses the save, as it would on Windows, even for root.
    mode_t mode = 0666;
    struct stat existing;
    if (stat(name.c_str(), &existing) == 0) {
        if ((existing.st_mode & 0222) == 0 || access(name.c_str(), W_OK) != 0)
            savefailed(target, errnotext(EACCES));
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode &= ~mask;
    }

    std::string temporary = name + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        savefailed(target, errnotext(errno));
    int error = 0;
    for (std::size_t written = 0; !error && written < bytes.size();) {
        const ssize_t chunk = write(fd, bytes.data() + written, bytes.size() - written);
        if (chunk < 0 && errno != EINTR)
            error = errno;
        else if (chunk > 0)
            written += static_cast<std::size_t>(chunk);
    }
    if (!error && fchmod(fd, mode) != 0)
        error = errno;
    if (!error && fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && !error)
        error = errno;
    if (!error && rename(temporary.c_str(), name.c_str()) != 0)
        error = errno;
    if (error) {
        unlink(temporary.c_str());
        savefailed(target, errnotext(error));
    }
}

std::FILE* openforreading(const std::filesystem::path& file) { return std::fopen(file.c_str(), "rb"); }

#endif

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
    std::filesystem::path target;
    // A NUL would cut the name short and write another file.
    bool valid = name.find(u'\0') == std::u16string::npos;
    try {
        if (valid)
            target = std::filesystem::path(name);
    } catch (const std::exception&) {
        valid = false;
    }
    if (!valid) {
        std::string shown;
        codepage::appendutf8(shown, name);
        throw std::runtime_error("Cannot save \"" + shown + "\": " + errnotext(EINVAL));
    }
    replacefile(target, databasetext());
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
