#pragma once
/// \file
/// Little-endian reading and writing of the ZRF file format's values. Used
/// by the model's file code and the nodes' bodies only.

#include "platform/zrf/ZRMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace ZRF::detail {

/// Little-endian values from a byte range that never reads past its end;
/// every failed read says why in `error`.
class ByteReader {
public:
    ByteReader(std::string_view bytes, std::string& error) : m_bytes(bytes), m_error(error) {}

    std::size_t left() const { return m_bytes.size() - m_at; }
    std::size_t offset() const { return m_at; }

    bool fail(const std::string& why)
    {
        if (m_error.empty())
            m_error = why;
        return false;
    }
    bool raw(void* out, std::size_t size)
    {
        if (size > left())
            return fail("the file ends inside a value");
        std::memcpy(out, m_bytes.data() + m_at, size);
        m_at += size;
        return true;
    }
    bool u32(std::uint32_t& value)
    {
        unsigned char b[4];
        if (!raw(b, 4))
            return false;
        value = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
        return true;
    }
    bool i32(std::int32_t& value)
    {
        std::uint32_t bits;
        if (!u32(bits))
            return false;
        std::memcpy(&value, &bits, 4);
        return true;
    }
    /// Only finite values: a NaN or infinity would poison every pose built on it.
    bool f32(float& value)
    {
        std::uint32_t bits;
        if (!u32(bits))
            return false;
        std::memcpy(&value, &bits, 4);
        return std::isfinite(value) || fail("a value is not a finite number");
    }
    /// A count of items of at least `bytesEach` bytes that the rest can hold.
    bool count(std::uint32_t& n, std::size_t bytesEach)
    {
        if (!u32(n))
            return false;
        return std::uint64_t(n) * bytesEach <= left() || fail("a count is larger than the bytes left");
    }
    bool text(std::string& value)
    {
        std::uint32_t size;
        if (!count(size, 1))
            return false;
        value.assign(m_bytes.data() + m_at, size);
        m_at += size;
        return true;
    }
    /// The next `size` bytes as a reader of their own.
    bool block(std::string_view& out)
    {
        std::uint32_t size;
        if (!count(size, 1))
            return false;
        out = m_bytes.substr(m_at, size);
        m_at += size;
        return true;
    }
    bool vector2(ZR::XVector2& v) { return f32(v.x) && f32(v.y); }
    bool vector3(ZR::XVector3& v) { return f32(v.x) && f32(v.y) && f32(v.z); }
    bool colour(ZR::XColour4& c) { return f32(c.r) && f32(c.g) && f32(c.b) && f32(c.a); }
    bool quaternion(ZR::XQuaternion& q) { return f32(q.x) && f32(q.y) && f32(q.z) && f32(q.w); }
    bool matrix(ZR::XMatrix& m)
    {
        for (int i = 0; i < 16; ++i)
            if (!f32(m[i]))
                return false;
        return true;
    }
    /// A counted array whose items take at least `bytesEach` bytes, each
    /// read by `readOne`.
    template <class Value, class ReadOne>
    bool array(std::vector<Value>& values, std::size_t bytesEach, ReadOne readOne)
    {
        std::uint32_t n = 0;
        if (!count(n, bytesEach))
            return false;
        values.resize(n);
        for (auto& value : values)
            if (!readOne(*this, value))
                return false;
        return true;
    }

private:
    std::string_view m_bytes;
    std::size_t m_at = 0;
    std::string& m_error;
};

class ByteWriter {
public:
    void raw(const void* data, std::size_t size) { m_bytes.append(static_cast<const char*>(data), size); }
    void u32(std::uint32_t value)
    {
        const unsigned char b[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
        raw(b, 4);
    }
    void i32(std::int32_t value)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, 4);
        u32(bits);
    }
    void f32(float value)
    {
        m_allFinite = m_allFinite && std::isfinite(value);
        std::uint32_t bits;
        std::memcpy(&bits, &value, 4);
        u32(bits);
    }
    void size(std::size_t value) { u32(static_cast<std::uint32_t>(value)); }
    void text(const std::string& value)
    {
        size(value.size());
        raw(value.data(), value.size());
    }
    void vector2(const ZR::XVector2& v) { f32(v.x), f32(v.y); }
    void vector3(const ZR::XVector3& v) { f32(v.x), f32(v.y), f32(v.z); }
    void colour(const ZR::XColour4& c) { f32(c.r), f32(c.g), f32(c.b), f32(c.a); }
    void quaternion(const ZR::XQuaternion& q) { f32(q.x), f32(q.y), f32(q.z), f32(q.w); }
    void matrix(const ZR::XMatrix& m)
    {
        for (int i = 0; i < 16; ++i)
            f32(m[i]);
    }
    template <class Value, class WriteOne>
    void array(const std::vector<Value>& values, WriteOne writeOne)
    {
        size(values.size());
        for (const auto& value : values)
            writeOne(*this, value);
    }
    /// Writes what `nested` holds as a text of bytes.
    void nested(ByteWriter& nested)
    {
        text(nested.bytes());
        m_allFinite = m_allFinite && nested.m_allFinite;
    }
    std::string& bytes() { return m_bytes; }
    /// False once a value written was infinite or not a number, which
    /// the reader refuses.
    bool allFinite() const { return m_allFinite; }

private:
    std::string m_bytes;
    bool m_allFinite = true;
};

} // namespace ZRF::detail
