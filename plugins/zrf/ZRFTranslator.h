#pragma once
/// \file
/// The ZRF file translator the plug-in registers: zrfplugin::ZRFImportDef,
/// filed under the extension "ZRF", which imports and exports, and zrfplugin::ZRFImport, the handle
/// class its definition makes (object type "ZRFImport", no node type of its
/// own). The definition may be unregistered while fewer than two ZRFImport
/// handles live.

#include "core/objects/XTranslator.h"

namespace zrfplugin {

class ZRFImport;
class ZRFImportDef;

inline constexpr wchar_t ZRFImportTypeName[] = L"ZRFImport";

using ZRFImportTable = KQX::XTypedTable<ZRFImport, KQX::XTranslator, ZRFImportDef, ZRFImportTypeName,
                                        KQX::XNodeTypeList<>, KQX::XTypeListRule::ClearNodeTypes, false>;

class ZRFImport : public KQX::XTypedObject<ZRFImportTable> {
public:
    using XTypedObject::XTypedObject;
};

class ZRFImportDef : public KQX::XTypedDef<ZRFImportTable> {
public:
    /// "ZRF".
    const std::wstring& Extension() const override;
    /// "ZRF Files (*.zrf)|*.zrf;*.ZRF": file-dialog patterns are matched
    /// with their letter case, so both spellings are listed.
    const std::wstring& Filter() const override;
    bool SupportsImport() const override { return true; }
    bool SupportsExport() const override { return true; }
    /// Reads the file into the scene (zrfplugin::importFile); false when
    /// the "ImportFile" settings object is missing or the file does not
    /// load, so the core reports the failure.
    bool Import(KQX::XScene& scene, const std::wstring& path) override;
    /// Writes the scene's transform hierarchies and their animation
    /// (zrfplugin::exportFile); false when the "ExportFile" settings object
    /// is missing, there is nothing to export or the file cannot be saved.
    bool Export(KQX::XScene& scene, const std::wstring& path) override;
};

} // namespace zrfplugin
