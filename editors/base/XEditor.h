#pragma once
/// \file
/// KQXUI::XEditor: the common base of the editors and explorers. It is no
/// window: it binds an editor to the scene it works on, lets it hear the
/// scene events, tells whether the editor's pane is shown in the docking
/// layout (so that hidden editors skip their work), and holds the colour
/// rule by which every editor tints objects of different kinds.
///
/// A concrete editor derives first from its window class, then from this
/// base; it registers itself with the application's scene observers in its
/// constructor and leaves them in its destructor, its own `Create` calls
/// this `Create` with the same arguments, and its `Window` answers the
/// window given as parent to `Create` (the window the layout docks).

#include "core/application/XObservers.h"
#include "core/application/XScriptBase.h"
#include "core/values/XColour.h"

class wxWindow;

namespace KQX {
class XObject;
class XScene;
} // namespace KQX

namespace VEK {
class LayoutManager;
}

namespace KQXUI {

class XEditor : public KQX::XSceneObserver, public KQX::XScriptBase {
public:
    static const KQX::XColour DefaultColour;   ///< (0.5, 0.5, 0.5, 1)
    static const KQX::XColour AnimationColour; ///< (0.6, 0.8, 1, 1)
    static const KQX::XColour CommandColour;   ///< (0.9, 0.6, 0, 1)
    static const KQX::XColour ToolColour;      ///< the same as CommandColour
    static const KQX::XColour OperationColour; ///< (0.8, 0.8, 0.4, 1)
    static const KQX::XColour SettingsColour;  ///< (0.7, 0.2, 0.5, 1)
    /// The border editors hand to the panel builder.
    static constexpr int PanelBuilderBorder = 0;

    /// Binds the scene; registers the editor nowhere.
    explicit XEditor(KQX::XScene& scene) : m_scene(scene) {}
    XEditor(const XEditor&) = delete;
    XEditor& operator=(const XEditor&) = delete;
    ~XEditor() override = default;

    /// Remembers the layout manager; the parent is the concrete editor's.
    void Create(wxWindow* parent, VEK::LayoutManager* layoutManager);

    KQX::XScene& Scene() const { return m_scene; }
    VEK::LayoutManager* LayoutManager() const { return m_layoutManager; }

    /// True without a layout manager, and when neither `Window` nor any of
    /// its ancestors is a window the layout knows by name; otherwise whether
    /// the layout shows the nearest named one.
    bool IsVisible() const { return IsShownIn(Window(), m_layoutManager); }
    /// The same rule for any window: true without a layout manager or a
    /// named ancestor, else whether the layout shows the nearest named one.
    static bool IsShownIn(wxWindow* window, VEK::LayoutManager* layoutManager);

    /// The window that hosts the editor in the layout.
    virtual wxWindow* Window() const = 0;

    /// The colour of an object's title: a render object's own colour (alpha
    /// 1); the command colour for commands; the tool colour for tools and
    /// object controllers; the animation, operation and settings colours
    /// for objects whose most derived type is the animation, matrix
    /// conversion or scene settings; the default colour otherwise (an empty
    /// or invalid handle included).
    static KQX::XColour ObjectColour(const KQX::XObject& object);

private:
    KQX::XScene& m_scene;
    VEK::LayoutManager* m_layoutManager = nullptr;
};

} // namespace KQXUI
