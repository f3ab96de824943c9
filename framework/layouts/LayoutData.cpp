// The node types of the "Layout" namespace and their registration, in one
// file so that the order of static initialisation is the order written.

#include "framework/layouts/LayoutData.h"

#include "database/nodes/NodeDef.h"
#include "database/nodes/Registry.h"

#include <cassert>
#include <climits>

namespace LayoutData {

namespace {

// Fetches the attribute that the node's definition placed at this index. The cast gives null if
// the attribute is missing or of another type, so the index and T must match the definition's
// constructor.
template <typename T>
T* layoutMember(db::CompositeAttribute& owner, unsigned index)
{
    T* member = dynamic_cast<T*>(owner.getAttribute(index));
    assert(member && "the definition lacks a member the class binds at a fixed index");
    return member;
}

} // namespace

WindowDef::WindowDef() { addString(L"DisplayName", Window::DisplayNameIndex, 0, 0, L""); }

// The indices are the enum values that the Pane constructor looks up, so the definition and the
// class have to change together.
PaneDef::PaneDef()
{
    addAttributeDef(new db::TypedNodeContainerDef<Window>(L"Windows", Window::Def, 0, 0), Pane::WindowsIndex);
    // The default is 0, the first page; the full int range also admits the -1 that stands for
    // none.
    addInt(L"ActiveWindow", Pane::ActiveWindowIndex, 0, 0, 0, INT_MIN, INT_MAX);
}

LayoutDBDef::LayoutDBDef()
{
    addAttributeDef(new db::TypedNodeContainerDef<Pane>(L"Panes", Pane::Def, 0, 0), LayoutDB::PanesIndex);
    addString(L"AuiPerspectiveString", LayoutDB::AuiPerspectiveStringIndex, 0, 0, L"");
    addBool(L"Locked", LayoutDB::LockedIndex, db::ATTRDEF_NO_UNDO, 0, false);
}

// Within one file, statics are initialised in the order written, so the ids exist before Def is
// built and Def before the registrar receives it. SuperDef only takes an address, which needs no
// finished object.
#define LAYOUT_REGISTER_NODE_TYPE(Class, classID, Base)                                                        \
    int Class::TypeID = db::Registry::getInstance().getNewTypeID();                                            \
    const std::wstring Class::NamespaceID = L"Layout";                                                         \
    const std::wstring Class::ClassID = classID;                                                               \
    Class##Def Class::Def;                                                                                     \
    static const db::NodeDefRegistrar s_register##Class(Class::Def, std::wstring(L"Layout"), std::wstring(classID)); \
    db::NodeDef* const Class::SuperDef = &Base::Def;

// Contained types come first: PaneDef is built with Window::Def and LayoutDBDef with Pane::Def.
LAYOUT_REGISTER_NODE_TYPE(Window, L"LayoutDataWindow", db::Node)
LAYOUT_REGISTER_NODE_TYPE(Pane, L"LayoutDataPane", db::Node)
LAYOUT_REGISTER_NODE_TYPE(LayoutDB, L"LayoutDataLayoutDB", db::Database)

#undef LAYOUT_REGISTER_NODE_TYPE

Window::Window(const std::wstring& name, bool loading)
    : db::Node(name, &Def, loading), m_displayName(layoutMember<db::StringAttribute>(*this, DisplayNameIndex))
{
}

// The base is constructed with Def before the members are set, so the attributes can be looked up
// by index here.
Pane::Pane(const std::wstring& name, bool loading)
    : db::Node(name, &Def, loading),
      m_windows(layoutMember<db::TypedNodeContainer<Window>>(*this, WindowsIndex)),
      m_activeWindow(layoutMember<db::IntAttribute>(*this, ActiveWindowIndex))
{
}

// The name uses the size before the append, so the first window is "w0" and the third "w2". The
// display name is set before the container receives the node.
bool Pane::addWindow(const std::wstring& displayName)
{
    auto* window = new Window(L"w" + std::to_wstring(m_windows->size()));
    window->displayName().setValue(displayName);
    if (m_windows->add(window))
        return true;
    // A refused node still belongs to this method, so it is deleted here.
    delete window;
    return false;
}

LayoutDB::LayoutDB(const std::wstring& name, bool loading)
    : db::Database(name, &Def, loading), m_panes(layoutMember<db::TypedNodeContainer<Pane>>(*this, PanesIndex)),
      m_perspective(layoutMember<db::StringAttribute>(*this, AuiPerspectiveStringIndex)),
      m_locked(layoutMember<db::BoolAttribute>(*this, LockedIndex))
{
}

// Cleared here while the object is still a LayoutDB; in the base destructor virtual calls would no
// longer reach this class.
LayoutDB::~LayoutDB() { clear(); }

// The returned pane belongs to the container, so callers must not delete it.
Pane* LayoutDB::addPane(const std::wstring& name)
{
    auto* pane = new Pane(name);
    if (m_panes->add(pane))
        return pane;
    delete pane;
    return nullptr;
}

} // namespace LayoutData
