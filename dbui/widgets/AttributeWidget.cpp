/*
 * Keeps a set of attribute pointers in step with one database and tells the concrete widget when
 * to clear, fill or refresh its controls. Changes of the set go through rebuild(), which clears,
 * fills from a non-empty set and sets the enabled state. A notification first drops attributes
 * that have left the database and then rebuilds; if none left, it reaches onDataChanged() only
 * when it touches the set.
 */
#include "dbui/widgets/AttributeWidget.h"

#include "database/attributes/Attribute.h"
#include "database/changes/ChangeSet.h"
#include "database/changes/Database.h"

#include <algorithm>

namespace dbui {

namespace {

/// ObserverManager modes: an addition made while notifying waits for the
/// end of the notification; a removal empties the entry at once.
constexpr int AddDeferred = 2;
constexpr int RemoveAtOnce = 1;

} // namespace

AttributeWidget::AttributeWidget(wxWindow* parent, const wxSize& size, long style, const wxString& name)
    : wxUtils::KQPanel(parent, wxID_ANY, wxDefaultPosition, size, static_cast<unsigned long>(style), name)
{
    // The window library makes the size the minimum size, so that the
    // factory's widths hold in sizers.
}

// Calls no virtual hook: the derived part is already gone, so rebuild() could not be used here.
AttributeWidget::~AttributeWidget() { synchWithDatabase(nullptr); }

void AttributeWidget::setAttributes(const AttributeList& newAttributes)
{
    if (newAttributes != attributes) {
        synchWithDatabase(nullptr);
        attributes = newAttributes;
        if (!attributes.empty())
            synchWithDatabase(attributes.front()->getDatabase());
        rebuild();
    }
    // Runs for an unchanged list too, so a widget disabled from outside is enabled again by
    // binding the same non-empty set.
    Enable(!attributes.empty());
}

void AttributeWidget::setAttribute(db::Attribute* attribute)
{
    setAttributes(attribute ? AttributeList{attribute} : AttributeList{});
}

void AttributeWidget::addAttribute(db::Attribute* attribute)
{
    if (!attribute || std::find(attributes.begin(), attributes.end(), attribute) != attributes.end())
        return;
    attributes.push_back(attribute);
    if (!database)
        synchWithDatabase(attributes.front()->getDatabase());
    rebuild();
}

void AttributeWidget::removeAttribute(db::Attribute* attribute)
{
    const auto held = std::find(attributes.begin(), attributes.end(), attribute);
    if (held == attributes.end())
        return;
    attributes.erase(held);
    rebuild();
}

bool AttributeWidget::isValueCommon() const
{
    if (attributes.size() < 2)
        return true;
    db::Attribute* first = attributes.front();
    return std::all_of(attributes.begin() + 1, attributes.end(),
                       [first](db::Attribute* later) { return later->compare(*first); });
}

void AttributeWidget::synchWithDatabase(db::Database* newDatabase)
{
    // The old database must let go of the widget before the pointer is overwritten; a null
    // argument just unregisters.
    if (database)
        database->observers.remove(this, RemoveAtOnce);
    database = newDatabase;
    if (database)
        database->observers.add(this, AddDeferred);
}

void AttributeWidget::rebuild()
{
    clearWindow();
    if (!attributes.empty())
        populateFromData(false);
    Enable(!attributes.empty());
}

void AttributeWidget::onDatabaseChanged(db::Database*, const db::ChangeSet& changes, bool transient)
{
    // Comes before the touch test because a removed attribute may be the reference that the later
    // calls would read.
    if (dropRemovedAttributes(changes)) {
        rebuild();
        return;
    }
    if (!isTouchedBy(changes))
        return;
    onDataChanged(changes, transient);
    // Repaints at once, since paint events may wait while a drag keeps sending input.
    if (transient)
        Update();
}

bool AttributeWidget::isTouchedBy(const db::ChangeSet& changes) { return changes.hasChangedAny(attributes, false); }

bool AttributeWidget::dropRemovedAttributes(const db::ChangeSet& changes)
{
    // Only a removal can take a held attribute out of the database, so other changes skip the
    // scan.
    if (changes.RemovedNodes().empty() && changes.RemovedAttributes().empty())
        return false;
    // A removed attribute, or one inside a removed subtree, has left its
    // database by the time the observers hear of the removal.
    const auto removed = [this](db::Attribute* attribute) { return attribute->getDatabase() != database; };
    if (std::none_of(attributes.begin(), attributes.end(), removed))
        return false;
    std::erase_if(attributes, removed);
    return true;
}

} // namespace dbui
