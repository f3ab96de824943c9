#pragma once
/// \file
/// KQXUI::XAttributeCaches: what the attribute control shows, decided before
/// it builds its lists, in three caches refilled on every rebuild:
///
/// - the object cache: the objects to show, grouped by object type in
///   records ordered by the first appearance of each type (an object added
///   twice is held twice);
/// - the attribute cache: per object type, one attribute source per
///   attribute local path name, holding that attribute of every cached
///   object of the type (compounds give their children; arrays and node
///   attributes give nothing);
/// - the display filter: rules that hide an attribute unless a controlling
///   enumeration of its object reads a given value.
///
/// Which objects are shown follows the scene's attribute editor settings
/// ("AttributeEditorSettings" in the active scene): the selection (a shape
/// preceded by its transform, an IK handle followed by its solver, a plain
/// transform by the physics constraint its world matrix drives, then each
/// object's scripted related objects), the active tool and the object
/// controllers of the selection, or the active command.
///
/// Scripts steer all three through the global Lua table `AttributeEditor`:
/// its tables `AttributeSets`, `RelatedAttributes` and `RelatedObjects`
/// hold one function per object type name. `RelatedObjects[type](id)`
/// returns runtime object identifiers; `RelatedAttributes[type]()` returns
/// filter entries { controlling name, { value, { names } }, ... };
/// `AttributeSets[type]()` returns the scripted lists the panel builds.
/// Missing tables or functions, and results that are no table, give nothing.
///
/// The attribute control derives from this class (its panel building,
/// commands and observers are its own); the sources ask it for the display
/// filter and the scene.

#include "editors/attributes/XAttributeEditorSettings.h"
#include "editors/attributes/XAttributeSource.h"
#include "editors/base/XEditor.h"
#include "core/objects/XObject.h"
#include "platform/kqutils/Vector.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace KQX {
class XDatabaseChange;
}

namespace KQXUI {

/// The cached objects of one object type.
struct XObjectCacheRecord {
    std::wstring objectType;
    std::wstring objectDisplayType;
    KQutils::Vector<KQX::XObject> objects;
};

/// One display-filter rule: the attributes `names` of objects of
/// `objectType` are shown only while the enumeration `controllingAttribute`
/// reads `value`.
struct XDisplayFilterRule {
    std::wstring objectType;
    std::wstring controllingAttribute;
    std::wstring value;
    std::vector<std::wstring> names;
};

class XAttributeCaches : public XEditor {
public:
    /// Sources of one object type by attribute key; both maps are ordered.
    using SourceMap = std::map<std::wstring, std::unique_ptr<XAttributeSource>>;
    using AttributeCache = std::map<std::wstring, SourceMap>;

    explicit XAttributeCaches(KQX::XScene& scene);
    ~XAttributeCaches() override;

    /// The settings object at "AttributeEditorSettings" of the application's
    /// active scene (not the editor's own); an empty handle when there is
    /// none.
    XAttributeEditorSettings EditorSettings() const;

    /// False when a display-filter rule of the attribute's object type names
    /// it and none of the rules naming it currently holds.
    bool satisfiesDisplayFilter(const KQX::XAttribute& attribute) const;

    const KQutils::Vector<KQX::XObject>& AllObjects() const { return m_allObjects; }
    const std::vector<XObjectCacheRecord>& ObjectRecords() const { return m_objectRecords; }
    const AttributeCache& AttributeSources() const { return m_attributeCache; }
    const std::vector<XDisplayFilterRule>& DisplayFilter() const { return m_displayFilter; }

protected:
    /// Refills the object cache from the display mode (file comment).
    void loadObjectCache();
    /// Adds a valid object other than the scene's origin to its type's
    /// record (made when missing) and to all objects.
    void addObject(const KQX::XObject& object);
    /// Adds the objects the type's `RelatedObjects` function names.
    void addRelatedObjects(const KQX::XObject& object);
    void clearObjectCache();

    /// Refills the attribute cache from the object cache, record by record.
    void loadAttributeCache();
    /// Adds every attribute of a valid object.
    void addToAttributeCache(const KQX::XObject& object);
    /// Adds one attribute (compounds by their children) to the source of its
    /// key, making the source when missing.
    void addToAttributeCache(const KQX::XAttribute& attribute, bool concise);
    void clearAttributeCache();
    /// The source of `attributeName` (converted to its internal name) for
    /// the type; null when either is missing.
    XAttributeSource* findAttributeGroupInCache(const std::wstring& objectType,
                                                const std::wstring& attributeName) const;

    /// Replaces the display filter by the rules of the type's
    /// `RelatedAttributes` function.
    void initializeDisplayFilter(const std::wstring& objectType);
    void clearDisplayFilter();

    /// The change touches an attribute held by a cached source.
    bool isDisplayedAttributeChanged(const KQX::XDatabaseChange& change) const;

private:
    /// Adds the objects the selection shows in the selection mode.
    void addSelectionObjects(const KQutils::Vector<KQX::XObject>& selection);
    /// Adds the active tool and the selection's object controllers.
    void addToolObjects(const KQutils::Vector<KQX::XObject>& selection);

    KQutils::Vector<KQX::XObject> m_allObjects;
    std::vector<XObjectCacheRecord> m_objectRecords;
    AttributeCache m_attributeCache;
    std::vector<XDisplayFilterRule> m_displayFilter;
};

} // namespace KQXUI
