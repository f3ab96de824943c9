#pragma once
/// \file
/// The declaration of one command class with its definition class, by the
/// typed class pattern (XTypedObject.h): X<Class> with the statics TypeID,
/// Definition and the live-handle counter, and X<Class>Def.
///
/// - KQX_OPTIONS_COMMAND(Class, Base, OptionsNode, members...): a command
///   with options, derived from the command class `Base`; its definition
///   appends the object type "<Class>" and the node type of
///   sg::<OptionsNode>, and a handle is valid over a node of that type.
/// - KQX_PLAIN_COMMAND(Class, members...): a command without options,
///   derived from XCommand; its definition clears the node types (so it is
///   never stored as a node) and a handle over any live node is valid.
/// - KQX_COMMAND_CLASS: the general form, with the object type name given.
///
/// The members are pasted into the class body (public); a command with work
/// of its own declares `protected: void onRun() override;`. Each class is
/// instantiated once, in XCommandClasses.cpp.

#include "core/commands/XCommand.h"
#include "core/objects/XAttribute.h"
#include "scenegraph/nodetypes/CreationOptionNodes.h"

#define KQX_WIDE_TEXT_(text) L##text
#define KQX_WIDE_TEXT(text) KQX_WIDE_TEXT_(text)

#define KQX_COMMAND_CLASS(Class, Name, BaseClass, NodeList, ListRule, ...)                                         \
    class X##Class;                                                                                                \
    class X##Class##Def;                                                                                           \
    inline constexpr wchar_t X##Class##_ObjectType[] = Name;                                                       \
    using X##Class##Table =                                                                                        \
        XTypedTable<X##Class, BaseClass, X##Class##Def, X##Class##_ObjectType, NodeList, ListRule>;                \
    class X##Class : public XTypedObject<X##Class##Table> {                                                        \
    public:                                                                                                        \
        using XTypedObject::XTypedObject;                                                                          \
        __VA_ARGS__                                                                                                \
    };                                                                                                             \
    class X##Class##Def : public XTypedDef<X##Class##Table> {};                                                    \
    extern template class XTypedObject<X##Class##Table>;                                                           \
    extern template class XTypedDef<X##Class##Table>;

#define KQX_OPTIONS_COMMAND(Class, BaseClass, OptionsNode, ...)                                                    \
    KQX_COMMAND_CLASS(Class, KQX_WIDE_TEXT(#Class), BaseClass, XNodeTypeList<sg::OptionsNode>,                    \
                      XTypeListRule::Append, __VA_ARGS__)

#define KQX_PLAIN_COMMAND(Class, ...)                                                                              \
    KQX_COMMAND_CLASS(Class, KQX_WIDE_TEXT(#Class), XCommand, XNodeTypeList<>, XTypeListRule::ClearNodeTypes,     \
                      __VA_ARGS__)

/// The body of a command class with work of its own.
#define KQX_COMMAND_RUNS                                                                                           \
protected:                                                                                                         \
    void onRun() override;

/// The body of a command that opens no change block of its own.
#define KQX_COMMAND_RUNS_WITHOUT_BLOCK                                                                             \
protected:                                                                                                         \
    using XCommand::onPreRun;                                                                                      \
    void onPreRun() override {}                                                                                    \
    void onPostRun() override {}                                                                                   \
    void onRun() override;
