#pragma once
/// \file
/// The manipulator frames of a scene's selection, as the scene places its
/// manipulator with them: the frame of the selected objects (along their
/// own axes or world-aligned) and, in a sub-object edit mode, the frame the
/// selected object's controller gives its sub-objects. The selection
/// object answers these itself once its tool frames are built; until then
/// the program (or a test) installs an answerer here, and without one the
/// scene uses plain frames: the last selected object's transform (a
/// shape's parent), orthonormal, or only its position when world-aligned,
/// and the first selected object's controller frames in a sub-object mode.

namespace KQX {

class XMatrix;
class XSelection;

class SelectionToolFrames {
public:
    SelectionToolFrames() = default;
    SelectionToolFrames(const SelectionToolFrames&) = default;
    SelectionToolFrames& operator=(const SelectionToolFrames&) = default;
    virtual ~SelectionToolFrames() = default;

    virtual XMatrix ObjectToolFrame(const XSelection& selection) const = 0;
    virtual XMatrix ObjectToolFrameWorldAligned(const XSelection& selection) const = 0;
    /// `tolerance` is handed on to the object controllers' sub-object frames.
    virtual XMatrix SubObjectToolFrame(const XSelection& selection, float tolerance) const = 0;
    virtual XMatrix SubObjectToolFrameWorldAligned(const XSelection& selection, float tolerance) const = 0;
};

/// The installed answerer, or null (the plain frames); not owned.
SelectionToolFrames*& InstalledSelectionToolFrames();

} // namespace KQX
