#pragma once
/// \file
/// The ZRF library's small math types: vectors, quaternions, 4x4 matrices,
/// Euler angles and colours, as the model's nodes store them.
///
/// Conventions: row vectors (a point p turns to p * M), so M1 * M2 applies
/// M1 first and a matrix's translation is in elements 12 to 14. Quaternions
/// are (x, y, z, w) active rotations. Euler angles are radians about the
/// fixed x, y and z axes; the rotation order names the axes in the order
/// their turns apply (XYZ: x first, then y, then z).

#include <array>
#include <cstdint>

namespace ZR {

struct XVector2 {
    float x = 0.0f, y = 0.0f;
};

struct XVector3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct XColour4 {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

struct XQuaternion {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    /// Divided by its length; a zero quaternion becomes the identity.
    void Normalise();
    /// The Hamilton product: the turn of `other` followed by this one.
    XQuaternion operator*(const XQuaternion& other) const;
};

enum class XRotationOrder : std::uint8_t { XYZ = 0, XZY = 1, YXZ = 2, YZX = 3, ZXY = 4, ZYX = 5 };
/// The order of a stored code; codes above 5 read as XYZ.
XRotationOrder rotationOrderFromCode(int code);

struct XEulerAngles {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    XRotationOrder order = XRotationOrder::XYZ;

    /// The rotation of the three angles, read as radians, applied in `order`.
    XQuaternion AsQuaternion() const;
};

struct XMatrix {
    /// Four rows of four; the identity by default.
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& operator[](int i) { return m[static_cast<std::size_t>(i)]; }
    float operator[](int i) const { return m[static_cast<std::size_t>(i)]; }
    /// This matrix applied first, then `other`.
    XMatrix operator*(const XMatrix& other) const;
    /// The general inverse; the identity when the matrix is singular.
    XMatrix Inverse() const;

    /// Scale, then rotation, then translation.
    static XMatrix Compose(const XVector3& translation, const XQuaternion& rotation, const XVector3& scale);
    static XMatrix Rotation(const XQuaternion& rotation);
    /// The rotation of the upper 3x3 block with its row lengths divided out.
    XQuaternion RotationPart() const;
    XVector3 TranslationPart() const { return {m[12], m[13], m[14]}; }
};

} // namespace ZR
