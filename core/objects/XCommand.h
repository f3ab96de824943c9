#pragma once
/// \file
/// KQX::XCommand: the typed handle of a command's options object (a node
/// of sg::CommandBaseNode or a type derived from it in the settings
/// document), base of every command class, with its definition
/// KQX::XCommandDef (object type "Command"). The command classes derive
/// from these two by the typed class pattern; what a command does comes
/// with the command framework.

#include "core/objects/XTypedObject.h"
#include "scenegraph/nodetypes/CommandOptionNodes.h"

namespace KQX {

class XCommand;
class XCommandDef;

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
};

class XCommandDef : public XTypedDef<XCommandTable> {};

extern template class XTypedObject<XCommandTable>;
extern template class XTypedDef<XCommandTable>;

} // namespace KQX
