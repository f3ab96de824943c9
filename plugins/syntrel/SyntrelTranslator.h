#pragma once
/// \file
/// The Syntrel rig translator: syntrel::SyntrelTranslatorDef, registered by
/// the plug-in under the extension "RIG.XML", exports the first character
/// of a scene as a Syntrel rig file (SyntrelExporter); it imports nothing.
/// syntrel::SyntrelTranslator is its object handle; the definition refuses
/// to be unregistered while more than one handle lives.

#include "core/objects/XTranslator.h"

namespace syntrel {

class SyntrelTranslator;
class SyntrelTranslatorDef;

inline constexpr wchar_t SyntrelTranslatorTypeName[] = L"SyntrelTranslator";

using SyntrelTranslatorTable =
    KQX::XTypedTable<SyntrelTranslator, KQX::XTranslator, SyntrelTranslatorDef, SyntrelTranslatorTypeName,
                     KQX::XNodeTypeList<>, KQX::XTypeListRule::ClearNodeTypes, false>;

/// A handle over any live node.
class SyntrelTranslator : public KQX::XTypedObject<SyntrelTranslatorTable> {
public:
    using XTypedObject::XTypedObject;
};

class SyntrelTranslatorDef : public KQX::XTypedDef<SyntrelTranslatorTable> {
public:
    static const std::wstring FileExtension; ///< "RIG.XML"
    /// "Syntrel Files (*.rig.xml)|*.rig.xml;*.RIG.XML": file dialogs match
    /// patterns case-sensitively.
    static const std::wstring FileFilter;

    const std::wstring& Extension() const override { return FileExtension; }
    const std::wstring& Filter() const override { return FileFilter; }
    bool SupportsExport() const override { return true; }
    /// Writes the rig of `scene` to `path`; true when the file was written.
    bool Export(KQX::XScene& scene, const std::wstring& path) override;
};

} // namespace syntrel

// The class's statics exist once, in SyntrelTranslator.cpp.
extern template class KQX::XTypedObject<syntrel::SyntrelTranslatorTable>;
extern template class KQX::XTypedDef<syntrel::SyntrelTranslatorTable>;
