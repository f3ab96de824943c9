#pragma once
/// \file
/// kqc::KQController: the lifecycle every controller of the task-control
/// runtime follows, and kqc::MessageSink, the optional receiver of its
/// warnings.
///
/// Lifecycle, as the simulation drives it: `create`, `attach`, then
/// `deactivate` (initialise); `activate` and `deactivate` as the constraint
/// is enabled and disabled; `update` with the step length before each
/// physics step and `postUpdate` after it; `deactivate`, `detach`, `release`
/// (finalise). Only `activate` sets the active flag and only `deactivate`
/// clears it.
///
/// The runtime's controllers are not copyable: they own workspaces that a
/// member-wise copy would free twice. They are single-threaded (see
/// KQRigid6D.h).

#include "simulation/src/KQCharacter/Character.h"

#include <cstdint>

namespace kqc {

/// Receives the runtime's warnings: a severity (1 warning, 2 error) and a
/// message. Nothing else is reported; no operation throws.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void message(int severity, const wchar_t* text) = 0;
};

class KQController {
public:
    KQController(const KQController&) = delete;
    KQController& operator=(const KQController&) = delete;
    virtual ~KQController() = 0;

    /// Builds what the controller needs before it is attached; false when
    /// it cannot work (nothing is built then).
    virtual bool create() = 0;
    virtual void attach() = 0;
    virtual void activate() = 0;
    /// One step of timeStep seconds, before the physics step.
    virtual void update(float timeStep) = 0;
    /// After the physics step.
    virtual void postUpdate() = 0;
    virtual void deactivate() = 0;
    virtual void detach() = 0;
    virtual void release() = 0;

    /// The character through which the controller reaches the physics.
    void setCharacter(PhysicsInterface* character) { m_character = character; }
    PhysicsInterface* getCharacter() const { return m_character; }
    bool isActive() const { return m_active != 0; }
    int getControllerClass() const { return m_controllerClass; }
    Allocator* getAllocator() const { return m_allocator; }
    MessageSink* getMessageSink() const { return m_messageSink; }

protected:
    KQController(int controllerClass, Allocator* allocator, MessageSink* sink)
        : m_controllerClass(controllerClass), m_allocator(allocator), m_messageSink(sink)
    {
    }
    /// Passes a message to the sink when there is one.
    void report(int severity, const wchar_t* text) const
    {
        if (m_messageSink != nullptr)
            m_messageSink->message(severity, text);
    }

    int m_controllerClass;
    PhysicsInterface* m_character = nullptr;
    std::uint8_t m_active = 0;
    Allocator* m_allocator;
    MessageSink* m_messageSink;
};

inline KQController::~KQController() = default;

} // namespace kqc
