/*
 * Adds an editing context menu and the Delete key to the node tree. A right click builds the menu
 * for the item under the pointer and records that item together with the ids of the entries made
 * for it; the chosen id then comes back through runCommand, which looks it up and acts. The
 * recorded item and the create entries therefore belong to the menu built last. Loading and saving
 * go through a file dialog, with the format picked by file extension on loading and by menu entry
 * on saving.
 */
#include "dbui/browser/NodeBrowserTreeControl.h"

#include "database/attributes/CompositeAttribute.h"
#include "database/changes/Database.h"
#include "database/formats/LoaderBinary.h"
#include "database/formats/LoaderXML.h"
#include "database/formats/SaverBinary.h"
#include "database/formats/SaverXML.h"
#include "database/nodes/Node.h"
#include "database/nodes/NodeContainer.h"
#include "database/nodes/NodeDef.h"
#include "database/nodes/Registry.h"
#include "database/streams/FileInputStream.h"
#include "database/streams/FileOutputStream.h"
#include "widgets/menus/KQMenu.h"
#include "widgets/menus/KQPopupMenu.h"
#include "widgets/windows/KQMessageBox.h"

#include <wx/clipbrd.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <cfloat>
#include <climits>

namespace dbui {

namespace {

/// wx's OK identifier, with which a file dialog accepts.
constexpr int FileDialogAccepted = 5100;
/// OK button, centred.
constexpr long PlainMessageStyle = 5;

/// One entry of "Add Dynamic Attribute": adds the attribute to a node.
struct DynamicAttributeEntry {
    const char* label;
    // A plain function pointer is enough because the lambdas in the table capture nothing; the
    // node to change comes in as the argument.
    void (*add)(db::Node& node);
};

// Start value for both the single matrix attribute and the matrix array.
const KQP::Matrix34 identity34(1);

/// In menu order; a separator between the single values and the arrays.
const DynamicAttributeEntry dynamicAttributeEntries[] = {
    {"Int", [](db::Node& n) { n.addDynamicInt(L"DynamicInt", 0, INT_MIN, INT_MAX); }},
    {"Bool", [](db::Node& n) { n.addDynamicBool(L"DynamicBool", false); }},
    {"Float", [](db::Node& n) { n.addDynamicFloat(L"DynamicFloat", 0.0f, -FLT_MAX, FLT_MAX); }},
    {"Double", [](db::Node& n) { n.addDynamicDouble(L"DynamicDouble", 0.0, -DBL_MAX, DBL_MAX); }},
    {"String", [](db::Node& n) { n.addDynamicString(L"DynamicString", std::wstring()); }},
    {"Vector3", [](db::Node& n) { n.addDynamicVector3(L"DynamicVector3", KQP::Vector3(0, 0, 0)); }},
    {"Matrix34", [](db::Node& n) { n.addDynamicMatrix34(L"DynamicMatrix34", identity34); }},
    {"Int Array", [](db::Node& n) { n.addDynamicIntArray(L"DynamicIntArray", 0, INT_MIN, INT_MAX); }},
    {"Bool Array", [](db::Node& n) { n.addDynamicBoolArray(L"DynamicBoolArray", false); }},
    {"Float Array", [](db::Node& n) { n.addDynamicFloatArray(L"DynamicFloatArray", 0.0f, -FLT_MAX, FLT_MAX); }},
    {"Double Array", [](db::Node& n) { n.addDynamicDoubleArray(L"DynamicDoubleArray", 0.0, -DBL_MAX, DBL_MAX); }},
    {"String Array", [](db::Node& n) { n.addDynamicStringArray(L"DynamicStringArray", std::wstring()); }},
    {"Vector3 Array", [](db::Node& n) { n.addDynamicVector3Array(L"DynamicVector3Array", KQP::Vector3(0, 0, 0)); }},
    {"Matrix34 Array", [](db::Node& n) { n.addDynamicMatrix34Array(L"DynamicMatrix34Array", identity34); }},
};
// Index of the first array entry in the table. Indexes 0 to 6 are "Int" to "Matrix34", so the
// separator goes in before index 7, "Int Array". It must change when a single value is added or
// removed.
constexpr std::size_t singleValueEntries = 7;

} // namespace

NodeBrowserTreeControl::NodeBrowserTreeControl() { init(); }

NodeBrowserTreeControl::NodeBrowserTreeControl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                               const wxSize& size, long style, const wxString& name)
{
    init();
    Create(parent, id, pos, size, style, name);
}

// Both constructors call this, so the ids exist however the control is made. The fixed commands
// and the dynamic attributes keep their ids for the control's whole life, unlike the "Create"
// entries, which get new ones with each menu.
void NodeBrowserTreeControl::init()
{
    for (int& id : m_commandIds)
        id = wxNewId();
    // One id per table row, in the same order: the position of an id in m_dynamicIds is also the
    // index of its row. The menu and runCommand both rely on this.
    for (std::size_t i = 0; i < std::size(dynamicAttributeEntries); ++i)
        m_dynamicIds.push_back(wxNewId());
}

bool NodeBrowserTreeControl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                    long style, const wxString& name)
{
    // Nothing is bound when the base control fails, and the scrolled panel is not touched.
    if (!NodeTreeControl::Create(parent, id, pos, size, style, name))
        return false;
    Bind(wxUtils::wxUTILS_EVT_TREE_ITEM_CONTEXT_MENU, &NodeBrowserTreeControl::onContextMenu, this);
    Bind(wxEVT_MENU, &NodeBrowserTreeControl::handleContextMenuChoice, this);
    // Keys reach the scrolled panel that has the focus, not the tree itself;
    // bound after the tree's own handlers, this one is asked first.
    getScrollablePanel()->Bind(wxEVT_CHAR, &NodeBrowserTreeControl::onChar, this);
    return true;
}

void NodeBrowserTreeControl::onContextMenu(wxUtils::TreeEvent& event)
{
    wxUtils::KQMenu menu(-1);
    buildContextMenu(menu, event.GetItem());
    popupMenu(menu, event.GetPoint());
}

// Fills the menu according to what was clicked. The root can't be deleted or copied but is the
// place to load a file; any other item gets "Delete" and "Copy" instead. Entries that change or
// name a node need the item to have one. The item is remembered first because the choice arrives
// later with nothing but an id.
void NodeBrowserTreeControl::buildContextMenu(wxUtils::KQMenu& menu, wxUtils::TreeItem* item)
{
    m_contextItem = item;
    // The ids of the previous menu are dropped, so the map holds just the containers of the node
    // clicked now.
    m_createEntries.clear();
    db::Node* node = item ? getNode(item) : nullptr;
    const bool isRoot = item && item == GetRoot();
    if (item && !isRoot) {
        menu.add(m_commandIds[Delete], "&Delete");
        menu.add(m_commandIds[Copy], "&Copy");
    }
    if (GetSelectedItemCount() == 1)
        menu.add(m_commandIds[Rename], "&Rename");
    if (item) {
        if (isRoot) {
            menu.addSeparator();
            menu.add(m_commandIds[LoadFromFile], "Load From File");
        }
        menu.addSeparator();
        menu.add(m_commandIds[SaveAsXML], "Save As &XML");
        menu.add(m_commandIds[SaveAsBinary], "Save As &Binary");
    }
    if (node) {
        menu.addSeparator();
        addCreateMenus(menu, *node);
        addDynamicAttributeMenu(menu);
    }
    menu.addSeparator();
    if (node) {
        menu.addSeparator();
        menu.add(m_commandIds[CopyDatabasePath], "Copy database path to clipboard");
    }
}

// Adds one "Create" submenu for each attribute of the node that is a node container, listing the
// node types its definition lets it hold. Other attributes are passed over.
void NodeBrowserTreeControl::addCreateMenus(wxUtils::KQMenu& menu, db::Node& node)
{
    for (unsigned i = 0; i < node.getAttributeCount(); ++i) {
        db::NodeContainer* container = node.getAttribute(i)->asNodeContainer();
        const auto* def = container ? dynamic_cast<const db::NodeContainerDef*>(&container->getDef()) : nullptr;
        if (!def)
            continue;
        std::vector<db::NodeDef*> types;
        db::getCreatableTypes(def->getContainedDef(), types);
        wxUtils::KQMenu sub(-1);
        for (db::NodeDef* type : types) {
            // Each pair of container and type needs an id of its own, as the same type may be
            // creatable in several containers. Two containers that both accept the same three
            // types give six ids, and the id alone tells runCommand where the new node goes.
            const int id = wxNewId();
            m_createEntries[id] = CreateEntry{container, type->getTypeID()};
            sub.add(id, type->getClassID());
        }
        menu.addSubMenu(sub, "Create " + wxString(def->getName()));
    }
}

void NodeBrowserTreeControl::addDynamicAttributeMenu(wxUtils::KQMenu& menu)
{
    wxUtils::KQMenu sub(-1);
    for (std::size_t i = 0; i < m_dynamicIds.size(); ++i) {
        if (i == singleValueEntries)
            sub.addSeparator();
        sub.add(m_dynamicIds[i], dynamicAttributeEntries[i].label);
    }
    menu.addSubMenu(sub, "Add Dynamic Attribute");
}

void NodeBrowserTreeControl::handleContextMenuChoice(wxCommandEvent& event) { runCommand(event.GetId()); }

// Maps an id back to its action: first the fixed commands, then the dynamic attributes, then the
// "Create" entries; an unknown id does nothing. "Delete" works on the whole selection, the saves
// on the clicked item alone, and "Copy" takes the selected nodes but uses the clicked one to
// decide where they go.
void NodeBrowserTreeControl::runCommand(int id)
{
    db::Node* node = m_contextItem ? getNode(m_contextItem) : nullptr;
    if (id == m_commandIds[Rename]) {
        EditLabel(m_contextItem);
    } else if (id == m_commandIds[Delete]) {
        deleteSelectedNodes();
    } else if (id == m_commandIds[Copy]) {
        if (node)
            copySelectedNodes(*node);
    } else if (id == m_commandIds[LoadFromFile]) {
        loadDatabaseFromFile();
    } else if (id == m_commandIds[SaveAsBinary]) {
        saveAsBinary(m_contextItem);
    } else if (id == m_commandIds[SaveAsXML]) {
        saveAsXML(m_contextItem);
    } else if (id == m_commandIds[CopyDatabasePath]) {
        if (node)
            copyDatabasePath(*node);
    } else if (const auto dynamic = std::find(m_dynamicIds.begin(), m_dynamicIds.end(), id);
               dynamic != m_dynamicIds.end()) {
        // The distance from the start of the id list is the table index: the ninth id gives 8,
        // which is "Bool Array".
        if (node)
            dynamicAttributeEntries[dynamic - m_dynamicIds.begin()].add(*node);
    } else if (const auto create = m_createEntries.find(id); create != m_createEntries.end()) {
        // Copied out of the map, so the entry stays valid whatever happens to the map while the
        // node is made and added.
        const CreateEntry entry = create->second;
        if (db::Node* made = db::makeNode(entry.typeID, std::wstring(), nullptr, false))
            entry.container->add(made);
    }
}

// Every copy is added to the parent of the clicked node, even when a selected node lives under
// another parent. Without a parent there is nowhere to put copies, so nothing happens.
void NodeBrowserTreeControl::copySelectedNodes(db::Node& contextNode)
{
    db::CompositeAttribute* parent = contextNode.getParentAttribute();
    if (!parent)
        return;
    // Opened before the loop so that all the copies are made within one named change block, which
    // ends with the method.
    db::ChangeBlock block(getDatabase(), L"Copy nodes");
    for (db::Node* node : getSelectedNodesWithoutChildren())
        if (db::Node* copy = node->makeCopy(std::wstring()))
            parent->addAttribute(copy);
}

void NodeBrowserTreeControl::copyDatabasePath(db::Node& node)
{
    std::wstring path;
    node.toDatabasePath(path, nullptr, false);
    // An empty path leaves the present clipboard contents alone.
    if (path.empty())
        return;
    // Holds the clipboard open until the method returns; it tests false when the clipboard can't
    // be opened.
    wxClipboardLocker locker;
    if (!locker)
        return;
    wxTheClipboard->SetData(new wxTextDataObject(path)); // the clipboard owns it
}

// Returns an empty string when the dialog is cancelled; the callers take that as "do nothing" and
// show no message.
std::wstring NodeBrowserTreeControl::chooseFile(const wxString& caption, const wxString& filter, bool save)
{
    wxFileDialog dialog(this, caption, wxString(), wxString(), filter, save ? wxFD_SAVE : wxFD_OPEN);
    if (dialog.ShowModal() != FileDialogAccepted)
        return {};
    return dialog.GetPath().ToStdWstring();
}

// Offers the chosen file to the document opener first, if one is set; when that returns true the
// work is done. Otherwise the extension picks the loader. A "qln" file can be chosen in the dialog
// but has no loader here, so it ends at the "Can't load" message unless the opener takes it.
void NodeBrowserTreeControl::loadDatabaseFromFile()
{
    const std::wstring path = chooseFile(
        "Load from file", "XML Files (*.xml)|*.xml|Binary Files (*.dbb)|*.dbb|Syntrel:connect Files (*.qln)|*.qln",
        false);
    if (path.empty() || !getDatabase())
        return;
    if (m_documentOpener && m_documentOpener(*getDatabase(), path))
        return; // the document says itself what failed
    const wxString extension = wxFileName(path).GetExt(); // case-sensitive on purpose
    bool loaded = false;
    if (extension == "dbb") {
        db::FileInputStream stream(path, db::BinaryMode);
        db::LoaderBinary loader(stream, 0, nullptr);
        // The stream is tested first, so the loader never runs on a file that failed to open; that
        // case also ends in "Load failed".
        loaded = stream.isOK() && loader.load(getDatabase());
    } else if (extension == "xml") {
        db::FileInputStream stream(path, db::TextMode);
        db::LoaderXML loader(stream, 0, nullptr);
        loaded = stream.isOK() && loader.load(getDatabase());
    } else {
        wxUtils::KQMessageBox("Can't load files of that type", wxMessageBoxCaptionStr, PlainMessageStyle, nullptr);
        return;
    }
    if (!loaded) // reported as the saves report theirs
        wxUtils::KQMessageBox("Load failed", "Load from file", PlainMessageStyle, nullptr);
}

void NodeBrowserTreeControl::saveAsXML(wxUtils::TreeItem* item)
{
    saveItem(item, false, "Save as XML", "XML Files (*.xml)|*.xml");
}

void NodeBrowserTreeControl::saveAsBinary(wxUtils::TreeItem* item)
{
    saveItem(item, true, "Save as binary", "dbb Files (*.dbb)|*.dbb");
}

// Common part of both saves: the flag selects stream mode, text encoding and saver together, and
// the caption serves both the dialog and the closing message. An item without a node returns
// before any dialog appears.
void NodeBrowserTreeControl::saveItem(wxUtils::TreeItem* item, bool binary, const wxString& caption,
                                      const wxString& filter)
{
    db::Node* node = item ? getNode(item) : nullptr;
    if (!node)
        return;
    const std::wstring path = chooseFile(caption, filter, true);
    if (path.empty())
        return;
    bool saved = false;
    {
        // The inner block ends the life of saver and stream before the message box opens, so
        // neither lives on while the box waits for the user.
        db::FileOutputStream stream(path, binary ? db::BinaryMode : db::TextMode,
                                    binary ? db::UCS2Encoding : db::UTF8Encoding);
        if (binary) {
            db::SaverBinary saver(stream, 0);
            saved = stream.isOK() && saver.save(node);
        } else {
            db::SaverXML saver(stream, 0);
            saved = stream.isOK() && saver.save(node);
        }
    }
    wxUtils::KQMessageBox(saved ? "Save succeeded" : "Save failed", caption, PlainMessageStyle, nullptr);
}

// Delete is used up here and removes the selected nodes, as the menu entry does. Every other key
// is skipped, so the tree's own key handling still gets it.
void NodeBrowserTreeControl::onChar(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_DELETE)
        deleteSelectedNodes();
    else
        event.Skip();
}

} // namespace dbui
