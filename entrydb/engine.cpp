/*
 * Defines the shared store and puts both forms of textarray's subscript operator behind one range
 * check.
 */
#include "entrydb/engine.h"

#include <stdexcept>
#include <string>

namespace engine {

namespace {

void checkindex(int index)
{
    if (index < textarray::lowest || index > textarray::highest)
        throw std::out_of_range("Subscript out of range: " + std::to_string(index));
}

}

std::u16string& textarray::operator[](int index)
{
    checkindex(index);
    // The check must come first, since a negative index would turn into a huge size_t here.
    return items[static_cast<std::size_t>(index)];
}

const std::u16string& textarray::operator[](int index) const
{
    checkindex(index);
    return items[static_cast<std::size_t>(index)];
}

textarray entryname;
textarray entrydesc;
textarray entryurl;

std::u16string dbname;
std::u16string header;
std::u16string footer;

}
