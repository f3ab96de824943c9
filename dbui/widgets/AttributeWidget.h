#pragma once
/// \file
/// dbui::AttributeWidget: the base of the widgets that show and edit one
/// set of attributes of a database (usually the attribute of one name on
/// every selected node). The first attribute of the set is the reference:
/// its value is shown, its definition decides details, its database is
/// observed. Concrete widgets show the common value or an indeterminate
/// look when the values differ, write each user edit to every attribute of
/// the set inside one labelled change block (one undo step), and refresh
/// after every committed change that touches the set, whoever made it.
///
/// Registration: while the set is not empty the widget observes exactly the
/// database of its first attribute; it adds itself in the deferring mode
/// (a widget made during a notification hears nothing of it) and removes
/// itself in the clearing mode (a widget unbound or destroyed during a
/// notification is not called again by it).
///
/// Attributes are not owned. An attribute that a committed change removes
/// from the database leaves the set during that change's notification, so
/// the widget never keeps an attribute the database has freed.

#include "database/changes/DatabaseObserver.h"
#include "widgets/windows/KQPanel.h"

#include <vector>

namespace db {
class Attribute;
class ChangeSet;
class Database;
} // namespace db

namespace dbui {

class AttributeWidget : public wxUtils::KQPanel, public db::DatabaseObserver {
public:
    using AttributeList = std::vector<db::Attribute*>;

    /// A panel under `parent` (any id, default position) with the size as
    /// its minimum size; no attribute, no database.
    AttributeWidget(wxWindow* parent, const wxSize& size, long style, const wxString& name);
    /// Unregisters from the observed database.
    ~AttributeWidget() override;
    AttributeWidget(const AttributeWidget&) = delete;
    AttributeWidget& operator=(const AttributeWidget&) = delete;

    /// Binds the set. A list that differs from the held one (another size,
    /// or another pointer at any position, order included) moves the
    /// registration to the new first attribute's database and rebuilds; in
    /// every case the widget is then enabled exactly when the list is not empty.
    void setAttributes(const AttributeList& attributes);
    /// The one attribute, or the empty set for null.
    void setAttribute(db::Attribute* attribute);
    void setAttribute(db::Attribute& attribute) { setAttribute(&attribute); }
    void clearAttributes() { setAttributes({}); }
    /// Appends an attribute not yet held (registering with its database when
    /// the widget observes none) and rebuilds; a held one changes nothing.
    void addAttribute(db::Attribute* attribute);
    void addAttribute(db::Attribute& attribute) { addAttribute(&attribute); }
    /// Takes a held attribute out and rebuilds; anything else changes
    /// nothing. The registration stays.
    void removeAttribute(db::Attribute* attribute);
    void removeAttribute(db::Attribute& attribute) { removeAttribute(&attribute); }

    /// True when every attribute compares equal to the first (true for one
    /// attribute and for none).
    bool isValueCommon() const;
    db::Database* getDatabase() const { return database; }
    const AttributeList& getAttributes() const { return attributes; }

protected:
    /// Empties the controls (no value shown).
    virtual void clearWindow() = 0;
    /// Fills the controls from the set; `transient` while a drag reports.
    virtual void populateFromData(bool transient) = 0;
    /// After a committed change that touched at least one held attribute.
    virtual void onDataChanged(const db::ChangeSet& changes, bool transient) = 0;
    /// Whether the change touches the set: by default, whether it lists a
    /// held attribute as changed (one membership test per notification).
    virtual bool isTouchedBy(const db::ChangeSet& changes);

    /// The reference attribute; null for the empty set.
    db::Attribute* firstAttribute() const { return attributes.empty() ? nullptr : attributes.front(); }

    db::Database* database = nullptr;
    AttributeList attributes;

private:
    void synchWithDatabase(db::Database* newDatabase);
    void rebuild();
    void onDatabaseChanged(db::Database* db, const db::ChangeSet& changes, bool transient) override;
    /// Drops the held attributes that the change took out of the database;
    /// true when any went.
    bool dropRemovedAttributes(const db::ChangeSet& changes);
};

} // namespace dbui
