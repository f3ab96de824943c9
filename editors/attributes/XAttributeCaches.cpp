/*
 * Decides which scene objects and attributes a panel has to show, and keeps the answer for a
 * derived class to read. Order matters: loadObjectCache turns the display mode into records of
 * objects, then loadAttributeCache walks those records and merges equal attributes into shared
 * sources. The display filter covers one object type at a time, so it has to be loaded for a type
 * before attributes of that type are tested. Refilling the attribute cache destroys its sources,
 * so a pointer from a look-up does not outlive the next refill.
 */
#include "editors/attributes/XAttributeCaches.h"

#include "core/application/XApplication.h"
#include "core/application/XScene.h"
#include "core/database/XDatabaseChange.h"
#include "core/objects/XObjectControllers.h"
#include "core/objects/XPhysicsObjects.h"
#include "core/objects/XSelection.h"
#include "core/objects/XShapes.h"
#include "core/objects/XTool.h"
#include "core/objects/XTransform.h"
#include "core/objects/XTransformObjects.h"
#include "editors/attributes/XAttributeEditorConstants.h"
#include "platform/luaplus/LuaObject.h"

namespace KQXUI {

namespace {

using Constants = XAttributeEditorConstants;

/// Element `index` of a Lua table when it is a string; "" otherwise (and
/// for a non-table).
std::wstring stringAt(const LuaPlus::LuaObject& table, int index)
{
    const LuaPlus::LuaObject value = table.GetByIndex(index);
    return value.IsString() ? value.GetString() : L"";
}

} // namespace

XAttributeCaches::XAttributeCaches(KQX::XScene& scene) : XEditor(scene) {}

XAttributeCaches::~XAttributeCaches() = default;

XAttributeEditorSettings XAttributeCaches::EditorSettings() const
{
    KQX::XApplication* application = KQX::XApplication::Existing();
    if (!application)
        return {};
    return XAttributeEditorSettings(application->ActiveScene().Object(XAttributeEditorSettings::TypeID));
}

void XAttributeCaches::clearObjectCache()
{
    m_objectRecords.clear();
    m_allObjects.clear();
}

void XAttributeCaches::loadObjectCache()
{
    // Clearing comes before the mode test, so a missing mode leaves an empty cache and not the
    // objects of the last load.
    clearObjectCache();
    const KQX::XAttribute mode = EditorSettings().DisplayMode();
    if (!mode.IsValid())
        return;
    KQutils::Vector<KQX::XObject> selection;
    Scene().Selection().Objects(selection);
    switch (mode.Enumeration()) {
    case XAttributeEditorSettings::ActiveSelection: addSelectionObjects(selection); break;
    case XAttributeEditorSettings::ActiveTool: addToolObjects(selection); break;
    case XAttributeEditorSettings::ActiveCommand: addObject(KQX::XApplication::Instance().ActiveCommand()); break;
    default: break;
    }
}

void XAttributeCaches::addSelectionObjects(const KQutils::Vector<KQX::XObject>& selection)
{
    // The order of the calls in this loop decides the order of the records. For a selected
    // transform, the local handle and the object are the same thing, so the transform is added
    // separately only for a shape; otherwise it would be held twice.
    for (const KQX::XObject& object : selection) {
        KQX::XTransform transform;
        const bool isShape = object.SupportsType(KQX::XShape::TypeID);
        if (isShape)
            transform = KQX::XShape(object).Transform();
        else if (object.SupportsType(KQX::XTransform::TypeID))
            transform = KQX::XTransform(object);
        if (isShape)
            addObject(transform);
        addObject(object);
        if (!transform.IsValid())
            continue;
        if (transform.IsType(KQX::XIKHandle::TypeID))
            addObject(KQX::XIKHandle(transform).Solver());
        else if (transform.IsType(KQX::XTransform::TypeID))
            // Dropped by addObject unless the world matrix drives a
            // physics constraint.
            addObject(KQX::XPhysicsConstraint(transform.WorldMatrix().OutputObject(0)));
    }
    // A second pass puts what scripts name after the whole selection, though a related object
    // whose type already has a record still joins that record.
    for (const KQX::XObject& object : selection)
        addRelatedObjects(object);
}

void XAttributeCaches::addToolObjects(const KQutils::Vector<KQX::XObject>& selection)
{
    KQX::XScene& scene = Scene();
    switch (scene.ActiveToolIndex()) {
    case 3: addObject(scene.MoveTool()); break;
    case 4: addObject(scene.RotateTool()); break;
    case 5: addObject(scene.ScaleTool()); break;
    case 6: addObject(scene.TimingTool()); break;
    default: break; // no tool, select, camera: no settings of their own
    }
    // Several selected objects can have one controller. Comparing pointers keeps each controller
    // once, in the order the selection first reaches it.
    std::vector<KQX::XObjectController*> controllers;
    for (const KQX::XObject& object : selection) {
        if (!object.IsValid())
            continue;
        KQX::XObjectController* controller = scene.FindObjectController(object);
        if (controller && std::find(controllers.begin(), controllers.end(), controller) == controllers.end())
            controllers.push_back(controller);
    }
    for (KQX::XObjectController* controller : controllers)
        addObject(*controller);
}

void XAttributeCaches::addObject(const KQX::XObject& object)
{
    // Callers pass on whatever a look-up returned and leave the validity test to this line.
    // Objects of types A, B, A then give two records, A with two objects and B with one, while
    // m_allObjects keeps A, B, A.
    if (!object.IsValid() || object.Is(Scene().Origin()))
        return;
    const std::wstring type = object.ObjectType();
    auto record = std::find_if(m_objectRecords.begin(), m_objectRecords.end(),
                               [&type](const XObjectCacheRecord& r) { return r.objectType == type; });
    // The insertion may reallocate the vector, so the iterator is replaced by the returned one
    // before it is used below.
    if (record == m_objectRecords.end())
        record = m_objectRecords.insert(m_objectRecords.end(), {type, object.ObjectDisplayType(), {}});
    record->objects.push_back(object);
    m_allObjects.push_back(object);
}

void XAttributeCaches::addRelatedObjects(const KQX::XObject& object)
{
    if (!object.IsValid())
        return;
    const LuaPlus::LuaObject related = runLuaFunctionReturnObject(
        Constants::AttributeEditorTable, Constants::RelatedObjectsTable, object.ObjectType(), object.ObjectID());
    if (!related.IsTable())
        return;
    const int count = related.GetCount();
    // Lua sequences start at 1. Objects added here are not asked for related objects in turn, so
    // two types that name each other cannot loop.
    for (int i = 1; i <= count; ++i)
        addObject(Scene().Object(related.GetByIndex(i).GetInteger()));
}

void XAttributeCaches::clearAttributeCache() { m_attributeCache.clear(); }

void XAttributeCaches::loadAttributeCache()
{
    clearAttributeCache();
    for (const XObjectCacheRecord& record : m_objectRecords)
        for (const KQX::XObject& object : record.objects)
            addToAttributeCache(object);
}

void XAttributeCaches::addToAttributeCache(const KQX::XObject& object)
{
    if (!object.IsValid())
        return;
    KQutils::Vector<KQX::XAttribute> attributes;
    object.Attributes(attributes);
    for (const KQX::XAttribute& attribute : attributes)
        addToAttributeCache(attribute, false);
}

void XAttributeCaches::addToAttributeCache(const KQX::XAttribute& attribute, bool concise)
{
    if (!attribute.IsValid() || attribute.IsArrayAttribute() || attribute.IsAttributeArray())
        return;
    if (attribute.IsCompositeAttribute() || attribute.IsNode()) {
        // A compound is shown by its members; a node attribute not at all.
        if (!attribute.IsNode())
            for (int i = 0; i < attribute.AttributeCount(); ++i)
                addToAttributeCache(attribute.Attribute(i), false);
        return;
    }
    // The type comes from the attribute's owner and the key from its local path, so the same
    // attribute of two objects of one type lands in one source that holds both. The concise flag
    // matters only for the attribute that creates the source.
    SourceMap& sources = m_attributeCache[attribute.Object().ObjectType()];
    std::wstring key;
    attribute.LocalPathName(key);
    std::unique_ptr<XAttributeSource>& source = sources[key];
    if (source)
        source->addAttribute(attribute);
    else
        source = std::make_unique<XAttributeSource>(this, attribute, concise);
}

XAttributeSource* XAttributeCaches::findAttributeGroupInCache(const std::wstring& objectType,
                                                              const std::wstring& attributeName) const
{
    const auto type = m_attributeCache.find(objectType);
    if (type == m_attributeCache.end())
        return nullptr;
    // The name is converted before the search, so callers may pass names as scripts write them.
    // The cache keeps ownership of the source it returns.
    const auto source = type->second.find(KQX::XAttribute::ConvertToInternalName(attributeName));
    return source == type->second.end() ? nullptr : source->second.get();
}

void XAttributeCaches::clearDisplayFilter() { m_displayFilter.clear(); }

void XAttributeCaches::initializeDisplayFilter(const std::wstring& objectType)
{
    clearDisplayFilter();
    const LuaPlus::LuaObject entries =
        runLuaFunctionReturnObject(Constants::AttributeEditorTable, Constants::RelatedAttributesTable, objectType);
    if (!entries.IsTable())
        return;
    for (int e = 1; e <= entries.GetCount(); ++e) {
        const LuaPlus::LuaObject entry = entries.GetByIndex(e);
        if (!entry.IsTable())
            continue;
        // An entry {mode, {a, {x, y}}, {b, {z}}} becomes two rules, both controlled by mode: x and
        // y need the value a, z needs b. An empty controlling name or value drops the rule.
        const std::wstring controlling = stringAt(entry, 1);
        for (int k = 2; k <= entry.GetCount(); ++k) {
            const LuaPlus::LuaObject pair = entry.GetByIndex(k);
            if (!pair.IsTable())
                continue;
            XDisplayFilterRule rule{objectType, controlling, stringAt(pair, 1), {}};
            if (rule.objectType.empty() || rule.controllingAttribute.empty() || rule.value.empty())
                continue;
            const LuaPlus::LuaObject names = pair.GetByIndex(2);
            for (int n = 1; n <= names.GetCount(); ++n)
                if (const std::wstring name = stringAt(names, n); !name.empty())
                    rule.names.push_back(name);
            m_displayFilter.push_back(std::move(rule));
        }
    }
}

bool XAttributeCaches::satisfiesDisplayFilter(const KQX::XAttribute& attribute) const
{
    // Rules naming the same attribute are alternatives: if one shows x for the value a and another
    // for b, x passes with either and fails with c. The result starts true so that an attribute no
    // rule names passes; it turns false at the first rule naming it, and a rule that holds ends
    // the search.
    bool result = true;
    const KQX::XObject object = attribute.Object();
    const std::wstring type = object.ObjectType();
    const std::wstring& name = attribute.Name();
    for (const XDisplayFilterRule& rule : m_displayFilter) {
        if (rule.objectType != type)
            continue;
        for (const std::wstring& governed : rule.names) {
            if (governed != name)
                continue;
            result = false;
            if (object.Attribute(rule.controllingAttribute).EnumerationString() == rule.value)
                return true;
        }
    }
    return result;
}

bool XAttributeCaches::isDisplayedAttributeChanged(const KQX::XDatabaseChange& change) const
{
    // Cached attributes count even when the display filter hides them. The scan stops at the first
    // hit, so its full cost is paid when nothing relevant changed.
    for (const auto& [type, sources] : m_attributeCache)
        for (const auto& [key, source] : sources)
            for (const KQX::XAttribute& attribute : source->Attributes())
                if (change.IsAttributeChanged(attribute))
                    return true;
    return false;
}

} // namespace KQXUI
