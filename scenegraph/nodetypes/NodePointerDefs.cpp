// The pointer members of the compound types whose targets are node types.
// Their definitions test each target against the node class, so they are
// made here, where the node classes are complete, for each class the
// compound types point at.

#include "scenegraph/attributes/CompoundType.h"
#include "scenegraph/nodetypes/MaterialNodes.h"
#include "scenegraph/nodetypes/TransformNodes.h"

namespace sg {

template <typename T>
db::AttributeDef* makePointerDef(const std::wstring& name, int flags, int units)
{
    return new db::PointerDef<T>(name, flags, units);
}

template <typename T>
db::AttributeDef* makePointerArrayDef(const std::wstring& name, int flags, int units)
{
    return new db::PointerArrayDef<T>(name, flags, units);
}

template db::AttributeDef* makePointerArrayDef<CameraNode>(const std::wstring&, int, int);
template db::AttributeDef* makePointerDef<MaterialNode>(const std::wstring&, int, int);
template db::AttributeDef* makePointerDef<TexturePlacement2DNode>(const std::wstring&, int, int);
template db::AttributeDef* makePointerDef<TransformNode>(const std::wstring&, int, int);

} // namespace sg
