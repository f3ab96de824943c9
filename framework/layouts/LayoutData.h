#pragma once
/// \file
/// The "Layout" database namespace: one LayoutData::LayoutDB per layout.
///
/// LayoutDB (class "LayoutDataLayoutDB"): "Panes" (the panes in the docking
/// manager's order), "AuiPerspectiveString" (the docking manager's
/// perspective), "Locked" (the lock flag as last written; kept out of the
/// undo history). A layout's properties are dynamic attributes of the root.
/// Pane ("LayoutDataPane"), named as its docking pane: "Windows" (its pages
/// in tab order) and "ActiveWindow" (index of the selected page, -1 for
/// none). Window ("LayoutDataWindow"): "DisplayName", the name its window is
/// registered under. The store names every node, so a Window is named "w"
/// and its index in the pane; the name carries no meaning.

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/changes/Database.h"
#include "database/nodes/TypedNodeContainer.h"

#include <string>

namespace LayoutData {

/// A node definition of the namespace "Layout" for the node class T: its
/// identity comes from T's statics.
template <typename T, typename Base>
class LayoutNodeDef : public Base {
public:
    db::Node* makeNode(const std::wstring& name, void* memory, bool loading) override
    {
        if (memory)
            return new (memory) T(name, loading);
        return new (std::nothrow) T(name, loading);
    }
    int getTypeID() const override { return T::TypeID; }
    const std::wstring& getNamespaceID() const override { return T::NamespaceID; }
    const std::wstring& getClassID() const override { return T::ClassID; }
    db::NodeDef* getSuperClass() const override { return T::SuperDef; }
    bool isAbstract() const override { return false; }
    unsigned getClassSize() const override { return sizeof(T); }
};

class Window;
class Pane;
class LayoutDB;

class WindowDef : public LayoutNodeDef<Window, db::NodeDef> {
public:
    WindowDef();
};
class PaneDef : public LayoutNodeDef<Pane, db::NodeDef> {
public:
    PaneDef();
};
class LayoutDBDef : public LayoutNodeDef<LayoutDB, db::DatabaseDef> {
public:
    LayoutDBDef();
};

/// The identity every node class of the namespace declares.
#define LAYOUT_NODE_IDENTITY(Class)                                                                            \
public:                                                                                                        \
    static Class##Def Def;                                                                                     \
    static int TypeID;                                                                                         \
    static const std::wstring ClassID;                                                                         \
    static const std::wstring NamespaceID;                                                                     \
    static db::NodeDef* const SuperDef;

class Window : public db::Node {
    LAYOUT_NODE_IDENTITY(Window)
    enum { DisplayNameIndex = 1 };

    explicit Window(const std::wstring& name = std::wstring(), bool loading = false);
    db::StringAttribute& displayName() const { return *m_displayName; }

private:
    void destruct() override { this->~Window(); }
    db::StringAttribute* m_displayName;
};

class Pane : public db::Node {
    LAYOUT_NODE_IDENTITY(Pane)
    enum { WindowsIndex = 1, ActiveWindowIndex = 2 };

    explicit Pane(const std::wstring& name = std::wstring(), bool loading = false);
    db::TypedNodeContainer<Window>& windows() const { return *m_windows; }
    db::IntAttribute& activeWindow() const { return *m_activeWindow; }
    /// Appends a Window for `displayName`; false when the container refuses it.
    bool addWindow(const std::wstring& displayName);

private:
    void destruct() override { this->~Pane(); }
    db::TypedNodeContainer<Window>* m_windows;
    db::IntAttribute* m_activeWindow;
};

class LayoutDB : public db::Database {
    LAYOUT_NODE_IDENTITY(LayoutDB)
    enum { PanesIndex = 1, AuiPerspectiveStringIndex = 2, LockedIndex = 3 };

    explicit LayoutDB(const std::wstring& name = std::wstring(), bool loading = false);
    ~LayoutDB() override;
    db::TypedNodeContainer<Pane>& panes() const { return *m_panes; }
    db::StringAttribute& auiPerspectiveString() const { return *m_perspective; }
    db::BoolAttribute& locked() const { return *m_locked; }
    /// Appends a Pane named `name`; null when the container refuses it.
    Pane* addPane(const std::wstring& name);

private:
    void destruct() override { this->~LayoutDB(); }
    db::TypedNodeContainer<Pane>* m_panes;
    db::StringAttribute* m_perspective;
    db::BoolAttribute* m_locked;
};

#undef LAYOUT_NODE_IDENTITY

} // namespace LayoutData
