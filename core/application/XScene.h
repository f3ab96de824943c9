#pragma once
/// \file
/// KQX::XScene: a scene document. So far the part the application needs:
/// registration (joining the main loop as a timer client and telling the
/// scene observers), reset to an empty scene, its name, the loaded event,
/// the selection clear, running a command by name, and the hierarchy edits
/// the object handles ask for. Playback, tools, viewports, caches and the
/// scene's own notifications come with the scene document work.

#include "core/database/XDatabase.h"

namespace KQX {

class XScene : public XDatabase {
public:
    // --- What the object model asks of a scene (XSceneObjectModel.cpp) ---
    /// A scene that is never registered: the scene of the scene-object
    /// handles whose objects live in no scene.
    static XScene Undefined;
    /// Moves the object's children under its parent (under the origin
    /// transform when it has none), keeping their world matrices.
    void ReparentChildObjects(XObject& object) override;
    /// False for the scene's origin transform, which is never copied.
    bool queryIsCopyable(const XObject& object) const override;
    // --- end of the object model's block ---

    XScene();

    /// The base Register, then joins the main loop (when one exists) and
    /// tells the scene observers OnSceneRegistered.
    void Register() override;
    /// Leaves the main loop (when one exists), then the base Unregister.
    void Unregister() override;
    /// Ends the scene's helpers before it is unregistered; nothing yet.
    void Term() {}

    /// Empties the scene as one document-level change that leaves no undo
    /// step and tells the scene observers OnSceneCreated; answers the scene.
    XScene& New();
    const std::wstring& SceneName() const { return m_name; }
    void SetSceneName(const std::wstring& name) { m_name = name; }
    /// Tells the scene observers and the Lua host that the scene was loaded.
    void NotifySceneLoaded();
    /// Clears the selection; counts the calls until a selection object exists.
    void ClearSelection() { ++m_selectionClears; }
    int SelectionClearCount() const { return m_selectionClears; }

    /// Finds the command's settings object by name in the settings database,
    /// records the name as the last command and runs it through the command
    /// framework; logs "RunCommand could not find command '<name>'" and
    /// answers an empty handle when there is no such object.
    XObject RunCommand(const std::wstring& name, KQutils::Vector<XObject>& results);

protected:
    /// Makes the object a child of `newParent` (top level for an empty one).
    void reparent(XObject& object, const XObject& newParent, bool flag, bool keepWorld) override;
    /// Moves the object to the top level.
    void unparent(XObject& object) override;

private:
    std::wstring m_name = L"Scene";
    int m_selectionClears = 0;
};

} // namespace KQX
