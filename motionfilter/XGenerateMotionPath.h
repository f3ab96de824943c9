#pragma once
/// \file
/// KQXMotionFilter::XGenerateMotionPath ("GenerateMotionPath") and its
/// definition: turns every character of the scene that has a "Hips"
/// transform and exactly two foot transforms ("LeftFoot", "RightFoot")
/// under its kinematics character into an editable trajectory with path
/// and facing keys, a timing animation driven by the scene time and a
/// transform riding along it (XMotionFilter<double>). A plain command (no
/// settings object) that runs in one transient block, so one undo step
/// removes everything it made. Progress goes to standard output; a
/// character whose analysis fails gets no trajectory and its failure line
/// on standard error. When no character qualifies the application logs
/// `NoCharacterMessage` as an error, when characters qualify but none got a
/// path `NoPathMessage` (the main window's status bar shows either).
///
/// The program registers one XGenerateMotionPathDef with the settings
/// database's core module after the core's command catalogue.

#include "core/commands/XCommand.h"
#include "core/objects/XTypedObject.h"

namespace KQXMotionFilter {

class XGenerateMotionPath;
class XGenerateMotionPathDef;

inline constexpr wchar_t GenerateMotionPathTypeName[] = L"GenerateMotionPath";
inline constexpr wchar_t NoCharacterMessage[] =
    L"Generate Motion Path: no character has joints named Hips, LeftFoot and RightFoot; nothing was made.";
inline constexpr wchar_t NoPathMessage[] =
    L"Generate Motion Path: no path made; the motion could not be analysed over the playback range.";

using XGenerateMotionPathTable =
    KQX::XTypedTable<XGenerateMotionPath, KQX::XCommand, XGenerateMotionPathDef, GenerateMotionPathTypeName,
                     KQX::XNodeTypeList<>, KQX::XTypeListRule::ClearNodeTypes>;

class XGenerateMotionPath : public KQX::XTypedObject<XGenerateMotionPathTable> {
public:
    using XTypedObject::XTypedObject;

    /// The number of live XGenerateMotionPath handles.
    static unsigned LiveCount() { return ObjectRefCount(); }

protected:
    using KQX::XCommand::onPreRun;
    /// Opens the command's transient block.
    void onPreRun() override { onPreRun(true); }
    void onRun() override;
};

class XGenerateMotionPathDef : public KQX::XTypedDef<XGenerateMotionPathTable> {
public:
    /// A new handle over the database's object `objectID`; the unbound
    /// command for `XObject::InvalidID`. The caller deletes it.
    KQX::XObject* CreateObject(KQX::XDatabase& database, int objectID) const override;
};

} // namespace KQXMotionFilter

namespace KQX {
extern template class XTypedObject<KQXMotionFilter::XGenerateMotionPathTable>;
extern template class XTypedDef<KQXMotionFilter::XGenerateMotionPathTable>;
} // namespace KQX
