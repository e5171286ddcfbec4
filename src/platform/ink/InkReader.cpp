/*
 * Decodes stored bytes in stages, and the first error stops decoding with no drawing. readHeader
 * settles the magic, version, reserved fields, capped counts, exact size and checksum. checkCost
 * then bounds the ink from the stroke records alone, before any point is read. readStrokes checks
 * each record and reads its points into one block that the strokes share, and decode finally
 * checks the full cost, lengths included.
 */
#include "InkReader.h"

#include "InkLimits.h"
#include "InkPointBlock.h"

#include <QtEndian>

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <span>

namespace {

quint16 u16At(const char* at)
{
    return qFromLittleEndian<quint16>(at);
}

quint32 u32At(const char* at)
{
    return qFromLittleEndian<quint32>(at);
}

float f32At(const char* at)
{
    // The bits are taken as they are, so NaN and infinities reach the range checks, which refuse
    // them.
    return std::bit_cast<float>(u32At(at));
}

bool within(float value, float low, float high)
{
    // Also false for NaN, which compares false with everything.
    return value >= low && value <= high;
}

} // namespace

bool InkReader::hasMagic(QByteArrayView bytes)
{
    // Input shorter than the eight magic bytes counts as foreign data rather than a size error.
    return bytes.size() >= qsizetype(sizeof InkFormat::Magic) &&
           std::memcmp(bytes.data(), InkFormat::Magic, sizeof InkFormat::Magic) == 0;
}

InkDecodeResult InkReader::decode(QByteArrayView bytes)
{
    Header header;
    if (const InkDecodeError error = readHeader(bytes, header); error != InkDecodeError::None)
        return {std::nullopt, error};
    if (const InkDecodeError error = checkCost(bytes, header); error != InkDecodeError::None)
        return {std::nullopt, error};
    InkDrawing drawing;
    if (const InkDecodeError error = readStrokes(bytes, header, drawing); error != InkDecodeError::None)
        return {std::nullopt, error};
    // The early check left stroke lengths out; with the points read, the full cost is checked
    // again.
    if (drawing.cost() > InkLimits::MaxCost)
        return {std::nullopt, InkDecodeError::TooMuchInk};
    return {std::move(drawing), InkDecodeError::None};
}

InkDecodeError InkReader::readHeader(QByteArrayView bytes, Header& header)
{
    if (!hasMagic(bytes))
        return InkDecodeError::NotInkData;
    // Fewer than 28 bytes cannot hold even a header and a trailer.
    if (bytes.size() < InkFormat::HeaderSize + InkFormat::TrailerSize)
        return InkDecodeError::WrongSize;
    // Fields sit at fixed offsets from the start: version at 8, flags at 10, counts at 12 and 16,
    // reserved at 20.
    const char* at = bytes.data() + sizeof InkFormat::Magic;
    if (u16At(at) != InkFormat::Version)
        return InkDecodeError::UnsupportedVersion;
    if (u16At(at + 2) != 0 || u32At(at + 12) != 0)
        return InkDecodeError::Malformed;
    header.strokes = u32At(at + 4);
    header.points = u32At(at + 8);
    if (header.strokes > InkLimits::MaxStrokes || header.points > InkLimits::MaxPoints)
        return InkDecodeError::TooLarge;
    // 64-bit arithmetic: the counts are capped, so the sum cannot overflow.
    const qint64 expected = InkFormat::HeaderSize + qint64(header.strokes) * InkFormat::StrokeRecordSize +
                            qint64(header.points) * InkFormat::PointRecordSize + InkFormat::TrailerSize;
    // For example, one stroke of three points needs exactly 24 + 16 + 48 + 4 = 92 bytes.
    if (qint64(bytes.size()) != expected)
        return InkDecodeError::WrongSize;
    const qsizetype body = bytes.size() - InkFormat::TrailerSize;
    // The trailer covers every byte before it, the header included.
    if (InkFormat::checksum(bytes.first(body)) != u32At(bytes.data() + body))
        return InkDecodeError::ChecksumMismatch;
    return InkDecodeError::None;
}

InkDecodeError InkReader::checkCost(QByteArrayView bytes, const Header& header)
{
    const char* record = bytes.data() + InkFormat::HeaderSize;
    qint64 cost = 0;
    for (quint32 i = 0; i < header.strokes; ++i, record += InkFormat::StrokeRecordSize) {
        // A width out of range is refused later; here it counts at the widest.
        const float width = f32At(record + 8);
        const quint32 count = u32At(record + 12);
        // A stroke claiming more points than the whole drawing holds is refused before its count
        // enters the cost.
        if (count > header.points)
            return InkDecodeError::Malformed;
        // Before any point is read: the lengths are counted once the points are.
        cost +=
            InkLimits::strokeCost(within(width, 0.0f, InkLimits::MaxWidth) ? width : InkLimits::MaxWidth, count, 0.0);
        // Checked after each stroke so that a huge drawing stops at the first stroke past the
        // limit.
        if (cost > InkLimits::MaxCost)
            return InkDecodeError::TooMuchInk;
    }
    return InkDecodeError::None;
}

InkDecodeError InkReader::readStrokes(QByteArrayView bytes, const Header& header, InkDrawing& drawing)
{
    // The size check above has already tied both counts to the bytes present.
    drawing.reserve(header.strokes);
    const char* record = bytes.data() + InkFormat::HeaderSize;
    // Point records start right after the last stroke record.
    const char* pointAt = record + qsizetype(header.strokes) * InkFormat::StrokeRecordSize;
    quint32 pointsLeft = header.points;
    // One block holds every point of the drawing, and each stroke adopts its own range of it.
    const auto block = std::make_shared<InkPointBlock>(header.points);
    for (quint32 i = 0; i < header.strokes; ++i, record += InkFormat::StrokeRecordSize) {
        const auto kind = quint8(record[0]);
        if (!InkStroke::isKnownKind(kind) || record[1] != 0 || record[2] != 0 || record[3] != 0)
            return InkDecodeError::Malformed;
        const float width = f32At(record + 8);
        if (!within(width, InkLimits::MinWidth, InkLimits::MaxWidth))
            return InkDecodeError::ValueOutOfRange;
        const quint32 count = u32At(record + 12);
        // Counts are taken in order, so pointsLeft never wraps below zero.
        if (count == 0 || count > pointsLeft)
            return InkDecodeError::Malformed;
        // For example, with 10 points in all, after strokes of 5 and 3, pointsLeft is 2 and this
        // stroke's points start at 8.
        const size_t first = header.points - pointsLeft;
        if (const InkDecodeError error = readPoints(pointAt, count, block->data() + first);
            error != InkDecodeError::None)
            return error;
        pointAt += qsizetype(count) * InkFormat::PointRecordSize;
        pointsLeft -= count;
        InkStroke stroke(InkKind(kind), QColor::fromRgba(u32At(record + 4)), width);
        stroke.adoptPoints(block, first, count);
        drawing.append(std::move(stroke));
    }
    // Per-stroke counts that add up to less than the header's total leave points unclaimed.
    return pointsLeft == 0 ? InkDecodeError::None : InkDecodeError::Malformed;
}

InkDecodeError InkReader::readPoints(const char* at, quint32 count, InkPoint* points)
{
    // Times start at zero and may not fall within a stroke, since each must lie between the
    // previous time and MaxTime.
    float lastTime = 0.0f;
    for (InkPoint& point : std::span(points, count)) {
        // The point is stored before it is checked; on failure decode returns no drawing, so the
        // stored value goes unused.
        point = {f32At(at), f32At(at + 4), f32At(at + 8), f32At(at + 12)};
        at += InkFormat::PointRecordSize;
        if (!within(point.x, -InkLimits::MaxCoordinate, InkLimits::MaxCoordinate) ||
            !within(point.y, -InkLimits::MaxCoordinate, InkLimits::MaxCoordinate) ||
            !within(point.pressure, 0.0f, 1.0f) || !within(point.time, lastTime, InkLimits::MaxTime))
            return InkDecodeError::ValueOutOfRange;
        lastTime = point.time;
    }
    return InkDecodeError::None;
}
