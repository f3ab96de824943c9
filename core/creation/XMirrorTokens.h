#pragma once
/// \file
/// The left and right name tokens of the mirror commands ("Left" and
/// "Right" by default), matched case-sensitively anywhere in a name.
///
/// "Mirror" swaps its tokens inside whole object paths before it looks the
/// swapped path up, so a token holding a path character would redirect the
/// lookup: "|" names another branch of the scene (an unrelated object could
/// become the mirror's parent), "." an attribute and "[" "]" an element.
/// Both mirror commands refuse such tokens before they change anything.

#include <string>

namespace KQX {

/// True when neither token holds "|", ".", "[" or "]". Each token that
/// does is logged at error level ("The mirror name token "<token>" holds a
/// path character ...") under the command's name; the caller then does
/// nothing.
bool AreMirrorTokensSafe(const std::wstring& command, const std::wstring& left, const std::wstring& right);

} // namespace KQX
