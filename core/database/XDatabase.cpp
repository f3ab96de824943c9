// KQX::XDatabase: life, change blocks, units and the default hooks.

#include "core/database/XDatabase.h"

#include "core/application/XApplication.h"
#include "core/database/XSceneGraph.h"
#include "core/database/XSceneGraphObserver.h"
#include "core/database/XSceneLookup.h"
#include "core/objects/XObjectDef.h"

#include <set>

namespace KQX {

// Builds up and tears down a database facade and supplies the defaults that derived classes
// replace. Register makes the scene graph, on which DatabaseID, IsValid and the change-block calls
// depend; before it and after Unregister the database counts as invalid. Unregister deletes the
// registered definitions, then releases the graph and its helpers. XChangeBlock ties a begin call
// and its end call to a scope. The remaining virtual methods do nothing, give a fixed answer, or
// log the missing override through reportMissingOverride.
const std::wstring XDatabase::ObjectPathSeparator = L"|";
const std::wstring XDatabase::AttributePathSeparator = L".";
const std::wstring XDatabase::ObjectNameInternalSeparator = L"_";
XDatabase XDatabase::Undefined;

XDatabase::XDatabase() : m_coreModule(*this) {}

XDatabase::~XDatabase() = default;

void XDatabase::Register()
{
    // The graph must exist before the observer, whose constructor takes a reference to it. The
    // observer registers itself last, when graph and lookup are both in place.
    m_sceneGraph = std::make_unique<XSceneGraph>(*this);
    m_lookup = std::make_unique<XSceneLookup>(*this);
    m_observer = std::make_unique<XSceneGraphObserver>(*this, *m_sceneGraph);
    m_observer->Register();
}

void XDatabase::Unregister()
{
    if (m_observer)
        m_observer->UnRegister();
    // Every registered definition is owned here, also those the type maps
    // left out (a duplicate object type, no object type): destroy each once,
    // then drop every map entry that pointed at one.
    std::set<XObjectDef*> owned;
    // A definition with an object type normally stands in both maps, so its two entries give one
    // set element and one delete. The node-type map needs no pass, since registerDefinition also
    // enters its definitions in the module map.
    for (const auto& entry : m_moduleDefinitions)
        owned.insert(entry.second);
    for (const auto& entry : m_objectTypeDefinitions)
        owned.insert(entry.second);
    for (XObjectDef* definition : owned)
        delete definition;
    m_objectTypeDefinitions.clear();
    m_nodeTypeDefinitions.clear();
    m_moduleDefinitions.clear();
    m_translators.clear();
    // The observer was built on a reference to the graph, so it goes before the graph. Implicit
    // member destruction would run the other way: m_sceneGraph is declared last of the three and
    // would be destroyed first.
    m_observer.reset();
    m_lookup.reset();
    m_sceneGraph.reset();
}

int XDatabase::DatabaseID() const { return m_sceneGraph ? m_sceneGraph->getRuntimeID() : InvalidID; }

// Begin and end each test IsValid for themselves, so the database must not be registered or
// unregistered between the two calls, or only one of them reaches the graph.
void XDatabase::BeginChangeBlock(bool transient)
{
    if (IsValid())
        m_sceneGraph->beginChangeBlock(transient ? db::CHANGE_MODE_TRANSIENT : db::CHANGE_MODE_DEFAULT);
}

void XDatabase::EndChangeBlock(const std::wstring& label)
{
    if (IsValid())
        m_sceneGraph->endChangeBlock(label);
}

// Uses the graph without the test that BeginChangeBlock makes, so the database must be registered;
// the same holds for CommitTransient.
void XDatabase::CancelChangeBlock() { m_sceneGraph->cancel(); }

void XDatabase::CommitTransient() { m_sceneGraph->commitTransient(); }

void XDatabase::ApplyPendingEdits()
{
    if (m_sceneGraph)
        m_sceneGraph->applyPendingEdits();
}

XChangeBlock::XChangeBlock(XDatabase& database, std::wstring label, bool transient)
    : m_database(database), m_label(std::move(label))
{
    m_database.BeginChangeBlock(transient);
}

// Runs on every exit from the scope, early returns and exceptions included, and ends the block
// rather than cancelling it. The database is held by reference and must outlive this object.
XChangeBlock::~XChangeBlock() { m_database.EndChangeBlock(m_label); }

std::wstring XDatabase::Units(int) const { return std::wstring(); }
void XDatabase::ConvertUnits(int, XUnitConversionType, double&) const {}
void XDatabase::ConvertUnits(int, XUnitConversionType, float&) const {}
void XDatabase::ConvertUnits(sg::AttributeUnit, XUnitConversionType, XVector3&) const {}
void XDatabase::ConvertUnits(sg::AttributeUnit, XUnitConversionType, float&) const {}
void XDatabase::ConvertUnits(XUnitConversionType, KQutils::Vector<float>&) const {}
void XDatabase::ConvertUnits(XUnitConversionType, XMatrix&) const {}

void XDatabase::ReparentChildObjects(XObject&) {}

void XDatabase::onSceneLoaded(const XDatabaseChange&) {}
void XDatabase::onSceneChanged(const XDatabaseChange&, bool) {}
void XDatabase::onSceneChangedPreCommit(const XDatabaseChange&, bool) {}
void XDatabase::onSceneChangedPostCommit(const XDatabaseChange&, bool) {}

// Only logs: the calling hook carries on and returns its default. The name must be a
// null-terminated wide string, because %ls reads it.
void XDatabase::reportMissingOverride(const wchar_t* name)
{
    XApplication::Instance().LogError(L"Pure virtual \"%ls\" is being invoked.", name);
}

// The colour references keep the caller's values. Both overloads log the same name, so the message
// does not tell which one was reached.
bool XDatabase::onRequestColour(sg::Scene*, int, sg::RenderableNode*, int, float&, float&, float&, float&, int)
{
    reportMissingOverride(L"onRequestColour");
    return false;
}

bool XDatabase::onRequestColour(sg::Scene*, int, sg::RenderableNode*, float&, float&, float&, float&)
{
    reportMissingOverride(L"onRequestColour");
    return false;
}

bool XDatabase::onRequestSelectability(sg::Scene*, int, sg::RenderableNode*, bool&)
{
    reportMissingOverride(L"onRequestSelectability");
    return false;
}

bool XDatabase::onRequestVisibility(sg::Scene*, int, sg::RenderableNode*, bool&)
{
    reportMissingOverride(L"onRequestVisibility");
    return false;
}

bool XDatabase::onRequestEditMode(int&)
{
    reportMissingOverride(L"onRequestEditMode");
    return false;
}

void XDatabase::onControllerEnter(sg::Scene*, int, int, bool, bool, bool) { reportMissingOverride(L"onControllerEnter"); }
void XDatabase::onControllerExit(sg::Scene*, int, int) { reportMissingOverride(L"onControllerExit"); }
void XDatabase::onControllerCancel(sg::Scene*, int, int) { reportMissingOverride(L"onControllerCancel"); }
void XDatabase::onControllerTranslation(sg::Scene*, const KQP::Vector3&)
{
    reportMissingOverride(L"onControllerTranslation");
}
void XDatabase::onControllerRotation(sg::Scene*, const KQP::Vector3&, int)
{
    reportMissingOverride(L"onControllerRotation");
}
void XDatabase::onControllerRotation(sg::Scene*, float, const KQP::Vector3&)
{
    reportMissingOverride(L"onControllerRotation");
}
void XDatabase::onControllerScaleEnter(sg::Scene*) { reportMissingOverride(L"onControllerScaleEnter"); }
// Stays silent, so a derived class without this override leaves no trace in the log.
void XDatabase::onControllerScale(sg::Scene*, const KQP::Vector3&) {}
void XDatabase::onControllerReportSelection(sg::Scene*, std::vector<int>&, std::vector<int>&, int)
{
    reportMissingOverride(L"onControllerReportSelection");
}
void XDatabase::onControllerReportCamera(sg::Scene*) { reportMissingOverride(L"onControllerReportCamera"); }

void XDatabase::reparent(XObject&, const XObject&, bool, bool) { reportMissingOverride(L"reparent"); }
void XDatabase::unparent(XObject&) { reportMissingOverride(L"unparent"); }

bool XDatabase::querySupportsEditMode(const XObject&, int) const { return true; }
bool XDatabase::queryIsCopyable(const XObject&) const { return true; }
bool XDatabase::queryIsEditable(const XObject&) const { return true; }
bool XDatabase::queryIsSelectable(const XObject&) const { return true; }
bool XDatabase::queryIsSelected(const XObject&) const { return false; }
bool XDatabase::queryIsVisible(const XObject&) const { return true; }
void XDatabase::querySelectionGroups(const XObject&, KQutils::Vector<XObject>&) const {}
void XDatabase::queryDisplayGroup(const XObject&, XDisplayGroup&) const {}

} // namespace KQX
