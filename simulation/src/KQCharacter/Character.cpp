/*
 * Keeps two tables with one entry per joint and derives joint geometry from the few queries a
 * concrete character answers. World axes and positions are mapped one vector at a time by
 * `inWorld`; frames, relative transforms and rotations start from getJointData and go through
 * JointFrames. Parameter conversions and joint-object operations forward through the tables, so
 * they need an earlier `init` with an allocator and real objects from the creation hooks. The
 * remaining geometry works without the tables.
 */
#include "simulation/src/KQCharacter/Character.h"

namespace kqc {

namespace {

// Where the tables come from, as the allocator hears it.
constexpr char SourceFile[] = ".\\src\\KQCharacter\\Character.cpp";
constexpr char InitName[] = "kqc::Character::init";
constexpr char TermName[] = "kqc::Character::term";

} // namespace

// Calls virtual creation hooks, so it must run after the concrete object is constructed: called
// from a base constructor, it would reach the default hooks and fill the tables with nulls. The
// counts are stored first and can be read inside the hooks.
void Character::init(int numParts, int numJoints, Allocator* allocator)
{
    m_numParts = numParts;
    m_numJoints = numJoints;
    m_allocator = allocator;
    // Without an allocator the character has counts and geometry but no tables, and `term`, which
    // tests the same pointer, does nothing.
    if (!allocator) {
        m_jointOrientations = nullptr;
        m_jointObjects = nullptr;
        return;
    }
    // One pointer per joint in each table: with 8-byte pointers, 60 joints take 480 bytes per
    // table.
    const std::size_t size = sizeof(void*) * std::size_t(numJoints);
    m_jointOrientations = static_cast<KQOrientation**>(allocator->allocate(size, allocator->userData, SourceFile, 35, InitName));
    m_jointObjects = static_cast<JointObject**>(allocator->allocate(size, allocator->userData, SourceFile, 36, InitName));
    // The order matters to the hooks: createJointObject(i) can already read orientation i, while
    // the entries of later joints are still unset.
    for (int i = 0; i < numJoints; ++i) {
        m_jointOrientations[i] = createJointOrientation(i);
        m_jointObjects[i] = createJointObject(i);
    }
}

void Character::term()
{
    if (!m_allocator)
        return;
    // The destroy hooks receive only an index and can find their object only through the tables,
    // so this loop has to come before the tables are released.
    for (int i = 0; i < m_numJoints; ++i) {
        destroyJointOrientation(i);
        destroyJointObject(i);
    }
    m_allocator->release(m_jointOrientations, 0, SourceFile, 59, TermName);
    m_allocator->release(m_jointObjects, 0, SourceFile, 60, TermName);
    m_jointOrientations = nullptr;
    m_jointObjects = nullptr;
    // Reached only with an allocator; otherwise the extension is left to whoever made it.
    if (m_extension) {
        m_allocator->release(m_extension, 0, SourceFile, 65, TermName);
        m_extension = nullptr;
    }
}

namespace {

/// The world form of a local joint query: the local answer mapped by the
/// transform of the joint's first or second part.
template <class Local>
void inWorld(const Character& c, KQP::Vector3& out, int joint, bool secondPart, bool point, Local local)
{
    int part1 = 0, part2 = 0;
    c.getJointParts(part1, part2, joint);
    KQP::Matrix34 t;
    c.getPartTM(t, secondPart ? part2 : part1);
    local(out, joint);
    // A point takes the part's rotation and translation, a direction the rotation alone. For an
    // unrotated part at (0, 2, 0), the local point (1, 0, 0) becomes (1, 2, 0), but the axis (1,
    // 0, 0) stays as it is.
    if (point)
        t.transformPointInPlace(out);
    else
        t.rotateVectorInPlace(out);
}

} // namespace

void Character::getPrincipalAxis1World(KQP::Vector3& out, int joint) const
{
    inWorld(*this, out, joint, false, false, [this](KQP::Vector3& o, int j) { getPrincipalAxis1(o, j); });
}
void Character::getPrincipalAxis2World(KQP::Vector3& out, int joint) const
{
    inWorld(*this, out, joint, true, false, [this](KQP::Vector3& o, int j) { getPrincipalAxis2(o, j); });
}
void Character::getOrthogonalAxis1World(KQP::Vector3& out, int joint) const
{
    inWorld(*this, out, joint, false, false, [this](KQP::Vector3& o, int j) { getOrthogonalAxis1(o, j); });
}
void Character::getOrthogonalAxis2World(KQP::Vector3& out, int joint) const
{
    inWorld(*this, out, joint, true, false, [this](KQP::Vector3& o, int j) { getOrthogonalAxis2(o, j); });
}
void Character::getJointPosition1World(KQP::Vector3& out, int joint) const
{
    inWorld(*this, out, joint, false, true, [this](KQP::Vector3& o, int j) { getJointPosition1(o, j); });
}
void Character::getJointPosition2World(KQP::Vector3& out, int joint) const
{
    inWorld(*this, out, joint, true, true, [this](KQP::Vector3& o, int j) { getJointPosition2(o, j); });
}

void Character::getJointFrames(JointFrames& out, int joint) const
{
    JointData d;
    getJointData(d, joint);
    // JointData lists the orthogonal axes before the principal ones, while `set` takes the
    // principal first; all six share one type, so a swapped pair would still compile. The default
    // convention puts the principal axis in row 0, the orthogonal in row 1 and their cross product
    // in row 2.
    out.set(d.principal1, d.orthogonal1, d.position1, d.principal2, d.orthogonal2, d.position2);
}

void Character::getJointFrame1(KQP::Matrix34& out, int joint) const
{
    JointFrames frames;
    getJointFrames(frames, joint);
    out = frames.first().matrix();
}

void Character::getJointFrame2(KQP::Matrix34& out, int joint) const
{
    JointFrames frames;
    getJointFrames(frames, joint);
    out = frames.second().matrix();
}

void Character::jointFramesInWorld(int joint, KQP::Matrix34& w1, KQP::Matrix34& w2) const
{
    JointFrames frames;
    getJointFrames(frames, joint);
    int part1 = 0, part2 = 0;
    getJointParts(part1, part2, joint);
    KQP::Matrix34 t1, t2;
    getPartTM(t1, part1);
    getPartTM(t2, part2);
    // The frame stands on the left because it applies first: joint coordinates to part
    // coordinates, then to world.
    w1 = frames.frameInWorld1(t1);
    w2 = frames.frameInWorld2(t2);
}

// Computes both world frames and drops the second, so a caller that needs both does the work twice
// by asking for each.
void Character::getJointFrame1World(KQP::Matrix34& out, int joint) const
{
    KQP::Matrix34 second;
    jointFramesInWorld(joint, out, second);
}

void Character::getJointFrame2World(KQP::Matrix34& out, int joint) const
{
    KQP::Matrix34 first;
    jointFramesInWorld(joint, first, out);
}

bool Character::getJointFrameOnPart(KQP::Matrix34& out, int joint, int part) const
{
    int part1 = 0, part2 = 0;
    getJointParts(part1, part2, joint);
    if (part != part1 && part != part2)
        return false;
    JointFrames frames;
    getJointFrames(frames, joint);
    // If both ends of the joint name the same part, the first frame is chosen.
    out = part == part1 ? frames.first().matrix() : frames.second().matrix();
    return true;
}

bool Character::getJointFrameOnPartWorld(KQP::Matrix34& out, int joint, int part) const
{
    // The part test comes first, so a part that is not on the joint costs no transform query and
    // leaves `out` as it was.
    KQP::Matrix34 frame;
    if (!getJointFrameOnPart(frame, joint, part))
        return false;
    KQP::Matrix34 t;
    getPartTM(t, part);
    out = frame * t;
    return true;
}

void Character::getJointTransform(KQP::Matrix34& out, int joint, int direction) const
{
    KQP::Matrix34 w1, w2;
    jointFramesInWorld(joint, w1, w2);
    w1.invertFast();
    // Goes from joint frame 2 to world, then back into joint frame 1. With unrotated frames at (1,
    // 0, 0) and (1, 2, 0) the translation is (0, 2, 0); direction −1 gives (0, −2, 0). Direction 0
    // counts as forward.
    out = w2 * w1;
    if (direction < 0)
        out.invertFast();
}

void Character::getJointRotation(KQP::Quat& out, int joint, int direction) const
{
    JointFrames frames;
    getJointFrames(frames, joint);
    int part1 = 0, part2 = 0;
    getJointParts(part1, part2, joint);
    KQP::Matrix34 t1, t2;
    getPartTM(t1, part1);
    getPartTM(t2, part2);
    out = frames.relativeRotation(t1, t2);
    // Negating x, y and z gives the conjugate, which is the inverse rotation for a unit quaternion
    // and costs no division.
    if (direction < 0) {
        out.x = -out.x;
        out.y = -out.y;
        out.z = -out.z;
    }
}

void Character::getJointOrientationParameters(KQP::Vector3& out, int joint, int direction) const
{
    KQP::Quat q;
    getJointRotation(q, joint, direction);
    // Dereferences the joint's entry unchecked. The default createJointOrientation returns null,
    // so a concrete character must supply an orientation for each joint queried this way.
    m_jointOrientations[joint]->quatToParameters(out, q);
}

// `out` must have room for getNumParts() matrices, written in part order.
int Character::getPartTMs(KQP::Matrix34* out) const
{
    for (int i = 0; i < m_numParts; ++i)
        getPartTM(out[i], i);
    return m_numParts;
}

void Character::getPartPosition(KQP::Vector3& out, int part) const
{
    KQP::Matrix34 t;
    getPartTM(t, part);
    out = t.translation();
}

void Character::orientationParametersToRotation(KQP::Quat& out, const KQP::Vector3& parameters, int joint) const
{
    m_jointOrientations[joint]->parametersToQuat(out, parameters);
}

void Character::rotationToOrientationParameters(KQP::Vector3& out, const KQP::Quat& rotation, int joint) const
{
    m_jointOrientations[joint]->quatToParameters(out, rotation);
}

// Unlike the extension operations below, this has no null test: the table and the joint's entry
// must both exist.
void Character::jointObjectFirstOperation(void* argument, int joint, float value)
{
    m_jointObjects[joint]->first(argument, value);
}

void Character::jointObjectSecondOperation(void* argument, int joint, float value)
{
    m_jointObjects[joint]->second(argument, value);
}

void Character::extensionFirstOperation(std::size_t a, std::size_t b)
{
    if (m_extension)
        m_extension->first(a, b);
}

void Character::extensionSecondOperation()
{
    if (m_extension)
        m_extension->second();
}

// Without an extension the answer is 0, which a caller cannot tell from an extension that returns
// 0.
int Character::extensionThirdOperation() { return m_extension ? m_extension->third() : 0; }

void Character::extensionFourthOperation(std::size_t a, std::size_t b, std::size_t c)
{
    if (m_extension)
        m_extension->fourth(a, b, c);
}

} // namespace kqc
