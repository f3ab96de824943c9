#pragma once
/// \file
/// KQX::XCommand: the typed handle of a command, base of every command
/// class, with its definition KQX::XCommandDef (object type "Command", node
/// type sg::CommandBaseNode).
///
/// A command's options are the attributes of its settings object in the
/// settings database (a node of the command's options type, named after the
/// command); a command without options has no settings object and is run
/// through a temporary handle that its definition builds.
///
/// Running: `Run` builds the typed command of the handle's node (the
/// definition the handle's own database files under the node's class
/// identifier, else the handle's own class definition) over the settings
/// database, asks it `isRunAllowed` for the scene's mode and brackets its
/// `onRun` between `onPreRun` and `onPostRun`, which open and close one
/// ordinary change block on the scene: one unlabelled undo step. A labelled
/// block opened inside `onRun` nests in it and names nothing. The typed
/// instance lives for that one run; its results are copied back.
///
/// Mode rule: nothing runs in read-only mode; while simulating only
/// "PlayToggle" and "Stop" run; in every other mode every command runs.
/// A refused run opens no block and hands back no results; nothing is
/// logged. A run that changed nothing and said nothing logs why, as an
/// error, when its command is one the menus run on the selection
/// (XCommandFeedback.h).

#include "core/objects/XTypedObject.h"
#include "platform/kqutils/Vector.h"
#include "scenegraph/nodetypes/CommandOptionNodes.h"

namespace KQX {

class XCommand;
class XCommandDef;
class XScene;
class XSettings;

struct XCommandTable {
    using Handle = XCommand;
    using Base = XObject;
    using Definition = XCommandDef;
    static constexpr const wchar_t* ObjectType = L"Command";
    using NodeTypes = XNodeTypeList<sg::CommandBaseNode>;
    static constexpr XTypeListRule Rule = XTypeListRule::Append;
    static constexpr bool AsksBaseToUnregister = true;
};

class XCommand : public XTypedObject<XCommandTable> {
public:
    using XTypedObject::XTypedObject;

    /// Runs the command once on `scene` (null: the application's active
    /// scene). `results` is replaced by the run's results; the answer is the
    /// first of them, or the empty handle (refused, nothing found, no
    /// definition).
    XObject Run(XScene* scene, KQutils::Vector<XObject>& results);
    /// The working scene when one is set, else the application's active scene.
    XScene& Scene() const;
    /// The application's settings database.
    XSettings& Settings() const;
    /// Sets the scene the next run works on (null: the active scene).
    XCommand& SetWorkingScene(XScene* scene);
    /// Replaces the contents of `out` with the results of the last run.
    XCommand& Results(KQutils::Vector<XObject>& out);

protected:
    bool supportsDeletion() const override { return false; }
    bool supportsRenaming() const override { return false; }
    bool supportsReparenting() const override { return false; }
    /// Clears the results and the working scene.
    void onConstruct() override;
    /// The object's initialisation, then onConstruct's reset.
    void onInitialize() override;

    /// The command's work on Scene(); results go to the result list.
    virtual void onRun() {}
    /// Opens one ordinary change block on Scene().
    virtual void onPreRun();
    /// Opens a change block on Scene(), transient when `transient`.
    virtual void onPreRun(bool transient);
    /// Closes the block with the empty label.
    virtual void onPostRun();
    /// The scene-mode rule (see the file comment); no command overrides it.
    virtual bool isRunAllowed() const;

    /// Appends one result.
    void addResult(const XObject& object) { m_results.push_back(object); }

private:
    KQutils::Vector<XObject> m_results;
    XScene* m_workingScene = nullptr;
};

class XCommandDef : public XTypedDef<XCommandTable> {};

extern template class XTypedObject<XCommandTable>;
extern template class XTypedDef<XCommandTable>;

} // namespace KQX
