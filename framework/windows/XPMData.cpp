#include "framework/windows/XPMData.h"

#include "platform/luaplus/LuaObject.h"
#include "platform/luaplus/LuaState.h"

#include <wx/icon.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace VEK::Icons {

namespace {
/// Reads an unsigned decimal number after optional blanks; false when
/// there is none.
bool readXPMHeaderNumber(const char*& text, std::uint64_t& value)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    if (*text < '0' || *text > '9')
        return false;
    value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + static_cast<std::uint64_t>(*text - '0');
        // Testing after each digit keeps the value within 32 bits before the next multiplication,
        // so the 64-bit arithmetic cannot wrap: 4294967295 is accepted, 4294967296 refused.
        if (value > 0xFFFFFFFFu)
            return false; // no image has that many rows or colours
    }
    return true;
}

char* copyXPMLine(const char* line)
{
    const std::size_t length = std::strlen(line);
    auto* copy = new char[length + 1];
    std::memcpy(copy, line, length + 1);
    return copy;
}
} // namespace

std::size_t xpmLineCount(const char* const* xpm)
{
    if (!xpm || !xpm[0])
        return 0;
    const char* text = xpm[0];
    std::uint64_t width = 0, height = 0, colours = 0, charsPerPixel = 0;
    // Each call moves `text` past the number it read, so the order of the calls is the order of
    // the header. "16 16 4 1" gives 1 + 4 + 16 = 21 lines; anything after the fourth number is
    // ignored.
    if (!readXPMHeaderNumber(text, width) || !readXPMHeaderNumber(text, height) ||
        !readXPMHeaderNumber(text, colours) || !readXPMHeaderNumber(text, charsPerPixel))
        return 0;
    if (width == 0 || height == 0 || colours == 0)
        return 0;
    return static_cast<std::size_t>(1 + colours + height);
}

char** copyXPMdata(const char* const* xpm)
{
    // The array must really hold as many lines as its header promises, since nothing here can
    // detect a shorter one.
    const std::size_t lines = xpmLineCount(xpm);
    if (lines == 0)
        return nullptr;
    auto copy = std::make_unique<char*[]>(lines); // all null
    for (std::size_t i = 0; i < lines; ++i)
        copy[i] = copyXPMLine(xpm[i]);
    return copy.release();
}

bool freeXPMdata(char** xpm)
{
    // Counted before the loop, because the first line deleted is the header itself.
    const std::size_t lines = xpmLineCount(xpm);
    if (lines == 0)
        return false;
    for (std::size_t i = 0; i < lines; ++i)
        delete[] xpm[i];
    delete[] xpm;
    return true;
}

char** createXPMdataFromLua(const LuaPlus::LuaObject& object)
{
    if (!object.IsTable())
        return nullptr;
    const unsigned count = object.GetTableCount();
    // The smallest valid image has three lines: header, one colour and one row.
    if (count <= 2)
        return nullptr;
    // Null entries let freeLines run after a failure at any index, as delete[] ignores null.
    auto lines = std::make_unique<char*[]>(count); // all null
    const auto freeLines = [&] {
        for (unsigned i = 0; i < count; ++i)
            delete[] lines[i];
    };
    for (unsigned i = 0; i < count; ++i) {
        const LuaPlus::LuaObject entry = object.GetByIndex(static_cast<int>(i + 1));
        if (!entry.IsString()) {
            freeLines();
            return nullptr;
        }
        // XPM lines are ASCII: each character keeps its low byte.
        const std::wstring text = entry.GetString();
        auto* narrow = new char[text.size() + 1];
        for (std::size_t c = 0; c < text.size(); ++c)
            narrow[c] = static_cast<char>(static_cast<unsigned char>(text[c] & 0xFF));
        narrow[text.size()] = '\0';
        lines[i] = narrow;
    }
    // freeXPMdata could not clean up here, as it would go by the header: five strings under "2 2 1
    // 1" promise only 1 + 1 + 2 = 4 lines. freeLines goes by the table's count.
    if (xpmLineCount(lines.get()) != count) {
        freeLines();
        return nullptr;
    }
    return lines.release();
}

bool assignXPMdataToLuaTable(const char* const* xpm, LuaPlus::LuaObject& out, LuaPlus::LuaState* state)
{
    const std::size_t lines = xpmLineCount(xpm);
    if (!state || lines == 0)
        return false;
    LuaPlus::LuaObject table = LuaPlus::LuaObject::NewTable(state);
    for (std::size_t i = 0; i < lines; ++i) {
        std::wstring wide;
        // The step through unsigned char keeps bytes above 127 positive: 0xE9 becomes 233, which
        // createXPMdataFromLua narrows back to the same byte.
        for (const char* c = xpm[i]; *c; ++c)
            wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*c)));
        table.SetObject(static_cast<int>(i + 1), LuaPlus::LuaObject::FromString(state, wide));
    }
    out = table;
    return true;
}

bool createIconFromLuaXPM(const LuaPlus::LuaObject& object, wxIcon& out)
{
    char** xpm = createXPMdataFromLua(object);
    if (!xpm)
        return false;
    // wxIcon parses the lines while it is constructed, so they can be freed right after.
    const wxIcon icon(xpm);
    freeXPMdata(xpm);
    if (!icon.IsOk())
        return false;
    out = icon;
    return true;
}

} // namespace VEK::Icons
