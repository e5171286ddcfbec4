#pragma once

#include <QVariant>
#include <QtGlobal>
#include <memory>

class QTextDocument;

// The size a view shows its text at: the writer's zoom of the stored base size, or a fixed size. A view that
// adjusts fonts shows its runs in the base family without a size of their own, and its document's default font
// at the working size shows them: a change of zoom then changes no run and is no step the writer could undo.
class WorkingSize {
public:
    static constexpr double DefaultZoom = 1.25;
    static constexpr double MaxZoom = 4.0;

    // A zoom that is not a number in (0, 4] falls back to the default, or 4 above it.
    static double sanitisedZoom(const QVariant& zoom);
    // fixedSize when positive, otherwise zoom times the base size.
    static qreal of(double zoom, double fixedSize);
    // The point size the character at position is shown at.
    static qreal shownAt(QTextDocument& text, int position);
    // Runs without a size of their own are shown at size.
    static void show(QTextDocument& text, qreal size);
    // Every run from..to (to -1: the end) in the base family with its own traits and no size of its own.
    static void toViewFont(QTextDocument& text, int from = 0, int to = -1);
    // A copy of text with every run's size spelled out, for whatever leaves the view.
    static std::unique_ptr<QTextDocument> sizedCopy(const QTextDocument& text, qreal size);
};
