#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cstddef>

// What a drawing may hold. The stored format refuses anything outside these ranges, and the canvas and the
// stroke clamp their input into them, so whatever is drawn can always be written and read back.
namespace InkLimits {
// Coordinates lie within ±MaxCoordinate points of the origin.
inline constexpr float MaxCoordinate = 1.0e6f;
inline constexpr float MinWidth = 0.1f;
inline constexpr float MaxWidth = 200.0f;
// Seconds since a stroke's first point.
inline constexpr float MaxTime = 1.0e6f;
inline constexpr quint32 MaxStrokes = 1000000;
inline constexpr quint32 MaxPoints = 20000000;

// The work a drawing may ask of whoever draws it, in square points of pen: each point costs the area of its
// stroke's pen (the nominal width squared, never less than one) and each stroke StrokeCost more, what drawing a
// stroke costs before its first point. Wide ink laid over and over costs far more than its bytes say: a few
// megabytes of it would keep the renderer busy for minutes. MaxCost is 100,000 points of the widest pen, a quarter
// of an hour of scribbling without a pause, and draws in seconds; the canvas stops the pen there.
inline constexpr double StrokeCost = 1000.0;
inline constexpr double MaxCost = 4.0e9;

inline constexpr double strokeCost(float width, size_t points)
{
    return double(points) * std::max(1.0, double(width) * double(width)) + StrokeCost;
}
} // namespace InkLimits
