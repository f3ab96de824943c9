#pragma once
/// \file
/// Widgets that nest one attribute widget per part, each made by the
/// factory and observing the database itself:
/// - dbui::CompoundAttributeWidget: a two-column grid of member names and
///   member widgets; nested compounds are flattened into the same grid,
///   members without a widget get no row;
/// - dbui::AttributeArrayWidget: each element's widget with a "Remove"
///   button beside it and an "Add" button at the bottom; rows come and go
///   with the elements, one row per change, in element order.
///
/// Both show the first held attribute only. A row is tied to its element
/// by the element its "Remove" button holds, never by row position, so a
/// change that removes several elements, or an undo that puts one back at
/// a lower index, takes and places exactly the right rows.

#include "database/attributes/Visitor.h"
#include "dbui/widgets/AttributeWidget.h"

#include <memory>

class wxFlexGridSizer;

namespace wxUtils {
class KQButton;
class PanelBuilder;
} // namespace wxUtils

namespace dbui {

class CompoundAttributeWidget : public AttributeWidget, public db::Visitor {
public:
    CompoundAttributeWidget(wxWindow* parent, const wxSize& size, long style, const wxString& name);
    ~CompoundAttributeWidget() override;

protected:
    /// Destroys the grid of an earlier set.
    void clearWindow() override;
    /// Builds the grid by walking the first attribute.
    void populateFromData(bool transient) override;
    /// Nothing: the member widgets follow their own attributes.
    void onDataChanged(const db::ChangeSet& changes, bool transient) override;

    bool visitAttributeEnter(db::Attribute* attribute) override;
    bool visitAttributeExit(db::Attribute* attribute) override;

private:
    std::unique_ptr<wxUtils::PanelBuilder> panelBuilder;
};

class AttributeArrayWidget : public AttributeWidget, public db::Visitor {
public:
    AttributeArrayWidget(wxWindow* parent, const wxSize& size, long style, const wxString& name);
    ~AttributeArrayWidget() override;

    wxUtils::KQButton* getAddButton() const { return addElementButton; }
    /// The "Remove" button of the element's row; null when it has none.
    wxUtils::KQButton* findRemoveButton(const db::Attribute* element) const;

protected:
    void clearWindow() override;
    void populateFromData(bool transient) override;
    /// Takes the rows of removed elements out and puts rows for added ones
    /// in at their elements' places, then lays out once.
    void onDataChanged(const db::ChangeSet& changes, bool transient) override;

    bool visitAttributeEnter(db::Attribute* attribute) override;
    bool visitAttributeExit(db::Attribute* attribute) override;

    /// The element's widget holding the element, or null for a type without one.
    AttributeWidget* makeWidget(db::Attribute* element);
    void forceLayout();

private:
    /// Appends an element to the first array (one undo step of its own).
    void onAddAttribute(wxCommandEvent& event);
    /// Removes the element the clicked "Remove" button holds.
    void onRemoveAttribute(wxCommandEvent& event);
    /// A "Remove" button holding the element, bound to onRemoveAttribute.
    wxUtils::KQButton* makeRemoveButton(db::Attribute* element, wxUtils::PanelBuilder* builder);
    bool isElement(const db::Attribute* attribute) const;
    bool removeRow(const db::Attribute* element);
    bool insertRow(db::Attribute* element);

    std::unique_ptr<wxUtils::PanelBuilder> panelBuilder;
    wxFlexGridSizer* gridSizer = nullptr;
    wxUtils::KQButton* addElementButton = nullptr;
};

} // namespace dbui
