// Rotation keys: orientations attached at curve parameters, addressed by
// attach point within 0.001, edited one by one, by list, or weighted by a
// drop-off around listed keys or a ball of influence.

#include "core/animation/TrajectoryKeys.h"
#include "core/animation/XTrajectory.h"

#include "core/application/XApplication.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "scenegraph/attributes/QuaternionAttribute.h"

#include <algorithm>
#include <set>

namespace KQX {

namespace {

using sg::KeyContinuity;
using sg::KeyInterpolation;
using trajectory::inChangeBlock;

/// Squared distance within which an attach point names a key (0.001).
constexpr double AttachTolerance = 1e-6;

/// The key at the attach point, or null.
sg::RotationKeyframeAttribute* keyAt(sg::TrajectoryNode& node, float attachPoint)
{
    // The tolerance handed over is already squared, so it must not be swapped for the plain
    // distance 0.001. The result numbers an element of the key array, not a place along the curve,
    // and a negative one means no match.
    const int element = node.isRotationKeyframe(attachPoint, AttachTolerance);
    return element < 0 ? nullptr : node.getRotationKeyframes()[static_cast<unsigned>(element)];
}

// Reads the four components in the x, y, z, w order in which the setters here write them. The
// result is a value of its own, so rotateKey can overwrite the attribute after computing from it.
XQuaternion orientationOf(sg::RotationKeyframeAttribute& key)
{
    const KQP::Quat& q = (*key.m_quaternion)();
    return XQuaternion(q.x, q.y, q.z, q.w);
}

/// Applies `rotation` on top of the key's orientation.
void rotateKey(sg::RotationKeyframeAttribute& key, const XQuaternion& rotation)
{
    // Quaternion products depend on operand order: exchanging the two arguments would give another
    // orientation except where the turns commute, for example when they share an axis. The
    // weighted edits pass through here too, so they compose in the same way.
    XQuaternion turned;
    turned.Multiply(rotation, orientationOf(key));
    key.m_quaternion->setValue(turned.X(), turned.Y(), turned.Z(), turned.W());
}

/// The attach point clamped to the curve's parameters 0 to keys - 1.
float clampToCurve(sg::TrajectoryNode& node, float attachPoint)
{
    // With five translation keys the last parameter is 4, so 4.7 becomes 4 and -0.3 becomes 0.
    // Without translation keys it is -1; the outer max is applied last and still yields 0, so the
    // order of min and max matters.
    const float last = static_cast<float>(node.getTranslationKeyframeNum() - 1);
    return std::max(0.0f, std::min(attachPoint, last));
}

constexpr const wchar_t* OccupiedAttachPointMessage = L"A rotation keyframe already exists at that attachPoint.";

/// A new "linear" key with only its attach point and orientation set.
void appendLinearRotationKey(sg::TrajectoryNode& node, float attachPoint, const XQuaternion& orientation)
{
    // The attach point is stored as passed; clamping belongs to the edits that move a key. Callers
    // test for an occupied point first, since nothing is checked here. If the array hands back no
    // key, nothing is set.
    if (sg::RotationKeyframeAttribute* key = node.getRotationKeyframes().add(false)) {
        key->m_attachPoint->setValue(attachPoint);
        key->m_quaternion->setValue(orientation.X(), orientation.Y(), orientation.Z(), orientation.W());
        key->m_interpolationType->setValue(static_cast<int>(KeyInterpolation::Linear));
    }
}

// Starts from the attach point stored in the key, so the caller needs no lookup and can pass an
// offset already scaled by a weight. On a curve of five keys, a key at 3.5 moved by 1 stops at 4.
void slideKey(sg::TrajectoryNode& node, sg::RotationKeyframeAttribute& key, float offset)
{
    key.m_attachPoint->setValue(clampToCurve(node, (*key.m_attachPoint)() + offset));
}

} // namespace

// Attaching.

XTrajectory& XTrajectory::AttachRotationKeyframe(float attachPoint, const XQuaternion& orientation)
{
    sg::TrajectoryNode* node = editableNode();
    // keyAt dereferences the node, so the null test has to come first. The lookup also precedes
    // the change block, so a refused attach reports its error and returns without entering one.
    if (node && keyAt(*node, attachPoint)) {
        XApplication::Instance().LogError(OccupiedAttachPointMessage);
        return *this;
    }
    inChangeBlock(node, Database(),
                  [&](sg::TrajectoryNode& n) { appendLinearRotationKey(n, attachPoint, orientation); });
    return *this;
}

XTrajectory& XTrajectory::AttachRotationKeyframes(const std::vector<float>& attachPoints,
                                                  const std::vector<XQuaternion>& orientations)
{
    // One change block spans the whole list, so the accepted keys form a single change. An
    // occupied point is logged and skipped, and the points after it are still tried.
    inChangeBlock(editableNode(), Database(), [&](sg::TrajectoryNode& node) {
        // The attach points taken so far, sorted, so each new point is
        // checked against its neighbours only, by the node's own test.
        std::multiset<float> taken;
        // Seeded with the keys already on the node, so old keys and keys added by this call are
        // tested alike. A multiset also holds equal attach points.
        for (unsigned i = 0; i < node.getRotationKeyframes().size(); ++i)
            taken.insert((*node.getRotationKeyframes()[i]->m_attachPoint)());
        // Points and orientations are paired by index and the surplus of the longer list is
        // ignored: three points with two orientations give at most two keys.
        const std::size_t count = std::min(attachPoints.size(), orientations.size());
        for (std::size_t i = 0; i < count; ++i) {
            const float point = attachPoints[i];
            // The difference is taken in double and compared squared. With a key at 1.0, a new
            // point at 1.0005 gives 2.5e-7, below 1e-6, and is refused; 1.002 gives about 4e-6 and
            // is accepted.
            const auto near = [point](float x) {
                const double d = double(x) - point;
                return d * d < AttachTolerance;
            };
            // Beyond 0.002 on either side no float can be within 0.001.
            const auto from = taken.lower_bound(point - 0.002f);
            const auto to = taken.upper_bound(point + 0.002f);
            if (std::any_of(from, to, near)) {
                XApplication::Instance().LogError(OccupiedAttachPointMessage);
                continue;
            }
            // The point is also recorded in the set, so a later entry of the same list within the
            // tolerance is refused just as if the key had been there before the call.
            appendLinearRotationKey(node, point, orientations[i]);
            taken.insert(point);
        }
    });
    return *this;
}

XTrajectory& XTrajectory::AttachRotationKeyframe(float attachPoint, const XQuaternion& orientation,
                                                 const XVector3& tangent)
{
    // One tangent serves both sides, which is the state linearCoupled stands for: later tangent
    // edits then keep the two equal.
    return attachRotationKey(attachPoint, tangent, orientation, tangent, KeyContinuity::LinearCoupled);
}

XTrajectory& XTrajectory::AttachRotationKeyframe(float attachPoint, const XVector3& inTangent,
                                                 const XQuaternion& orientation, const XVector3& outTangent)
{
    // The two tangents may differ in direction and length, so the key is marked broken and a later
    // edit of one leaves the other alone.
    return attachRotationKey(attachPoint, inTangent, orientation, outTangent, KeyContinuity::Broken);
}

// Common path of the two overloads that take tangents. It makes a spline key, with the continuity
// chosen by the caller; the tangents are stored as given, so the caller must pass a pair that fits
// that continuity.
XTrajectory& XTrajectory::attachRotationKey(float attachPoint, const XVector3& inTangent,
                                            const XQuaternion& orientation, const XVector3& outTangent,
                                            sg::KeyContinuity continuity)
{
    sg::TrajectoryNode* node = editableNode();
    if (node && keyAt(*node, attachPoint)) {
        XApplication::Instance().LogError(L"A rotation keyframe already exists at that attach point.");
        return *this;
    }
    inChangeBlock(node, Database(), [&](sg::TrajectoryNode& n) {
        if (sg::RotationKeyframeAttribute* key = n.getRotationKeyframes().add(false)) {
            key->m_attachPoint->setValue(attachPoint);
            key->m_inputTangent->setValue(inTangent.AsVector());
            key->m_quaternion->setValue(orientation.X(), orientation.Y(), orientation.Z(), orientation.W());
            key->m_outputTangent->setValue(outTangent.AsVector());
            key->m_interpolationType->setValue(static_cast<int>(KeyInterpolation::Spline));
            key->m_continuityType->setValue(static_cast<int>(continuity));
        }
    });
    return *this;
}

// Orientation.

XTrajectory& XTrajectory::EditRotationKeyframeOrientation(float attachPoint, const XQuaternion& rotation)
{
    return EditRotationKeyframeOrientation(std::vector<float>{attachPoint}, rotation);
}

XTrajectory& XTrajectory::EditRotationKeyframeOrientation(const std::vector<float>& attachPoints,
                                                          const XQuaternion& rotation)
{
    // Looking up and rotating in one loop works because a rotation leaves attach points unchanged,
    // so no later lookup is affected. Points that name no key are passed over, and a point listed
    // twice applies the rotation twice.
    inChangeBlock(editableNode(), Database(), [&](sg::TrajectoryNode& node) {
        for (float x : attachPoints)
            if (sg::RotationKeyframeAttribute* key = keyAt(node, x))
                rotateKey(*key, rotation);
    });
    return *this;
}

XTrajectory& XTrajectory::EditRotationKeyframeOrientation(const std::vector<float>& attachPoints,
                                                          const XDropOff& dropOff, const XQuaternion& rotation)
{
    inChangeBlock(editableNode(), Database(), [&](sg::TrajectoryNode& node) {
        // One weight per rotation key, by array element, starting at zero. Zero means untouched in
        // rotateWeighted, so a key that receives no weight keeps its orientation.
        KQutils::Vector<float> weights(node.getRotationKeyframes().size(), 0.0f);
        computeDropoffWeights_rotations(attachPoints, dropOff, weights);
        rotateWeighted(node, weights, rotation);
    });
    return *this;
}

XTrajectory& XTrajectory::EditRotationKeyframeOrientationBallOfInfluence(const XVector3& centre, float radius,
                                                                         const XDropOff& dropOff,
                                                                         const XQuaternion& rotation)
{
    // Differs from the listed-keys version only in where the weights come from: a centre and
    // radius in place of attach points. Applying them is shared, so both edits treat a given
    // weight alike.
    inChangeBlock(editableNode(), Database(), [&](sg::TrajectoryNode& node) {
        KQutils::Vector<float> weights(node.getRotationKeyframes().size(), 0.0f);
        computeDropoffWeights_rotations(centre, radius, dropOff, weights);
        rotateWeighted(node, weights, rotation);
    });
    return *this;
}

void XTrajectory::rotateWeighted(sg::TrajectoryNode& node, const KQutils::Vector<float>& weights,
                                 const XQuaternion& rotation)
{
    sg::RotationKeyframeArray& keys = node.getRotationKeyframes();
    // Weights and keys are matched by element number, so the array must not be reordered or
    // resized between computing the weights and this loop. The double bound stops at the shorter
    // of the two.
    for (unsigned r = 0; r < keys.size() && r < weights.size(); ++r) {
        if (weights[r] == 0.0f)
            continue;
        XQuaternion partial;
        // Scales the turn, not the resulting orientation: it interpolates from a
        // default-constructed quaternion, taken as no turn, towards the full rotation. A weight of
        // 0.5 on a 90 degree turn thus adds 45 degrees to whatever orientation the key has.
        partial.SphericalInterpolate(XQuaternion(), rotation, weights[r]);
        rotateKey(*keys[r], partial);
    }
}

// Attach points.

XTrajectory& XTrajectory::EditRotationKeyframeAttachPoint(float attachPoint, float offset)
{
    // The offset is added to the point passed in, not to the stored one. For a key stored at
    // 2.0004 and addressed as 2.0, an offset of 0.5 gives exactly 2.5, whereas the list version
    // starts from the stored value and gives about 2.5004.
    inChangeBlock(editableNode(), Database(), [&](sg::TrajectoryNode& node) {
        if (sg::RotationKeyframeAttribute* key = keyAt(node, attachPoint))
            key->m_attachPoint->setValue(clampToCurve(node, attachPoint + offset));
    });
    return *this;
}

XTrajectory& XTrajectory::EditRotationKeyframeAttachPoint(const std::vector<float>& attachPoints, float offset)
{
    inChangeBlock(editableNode(), Database(), [&](sg::TrajectoryNode& node) {
        // Every listed point is resolved before any key moves: looked up one
        // after another, a key moved onto a point listed later would be
        // found there again and moved twice, and the key it lands on not
        // at all.
        std::vector<sg::RotationKeyframeAttribute*> keys;
        // With keys at 1 and 2, both listed, and an offset of 1 on a long enough curve, the keys
        // end at 2 and 3. The collected pointers stay usable because the second loop only changes
        // attribute values and neither adds nor removes keys.
        for (float x : attachPoints)
            if (sg::RotationKeyframeAttribute* key = keyAt(node, x))
                keys.push_back(key);
        for (sg::RotationKeyframeAttribute* key : keys)
            slideKey(node, *key, offset);
    });
    return *this;
}

XTrajectory& XTrajectory::EditRotationKeyframeAttachPoint(const std::vector<float>& attachPoints,
                                                          const XDropOff& dropOff, float offset)
{
    inChangeBlock(editableNode(), Database(), [&](sg::TrajectoryNode& node) {
        KQutils::Vector<float> weights(node.getRotationKeyframes().size(), 0.0f);
        // All weights are settled before the first key slides, so moving one key cannot alter the
        // weight of another.
        computeDropoffWeights_rotations(attachPoints, dropOff, weights);
        slideWeighted(node, weights, offset);
    });
    return *this;
}

XTrajectory& XTrajectory::EditRotationKeyframeAttachPointBallOfInfluence(const XVector3& centre, float radius,
                                                                         const XDropOff& dropOff, float offset)
{
    inChangeBlock(editableNode(), Database(), [&](sg::TrajectoryNode& node) {
        KQutils::Vector<float> weights(node.getRotationKeyframes().size(), 0.0f);
        computeDropoffWeights_rotations(centre, radius, dropOff, weights);
        slideWeighted(node, weights, offset);
    });
    return *this;
}

void XTrajectory::slideWeighted(sg::TrajectoryNode& node, const KQutils::Vector<float>& weights, float offset)
{
    sg::RotationKeyframeArray& keys = node.getRotationKeyframes();
    // The weight scales the offset before the clamp: a weight of 0.25 on an offset of 2 moves the
    // key by 0.5, and only that shortened move is limited to the curve.
    for (unsigned r = 0; r < keys.size() && r < weights.size(); ++r)
        if (weights[r] != 0.0f)
            slideKey(node, *keys[r], weights[r] * offset);
}

// Tangents.

namespace {

/// Sets one tangent of the key and the other by the key's continuity.
void setTangent(sg::RotationKeyframeAttribute& key, const KQP::Vector3& tangent, bool input)
{
    // The flag only chooses which side is edited and which follows, so the switch below is written
    // once for both tangents.
    db::Vector3Attribute& moved = input ? *key.m_inputTangent : *key.m_outputTangent;
    db::Vector3Attribute& other = input ? *key.m_outputTangent : *key.m_inputTangent;
    switch (static_cast<KeyContinuity>((*key.m_continuityType)())) {
    case KeyContinuity::Broken:
        moved.setValue(tangent);
        break;
    case KeyContinuity::Linear: {
        // The pair keeps its length ratio; a moved tangent of no length
        // gives no ratio, and the other one stays as it is.
        const float movedLength = moved().magnitude();
        // The old length of the edited tangent is needed here, so it is read before being
        // overwritten. With old lengths 2 and 4, a new tangent of length 3 gives the other one its
        // direction and length 6. A new tangent of zero length makes both zero; after that, later
        // edits change only the side they name.
        if (movedLength != 0.0f)
            other.setValue(tangent * (other().magnitude() / movedLength));
        moved.setValue(tangent);
        break;
    }
    case KeyContinuity::LinearCoupled:
        moved.setValue(tangent);
        other.setValue(tangent);
        break;
    // A continuity value outside the three cases leaves both tangents as they were.
    default:
        break;
    }
}

} // namespace

XTrajectory& XTrajectory::EditRotationKeyframeInTangent(float attachPoint, const XVector3& tangent)
{
    inChangeBlock(editableNode(), Database(), [&](sg::TrajectoryNode& node) {
        if (sg::RotationKeyframeAttribute* key = keyAt(node, attachPoint))
            setTangent(*key, tangent.AsVector(), true);
    });
    return *this;
}

XTrajectory& XTrajectory::EditRotationKeyframeOutTangent(float attachPoint, const XVector3& tangent)
{
    inChangeBlock(editableNode(), Database(), [&](sg::TrajectoryNode& node) {
        if (sg::RotationKeyframeAttribute* key = keyAt(node, attachPoint))
            setTangent(*key, tangent.AsVector(), false);
    });
    return *this;
}

// Interpolation and continuity.

XTrajectory& XTrajectory::EditRotationKeyframeInterpolationType(float attachPoint, const std::wstring& type)
{
    return EditRotationKeyframeInterpolationType(std::vector<float>{attachPoint}, type);
}

XTrajectory& XTrajectory::EditRotationKeyframeInterpolationType(const std::vector<float>& attachPoints,
                                                                const std::wstring& type)
{
    // Only the interpolation type changes; tangents and continuity stay stored. The name is handed
    // to the attribute without a check here, unlike the continuity edit, which has to adapt
    // tangents to the type first.
    inChangeBlock(editableNode(), Database(), [&](sg::TrajectoryNode& node) {
        for (float x : attachPoints)
            if (sg::RotationKeyframeAttribute* key = keyAt(node, x))
                XAttribute(key->m_interpolationType).SetEnumeration(type);
    });
    return *this;
}

XTrajectory& XTrajectory::EditRotationKeyframeContinuityType(float attachPoint, const std::wstring& type)
{
    return EditRotationKeyframeContinuityType(std::vector<float>{attachPoint}, type);
}

XTrajectory& XTrajectory::EditRotationKeyframeContinuityType(const std::vector<float>& attachPoints,
                                                             const std::wstring& type)
{
    const bool linear = type == L"linear";
    const bool coupled = type == L"linearCoupled";
    // Unknown names are turned away before anything is touched; otherwise the type would reach
    // SetEnumeration after the lookup. The name broken passes and later changes only the type,
    // since it puts no condition on the tangents.
    if (!linear && !coupled && type != L"broken")
        return *this;
    inChangeBlock(editableNode(), Database(), [&](sg::TrajectoryNode& node) {
        for (float x : attachPoints) {
            sg::RotationKeyframeAttribute* key = keyAt(node, x);
            if (!key)
                continue;
            // Both tangents are copied before either is written, because each new value depends on
            // both old ones.
            const KQP::Vector3 in = (*key->m_inputTangent)();
            const KQP::Vector3 out = (*key->m_outputTangent)();
            if (coupled) {
                // The average satisfies the equality that linearCoupled needs: (2,0,0) and (0,2,0)
                // both become (1,1,0). Exactly opposite tangents average to zero.
                key->m_inputTangent->setValue((in + out) * 0.5f);
                key->m_outputTangent->setValue((in + out) * 0.5f);
            } else if (linear) {
                // Tangents whose sum has no length give no common
                // direction; they stay as they are.
                const KQP::Vector3 sum = in + out;
                if (const float length = sum.magnitude(); length != 0.0f) {
                    // Both tangents turn to the direction of their sum and keep their own lengths.
                    // From (3,0,0) and (0,4,0) the sum has length 5 and the direction is
                    // (0.6,0.8,0), giving (1.8,2.4,0) and (2.4,3.2,0), still 3 and 4 long.
                    const KQP::Vector3 u = sum * (1.0f / length);
                    key->m_inputTangent->setValue(u * in.magnitude());
                    key->m_outputTangent->setValue(u * out.magnitude());
                }
            }
            // Set for each key found, including one whose tangents the linear branch left
            // unchanged.
            XAttribute(key->m_continuityType).SetEnumeration(type);
        }
    });
    return *this;
}

// Deleting.

XTrajectory& XTrajectory::DeleteRotationKeyframe(float attachPoint)
{
    return DeleteRotationKeyframe(std::vector<float>{attachPoint});
}

XTrajectory& XTrajectory::DeleteRotationKeyframe(const std::vector<float>& attachPoints)
{
    // Each point is looked up just before its removal, since removing an element can renumber
    // those after it and element numbers gathered beforehand would go stale. Attach points of the
    // remaining keys do not change, so the rest of the list still names the same places. A point
    // with no key is skipped.
    inChangeBlock(editableNode(), Database(), [&](sg::TrajectoryNode& node) {
        for (float x : attachPoints)
            if (const int element = node.isRotationKeyframe(x, AttachTolerance); element >= 0)
                node.getRotationKeyframes().removeAt(static_cast<unsigned>(element));
    });
    return *this;
}

} // namespace KQX
