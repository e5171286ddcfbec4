#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cmath>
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

// The work a drawing may ask of whoever draws it, in square points of ink laid: the area each stroke's pen sweeps
// along its segments (the nominal width times the length, the width never taken as less than one), its pen's area
// once for each run of RunPoints points (the round ends the renderer lays where it draws a run), and StrokeCost,
// what drawing a stroke costs before its first point. Wide ink laid over and over costs far more than its bytes
// say: a few kilobytes of it would keep the renderer busy for minutes. MaxCost is over an hour of scribbling with the
// widest pen without a pause, and draws in seconds off the window's thread; the canvas stops the pen there.
// Whole numbers, so that a drawing's cost is the same whichever way its strokes are added up.
inline constexpr qint64 StrokeCost = 1000;
inline constexpr size_t RunPoints = 24;
inline constexpr qint64 MaxCost = 1000000000;

inline qint64 strokeCost(float width, size_t points, double length)
{
    const double pen = std::max(1.0, double(width));
    const double ink = pen * pen * double((points + RunPoints - 1) / RunPoints) + pen * length;
    // Beyond any bound, and never past what the sum of a million strokes can hold.
    return StrokeCost + qint64(std::ceil(std::min(ink, 1.0e12)));
}
} // namespace InkLimits
