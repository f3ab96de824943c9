/*
 * Picks the map key of a file translator from a path and builds the filter text for a file dialog.
 * Keys are made in capitals from the part of the path after the last slash. The base translator's
 * defaults import and export nothing and return false.
 */
#include "core/objects/XTranslator.h"

#include <cwctype>

namespace KQX {

namespace {

// Kept at file scope because the defaults below return it by reference.
const std::wstring kNoText;

std::wstring keyInCapitals(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return text;
}

/// The file's own name: a full stop in a folder name ("~/.config/walk.zrf")
/// must not pick the key.
std::wstring nameOfFile(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

} // namespace

const std::wstring& XTranslatorDef::Extension() const { return kNoText; }
const std::wstring& XTranslatorDef::Filter() const { return kNoText; }
bool XTranslatorDef::Import(XScene&, const std::wstring&) { return false; }
bool XTranslatorDef::Export(XScene&, const std::wstring&) { return false; }

// Cuts at the first full stop, so "walk.v2.zrf" gives "V2.ZRF"; a name without one gives an empty
// key.
std::wstring TranslatorKey(const std::wstring& path)
{
    const std::wstring name = nameOfFile(path);
    const std::size_t dot = name.find(L'.');
    return dot == std::wstring::npos ? std::wstring() : keyInCapitals(name.substr(dot + 1));
}

// The longest matching extension wins: with keys "ZRF" and "V2.ZRF", "walk.v2.zrf" gives "V2.ZRF".
// Map keys must be in capitals to match, since the name is capitalised first.
std::wstring TranslatorKey(const std::wstring& path, const std::map<std::wstring, XTranslatorDef*>& translators)
{
    const std::wstring name = keyInCapitals(nameOfFile(path));
    const std::wstring* best = nullptr;
    for (const auto& [extension, translator] : translators) {
        const std::wstring suffix = L"." + extension;
        // The size test keeps the subtraction below from wrapping around when the name is shorter
        // than the suffix.
        const bool matches = !extension.empty() && name.size() >= suffix.size() &&
                             name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
        if (matches && (!best || extension.size() > best->size()))
            best = &extension;
    }
    return best ? *best : TranslatorKey(path);
}

std::wstring TranslatorDialogFilter(const std::map<std::wstring, XTranslatorDef*>& translators,
                                    XTranslatorDirection direction)
{
    std::wstring filter = L"All Files (*.*)|*.*";
    for (const auto& [extension, translator] : translators) {
        const bool supported = direction == XTranslatorDirection::Import ? translator->SupportsImport()
                                                                         : translator->SupportsExport();
        if (supported)
            filter += L"|" + translator->Filter();
    }
    return filter;
}

} // namespace KQX
