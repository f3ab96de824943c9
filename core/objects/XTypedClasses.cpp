// The one place where the typed classes of the core are instantiated: each
// class's type name, definition instance and live-instance counter exist
// here, once per process.

#include "core/objects/XCharacterObjects.h"
#include "core/objects/XCommand.h"
#include "core/objects/XJoint.h"
#include "core/objects/XJointLimit.h"
#include "core/objects/XRenderObject.h"
#include "core/objects/XTool.h"
#include "core/objects/XTransform.h"
#include "core/objects/XTypedObjectImpl.h"

namespace KQX {

#define KQX_INSTANTIATE_TYPED_CLASS(Table)                                                                      \
    template class XTypedObject<Table>;                                                                          \
    template class XTypedDef<Table>;

// Base classes before the classes derived from them.
KQX_INSTANTIATE_TYPED_CLASS(XRenderObjectTable)
KQX_INSTANTIATE_TYPED_CLASS(XTransformTable)
KQX_INSTANTIATE_TYPED_CLASS(XJointTable)
KQX_INSTANTIATE_TYPED_CLASS(XJointLimitTable)
KQX_INSTANTIATE_TYPED_CLASS(XCharacterTable)
KQX_INSTANTIATE_TYPED_CLASS(XKinematicsCharacterTable)
KQX_INSTANTIATE_TYPED_CLASS(XPhysicsCharacterTable)
KQX_INSTANTIATE_TYPED_CLASS(XToolTable)
KQX_INSTANTIATE_TYPED_CLASS(XSelectToolTable)
KQX_INSTANTIATE_TYPED_CLASS(XMoveToolTable)
KQX_INSTANTIATE_TYPED_CLASS(XRotateToolTable)
KQX_INSTANTIATE_TYPED_CLASS(XScaleToolTable)
KQX_INSTANTIATE_TYPED_CLASS(XTimingToolTable)
KQX_INSTANTIATE_TYPED_CLASS(XCommandTable)

#undef KQX_INSTANTIATE_TYPED_CLASS

} // namespace KQX
