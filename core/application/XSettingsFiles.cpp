// KQX::XSettings: importing and exporting files through the translators.

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/application/XSettings.h"
#include "core/objects/XTranslator.h"

namespace KQX {

namespace {

/// The translator filed under the file's key, or null.
XTranslatorDef* translatorFor(const XDatabase& database, const std::wstring& key)
{
    // Callers test only the pointer, so an entry that holds null counts as no translator.
    const auto it = database.Translators().find(key);
    return it == database.Translators().end() ? nullptr : it->second;
}

} // namespace

bool XSettings::ImportFile(const std::wstring& path) { return ImportFile(path, XApplication::Instance().ActiveScene()); }

bool XSettings::ImportFile(const std::wstring& path, XScene& scene)
{
    XApplication& app = XApplication::Instance();
    // The key and the lookup below must use the same map, because TranslatorKey chooses among the
    // extensions registered in the map it is given.
    const std::wstring key = TranslatorKey(path, app.Settings().Translators());
    bool imported = false;
    // A key without a translator logs two errors, the unread file type and then the general
    // failure. An empty key logs only the general one.
    if (XTranslatorDef* translator = translatorFor(app.Settings(), key)) {
        if (translator->SupportsImport())
            imported = translator->Import(scene, path);
        else
            app.LogError(L"There are no file translators which support importing from the format (\"%ls\")",
                         key.c_str());
    } else if (!key.empty()) {
        // The translators come with plug-ins: one unloaded takes its file
        // types with it.
        app.LogError(L"No loaded plug-in reads the file type \"%ls\"", key.c_str());
    }
    // Every failure ends here, including an Import that returned false, for which this is the only
    // error logged by this method.
    if (!imported)
        app.LogError(L"Unable to import the file at \"%ls\"", path.c_str());
    return imported;
}

bool XSettings::ExportFile(const std::wstring& path) { return ExportFile(path, XApplication::Instance().ActiveScene()); }

bool XSettings::ExportFile(const std::wstring& path, XScene& scene)
{
    XApplication& app = XApplication::Instance();
    const std::wstring key = TranslatorKey(path, Translators());
    bool exported = false;
    // A key without a translator gets no error of its own here, unlike on import; only the general
    // export error below reports it.
    if (XTranslatorDef* translator = translatorFor(*this, key)) {
        if (translator->SupportsExport())
            exported = translator->Export(scene, path);
        else
            app.LogError(L"There are no file translators which support exporting to the format (\"%ls\")",
                         key.c_str());
    }
    // exported stays false unless a translator ran and returned true, so this one test covers a
    // missing translator, one that does not export and a failed export.
    if (!exported)
        app.LogError(L"Unable to export the file to \"%ls\"", path.c_str());
    return exported;
}

} // namespace KQX
