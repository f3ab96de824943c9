#pragma once

// Merging of samples whose parameters (nearly) coincide, so that an
// interpolating or fitting curve gets strictly increasing parameters.
// Samples are the rows of a matrix; parameters (and weights) one per row.

#include "numerics/dense/Matrix.h"
#include "numerics/dense/Vector.h"

#include <cstdint>

namespace KQP {

/// Parameter gap at or below which two neighbouring samples coincide.
template <typename T>
constexpr double mergeTolerance()
{
    return sizeof(T) == sizeof(float) ? 1e-6 : 1e-14;
}

namespace detail {

/// Number of groups of consecutive samples joined by coinciding parameters
/// (a difference not above the tolerance, negative ones included).
template <typename T>
uint32_t countSampleGroups(const Vector<T>& parameters)
{
    uint32_t groups = 1;
    for (uint32_t i = 0; i + 1 < parameters.size(); ++i) {
        const T difference = parameters[i + 1] - parameters[i];
        if (double(difference) > mergeTolerance<T>())
            ++groups;
    }
    return groups;
}

/// Calls emit(first, count, group) for each group of coinciding samples.
template <typename T, typename F>
void forEachSampleGroup(const Vector<T>& parameters, F emit)
{
    const uint32_t n = parameters.size();
    uint32_t group = 0;
    uint32_t first = 0;
    for (uint32_t i = 1; i <= n; ++i) {
        if (i == n || double(T(parameters[i] - parameters[i - 1])) > mergeTolerance<T>()) {
            emit(first, i - first, group++);
            first = i;
        }
    }
}

} // namespace detail

/// Collapses each run of coinciding samples into one: the parameter of the
/// run's first sample and the mean of its rows. Returns the number of samples
/// removed; samples and parameters are replaced only when something merged.
/// n must be at least 1.
template <typename T>
uint32_t mergeCoincidentSamples(Matrix<T>& samples, Vector<T>& parameters)
{
    const uint32_t n = parameters.size();
    const uint32_t groups = detail::countSampleGroups(parameters);
    if (groups == n)
        return 0;
    const uint32_t dims = samples.numColumns();
    Matrix<T> merged(groups, dims);
    Vector<T> mergedParameters(groups);
    detail::forEachSampleGroup(parameters, [&](uint32_t first, uint32_t count, uint32_t g) {
        mergedParameters[g] = parameters[first];
        for (uint32_t c = 0; c < dims; ++c) {
            T sum = T(0);
            for (uint32_t i = first; i < first + count; ++i)
                sum += samples.element(i, c);
            merged.element(g, c) = sum / T(count);
        }
    });
    samples.swap(merged);
    parameters.swap(mergedParameters);
    return n - groups;
}

/// Weighted form: each run becomes one sample at the mean of its parameters,
/// with the weighted mean of its rows and the sum of its weights. A run's
/// weights must not sum to 0.
template <typename T>
uint32_t mergeCoincidentSamples(Matrix<T>& samples, Vector<T>& parameters, Vector<T>& weights)
{
    const uint32_t n = parameters.size();
    const uint32_t groups = detail::countSampleGroups(parameters);
    if (groups == n)
        return 0;
    const uint32_t dims = samples.numColumns();
    Matrix<T> merged(groups, dims);
    Vector<T> mergedParameters(groups);
    Vector<T> mergedWeights(groups);
    detail::forEachSampleGroup(parameters, [&](uint32_t first, uint32_t count, uint32_t g) {
        T parameterSum = T(0);
        T weightSum = T(0);
        for (uint32_t i = first; i < first + count; ++i) {
            parameterSum += parameters[i];
            weightSum += weights[i];
        }
        mergedParameters[g] = parameterSum / T(count);
        mergedWeights[g] = weightSum;
        for (uint32_t c = 0; c < dims; ++c) {
            T sum = T(0);
            for (uint32_t i = first; i < first + count; ++i)
                sum += weights[i] * samples.element(i, c);
            merged.element(g, c) = sum / weightSum;
        }
    });
    samples.swap(merged);
    parameters.swap(mergedParameters);
    weights.swap(mergedWeights);
    return n - groups;
}

} // namespace KQP
