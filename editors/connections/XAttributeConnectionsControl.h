#pragma once
/// \file
/// KQXUI::XAttributeConnectionsControl: the attribute connections of the
/// selected objects as a graph. It shows each selected object, the parent
/// and transform children of a selected transform, and every object
/// reachable through attribute connections: inputs in columns to the left,
/// outputs to the right. A box's rows are its attributes, filtered by the
/// object's expansion state; wires join the attributes (hierarchy links as
/// dotted wires that cannot be selected). In the graph the user selects
/// objects, draws a wire from an output to an input to connect, pulls an
/// input's wire off to disconnect (one undo step each); the context menu
/// reloads, hides, zooms and sets the expansion state of the selection.

#include "editorcontrols/KQNetworkControl.h"
#include "platform/kqutils/Vector.h"

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace KQX {
class XAttribute;
class XObject;
class XScene;
class XSceneChange;
} // namespace KQX

namespace VEK {
class LayoutManager;
}

namespace wxUtils {
class KQMenu;
class KQMenuItem;
} // namespace wxUtils

namespace KQXUI {

class XAttributeConnectionsEditorObjectData;

class XAttributeConnectionsControl : public wxUtils::KQNetworkControl {
public:
    /// How much of an object's attributes its box shows.
    enum ExpansionState {
        HideAttributes = 0,
        ShowConnectedAttributes = 1,
        ShowAllAttributes = 2,
        ShowInternalAttributes = 3
    };
    enum Command {
        ReloadSelectionCommand, AutoTrackSelectionCommand, ZoomToSelectionCommand, ZoomAllCommand,
        HideSelectionCommand, HideAttributesCommand, ShowConnectedAttributesCommand, ShowAttributesCommand,
        ShowInternalAttributesCommand, CommandCount
    };
    static const std::array<wxString, CommandCount> CommandNames;
    static const wxString MenuTitle; ///< "Attribute Connections Editor"
    /// The gap between the boxes of a column.
    static constexpr float ObjectVerticalSpacing = 20.0f;
    /// Added to the box width between columns.
    static constexpr float ObjectHorizontalSpacing = 75.0f;
    static constexpr float VerticalPanOffset = 100.0f;
    static constexpr float HorizontalPanOffset = 100.0f;
    /// The transform attributes that stand for the hierarchy links.
    static constexpr int ParentWorldMatrixIndex = 17;
    static constexpr int WorldMatrixIndex = 19;

    explicit XAttributeConnectionsControl(KQX::XScene& scene);
    ~XAttributeConnectionsControl() override;

    /// The window, the commands, the context menu, pan 100, 100 at scale 1,
    /// title style 2 (name and type). The graph stays empty until the first
    /// rebuild (a scene load, a selection change while tracking, "Reload
    /// Selection").
    bool Create(wxWindow* parent, VEK::LayoutManager* layoutManager);

    KQX::XScene& Scene() const { return m_scene; }
    bool IsDirty(const void* item) const { return !m_clean.count(item); }
    void SetClean(const void* item) { m_clean.insert(item); }
    bool IsAutoTrack() const { return m_autoTrack; }
    int commandId(Command command) const { return m_commandIds[command]; }
    const wxUtils::KQMenu& contextMenu() const { return *m_contextMenu; }
    /// Enables and checks the menu's entries for the scene's selection.
    void prepareContextMenu();

    /// Full rebuild from the scene's selection.
    void OnReload() { reloadControl(); }
    void OnChange(const KQX::XSceneChange& change);
    /// With auto tracking a selection made outside the graph rebuilds it.
    void OnSelection();
    /// The next selection change comes from the graph and keeps it.
    void LockSelection() { m_lockSelection = true; }

    bool IsDisplayed(const KQX::XObject& object) const;
    bool IsDisplayed(const KQX::XAttribute& attribute) const;
    /// The state of the object's box; 1 when it has none.
    int GetExpansionState(const KQX::XObject& object) const;
    /// Some wire starts at the object itself (an object reference to it).
    bool IsReferenced(const KQX::XObject& object) const;
    /// Sets the state of the selected objects' boxes and rebuilds their rows.
    void setExpansionState(int state);
    /// Takes the objects' boxes out of the graph.
    void removeObjects(const KQutils::Vector<KQX::XObject>& objects);

    // Row filters.
    static bool isDisplayable(const KQX::XAttribute& attribute, int state);
    static bool isAttributeDisplayable(const KQX::XAttribute& attribute, int state);

protected:
    void doShowContextMenu(wxMouseEvent& event) override;
    bool doSupportsObjectMovement() override { return true; }
    bool doSupportsObjectConnections() override { return false; }
    bool doSupportsAttributeConnections() override { return true; }
    void doNotifyClearSelection() override;
    void doNotifyBeginChange() override;
    void doNotifyEndChange() override;
    void doNotifyUserDefinedLayout() override {}

private:
    void reloadControl();
    void initControl();
    void clearCaches() { m_clean.clear(); }
    void repaint();
    void createObjects();
    void createObject(const KQX::XObject& object);
    void createNeighbouringObjects(const KQX::XObject& object);
    void recursiveCreateConnectedObjects(const KQX::XObject& object, int direction);
    /// The rows the object shows in that state, by display name (the first
    /// of equal names stays), computed and assigned apart.
    void collectRows(const KQX::XObject& object, int state, std::map<std::wstring, KQX::XAttribute>& computed,
                     std::map<std::wstring, KQX::XAttribute>& assigned) const;
    void createAttributes(const KQX::XObject& object, const XAttributeConnectionsEditorObjectData& data);
    void createAttribute(const KQX::XAttribute& attribute, int state);
    XAttributeConnectionsEditorObjectData* objectItem(const KQX::XObject& object) const;
    bool isTransform(const KQX::XObject& object) const;
    bool isOrigin(const KQX::XObject& object) const;

    // Layout and wires (XAttributeConnectionsLayout.cpp).
    void layoutObjects();
    void assignObjectsToColumns();
    void assignFrom(const KQX::XObject& object);
    bool assignObjectToColumn(const KQX::XObject& object);
    void assignNeighbouringObjectsToColumn(const KQX::XObject& object);
    void recursiveAssignObjectsToColumns(const KQX::XObject& object, int direction);
    bool continueRecursiveAssignment(const KQX::XObject& from, const KQX::XObject& to) const;
    void getConnectedObjects(const KQX::XObject& object, KQutils::Vector<KQX::XObject>& out, int direction) const;
    void calculatePositions();
    void clearConnectors() { RemoveAttributeConnectors(); }
    void createConnectors();
    void recreateConnectors();
    void addConnector(long sourceObject, long destinationObject, long sourceAttribute, long destinationAttribute,
                      bool selectable = true);
    void addExpandedConnectors();
    void addCollapsedConnectors();
    void addExpandedInternalConnectors();
    void addCollapsedInternalConnectors();

    void initCommands();
    void initContextMenu();

    KQX::XScene& m_scene;
    std::array<int, CommandCount> m_commandIds{};
    std::map<int, std::vector<KQX::XObject>> m_columns;
    std::map<int, KQutils::KQPoint2D> m_columnPositions;
    std::map<long, KQutils::KQPoint2D> m_objectPositions;
    int m_currentColumn = 0;
    /// The objects given a box in this build, by id.
    std::map<long, KQX::XObject> m_createdObjects;
    /// The ids of the objects placed in a column.
    std::set<long> m_assignedObjects;
    int m_attributeRow = 0;
    bool m_lockSelection = false;
    bool m_autoTrack = false;
    /// The items whose cached values are current.
    std::set<const void*> m_clean;
    std::unique_ptr<wxUtils::KQMenu> m_contextMenu;
    std::array<wxUtils::KQMenuItem*, CommandCount> m_items{};
};

} // namespace KQXUI
