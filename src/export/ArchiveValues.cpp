/*
 * Writes backup record values as JSON strings and reads them back with strict checks. dateText
 * writes seconds since 1970 as a fixed decimal; date parses it through decimal, which accepts only
 * a plain number inside EarliestSeconds and LatestSeconds; integer, string, base64 and allStrings
 * check the other kinds of value and fall back instead of guessing.
 */
#include "ArchiveValues.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>

QString ArchiveValues::dateText(const QDateTime& date)
{
    // Milliseconds become seconds: 1500 ms gives "1.5", and 2000 ms gives "2", which becomes "2.0"
    // below.
    const double seconds = double(date.toMSecsSinceEpoch()) / 1000.0;
    char text[64];
    const auto result = std::to_chars(std::begin(text), std::end(text), seconds, std::chars_format::fixed);
    QString written = QString::fromLatin1(text, result.ptr - text);
    // to_chars writes no point for a whole number, so one is added to keep every date a decimal.
    if (!written.contains(QLatin1Char('.')))
        written += QStringLiteral(".0");
    return written;
}

std::optional<double> ArchiveValues::decimal(const QString& text)
{
    // Accepts "12", "12.", ".5" or "-1.5e3"; refuses empty text, spaces, "nan", "inf" and
    // hexadecimal.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    // "1e400" overflows to infinity; only finite values inside the calendar count.
    if (!ok || !std::isfinite(value) || value < EarliestSeconds || value > LatestSeconds)
        return std::nullopt;
    return value;
}

QDateTime ArchiveValues::date(const QJsonObject& object, const QString& key, const QDateTime& now)
{
    // An absent key reads as now, while a present value that is not a valid number reads as 0 ms,
    // 1970 itself.
    if (!object.contains(key))
        return now;
    const std::optional<double> seconds = decimal(object.value(key).toString());
    // "1.5" gives llround(1500.0), 1500 ms, in UTC; halves round away from zero.
    return QDateTime::fromMSecsSinceEpoch(seconds ? qint64(std::llround(*seconds * 1000.0)) : 0, Qt::UTC);
}

qint64 ArchiveValues::integer(const QJsonObject& object, const QString& key)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    // A non-string value reads as empty text and fails the pattern, giving 0.
    const QString text = object.value(key).toString();
    if (!pattern.match(text).hasMatch())
        return 0;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // Digits that pass the pattern but overflow, such as "9223372036854775808", fail toLongLong
    // and give 0.
    return ok ? value : 0;
}

std::optional<QString> ArchiveValues::string(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<QByteArray> ArchiveValues::base64(QStringView text)
{
    // Characters outside Latin-1 become '?', which aborts decoding; the length check also refuses
    // text whose length is not a multiple of four, e.g. six characters, even when it decodes.
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || text.size() % 4 != 0)
        return std::nullopt;
    return *decoded;
}

bool ArchiveValues::allStrings(const QJsonObject& object)
{
    // An empty object has no non-string value and passes.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            return false;
    }
    return true;
}
