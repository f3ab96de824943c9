#include "scenegraph/scene/AssignedUserdata.h"

#include "scenegraph/scene/Scene.h"

namespace sg {

AssignedUserdata::AssignedUserdata(db::Attribute& attribute) : db::AssignedUserdata(attribute), m_anchor(*this) {}

AssignedUserdata::~AssignedUserdata() = default;

bool AssignedUserdata::startFilling(unsigned bit) const
{
    auto* self = const_cast<AssignedUserdata*>(this);
    if (self->hasFlag(bit))
        return false;
    self->turnOn(bit);
    return true;
}

db::Attribute* AssignedUserdata::getInput() const
{
    if (startFilling(InputCached))
        m_input = Scene::findInputAttribute(&getAttribute());
    return m_input;
}

const std::vector<db::Attribute*>& AssignedUserdata::getOutputs() const
{
    if (startFilling(OutputsCached))
        Scene::findOutputAttributes(&getAttribute(), m_outputs);
    return m_outputs;
}

const std::vector<db::Attribute*>& AssignedUserdata::getAffecting() const
{
    if (startFilling(AffectingCached))
        Scene::findAffectingAttributes(&getAttribute(), m_affecting);
    return m_affecting;
}

const std::vector<db::Attribute*>& AssignedUserdata::getAffected() const
{
    if (startFilling(AffectedCached))
        Scene::findAffectedAttributes(&getAttribute(), m_affected);
    return m_affected;
}

void AssignedUserdata::clearInput()
{
    turnOff(InputCached);
    m_input = nullptr;
}

void AssignedUserdata::clearOutputs()
{
    turnOff(OutputsCached);
    m_outputs.clear();
}

void AssignedUserdata::clearAffected()
{
    turnOff(AffectedCached);
    m_affected.clear();
}

void AssignedUserdata::clearAffecting()
{
    turnOff(AffectingCached);
    m_affecting.clear();
}

} // namespace sg
