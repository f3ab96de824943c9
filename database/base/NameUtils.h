#pragma once
/// \file
/// Tests and repairs of names: ClassIDs and attribute names, suffix
/// numbering and plain string edits. All edit in place.

#include <string>

namespace db {

/// True when `c` is not one of "0"-"9", ":", "A"-"Z", "a"-"z", "_".
bool isInvalidAttributeNameChar(wchar_t c);
/// True when `s` is not empty, every character is a letter or digit and the
/// first is upper case.
bool isAlphaNumericWithLeadingCaps(const std::wstring& s);
/// Spaces and full stops become "_", other invalid characters are removed
/// (one warning when any was), and the first character is upper-cased.
void makeAttributeNameValid(std::wstring& s);
/// True when makeAttributeNameValid would leave `s` as it is: no invalid
/// character, and a first character that is not lower case.
bool isAttributeNameValid(const std::wstring& s);
/// True when `s` can name an attribute in every file form: not empty, made
/// only of valid attribute-name characters, and not led by a digit (the XML
/// form writes the name as an element name, which cannot start with one).
bool isUsableAttributeName(const std::wstring& s);
/// Removes every character that is not a letter or digit.
void removeNonAlphanumericCharacters(std::wstring& s);
/// Upper-cases the first character (nothing for an empty string).
void capitaliseFirstLetter(std::wstring& s);
/// Appends "s" (or "S" after an upper-case letter) unless `s` is empty or
/// already ends in "s"/"S"; true when it appended.
bool pluralise(std::wstring& s);
/// Removes `suffix` from the end of `s` when `s` ends with it exactly.
void stripSuffix(std::wstring& s, const std::wstring& suffix);
/// Counts the number at the end of `s` up by one, keeping leading zeros
/// ("Node009" -> "Node0010"), and answers the new number. A digit run whose
/// value does not fit an int counts from the int's largest value: the answer
/// and the new digits stay at that value.
int incrementNumericSuffix(std::wstring& s);
/// `base` followed by `number` in decimal, as base + std::to_wstring(number)
/// gives it (without the formatted printing that to_wstring goes through:
/// the unique-name searches make one such name per candidate).
std::wstring numberedName(const std::wstring& base, unsigned long number);
/// True when `c` occurs in the null-terminated `s`; false for `c` zero or a
/// null `s`.
bool inString(wchar_t c, const wchar_t* s);

} // namespace db
