#pragma once
/// \file
/// What a command says when its run changed nothing: the menus run commands
/// on the selection, and a run that found nothing to work on must not end
/// silently. KQX::XNothingDoneWatch looks at the scene before and after a
/// run; when the run left the scene's history and selection as they were
/// and logged no error of its own, it logs the command's reason as an error
/// (the main window shows the last error in its status bar).
///
/// The reasons are one table, by command type name. A command is listed
/// only when a run that changes nothing is a failure: playing, the tools,
/// Select All, Clear Selection and the file commands are not listed (doing
/// nothing is their answer when there is nothing to do, or a dialog says
/// it).

#include "core/objects/XObject.h"
#include "platform/kqutils/Vector.h"

#include <string>

namespace KQX {

class XScene;

/// The reason a run of the command `commandType` that changed nothing
/// gives ("IK Rig needs the root and the end joint selected"); null for a
/// command that is not listed.
const wchar_t* NothingDoneReason(const std::wstring& commandType);

/// Taken just before a run: the state the run is compared with.
class XNothingDoneWatch {
public:
    explicit XNothingDoneWatch(XScene& scene);

    /// After the run: logs the reason of `commandType` when the run changed
    /// nothing and said nothing. True when it logged.
    bool ReportIfNothingDone(const std::wstring& commandType) const;

private:
    /// The scene's undo revision: a new step, an undo and a redo each move it.
    int revision() const;

    XScene& m_scene;
    int m_revision;
    KQutils::Vector<XObject> m_selection;
    unsigned long m_errors;
};

} // namespace KQX
