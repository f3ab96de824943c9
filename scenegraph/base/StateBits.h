#pragma once
/// \file
/// The bits the scene graph keeps in an attribute's own flag word
/// (db::Attribute::hasFlag, turnOn, turnOff) and the definition flags
/// (db::AttributeDef::hasFlag) that steer it.

namespace sg {

/// State bits in an attribute's flag word.
enum AttributeState : int {
    AttributeDirty = 4,       ///< the value is out of date
    AttributeUpdating = 8,    ///< being brought up to date, or assigned by a connection
    AttributeRemoved = 16,    ///< removed: connection links to it are no longer reset
    AttributeCleaned = 32,    ///< disconnected on removal: no longer reported in change sets
    ConnectionActive = 64,    ///< on a connection node while it is in force
    SceneClearing = 128,      ///< on the scene while clear() runs
    AttributeScheduled = 256, ///< dirty and updating kept by a flat schedule (ScheduledStates.h)
};

/// Definition flags the scene graph gives a meaning.
enum DefinitionFlag : int {
    DefinitionByReference = 8,           ///< the value is read through the reference attribute
    DefinitionNoConnection = 256,        ///< nothing may be connected into the attribute
    DefinitionOutsideGraph = 512,        ///< walks never enter it; its changes dirty nothing
    DefinitionExcluded = 1024,           ///< reported by Scene::excludeAttribute
    DefinitionUpdateImmediately = 2048,  ///< brought up to date as soon as a dirty walk ends
};

} // namespace sg
