#include "AttributeDescription.h"

#include <QByteArray>
#include <QDateTime>
#include <cmath>
#include <limits>
#include <optional>

AttributeDescription::AttributeDescription(QString name, AttributeType type) : m_name(std::move(name)), m_type(type)
{
}

namespace {

QVariant toDate(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().isValid() ? value : QVariant();
    bool ok = false;
    const double seconds = value.toDouble(&ok);
    if (!ok)
        return {};
    // UTC: a local-time date asks the C library for the zone on every conversion, which dominated
    // listing large folders. Screens convert with toLocalTime() where they show a date.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000.0)), Qt::UTC);
}

// 2^63: the first real above every qint64; -2^63 itself is the smallest qint64.
constexpr double IntegerRangeEnd = 9223372036854775808.0;

bool isReal(const QVariant& value)
{
    const int typeId = value.metaType().id();
    return typeId == QMetaType::Double || typeId == QMetaType::Float;
}

// A real beyond the integer range (a file written by other software, or text such as "1e300") has no integer of its
// own: it reads as the nearest end of the range, as SQLite's own CAST reads it, so that a count stays positive and a
// query answers the same in memory as in SQL. NaN is no number at all, and reads as no value.
std::optional<qint64> clampedInteger(double real)
{
    if (std::isnan(real))
        return std::nullopt;
    if (real >= IntegerRangeEnd)
        return std::numeric_limits<qint64>::max();
    if (real < -IntegerRangeEnd)
        return std::numeric_limits<qint64>::min();
    return qint64(real);
}

QVariant toInteger(const QVariant& value)
{
    bool ok = false;
    std::optional<qint64> number;
    if (isReal(value)) {
        // To the nearest integer, halves away from zero, as Qt's own conversion rounds one in the range.
        number = clampedInteger(std::round(value.toDouble()));
    } else if (const qint64 whole = value.toLongLong(&ok); ok) {
        number = whole;
    } else if (const double real = value.toDouble(&ok); ok) {
        // Text of a real keeps its whole part.
        number = clampedInteger(real);
    }
    return number ? QVariant::fromValue(*number) : QVariant();
}

QVariant toReal(const QVariant& value)
{
    bool ok = false;
    const double real = value.toDouble(&ok);
    return ok ? QVariant(real) : QVariant();
}

} // namespace

namespace {

// Qt 6 no longer calls a variant holding a null string, bytes or date null; the store means nil by them.
bool holdsNil(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return true;
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return value.toString().isNull();
    case QMetaType::QByteArray:
        return value.toByteArray().isNull();
    case QMetaType::QDateTime:
        return !value.toDateTime().isValid();
    default:
        return false;
    }
}

} // namespace

QVariant AttributeDescription::coerce(const QVariant& value) const
{
    if (holdsNil(value))
        return {};
    switch (m_type) {
    case AttributeType::String:
        return value.toString();
    case AttributeType::Integer:
        return toInteger(value);
    case AttributeType::Double:
        return toReal(value);
    case AttributeType::Boolean:
        return value.toBool();
    case AttributeType::Date:
        return toDate(value);
    case AttributeType::Binary:
        return value.toByteArray();
    }
    return {};
}

QString AttributeDescription::sqlType() const
{
    switch (m_type) {
    case AttributeType::String:
        return QStringLiteral("TEXT");
    case AttributeType::Integer:
    case AttributeType::Boolean:
        return QStringLiteral("INTEGER");
    case AttributeType::Double:
    case AttributeType::Date:
        return QStringLiteral("REAL");
    case AttributeType::Binary:
        return QStringLiteral("BLOB");
    }
    return QStringLiteral("BLOB");
}
