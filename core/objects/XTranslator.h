#pragma once
/// \file
/// File translators: KQX::XTranslatorDef, the base of the definitions that
/// translator plug-ins register to import files of a foreign format into a
/// scene or export a scene to one, and KQX::XTranslator, its object class,
/// which has nothing of its own.
///
/// A translator definition has the object types "Object", "Translator" and
/// no node type. The database files it under its Extension: the text after
/// the first full stop of the file names it handles, in capitals, without
/// that full stop ("RIG.XML" for "walk.rig.xml"); it must not change while
/// the definition is registered. The base imports and exports nothing; a
/// derived definition overrides the directions it supports, and callers ask
/// SupportsImport / SupportsExport before they call Import / Export.

#include "core/objects/XTypedObject.h"

#include <map>
#include <string>

namespace KQX {

class XScene;
class XTranslator;
class XTranslatorDef;

inline constexpr wchar_t TranslatorTypeName[] = L"Translator";

// The count of live translator handles alone decides unregistering.
using XTranslatorTable = XTypedTable<XTranslator, XObject, XTranslatorDef, TranslatorTypeName, XNodeTypeList<>,
                                     XTypeListRule::ClearNodeTypes, false>;

/// A handle over any live node (a translator has no node type to test).
class XTranslator : public XTypedObject<XTranslatorTable> {
public:
    using XTypedObject::XTypedObject;
};

class XTranslatorDef : public XTypedDef<XTranslatorTable> {
public:
    bool IsTranslator() const override { return true; }
    /// The key of the translator map; "" here.
    virtual const std::wstring& Extension() const;
    /// One file-dialog entry: a description, "|", the pattern; "" here.
    virtual const std::wstring& Filter() const;
    virtual bool SupportsImport() const { return false; }
    virtual bool SupportsExport() const { return false; }
    /// Reads the file at `path` into `scene`; true on success. False here.
    virtual bool Import(XScene& scene, const std::wstring& path);
    /// Writes `scene` to the file at `path`; true on success. False here.
    virtual bool Export(XScene& scene, const std::wstring& path);
};

/// The direction a translator is asked for.
enum class XTranslatorDirection { Import, Export };

/// The translator key of a file: the text after the first full stop of the
/// file's name (folders of the path do not count), in capitals; "" when
/// the name has no full stop.
std::wstring TranslatorKey(const std::wstring& path);

/// The key of the translator of `translators` that handles the file: the
/// longest extension that the file's name ends with, after a full stop,
/// whatever the case ("walk.v2.zrf" finds "ZRF"; "walk.rig.xml" finds
/// "RIG.XML" before "XML"). When none does, TranslatorKey(path).
std::wstring TranslatorKey(const std::wstring& path, const std::map<std::wstring, XTranslatorDef*>& translators);

/// The filter of a file dialog: "All Files (*.*)|*.*", then "|" and the
/// Filter of every translator of the map that supports the direction, in
/// the map's (extension) order.
std::wstring TranslatorDialogFilter(const std::map<std::wstring, XTranslatorDef*>& translators,
                                    XTranslatorDirection direction);

extern template class XTypedObject<XTranslatorTable>;
extern template class XTypedDef<XTranslatorTable>;

} // namespace KQX
