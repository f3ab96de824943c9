#pragma once
/// \file
/// "CreateTransform": adds one transform under the first selected object
/// when that is a transform of any kind (else at the top of the scene),
/// gives it the command's options as its local placement and display
/// settings, names it "transform" (made unique among its siblings), selects
/// it and returns it. The base of the creation chain: the derived creation
/// commands reuse its options (indexes 8 to 32 of every derived options
/// type), accessors and defaults, and replace its run.

#include "core/commands/XCommandClass.h"

namespace KQX {

class XTransform;

#define KQX_TRANSFORM_OPTION(Name)                                                                                 \
    XAttribute Name() const { return Attribute(sg::CreateTransformOptions::Name); }

KQX_OPTIONS_COMMAND(CreateTransform, XCommand, CreateTransformNode,
    KQX_TRANSFORM_OPTION(Visible)
    KQX_TRANSFORM_OPTION(Colour)
    KQX_TRANSFORM_OPTION(ShowHierarchy)
    KQX_TRANSFORM_OPTION(TranslationX)
    KQX_TRANSFORM_OPTION(TranslationY)
    KQX_TRANSFORM_OPTION(TranslationZ)
    KQX_TRANSFORM_OPTION(RotationX)
    KQX_TRANSFORM_OPTION(RotationY)
    KQX_TRANSFORM_OPTION(RotationZ)
    KQX_TRANSFORM_OPTION(ScaleX)
    KQX_TRANSFORM_OPTION(ScaleY)
    KQX_TRANSFORM_OPTION(ScaleZ)
    KQX_TRANSFORM_OPTION(PreTranslationX)
    KQX_TRANSFORM_OPTION(PreTranslationY)
    KQX_TRANSFORM_OPTION(PreTranslationZ)
    KQX_TRANSFORM_OPTION(PreRotationX)
    KQX_TRANSFORM_OPTION(PreRotationY)
    KQX_TRANSFORM_OPTION(PreRotationZ)
    KQX_TRANSFORM_OPTION(PostRotationX)
    KQX_TRANSFORM_OPTION(PostRotationY)
    KQX_TRANSFORM_OPTION(PostRotationZ)
    KQX_TRANSFORM_OPTION(RotationInterpolation)
    KQX_TRANSFORM_OPTION(RotationEulerOrder)
    KQX_TRANSFORM_OPTION(ShowTrajectory)
    KQX_TRANSFORM_OPTION(ShowAxis)
protected:
    /// Writes the defaults: shown, white, no offset, unit scale.
    void onInitialize() override;
    void onRun() override;
    /// Copies the transform options onto `target`'s attributes of the same
    /// names (local values); the pre-translation and the translation only
    /// when asked.
    void copyTransformOptions(XTransform& target, bool withPreTranslation, bool withTranslation = true) const;
    /// The parent a created object takes: the first selected object when it
    /// is a transform of any kind, else the empty handle.
    XObject selectedTransform() const;
)

#undef KQX_TRANSFORM_OPTION

} // namespace KQX
