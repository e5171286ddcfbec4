/*
 * Decides whether the application looks dark and provides the colour arithmetic that keeps text
 * readable. One instance, parented to the application, watches its events and signals only when a
 * palette change flips the answer. The static helpers treat colours as opaque once over has laid
 * an ink's transparency onto its ground. contrastRatio compares two colours by relative luminance,
 * and inkAtContrast and readableOn search a straight blend in 256 steps for the first colour that
 * meets a ratio.
 */
#include "ColorScheme.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace {

// Lightness runs from 0 to 255 and anything below 128 is dark, so a mid grey of exactly 128 counts
// as light.
bool paletteIsDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

// Turns a gamma-encoded sRGB channel in 0..1 into linear light; the weights in luminance only hold
// for linear values.
double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour)
{
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

QColor mixed(const QColor& from, const QColor& to, double share)
{
    // Alpha is dropped, so the result is always opaque: a share of 0 gives from, and 1 gives to.
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * share),
                            float(from.greenF() + (to.greenF() - from.greenF()) * share),
                            float(from.blueF() + (to.blueF() - from.blueF()) * share));
}

// Fine enough that the colour found is within a hair of the ratio asked for.
constexpr int ContrastSteps = 256;

} // namespace

ColorScheme::ColorScheme() : QObject(qApp), m_dark(paletteIsDark(QGuiApplication::palette()))
{
    // Qt 6.4 has no colour-scheme hint; a scheme change reaches the application as a palette change.
    qApp->installEventFilter(this);
}

ColorScheme* ColorScheme::instance()
{
    // The pointer is guarded, so once the application has deleted its child, a later call builds a
    // fresh one.
    static QPointer<ColorScheme> scheme;
    if (!scheme)
        scheme = new ColorScheme;
    return scheme;
}

bool ColorScheme::isDark()
{
    return paletteIsDark(QGuiApplication::palette());
}

QColor ColorScheme::dimmed(QColor tint)
{
    tint.setAlphaF(tint.alphaF() * DisabledOpacity);
    return tint;
}

void ColorScheme::setTint(QPalette& palette, QPalette::ColorRole role, const QColor& tint)
{
    palette.setColor(QPalette::Active, role, tint);
    palette.setColor(QPalette::Inactive, role, tint);
    palette.setColor(QPalette::Disabled, role, dimmed(tint));
}

double ColorScheme::contrastRatio(const QColor& ink, const QColor& ground)
{
    const double a = luminance(ink);
    const double b = luminance(ground);
    // Black on white gives (1 + 0.05) / (0 + 0.05) = 21, and swapping ink and ground gives the
    // same value.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor ColorScheme::over(const QColor& ink, const QColor& ground)
{
    return mixed(ground, ink, ink.alphaF());
}

QColor ColorScheme::inkAtContrast(const QColor& ink, const QColor& ground, double ratio)
{
    const QColor seen = over(ink, ground);
    if (contrastRatio(seen, ground) <= ratio)
        return seen;
    // Walked from the ground outwards: the first colour far enough apart is the faintest that reads.
    for (int step = 1; step < ContrastSteps; ++step) {
        // Step 1 lies 1/256 of the way to seen; step 256 would be seen itself, which the fallback
        // returns.
        const QColor candidate = mixed(ground, seen, double(step) / ContrastSteps);
        if (contrastRatio(candidate, ground) >= ratio)
            return candidate;
    }
    return seen;
}

QColor ColorScheme::readableOn(const QColor& ink, const QColor& ground, double ratio)
{
    const QColor seen = over(ink, ground);
    if (contrastRatio(seen, ground) >= ratio)
        return seen;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // The comparison is strict, so a ground equally far from both picks white.
    const QColor extreme = contrastRatio(black, ground) > contrastRatio(white, ground) ? black : white;
    // Whole 8-bit steps, as the colour is drawn: the first that reads is the closest to the ink asked for.
    for (int step = 1; step < ContrastSteps; ++step) {
        const QColor candidate = QColor(mixed(seen, extreme, double(step) / ContrastSteps).rgb());
        if (contrastRatio(candidate, ground) >= ratio)
            return candidate;
    }
    return extreme;
}

bool ColorScheme::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
        const bool dark = isDark();
        // Only a flip between dark and light emits; other palette changes pass unnoticed, and the
        // event is never consumed.
        if (dark != m_dark) {
            m_dark = dark;
            emit changed(dark);
        }
    }
    return QObject::eventFilter(watched, event);
}
