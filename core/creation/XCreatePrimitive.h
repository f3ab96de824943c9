#pragma once
/// \file
/// "CreateShape": gives every selected transform one primitive shape (box,
/// capsule, cylinder or sphere); with no transform selected it makes a new
/// top-level transform "shapeTM" carrying one. The shapes take kind, sizes,
/// tessellation and display settings from the options, end up selected
/// (and only they), and are returned each followed by its transform.

#include "core/commands/XCommandClass.h"

namespace KQX {

class XPrimitive;

#define KQX_PRIMITIVE_OPTION(Name)                                                                                 \
    XAttribute Name() const { return Attribute(sg::CreatePrimitiveOptions::Name); }

KQX_COMMAND_CLASS(CreatePrimitive, L"CreateShape", XCommand, XNodeTypeList<sg::CreatePrimitiveNode>,
                  XTypeListRule::Append,
    KQX_PRIMITIVE_OPTION(Visible)
    KQX_PRIMITIVE_OPTION(Colour)
    KQX_PRIMITIVE_OPTION(ShowHierarchy)
    KQX_PRIMITIVE_OPTION(Shape)
    KQX_PRIMITIVE_OPTION(Width)
    KQX_PRIMITIVE_OPTION(Height)
    KQX_PRIMITIVE_OPTION(Length)
    KQX_PRIMITIVE_OPTION(Radius)
    KQX_PRIMITIVE_OPTION(InheritColour)
    KQX_PRIMITIVE_OPTION(InheritScale)
    KQX_PRIMITIVE_OPTION(DisplayStyle)
    KQX_PRIMITIVE_OPTION(HighlightStyle)
    KQX_PRIMITIVE_OPTION(RadialSegments)
    KQX_PRIMITIVE_OPTION(ArcSegments)
protected:
    /// Shown, the primitive colour, a 0.2 x 0.2 x 0.35 box of radius 0.1,
    /// drawn as edges and highlighted as wireframe.
    void onInitialize() override;
    void onRun() override;
    /// Copies the colour, display and shape options onto `shape`.
    void copyPrimitiveOptions(XPrimitive& shape) const;
)

#undef KQX_PRIMITIVE_OPTION

} // namespace KQX
