#include "core/objects/XTranslator.h"

#include <cwctype>

namespace KQX {

namespace {
const std::wstring kNoText;
} // namespace

const std::wstring& XTranslatorDef::Extension() const { return kNoText; }
const std::wstring& XTranslatorDef::Filter() const { return kNoText; }
bool XTranslatorDef::Import(XScene&, const std::wstring&) { return false; }
bool XTranslatorDef::Export(XScene&, const std::wstring&) { return false; }

std::wstring TranslatorKey(const std::wstring& path)
{
    // Only the file's own name counts: a full stop in a folder name
    // ("~/.config/walk.zrf") must not pick the key.
    const std::size_t slash = path.find_last_of(L'/');
    const std::size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    const std::size_t dot = path.find(L'.', nameStart);
    if (dot == std::wstring::npos)
        return std::wstring();
    std::wstring key = path.substr(dot + 1);
    for (wchar_t& c : key)
        c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return key;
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
