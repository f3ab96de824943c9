#pragma once
/// \file
/// VEK::IdleEventHandler: receiver of a callback the window manager queued
/// for the next idle processing (WindowManager::addIdleEvent).

namespace VEK {

class IdleEventHandler {
public:
    IdleEventHandler() = default;
    /// With `removeWhenDestroyed` set, destruction withdraws every queued
    /// callback of the handler (the window manager must still exist).
    explicit IdleEventHandler(bool removeWhenDestroyed) : removeOnDestruction(removeWhenDestroyed) {}
    virtual ~IdleEventHandler();
    IdleEventHandler(const IdleEventHandler&) = delete;
    IdleEventHandler& operator=(const IdleEventHandler&) = delete;

    virtual void onIdle(void* data) = 0;

    bool removeOnDestruction = true;
};

} // namespace VEK
