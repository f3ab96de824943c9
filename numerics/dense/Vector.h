#pragma once
/// \file
/// KQP::Vector<T>: the dynamically sized vector of the numerics (float,
/// double and int), a size and one owned heap array.
///
/// Value-type rules shared with KQP::Matrix:
/// - No member checks a position, a count or the size of a second vector;
///   those are the caller's preconditions.
/// - The size is fixed at construction. Assignment copies this vector's
///   size() elements from the other vector's array into the existing
///   storage and never reallocates; a vector without storage ignores it.
///   swap() is the only way to change the size of an existing vector.
/// - Arithmetic runs in T with accumulators of type T. The int instance
///   divides with truncation toward zero and takes absolute values and
///   square roots in single precision, truncating the result.
/// - Members that return a vector allocate; all others work in place.

#include "numerics/Math3D.h"
#include "numerics/dense/File.h"
#include "numerics/dense/Scalar.h"

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <cstdio>
#include <iomanip>
#include <ostream>
#include <type_traits>
#include <utility>

namespace KQP {

template <class T>
class Matrix;

template <class T>
class Vector {
public:
    /// Size 0, no storage.
    Vector() = default;

    /// count elements, not initialised; no storage when count is 0.
    explicit Vector(uint32_t count) : m_size(count), m_data(count ? new T[count] : nullptr) {}

    /// count elements, all set to value.
    Vector(uint32_t count, T value) : Vector(count) { set(value); }

    /// count elements copied from an array of at least count values.
    template <class P>
    requires std::same_as<P, const T*> || std::same_as<P, T*> Vector(uint32_t count, P values) : Vector(count)
    {
        std::copy(values, values + count, m_data);
    }

    /// Deep copy; no storage when the source has none.
    Vector(const Vector& other) : m_size(other.m_size), m_data(other.m_data ? new T[other.m_size] : nullptr)
    {
        if (m_data)
            std::copy(other.m_data, other.m_data + m_size, m_data);
    }

    /// Takes over the other vector's storage and leaves it empty.
    Vector(Vector&& other) noexcept
        : m_size(std::exchange(other.m_size, 0u)), m_data(std::exchange(other.m_data, nullptr))
    {
    }

    /// Three elements holding x, y and z of a 3-vector (float only).
    explicit Vector(const Vector3& v) requires std::same_as<T, float> : Vector(3)
    {
        m_data[0] = v.x;
        m_data[1] = v.y;
        m_data[2] = v.z;
    }

    /// Copies size() elements from the other vector's array (which must hold
    /// that many) into this vector's storage; the size never changes and a
    /// vector without storage is left alone. Rvalues are copied the same way.
    Vector& operator=(const Vector& other)
    {
        if (m_data && other.m_data != m_data)
            std::copy(other.m_data, other.m_data + m_size, m_data);
        return *this;
    }

    /// Releases the storage.
    ~Vector() { delete[] m_data; }

    /// Copies size() values from an array; nothing when it is this vector's
    /// own storage.
    template <class P>
    requires std::same_as<P, const T*> || std::same_as<P, T*>
    void set(P values)
    {
        if (values != m_data)
            std::copy(values, values + m_size, m_data);
    }

    /// Sets every element to value.
    void set(T value) { std::fill(m_data, m_data + m_size, value); }

    /// Element i (unchecked); operator[] is the same.
    T& element(uint32_t i) { return m_data[i]; }
    const T& element(uint32_t i) const { return m_data[i]; }
    T& operator[](uint32_t i) { return m_data[i]; }
    const T& operator[](uint32_t i) const { return m_data[i]; }
    /// Element size() - 1 - i (unchecked).
    T& elementFromEnd(uint32_t i) { return m_data[m_size - 1 - i]; }
    const T& elementFromEnd(uint32_t i) const { return m_data[m_size - 1 - i]; }

    /// The element array (null when there is no storage).
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    /// Number of elements.
    uint32_t size() const { return m_size; }
    /// True when size() equals count.
    bool isSize(uint32_t count) const { return m_size == count; }
    /// True when the vector has no storage.
    bool isEmpty() const { return m_data == nullptr; }

    /// Exchanges size and storage with another vector.
    void swap(Vector& other)
    {
        std::swap(m_size, other.m_size);
        std::swap(m_data, other.m_data);
    }

    // ---- element-wise arithmetic -------------------------------------

    /// New vector: this[i] + v[i].
    Vector operator+(const Vector& v) const
    {
        Vector r(*this);
        r += v;
        return r;
    }
    /// New vector: this[i] - v[i].
    Vector operator-(const Vector& v) const
    {
        Vector r(*this);
        r -= v;
        return r;
    }
    /// New vector: this[i] * x.
    Vector operator*(T x) const
    {
        Vector r(*this);
        r *= x;
        return r;
    }
    /// New vector: this[i] / x.
    Vector operator/(T x) const
    {
        Vector r(*this);
        r /= x;
        return r;
    }
    /// New vector with every element negated.
    Vector operator-() const
    {
        Vector r(m_size);
        for (uint32_t i = 0; i < m_size; ++i)
            r.m_data[i] = -m_data[i];
        return r;
    }

    /// In-place element-wise sum or difference with v, or every element
    /// combined with x; each returns this vector.
    Vector& operator+=(const Vector& v)
    {
        return apply(v, [](T& a, T b) { a += b; });
    }
    Vector& operator-=(const Vector& v)
    {
        return apply(v, [](T& a, T b) { a -= b; });
    }
    Vector& operator+=(T x)
    {
        return apply([x](T& a) { a += x; });
    }
    Vector& operator-=(T x)
    {
        return apply([x](T& a) { a -= x; });
    }
    Vector& operator*=(T x)
    {
        return apply([x](T& a) { a *= x; });
    }
    Vector& operator/=(T x)
    {
        return apply([x](T& a) { a /= x; });
    }

    /// True when the sizes match and every pair of elements compares equal.
    bool operator==(const Vector& v) const
    {
        if (m_size != v.m_size)
            return false;
        for (uint32_t i = 0; i < m_size; ++i)
            if (!(m_data[i] == v.m_data[i]))
                return false;
        return true;
    }
    /// Negation of ==.
    bool operator!=(const Vector& v) const { return !(*this == v); }

    /// Multiplies every element by factor; returns this vector.
    Vector& scale(T factor) { return *this *= factor; }
    /// this[i] = v[i] * factor for the v.size() elements of v.
    Vector& setScaled(T factor, const Vector& v)
    {
        for (uint32_t i = 0; i < v.m_size; ++i)
            m_data[i] = v.m_data[i] * factor;
        return *this;
    }
    /// this[i] = a[i] + b[i].
    Vector& setSum(const Vector& a, const Vector& b)
    {
        for (uint32_t i = 0; i < m_size; ++i)
            m_data[i] = a.m_data[i] + b.m_data[i];
        return *this;
    }
    /// this[i] = a[i] - b[i].
    Vector& setDifference(const Vector& a, const Vector& b)
    {
        for (uint32_t i = 0; i < m_size; ++i)
            m_data[i] = a.m_data[i] - b.m_data[i];
        return *this;
    }
    /// this = m v: element r is the sum over the columns c of m(r, c) v[c],
    /// for the rows of m. Defined with KQP::Matrix (include Matrix.h).
    template <class M>
    requires std::same_as<M, Matrix<T>> Vector& setProduct(const M& m, const Vector& v)
    {
        for (uint32_t r = 0; r < m.numRows(); ++r) {
            T s = T(0);
            for (uint32_t c = 0; c < m.numColumns(); ++c)
                s += m.element(r, c) * v.m_data[c];
            m_data[r] = s;
        }
        return *this;
    }

    /// this[i] *= v[i].
    void multiplyElements(const Vector& v)
    {
        apply(v, [](T& a, T b) { a *= b; });
    }
    /// Every element squared.
    void square()
    {
        apply([](T& a) { a *= a; });
    }
    /// Every element replaced by its absolute value.
    void absolute()
    {
        apply([](T& a) { a = detail::absValue(a); });
    }
    /// Every element replaced by its square root.
    void squareRoot()
    {
        apply([](T& a) { a = detail::sqrtValue(a); });
    }
    /// Every element replaced by its square root (the name the solvers use).
    void sqrtElements() { squareRoot(); }
    /// Every element whose absolute value is below tolerance becomes 0.
    void zeroSmallValues(T tolerance)
    {
        apply([tolerance](T& a) {
            if (detail::absValue(a) < tolerance)
                a = T(0);
        });
    }
    /// Divides by magnitude(); a zero vector gives non-finite elements in the
    /// real instances and must not be normalised in the int instance.
    void normalise() { *this /= magnitude(); }
    /// Reverses the element order in place.
    void reverse() { std::reverse(m_data, m_data + m_size); }
    /// Sorts in place, largest first, by an exchange sort that never swaps
    /// equal elements (a NaN never compares greater).
    void sortDescending()
    {
        for (uint32_t i = 0; i < m_size; ++i)
            for (uint32_t j = i + 1; j < m_size; ++j)
                if (m_data[j] > m_data[i])
                    std::swap(m_data[i], m_data[j]);
    }
    /// Running sum in place.
    void cumulativeSum()
    {
        for (uint32_t i = 1; i < m_size; ++i)
            m_data[i] += m_data[i - 1];
    }
    /// Evenly spaced values from first to last, both exact; a single element
    /// becomes last. Needs at least one element.
    void setLinearRange(T first, T last)
    {
        if (m_size == 1) {
            m_data[0] = last;
            return;
        }
        const uint32_t m = m_size - 1;
        const T step = (last - first) / static_cast<T>(m);
        for (uint32_t i = 1; i < m; ++i)
            m_data[i] = first + static_cast<T>(i) * step;
        m_data[0] = first;
        m_data[m] = last;
    }
    /// New vector of size() - 1 elements: this[i + 1] - this[i].
    Vector differences() const
    {
        Vector r(m_size - 1);
        getDifferences(r);
        return r;
    }
    /// out[i] = this[i + 1] - this[i] for i below size() - 1.
    void getDifferences(Vector& out) const
    {
        for (uint32_t i = 0; i + 1 < m_size; ++i)
            out.m_data[i] = m_data[i + 1] - m_data[i];
    }

    // ---- copying of ranges ---------------------------------------------

    /// Copies all elements to an array.
    void getValues(T* out) const { std::copy(m_data, m_data + m_size, out); }
    /// Copies elements start .. start + count - 1 to an array.
    void getValues(uint32_t start, uint32_t count, T* out) const
    {
        std::copy(m_data + start, m_data + start + count, out);
    }
    /// Copies out.size() elements from position start into out.
    void getValues(uint32_t start, Vector& out) const { getValues(start, out.m_size, out.m_data); }
    /// Copies count values from an array to positions start ...
    template <class P>
    requires std::same_as<P, const T*> || std::same_as<P, T*>
    void setValues(uint32_t start, uint32_t count, P values) { std::copy(values, values + count, m_data + start); }
    /// Sets positions start .. start + count - 1 to value.
    void setValues(uint32_t start, uint32_t count, T value)
    {
        std::fill(m_data + start, m_data + start + count, value);
    }
    /// Copies all of v to positions from start.
    void setValues(uint32_t start, const Vector& v) { setValues(start, v.m_size, v.data()); }
    /// Sets every position from start to the end to value.
    void setValues(uint32_t start, T value) { std::fill(m_data + start, m_data + m_size, value); }

    // ---- statistics ----------------------------------------------------

    /// Sum of this[i] * v[i].
    T dot(const Vector& v) const
    {
        T s = T(0);
        for (uint32_t i = 0; i < m_size; ++i)
            s += m_data[i] * v.m_data[i];
        return s;
    }
    /// Sum of the squares.
    T magnitudeSquared() const { return dot(*this); }
    /// Square root of magnitudeSquared().
    T magnitude() const { return detail::sqrtValue(magnitudeSquared()); }
    /// Sum of the elements (0 when empty).
    T sum() const
    {
        T s = T(0);
        for (uint32_t i = 0; i < m_size; ++i)
            s += m_data[i];
        return s;
    }
    /// sum() / size() (the int instance must not be empty).
    T mean() const { return sum() / static_cast<T>(m_size); }
    /// Middle value of the sorted elements; the mean of the two middle values
    /// for an even count. Needs at least one element.
    T median() const
    {
        Vector sorted(*this);
        sorted.sortDescending();
        const uint32_t h = m_size / 2;
        if (m_size % 2 == 1)
            return sorted.m_data[h];
        return (sorted.m_data[h - 1] + sorted.m_data[h]) / static_cast<T>(2);
    }
    /// Sample variance (divisor size() - 1); 0 below two elements.
    T variance() const
    {
        if (m_size < 2)
            return T(0);
        const T m = mean();
        T s = T(0);
        for (uint32_t i = 0; i < m_size; ++i) {
            const T d = m_data[i] - m;
            s += d * d;
        }
        return s / static_cast<T>(m_size - 1);
    }
    /// Square root of variance().
    T standardDeviation() const { return detail::sqrtValue(variance()); }
    /// Largest element; index receives its first position. Needs an element.
    T maxValue(uint32_t& index) const
    {
        index = 0;
        for (uint32_t i = 1; i < m_size; ++i)
            if (m_data[i] > m_data[index])
                index = i;
        return m_data[index];
    }
    /// Smallest element; index receives its first position. Needs an element.
    T minValue(uint32_t& index) const
    {
        index = 0;
        for (uint32_t i = 1; i < m_size; ++i)
            if (m_data[i] < m_data[index])
                index = i;
        return m_data[index];
    }
    /// Largest element (needs an element).
    T maxValue() const
    {
        uint32_t i;
        return maxValue(i);
    }
    /// Smallest element (needs an element).
    T minValue() const
    {
        uint32_t i;
        return minValue(i);
    }
    /// True when no element's absolute value exceeds tolerance.
    bool isNearZero(T tolerance) const
    {
        for (uint32_t i = 0; i < m_size; ++i)
            if (detail::absValue(m_data[i]) > tolerance)
                return false;
        return true;
    }
    /// True when no |this[i] - v[i]| exceeds tolerance.
    bool isNearEqual(const Vector& v, T tolerance) const
    {
        for (uint32_t i = 0; i < m_size; ++i)
            if (detail::absValue(static_cast<T>(m_data[i] - v.m_data[i])) > tolerance)
                return false;
        return true;
    }

    /// Locates x among ascending elements (at least two). Returns -1 with
    /// index 0 below the first element, 1 with index size() - 1 beyond the
    /// last, otherwise 0 with d[index] <= x < d[index + 1]. Without
    /// closedEnd a value equal to the last element counts as beyond; with it,
    /// it lands in the last interval of non-zero length.
    int findInterval(T x, uint32_t& index, bool closedEnd = false) const
    {
        const T* d = m_data;
        if (x < d[0]) {
            index = 0;
            return -1;
        }
        uint32_t hi = m_size - 1;
        if (!closedEnd) {
            if (d[hi] <= x) {
                index = hi;
                return 1;
            }
        } else {
            if (d[hi] < x) {
                index = hi;
                return 1;
            }
            hi = m_size - 2;
            while (hi > 1 && d[hi + 1] == d[hi])
                --hi;
            if (d[hi] <= x && x <= d[hi + 1]) {
                index = hi;
                return 0;
            }
        }
        uint32_t lo = 0;
        index = (lo + hi) / 2;
        while (x < d[index] || d[index + 1] <= x) {
            if (d[index] <= x)
                lo = index;
            else
                hi = index;
            index = (lo + hi) / 2;
        }
        return 0;
    }

    // ---- output and conversions -----------------------------------------

    /// Writes every element as "%.6f\n" and then an empty line to a file
    /// created or truncated at path. False when the file cannot be created or
    /// not everything could be written and closed.
    bool writeToFile(const char* path) const requires std::floating_point<T>
    {
        File file;
        if (!file.create(path, File::Write))
            return false;
        bool ok = true;
        char text[400];
        for (uint32_t i = 0; i < m_size; ++i) {
            const int len = std::snprintf(text, sizeof text, "%.6f\n", static_cast<double>(m_data[i]));
            ok = file.write(text, static_cast<uint64_t>(len)) == static_cast<uint64_t>(len) && ok;
        }
        ok = file.write("\n", 1) == 1 && ok;
        return file.close() && ok;
    }

    /// A 3-vector of elements 0, 1, 2 with fourth component 0 (float only;
    /// needs three elements).
    Vector3 toVector3() const requires std::same_as<T, float> { return Vector3(m_data[0], m_data[1], m_data[2]); }

private:
    template <class F>
    Vector& apply(F f)
    {
        for (uint32_t i = 0; i < m_size; ++i)
            f(m_data[i]);
        return *this;
    }
    template <class F>
    Vector& apply(const Vector& v, F f)
    {
        for (uint32_t i = 0; i < m_size; ++i)
            f(m_data[i], v.m_data[i]);
        return *this;
    }

    uint32_t m_size = 0;
    T* m_data = nullptr;
};

/// Writes "dim : ", the size, " " and an end of line, then every element in
/// a field of width 10 followed by a tab, then an end of line.
template <class T>
std::ostream& operator<<(std::ostream& os, const Vector<T>& v)
{
    os << "dim : " << v.size() << " " << std::endl;
    for (uint32_t i = 0; i < v.size(); ++i)
        os << std::setw(10) << v[i] << "\t";
    os << std::endl;
    return os;
}

} // namespace KQP
