#pragma once

#include <string>
#include <string_view>

// Database files hold UTF-8; files written on Windows hold Windows-1252.
namespace codepage {

// Appends text as UTF-8. A lone surrogate is kept as its own three-byte sequence, so
// no character is ever lost or replaced.
void appendutf8(std::string& out, std::u16string_view text);

// Decodes bytes as UTF-8, lone surrogates as appendutf8 writes them included. Returns false,
// with out holding part of the text, when they are not UTF-8.
bool decodeutf8(std::string_view bytes, std::u16string& out);

// Decodes Windows-1252; its five unassigned bytes map to the C1 controls of the same value.
void decodecp1252(std::string_view bytes, std::u16string& out);

}
