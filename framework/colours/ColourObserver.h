#pragma once
/// \file
/// VEK::ColourObserver: a party that follows the colour manager's changes.
/// Observers add and remove themselves through the manager's public
/// `observers` list; the manager never owns them. Every operation has an
/// empty default body, so an observer overrides only what it needs.

namespace VEK {

class ColourObserver {
public:
    ColourObserver() = default;
    ColourObserver(const ColourObserver&) = default;
    ColourObserver& operator=(const ColourObserver&) = default;
    virtual ~ColourObserver() = default;

    /// The widgets' colours were just recomputed from the colour database
    /// (a scheme switch, an edit, undo, redo, gamma, a reset).
    virtual void onColourSchemeChanged() {}
    /// Told to every observer right after each onColourSchemeChanged pass.
    virtual void onPostColourSchemeChanged() {}
    /// The database is being rebuilt from the built-in defaults, inside the
    /// rebuild's change block: add your own display items here.
    virtual void onRebuildColourDefaults() {}
    /// A colour-scheme file was read successfully.
    virtual void onColourDatabaseLoaded() {}
};

} // namespace VEK
