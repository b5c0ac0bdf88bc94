#pragma once

#include "entrydb/engine.h"

#include <QString>

#include <string>

// Empties the whole store, so each test starts as the program does.
inline void clearstore()
{
    for (int i = 0; i <= 1000; ++i) {
        engine::entryname[i].clear();
        engine::entrydesc[i].clear();
        engine::entryurl[i].clear();
    }
    engine::dbname.clear();
    engine::header.clear();
    engine::footer.clear();
}

inline std::u16string u16(const QString& text) { return text.toStdU16String(); }
// Not fromStdU16String, which drops a U+FEFF at the start as a byte-order mark.
inline QString qs(const std::u16string& text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}
