#pragma once
/// \file
/// VEK::libraryExports: whether a shared library file defines a symbol in
/// its dynamic symbol table, read from the file itself. Loading a library
/// runs its constructors, so a loader asks this first and refuses a file
/// without its entry point before any of the file's code runs.
///
/// Reads 64-bit little-endian ELF files (the program's own form) through
/// their section headers; anything else, a stripped file without section
/// headers included, counts as not a library.

#include <string>

namespace VEK::libraryExports {

enum class Answer {
    Defined,    ///< a global or weak symbol of that name, defined in the file
    Missing,    ///< a readable library without it
    NotLibrary, ///< not a readable shared library of this machine's form
};

Answer find(const std::string& path, const char* symbol);

} // namespace VEK::libraryExports
