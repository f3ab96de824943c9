#pragma once
/// \file
/// Freezing and alignment of transforms: "FreezeTransform", "AlignAxis",
/// "AlignJointLimit" and "AlignHingeOffset".

#include "core/commands/XCommandClass.h"

namespace KQX {

KQX_OPTIONS_COMMAND(FreezeTransform, XCommand, FreezeTransformNode)
KQX_OPTIONS_COMMAND(AlignAxis, XCommand, AlignAxisNode)
KQX_OPTIONS_COMMAND(AlignJointLimit, XCommand, AlignJointLimitNode)
KQX_PLAIN_COMMAND(AlignHingeOffset)

} // namespace KQX
