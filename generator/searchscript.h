#pragma once

#include <string>

// Overwrites, left to right, each case-insensitive occurrence of char1 in ssting with char2,
// one character for one: ssting keeps its length. The search goes on one character after
// each occurrence found, so it sees the text as already changed.
void replaceall(std::u16string& ssting, const std::u16string& char1, const std::u16string& char2);

// The search script for the page's HEAD, from entries 1 to 999, header and footer of the store.
std::u16string buildscript();

// The search form to put anywhere on the page; its form calls the script's searchf.
std::u16string searchform();
