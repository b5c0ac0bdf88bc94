// Each figure is followed by its floor: the least any code could take for the same bytes
// on this machine, measured in the same run.

#include "entrydb/engine.h"
#include "generator/searchscript.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// main sets this before any benchmark runs and removes it, with all the files in it, at the end;
// every path the benchmarks write to lies under it.
std::filesystem::path folder;

// Lower-case text with spaces and URL punctuation, different for every field; nothing to escape.
std::u16string fieldtext(std::size_t length, std::size_t seed)
{
    constexpr std::u16string_view alphabet = u"abcdefghijklmnopqrstuvwxyz ./-";
    std::u16string text(length, u' ');
    std::size_t at = seed % alphabet.size();
    for (char16_t& c : text) {
        c = alphabet[at];
        // The step of 7 shares no factor with the alphabet's 30 characters, so all 30 appear
        // before the text repeats: seed 3 gives indexes 3, 10, 17, 24, then 31 % 30 = 1.
        at = (at + 7) % alphabet.size();
    }
    return text;
}

void fillstore(int entries, std::size_t fieldlength)
{
    for (int i = 1; i <= entries; ++i) {
        // Three seeds are set aside for each entry: entry 1 uses 3 to 5, entry 2 uses 6 to 8.
        const std::size_t seed = 3 * static_cast<std::size_t>(i);
        engine::entryname[i] = fieldtext(fieldlength, seed);
        engine::entrydesc[i] = fieldtext(fieldlength, seed + 1);
        engine::entryurl[i] = fieldtext(fieldlength, seed + 2);
    }
}

// Fills entries 1 to 1000 and saves them; returns the database's stem, as loaddb takes it.
std::filesystem::path savedstore(std::size_t fieldlength)
{
    fillstore(1000, fieldlength);
    const std::filesystem::path stem = folder / ("store" + std::to_string(fieldlength));
    // savedb takes its target from dbname and adds ".db" itself. The name stays set afterwards,
    // which savedbbench relies on.
    engine::dbname = stem.u16string();
    engine::savedb();
    return stem;
}

std::filesystem::path databasefile(const std::filesystem::path& stem)
{
    return std::filesystem::path(stem) += ".db";
}

std::string filebytes(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

// Call it after the timing loop, when iterations() holds the full count; bytes is the amount for
// one iteration.
void setbytes(benchmark::State& state, std::size_t bytes)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

void buildscriptbench(benchmark::State& state)
{
    fillstore(999, 70);
    // Counted in UTF-16 bytes, as memcpyfloor counts them, so the two throughputs compare
    // directly.
    const std::size_t bytes = buildscript().size() * sizeof(char16_t);
    for (auto _ : state) {
        std::u16string script = buildscript();
        benchmark::DoNotOptimize(script.data());
    }
    setbytes(state, bytes);
}

void memcpyfloor(benchmark::State& state)
{
    fillstore(999, 70);
    const std::u16string script = buildscript();
    const std::size_t bytes = script.size() * sizeof(char16_t);
    // Allocated and zeroed before timing, so the loop pays for neither the allocation nor
    // first-touch page faults.
    std::vector<char> copy(bytes);
    for (auto _ : state) {
        std::memcpy(copy.data(), script.data(), bytes);
        benchmark::DoNotOptimize(copy.data());
        // Makes the compiler assume the copy is read, so it cannot drop the memcpy.
        benchmark::ClobberMemory();
    }
    setbytes(state, bytes);
}

void loaddbbench(benchmark::State& state, std::size_t fieldlength)
{
    const std::filesystem::path stem = savedstore(fieldlength);
    const std::u16string path = stem.u16string();
    for (auto _ : state)
        if (!engine::loaddb(path)) {
            state.SkipWithError("loaddb failed");
            break;
        }
    setbytes(state, std::filesystem::file_size(databasefile(stem)));
}

// The buffer is made once: the floor is the copy out of the page cache alone.
void readfloor(benchmark::State& state, std::size_t fieldlength)
{
    const std::filesystem::path file = databasefile(savedstore(fieldlength));
    const std::size_t size = std::filesystem::file_size(file);
    std::vector<char> buffer(size);
    for (auto _ : state) {
        // The open and close are timed too, since loaddb also opens the file on every call.
        std::FILE* stream = std::fopen(file.c_str(), "rb");
        const bool ok = stream && std::fread(buffer.data(), 1, size, stream) == size;
        if (stream)
            std::fclose(stream);
        if (!ok) {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    setbytes(state, size);
}

void savedbbench(benchmark::State& state, std::size_t fieldlength)
{
    // This first save means each timed one replaces an existing file, and it leaves the store and
    // dbname ready for savedb.
    const std::filesystem::path stem = savedstore(fieldlength);
    for (auto _ : state)
        engine::savedb();
    setbytes(state, std::filesystem::file_size(databasefile(stem)));
}

// What savedb does to the disk: a new file written, flushed when sync, and renamed over the old.
void writefloor(benchmark::State& state, std::size_t fieldlength, bool sync)
{
    const std::string bytes = filebytes(databasefile(savedstore(fieldlength)));
    const std::filesystem::path target = folder / "floor.db";
    const std::filesystem::path temporary = folder / "floor.db.tmp";
    for (auto _ : state) {
        // The rename at the end of each pass takes the temporary name away, so the next pass
        // creates a new file again.
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        bool ok = fd >= 0 && write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        ok = ok && (!sync || fsync(fd) == 0);
        // ok comes last so that an opened descriptor is closed even after a failed write or fsync.
        ok = fd >= 0 && close(fd) == 0 && ok;
        ok = ok && rename(temporary.c_str(), target.c_str()) == 0;
        if (!ok) {
            state.SkipWithError("write failed");
            break;
        }
    }
    setbytes(state, bytes.size());
}

void registerall()
{
    benchmark::RegisterBenchmark("buildscript", buildscriptbench);
    benchmark::RegisterBenchmark("buildscript_floor_memcpy", memcpyfloor);

    // The labels follow from the file size: 3000 fields of 70 one-byte characters plus CR LF make
    // 3000 * 72 = 216,000 bytes, and 3000 * 10,002 is about 30 MB.
    struct database {
        const char* size;
        std::size_t fieldlength;
    };
    for (const database db : {database{"216KB", 70}, database{"30MB", 10000}}) {
        const std::string size = std::string("/") + db.size;
        benchmark::RegisterBenchmark(("loaddb" + size).c_str(), loaddbbench, db.fieldlength);
        benchmark::RegisterBenchmark(("loaddb_floor_fread" + size).c_str(), readfloor, db.fieldlength);
        // Wall-clock time decides here, as time spent waiting for the disk does not count as CPU
        // time.
        benchmark::RegisterBenchmark(("savedb" + size).c_str(), savedbbench, db.fieldlength)->UseRealTime();
        benchmark::RegisterBenchmark(("savedb_floor_write_fsync" + size).c_str(), writefloor, db.fieldlength, true)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("savedb_floor_write_nofsync" + size).c_str(), writefloor, db.fieldlength, false)
            ->UseRealTime();
    }
}

}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the flags it knows; checking the rest here means a bad argument
    // exits before a folder is made.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    // mkdtemp overwrites the six X characters in place, so name must be a modifiable string and
    // then holds the real path.
    std::string name = (std::filesystem::temp_directory_path() / "kestrelix_bench.XXXXXX").string();
    if (!mkdtemp(name.data())) {
        std::perror("kestrelix_bench: temporary folder");
        return 1;
    }
    folder = name;

    registerall();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return 0;
}
