#pragma once
/// \file
/// Conversions between the runtime's 3D values and the physics layer's: a
/// pose's rotation columns are the axis rows of a KQP::Matrix34.

#include "numerics/Math3D.h"
#include "platform/physx/NxPhysics.h"

namespace OPL::PhX {

inline NxVec3 toNxVec3(const KQP::Vector3& v) { return NxVec3(v.x, v.y, v.z); }
inline KQP::Vector3 toVector3(const NxVec3& v) { return KQP::Vector3(v.x, v.y, v.z); }

inline NxMat34 toNxPose(const KQP::Matrix34& m)
{
    NxMat34 pose;
    for (int c = 0; c < 3; ++c)
        pose.M.setColumn(c, toNxVec3(m.rows[c]));
    pose.t = toNxVec3(m.rows[3]);
    return pose;
}

inline KQP::Matrix34 toMatrix34(const NxMat34& pose)
{
    KQP::Matrix34 m;
    for (int r = 0; r < 3; ++r)
        m.rows[r] = toVector3(pose.M.getColumn(r));
    m.rows[3] = toVector3(pose.t);
    return m;
}

} // namespace OPL::PhX
