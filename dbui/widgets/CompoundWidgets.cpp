/*
 * Builds the panels for compounds and arrays by walking the first held attribute as a visitor:
 * populateFromData calls accept, entering the root opens a two-column grid, entering the parts
 * fills it, and leaving the root closes it. The panelBuilder member exists only during that walk,
 * which tells the visit methods whether a grid is open. The array panel keeps the sizer and edits
 * its rows as changes arrive; its buttons only change the database, and the rows follow through
 * onDataChanged.
 */
#include "dbui/widgets/CompoundWidgets.h"

#include "database/attributes/AttributeDef.h"
#include "database/attributes/CompositeAttribute.h"
#include "database/changes/ChangeSet.h"
#include "database/containers/AttributeArray.h"
#include "dbui/widgets/AttributeWidgetFactory.h"
#include "widgets/controls/KQButton.h"
#include "widgets/utils/WindowUtils.h"
#include "widgets/windows/PanelBuilder.h"

#include <wx/sizer.h>

#include <algorithm>
#include <vector>

namespace dbui {

namespace {

constexpr int BothDirections = wxBOTH;
constexpr int GrowSpecified = wxFLEX_GROWMODE_SPECIFIED;
const wxString RemoveLabel = "Remove";

/// Destroys every child window and the sizer.
void destroyGrid(wxWindow& window)
{
    window.SetSizer(nullptr);
    window.DestroyChildren();
}

} // namespace

// ---- compound ---------------------------------------------------------------------

CompoundAttributeWidget::CompoundAttributeWidget(wxWindow* parent, const wxSize& size, long style,
                                                 const wxString& name)
    : AttributeWidget(parent, size, style, name), db::Visitor(0)
{
}

CompoundAttributeWidget::~CompoundAttributeWidget() = default;

void CompoundAttributeWidget::clearWindow() { destroyGrid(*this); }

void CompoundAttributeWidget::populateFromData(bool) { firstAttribute()->accept(*this); }

void CompoundAttributeWidget::onDataChanged(const db::ChangeSet&, bool) {}

bool CompoundAttributeWidget::visitAttributeEnter(db::Attribute* attribute)
{
    if (attribute == firstAttribute()) {
        panelBuilder = std::make_unique<wxUtils::PanelBuilder>(this, 0);
        panelBuilder->beginFlexGridSizer(0, 2, 0, 0, BothDirections, GrowSpecified);
        panelBuilder->columnExpands(1, 0);
        return true;
    }
    if (!panelBuilder)
        return true;
    // Compounds (nodes too) are flattened into this grid; attribute arrays
    // and node containers list their contents in their own widgets.
    if (attribute->isCompound() && !attribute->isAttributeArray())
        return true;
    // Without this the walk would go on into the array or container and give its contents rows
    // here as well, beside those in its own widget.
    if (attribute->isAttributeArray() || attribute->isNodeContainer())
        skipChildren(true);
    AttributeWidget* widget = makeAttributeWidget(attribute->getDef(), this);
    if (!widget)
        return true;
    widget->addAttribute(attribute);
    panelBuilder->addStaticText(attribute->getName(), 0, 0, wxDefaultSize, 0);
    panelBuilder->addWindow(widget, 0, wxEXPAND);
    return true;
}

bool CompoundAttributeWidget::visitAttributeExit(db::Attribute* attribute)
{
    // Flattened compounds are left through here too; only the root's exit may close the grid,
    // since later members still need the builder.
    if (attribute == firstAttribute() && panelBuilder) {
        panelBuilder->endSizer();
        panelBuilder.reset();
    }
    return true;
}

// ---- attribute array ----------------------------------------------------------

AttributeArrayWidget::AttributeArrayWidget(wxWindow* parent, const wxSize& size, long style, const wxString& name)
    : AttributeWidget(parent, size, style, name), db::Visitor(0)
{
}

AttributeArrayWidget::~AttributeArrayWidget() = default;

void AttributeArrayWidget::clearWindow()
{
    destroyGrid(*this);
    // Both pointed into the grid just destroyed. A null gridSizer makes findRemoveButton and
    // onDataChanged return early until the next walk sets it again.
    gridSizer = nullptr;
    addElementButton = nullptr;
}

void AttributeArrayWidget::populateFromData(bool) { firstAttribute()->accept(*this); }

// The old parent counts too, so a removed element that no longer has the array as its parent still
// matches.
bool AttributeArrayWidget::isElement(const db::Attribute* attribute) const
{
    const db::Attribute* array = firstAttribute();
    return array && (attribute->getParentAttribute() == array || attribute->getOldParentAttribute() == array);
}

AttributeWidget* AttributeArrayWidget::makeWidget(db::Attribute* element)
{
    AttributeWidget* widget = makeAttributeWidget(element->getDef(), this);
    if (widget)
        widget->addAttribute(element);
    return widget;
}

wxUtils::KQButton* AttributeArrayWidget::makeRemoveButton(db::Attribute* element, wxUtils::PanelBuilder* builder)
{
    // During the walk the builder also places the button in the grid. With a null builder the
    // button is only created as a child of this panel, and insertRow places it.
    wxUtils::KQButton* button = builder ? builder->addButton(RemoveLabel, wxString(), 0, 0, wxDefaultSize, 0)
                                        : new wxUtils::KQButton(this, wxID_ANY, RemoveLabel);
    // This pointer is the row's key: findRemoveButton compares it and onRemoveAttribute passes it
    // to the array.
    button->setUserData(element);
    button->Bind(wxEVT_COMMAND_BUTTON_CLICKED, &AttributeArrayWidget::onRemoveAttribute, this);
    return button;
}

bool AttributeArrayWidget::visitAttributeEnter(db::Attribute* attribute)
{
    if (attribute == firstAttribute()) {
        panelBuilder = std::make_unique<wxUtils::PanelBuilder>(this, 0);
        gridSizer = panelBuilder->beginFlexGridSizer(0, 2, 0, 0, BothDirections, GrowSpecified);
        panelBuilder->columnExpands(0, 0);
        return true;
    }
    if (!panelBuilder || attribute->getParentAttribute() != firstAttribute())
        return true;
    if (attribute->isComposite())
        skipChildren(true); // the element's own widget shows its contents
    // Widget and button go in together or not at all. A single cell would shift the later rows and
    // break the even and odd cells that findRemoveButton and removeRow count on.
    if (AttributeWidget* widget = makeWidget(attribute)) {
        panelBuilder->addWindow(widget, 1, wxEXPAND);
        makeRemoveButton(attribute, panelBuilder.get());
    }
    return true;
}

bool AttributeArrayWidget::visitAttributeExit(db::Attribute* attribute)
{
    if (attribute != firstAttribute() || !panelBuilder)
        return true;
    // The spacer fills column 0 of the last row so that "Add" lands in column 1. insertRow relies
    // on these two cells being last.
    panelBuilder->addStretchSpacer(1);
    addElementButton = panelBuilder->addButton("Add", wxString(), 0, 0, wxDefaultSize, 0);
    panelBuilder->endSizer();
    panelBuilder.reset();
    addElementButton->Bind(wxEVT_COMMAND_BUTTON_CLICKED, &AttributeArrayWidget::onAddAttribute, this);
    return true;
}

wxUtils::KQButton* AttributeArrayWidget::findRemoveButton(const db::Attribute* element) const
{
    if (!gridSizer)
        return nullptr;
    const size_t count = gridSizer->GetItemCount();
    // Cells run row by row, widget at 2r and button at 2r + 1. With two elements there are six
    // cells: "Remove" at 1 and 3, "Add" at 5.
    for (size_t cell = 1; cell < count; cell += 2) {
        auto* button = dynamic_cast<wxUtils::KQButton*>(gridSizer->GetItem(cell)->GetWindow());
        if (button && button != addElementButton && button->getUserData() == element)
            return button;
    }
    return nullptr;
}

bool AttributeArrayWidget::removeRow(const db::Attribute* element)
{
    wxUtils::KQButton* button = findRemoveButton(element);
    if (!button)
        return false;
    const int buttonCell = gridSizer->GetChildren().IndexOf(gridSizer->GetItem(button));
    wxWindow* widget = gridSizer->GetItem(static_cast<size_t>(buttonCell - 1))->GetWindow();
    // The higher cell goes first, so that buttonCell - 1 still names the widget. Detach only takes
    // the items out of the sizer; the windows live on.
    gridSizer->Detach(buttonCell);
    gridSizer->Detach(buttonCell - 1);
    // The click that removed the element may still be running in the
    // button: both windows go at the next idle time, hidden until then.
    for (wxWindow* window : {widget, static_cast<wxWindow*>(button)}) {
        window->Hide();
        if (auto* nested = dynamic_cast<AttributeWidget*>(window))
            nested->clearAttributes();
        if (auto* kq = dynamic_cast<wxUtils::KQWindow*>(window))
            kq->destroyWhenIdle();
    }
    return true;
}

bool AttributeArrayWidget::insertRow(db::Attribute* element)
{
    // An element that already has a row keeps it, so a repeated report adds no second one.
    if (findRemoveButton(element))
        return false;
    AttributeWidget* widget = makeWidget(element);
    if (!widget)
        return false;
    wxUtils::KQButton* button = makeRemoveButton(element, nullptr);
    // Rows are in element order: the element's row goes to its index, and
    // never below the last row (spacer and "Add").
    const int lastRow = static_cast<int>(gridSizer->GetItemCount()) - 2;
    // With three rows there are eight cells and lastRow is 6: index 1 gives cell 2, index 5 is
    // held to 6, and an element without an index also goes to 6.
    const int index = firstAttribute()->asComposite()->getAttributeIndex(element);
    const int cell = index < 0 ? lastRow : std::min(2 * index, lastRow);
    // Both go in at the same cell: the widget, inserted second, pushes the button to cell + 1.
    gridSizer->Insert(static_cast<size_t>(cell), button, 0, 0, 0);
    gridSizer->Insert(static_cast<size_t>(cell), widget, 1, wxEXPAND, 0);
    return true;
}

void AttributeArrayWidget::onDataChanged(const db::ChangeSet& changes, bool)
{
    if (!gridSizer)
        return;
    bool changed = false;
    // Removals come before insertions, so an element in both lists loses its old row before
    // insertRow looks for one. The call must stay left of ||, or short-circuiting would skip the
    // rows after the first one removed.
    for (db::Attribute* removed : changes.RemovedAttributes())
        if (isElement(removed))
            changed = removeRow(removed) || changed;
    // Added elements in index order, so that each one's place is right
    // when its row goes in.
    std::vector<db::Attribute*> added;
    for (db::Attribute* attribute : changes.AddedAttributes())
        if (attribute->getParentAttribute() == firstAttribute())
            added.push_back(attribute);
    db::CompositeAttribute* array = firstAttribute()->asComposite();
    std::sort(added.begin(), added.end(), [array](db::Attribute* a, db::Attribute* b) {
        return array->getAttributeIndex(a) < array->getAttributeIndex(b);
    });
    for (db::Attribute* element : added)
        changed = insertRow(element) || changed;
    if (changed) {
        wxUtils::WindowFreezer freezer(this);
        forceLayout();
    }
}

void AttributeArrayWidget::forceLayout() { wxUtils::layoutParentsRecursively(this); }

void AttributeArrayWidget::onAddAttribute(wxCommandEvent&)
{
    if (db::Attribute* array = firstAttribute(); array && array->asAttributeArray())
        array->asAttributeArray()->add(false);
}

void AttributeArrayWidget::onRemoveAttribute(wxCommandEvent& event)
{
    auto* button = dynamic_cast<wxUtils::KQButton*>(event.GetEventObject());
    db::Attribute* array = firstAttribute();
    // The cast below holds only for user data stored by makeRemoveButton, so a button with another
    // label is turned away.
    if (!button || button->getLabel() != RemoveLabel || !array || !array->asComposite())
        return;
    array->asComposite()->removeAttribute(static_cast<db::Attribute*>(button->getUserData()));
}

} // namespace dbui
