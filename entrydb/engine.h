#pragma once

#include <array>
#include <string>

// The data every window and the script builder share, for the life of the process.
namespace engine {

// A fixed array of texts, index 0 to 1000; every access is checked.
class textarray {
public:
    static constexpr int lowest = 0;
    static constexpr int highest = 1000;

    std::u16string& operator[](int index);
    const std::u16string& operator[](int index) const;

private:
    std::array<std::u16string, highest + 1> items;
};

extern textarray entryname;
extern textarray entrydesc;
extern textarray entryurl;

extern std::u16string dbname;
extern std::u16string header;
extern std::u16string footer;

// Writes entries 1 to 1000 to <dbname>.db. Throws std::runtime_error naming the file and
// the system's reason; an existing file is then left as it was.
void savedb();

// Replaces entries 1 to 1000 with those of the file <path>.db. Returns false, with the store
// untouched, when the file is missing, unreadable or shorter than 3000 lines.
bool loaddb(const std::u16string& path);

}
