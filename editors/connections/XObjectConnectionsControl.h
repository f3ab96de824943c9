#pragma once
/// \file
/// KQXUI::XObjectConnectionsControl: the scene's object hierarchy as a
/// graph on a network control. Each transform or shape (every object in the
/// table style) is a box titled with its name, each parent-to-child link a
/// wire. Three layouts: a horizontal tree (leaves spread left to right,
/// parents centred above their children), a vertical tree (an indented list)
/// and a table (a column per type, rows by name). The graph follows the
/// scene: created, deleted and re-parented objects are applied to it one by
/// one, or by a full rebuild when "Auto Arrange" is on. Dropping a box on
/// another re-parents its object there, dropping its parent handle on empty
/// space un-parents it: one undo step each.

#include "editorcontrols/KQNetworkControl.h"
#include "platform/kqutils/Vector.h"

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace KQX {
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

class XObjectConnectionsEditorObjectData;

/// The layout engine's working state.
struct LayoutData {
    int depth = 0;
    KQutils::KQPoint2D position;
    KQutils::KQPoint2D offset;
    KQutils::KQPoint2D maximum;
    int leafIndex = 0;
    /// Type name → object name → object id; filled and emptied within one
    /// table layout.
    std::map<std::wstring, std::map<std::wstring, int>> typeTable;
};

class XObjectConnectionsControl : public wxUtils::KQNetworkControl {
public:
    enum LayoutStyle { HorizontalLayout = 0, VerticalLayout = 1, TableLayout = 2 };
    enum Command {
        AutoArrangeCommand, ArrangeLayoutCommand, HorizontalViewCommand, VerticalViewCommand, TableViewCommand,
        ShowTypesCommand, ZoomToSelectionCommand, ZoomAllCommand, AlignHorizontalCommand, AlignVerticalCommand,
        EqualSpaceHorizontalCommand, EqualSpaceVerticalCommand, CommandCount
    };
    static constexpr float ObjectHorizontalSpacing = 5.0f;
    static constexpr float ObjectVerticalSpacing = 40.0f;
    static constexpr float ObjectVerticalWideSpacing = 60.0f;
    static const wxString MenuTitle; ///< "Object Connections Editor"
    static const std::array<wxString, CommandCount> CommandNames;

    explicit XObjectConnectionsControl(KQX::XScene& scene);
    ~XObjectConnectionsControl() override;

    /// The window, the commands and the context menu; title style 1. The
    /// graph stays empty until the first `OnReload`.
    bool Create(wxWindow* parent, VEK::LayoutManager* layoutManager);

    KQX::XScene& Scene() const { return m_scene; }
    int GetLayoutStyle() const { return m_layoutStyle; }
    bool IsAutoArrange() const { return m_autoArrange; }
    bool IsDirty(const XObjectConnectionsEditorObjectData* data) const { return !m_cleanSet.count(data); }
    void SetClean(const XObjectConnectionsEditorObjectData* data) { m_cleanSet.insert(data); }
    int commandId(Command command) const { return m_commandIds[command]; }
    /// The context menu as the last right click enabled and checked it.
    const wxUtils::KQMenu& contextMenu() const { return *m_contextMenu; }
    /// Enables and checks the menu's entries for the scene's selection.
    void prepareContextMenu();

    void OnReload() { reloadControl(); }
    void OnChange(const KQX::XSceneChange& change);
    void OnSelection();

    /// Whether the graph shows the object in the current style.
    bool passesFilter(const KQX::XObject& object) const;

protected:
    void doShowContextMenu(wxMouseEvent& event) override;
    bool doSupportsObjectMovement() override { return true; }
    bool doSupportsObjectConnections() override { return true; }
    void doNotifyClearSelection() override;
    void doNotifyBeginChange() override;
    void doNotifyEndChange() override;
    void doNotifyUserDefinedLayout() override { SetUserDefinedLayout(true); }

private:
    void getFilteredChildObjects(const KQX::XObject& object, KQutils::Vector<KQX::XObject>& out) const;
    /// Empties the graph and builds it again from the scene.
    void reloadControl();
    void initControl();
    void recursiveCreateObjects(const KQX::XObject& parent);
    wxUtils::GuiNode* createObject(const KQX::XObject& object);
    void createObjectConnectors();
    /// Makes the wires of these objects again (from their parents, to
    /// their children), leaving the others alone.
    void reconnect(const std::set<long>& objectIds);
    /// The objects a change created, deleted or re-parented.
    static std::set<long> changedObjects(const KQX::XSceneChange& change);
    void updateControl(const KQX::XSceneChange& change);
    void repaint();

    // Layout (XObjectConnectionsLayout.cpp).
    void calculateObjectPositions();
    void calculateObjectPositionsTreeLayout();
    void walkHorizontal(const KQX::XObject& object);
    void walkVertical(const KQX::XObject& object);
    void calculateObjectPositionsTableLayout();
    void storeObjectData(const KQX::XObject& object);
    void assignObjectPositions();
    void recursiveAssignPositions(const KQX::XObject& object);
    void setIncrementalObjectPosition(const KQX::XObject& object, std::set<wxUtils::GuiNode*>& newNodes);
    bool getObjectExtents(const wxUtils::GuiNode* leftOut, KQutils::KQPoint2D& minimum, KQutils::KQPoint2D& maximum,
                          const wxString* type = nullptr) const;
    void insertPosition(long id, const KQutils::KQPoint2D& position) { m_positions.emplace(id, position); }
    KQX::XObject Origin() const;

    void initContextMenu();
    void bindCommands();

    KQX::XScene& m_scene;
    int m_layoutStyle = HorizontalLayout;
    LayoutData m_layoutData;
    std::map<long, KQutils::KQPoint2D> m_positions;
    std::array<int, CommandCount> m_commandIds{};
    std::set<const XObjectConnectionsEditorObjectData*> m_cleanSet;
    bool m_autoArrange = false;
    std::unique_ptr<wxUtils::KQMenu> m_contextMenu;
    std::unique_ptr<wxUtils::KQMenu> m_alignMenu;
    std::array<wxUtils::KQMenuItem*, CommandCount> m_items{};
};

} // namespace KQXUI
