#pragma once
/// \file
/// VEK::ColourManager: the framework's one keeper of colours. It owns the
/// colour database (ColourDB.h), registers the built-in display items with
/// their default colours, answers which colour a display item (group, name)
/// has in the active scheme, manages the schemes, the gamma value and the
/// colour picker's custom colours, groups colour edits into undo steps
/// ("Colour scheme edit"), reads and writes the scheme files, pushes the
/// active scheme into the widgets' colour service whenever the database
/// changes, tells its observers, and styles script text controls.
///
/// Colours are stored gamma-encoded: a channel c in 0-255 is kept as
/// (c / 255)^g with the cached gamma g, and read back as v^(1/g) * 255
/// truncated. Custom colours are stored as c / 255 without gamma.
///
/// The program creates it last among the framework's managers, stores it in
/// VEK::gVEK.colourManager, calls `init` once and deletes it at exit. GUI
/// thread only.

#include "framework/colours/ColourObserver.h"
#include "platform/kqutils/ObserverManager.h"

#include <wx/colour.h>
#include <wx/string.h>

#include <memory>
#include <vector>

namespace ColourManagerData {
class ColourDB;
class Colour;
class ColourScheme;
class DisplayItem;
} // namespace ColourManagerData

namespace LuaPlus {
class LuaState;
} // namespace LuaPlus

namespace wxUtils {
class TextControl;
} // namespace wxUtils

namespace VEK {

class ColourDBObserver;

/// One built-in display item: its group, name and on-screen colour.
struct DisplayItemData {
    wxString group;
    wxString name;
    unsigned char red;
    unsigned char green;
    unsigned char blue;
};

struct ColourSchemeData {
    wxString name;
};

// Groups, the default scheme and the exported item names.
extern const wxString APPLICATION_GROUP;          ///< "Application"
extern const wxString SCRIPT_EDITORS_GROUP;       ///< "Script Editors"
extern const wxString DEFAULT_COLOUR_SCHEME_NAME; ///< "Standard"

extern const wxString EDITABLE_TEXT;
extern const wxString EDITABLE_BACKGROUND;
extern const wxString EDITABLE_SELECTED_TEXT;
extern const wxString EDITABLE_SELECTED_BACKGROUND;
extern const wxString EDITABLE_HEADER_TEXT;
extern const wxString EDITABLE_HEADER_BACKGROUND;
extern const wxString EDITABLE_CONTROL_EDGES;
extern const wxString EDITABLE_NO_COMMONALITY_BACKGROUND;
extern const wxString EDITABLE_FOCUS;
extern const wxString EDITABLE_SELECTED_UNFOCUSED;
extern const wxString EDITABLE_SELECTED_UNFOCUSED_TEXT;
extern const wxString EDITABLE_SCROLLBAR;
extern const wxString STANDARD_TEXT;
extern const wxString STANDARD_BACKGROUND;
extern const wxString STANDARD_SELECTED_TEXT;
extern const wxString STANDARD_SELECTED_BACKGROUND;
extern const wxString STANDARD_FOCUS;
extern const wxString HIGHLIGHT_DEBUG_TEXT;
extern const wxString HIGHLIGHT_ERROR_TEXT;
extern const wxString HIGHLIGHT_STANDARD_OUT_TEXT;
extern const wxString HIGHLIGHT_WARNING_TEXT;
extern const wxString SCRIPT_EDITOR_BRACE_HIGHLIGHT;
extern const wxString SCRIPT_EDITOR_BACKGROUND;
extern const wxString SCRIPT_EDITOR_SELECTED_TEXT;
extern const wxString SCRIPT_EDITOR_SELECTED_BACKGROUND;
extern const wxString SCRIPT_EDITOR_MARGIN_BACKGROUND;
extern const wxString SCRIPT_EDITOR_NO_COMMONALITY_BACKGROUND;
extern const wxString SCRIPT_EDITOR_LUA_IDENTIFIER;
extern const wxString SCRIPT_EDITOR_LUA_COMMENT;
extern const wxString SCRIPT_EDITOR_LUA_COMMENT_BLOCK;
extern const wxString SCRIPT_EDITOR_LUA_LITERAL_STRING;
extern const wxString SCRIPT_EDITOR_LUA_RESERVED_WORD;
extern const wxString SCRIPT_EDITOR_LUA_STRING;
extern const wxString SCRIPT_EDITOR_LUA_NUMBER;
extern const wxString SCRIPT_EDITOR_LUA_OPERATOR;
extern const wxString SCRIPT_EDITOR_PYTHON_TEXT;
extern const wxString SCRIPT_EDITOR_PYTHON_COMMENT;
extern const wxString SCRIPT_EDITOR_PYTHON_NUMBER;
extern const wxString SCRIPT_EDITOR_PYTHON_STRING;
extern const wxString SCRIPT_EDITOR_PYTHON_CHARACTER;
extern const wxString SCRIPT_EDITOR_PYTHON_RESERVED_WORD;
extern const wxString SCRIPT_EDITOR_PYTHON_TRIPLE;
extern const wxString SCRIPT_EDITOR_PYTHON_TRIPLEDOUBLE;
extern const wxString SCRIPT_EDITOR_PYTHON_CLASSNAME;
extern const wxString SCRIPT_EDITOR_PYTHON_DEFNAME;
extern const wxString SCRIPT_EDITOR_PYTHON_OPERATOR;
extern const wxString SCRIPT_EDITOR_PYTHON_IDENTIFIER;
extern const wxString SCRIPT_EDITOR_PYTHON_COMMENTBLOCK;
extern const wxString SCRIPT_EDITOR_PYTHON_STRINGEOL;
extern const wxString SCRIPT_EDITOR_CALLTIPS_BACKGROUND;
extern const wxString SCRIPT_EDITOR_CALLTIPS_FOREGROUND;
extern const wxString SCRIPT_EDITOR_CALLTIPS_HIGHLIGHT;

/// The 54 built-in display items in registration order.
const DisplayItemData* builtInDisplayItems();
int builtInDisplayItemCount();

class ColourManager {
public:
    /// Creates the `colours` Lua table (when a script manager exists) and an
    /// empty colour database; reads no file and registers no display item.
    ColourManager();
    ColourManager(const ColourManager&) = delete;
    ColourManager& operator=(const ColourManager&) = delete;
    /// Files are not written.
    virtual ~ColourManager();

    /// Rebuilds the defaults, then reads the user's or the shipped scheme
    /// file; the undo history is empty afterwards.
    void init() { updateFromPreferences(); }

    /// Observers, told in list order (additions and removals during a
    /// notification follow ObserverManager's rules).
    ObserverManager<ColourObserver> observers;

    // Display items. Adding gives the item its colour in every scheme (the
    // default colour); nothing for an empty group or name or an existing item.
    void addDisplayItem(const wxString& group, const wxString& name, const wxColour& colour);
    void addDisplayItem(const DisplayItemData& data);
    void removeDisplayItem(int index);
    void removeDisplayItem(const wxString& group, const wxString& name);
    /// -1 when absent; group and name compare exactly.
    int getDisplayItemIndex(const wxString& group, const wxString& name) const;
    bool hasDisplayItem(const wxString& group, const wxString& name) const;
    int getDisplayItemCount() const;
    wxString getDisplayItemName(int index) const;
    wxString getDisplayItemGroupName(int index) const;

    // Colour schemes.
    /// Appends a scheme (nothing when the name exists); every item gets its
    /// default colour in it; the first scheme becomes active.
    void addColourScheme(const wxString& name);
    void addColourScheme(const ColourSchemeData& data) { addColourScheme(data.name); }
    /// One undo step; nothing while only one scheme exists. Scheme 0 becomes active.
    void removeColourScheme(int index);
    void removeColourScheme(const wxString& name);
    /// The first scheme named `oldName` is renamed; no uniqueness test.
    void renameColourScheme(const wxString& oldName, const wxString& newName);
    /// Every item's colour in `from` is written into `to`.
    void copyColourScheme(const wxString& from, const wxString& to);
    int getColourSchemeCount() const;
    int getColourSchemeIndex(const wxString& name) const;
    wxString getColourSchemeName(int index) const;
    wxString getColourSchemeDisplayName(int index) const { return getColourSchemeName(index); }
    int getActiveColourSchemeIndex() const;
    void setActiveColourScheme(int index);
    void setActiveColourScheme(const wxString& name);
    wxString getActiveColourSchemeName() const;
    wxString getActiveColourSchemeDisplayName() const { return getActiveColourSchemeName(); }

    // Colours. Unknown schemes or items read as the undefined colour
    // (wxColour(), not valid); writes to them do nothing.
    wxColour getDisplayItemColour(int scheme, const wxString& group, const wxString& name) const;
    void setDisplayItemColour(int scheme, const wxString& group, const wxString& name, const wxColour& colour);
    wxColour getActiveDisplayItemColour(const wxString& group, const wxString& name) const;
    void setActiveDisplayItemColour(const wxString& group, const wxString& name, const wxColour& colour);
    /// Slots 0 to 15; the list is first filled up to 16 white entries.
    void setSwatchCustomColour(int slot, const wxColour& colour);
    /// (1, 1, 1) for a slot that holds nothing.
    wxColour getSwatchCustomColour(int slot) const;
    void setGammaCorrection(float gamma);
    float getGammaCorrection() const;

    // Edits and undo: freeze ... thaw is one undo step "Colour scheme edit".
    void freeze();
    void thaw();
    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const;
    void clearUndoHistory();

    // Refresh and files.
    /// Pushes the active scheme into wxUtils::GUIServices, re-colours the
    /// main frame, tells the observers and refreshes every window.
    void updateSystemColours();
    void updateFromPreferences();
    /// Deletes the user file and rebuilds from the defaults.
    void restoreToDefaults();
    /// Writes the database to the user file; false (logged, old file kept)
    /// when that fails.
    bool saveToPreferences();
    /// The shipped defaults, read only: <resources>/ColourSchemeDefault.xml.
    wxString getDefaultsFile() const;
    /// The user's file: <user config folder>/ColourSchemeUser.xml.
    wxString getUserFile() const;

    // Text-control styling (each does nothing for a null control).
    void initEditor(wxUtils::TextControl* control, bool mixedBackground) const;
    void initEditorStyles(wxUtils::TextControl* control) const;
    void initEditorColours(wxUtils::TextControl* control, bool mixedBackground) const;
    void initEditorOptions(wxUtils::TextControl* control) const;
    void initEditorFont(wxUtils::TextControl* control, const wxString& key) const;
    void initEditorFontSize(wxUtils::TextControl* control, const wxString& key) const;
    void initEditorBoldStyle(wxUtils::TextControl* control, const wxString& key, int style) const;

    /// The database (for the file reader and tests).
    ColourManagerData::ColourDB* getDatabase() const { return m_database.get(); }

private:
    friend class ColourDBObserver;

    bool saveToDefaults();
    bool saveTo(const wxString& path);
    bool loadFromPreferences();
    /// After a load: a gamma that is not a positive number goes back to
    /// `gammaBefore`, colour channels that are not numbers take their
    /// item's default (one log line each kind); every item of `before` the
    /// file lacks, and every scheme colour an item lacks, takes the item's
    /// default colour.
    struct ItemDefault {
        wxString group, name;
        wxColour colour;
    };
    std::vector<ItemDefault> displayItemDefaults() const;
    void mendLoadedSchemes(const std::vector<ItemDefault>& before, float gammaBefore, const wxString& path);
    void initColours();
    void initColourSchemes();
    void initDisplayItems();
    void callColourChangeObservers();
    void onDatabaseChanged(bool transient);
    int luaSaveToDefaults(LuaPlus::LuaState* state);

    ColourManagerData::DisplayItem* addNewDisplayItem(const wxString& nodeName);
    ColourManagerData::DisplayItem* findDisplayItem(int index) const;
    ColourManagerData::DisplayItem* findDisplayItem(const wxString& group, const wxString& name) const;
    ColourManagerData::ColourScheme* addNewColourScheme(const wxString& nodeName);
    ColourManagerData::ColourScheme* findColourScheme(int index) const;
    ColourManagerData::ColourScheme* findColourScheme(const wxString& name) const;
    void convertFromWxWidgetsColour(ColourManagerData::Colour& target, const wxColour& colour) const;
    void convertToWxWidgetsColour(const ColourManagerData::Colour& source, wxColour& colour) const;

    std::unique_ptr<ColourManagerData::ColourDB> m_database;
    std::unique_ptr<ColourDBObserver> m_databaseObserver;
    float m_gamma = 1.0f;
};

} // namespace VEK
