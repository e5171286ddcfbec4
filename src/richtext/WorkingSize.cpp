/*
 * Works out the size a view shows text at, and moves runs between that shown form and a form with
 * sizes spelled out. sanitisedZoom and of produce the working size, and show puts it into the
 * document's default font. toViewFont strips runs down to the base family with no size of their
 * own, so that default font governs them. sizedCopy goes the other way on a clone, writing sizes
 * into its runs without touching the original and without recording history.
 */
#include "WorkingSize.h"

#include "TextRuns.h"
#include "UndoSteps.h"
#include "core/Fonts.h"

#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace {

// A run as a view that adjusts fonts keeps it: the base family, shown at the view's working size.
bool isViewFont(const QTextCharFormat& format)
{
    const QStringList families = format.fontFamilies().toStringList();
    // A run with its own size, or whose first family is not the default name, still needs
    // converting.
    return !TextRuns::hasOwnSize(format) && !families.isEmpty() && families.first() == Fonts::DefaultFontName;
}

} // namespace

double WorkingSize::sanitisedZoom(const QVariant& zoom)
{
    bool ok = false;
    const double value = zoom.toDouble(&ok);
    // A zoom of 0 or none would make every size 0 and every de-scale infinite.
    if (!ok || !std::isfinite(value) || value <= 0)
        return DefaultZoom;
    // Values above the cap are clamped: a zoom of 7 gives 4.0.
    return std::min(value, MaxZoom);
}

qreal WorkingSize::of(double zoom, double fixedSize)
{
    // A fixedSize of 0 or less defers to the zoom: a zoom of 1.25 gives 1.25 times the base size.
    return fixedSize > 0 ? fixedSize : zoom * TextRuns::BaseFontSize;
}

qreal WorkingSize::shownAt(QTextDocument& text, int position)
{
    QTextCursor cursor(&text);
    // Position + 1 is needed because a cursor reports the format of the character to its left. The
    // clamp keeps a position of -1, or one past the end, inside the document.
    cursor.setPosition(std::clamp(position + 1, 0, text.characterCount() - 1));
    const QTextCharFormat format = cursor.charFormat();
    return TextRuns::hasOwnSize(format) ? TextRuns::pointSize(format) : Fonts::pointSize(text.defaultFont());
}

void WorkingSize::show(QTextDocument& text, qreal size)
{
    const QFont working = Fonts::getDefaultFontWithSize(size);
    // Compared first, so an unchanged size sets nothing on the document.
    if (text.defaultFont() != working)
        text.setDefaultFont(working);
}

void WorkingSize::toViewFont(QTextDocument& text, int from, int to)
{
    TextRuns::apply(
        text,
        [](QTextCharFormat& format) {
            // Runs already in view form are left as they are.
            if (isViewFont(format))
                return false;
            TextRuns::setBaseFont(format, TextRuns::BaseFontSize);
            TextRuns::clearOwnSize(format);
            return true;
        },
        from, to);
}

std::unique_ptr<QTextDocument> WorkingSize::sizedCopy(const QTextDocument& text, qreal size)
{
    std::unique_ptr<QTextDocument> copy(text.clone());
    // History is off on the clone while sizes are written, so the copy holds no undo steps for
    // them.
    UndoSteps::withoutHistory(*copy, [size](QTextDocument& sized) { TextRuns::spellOutSize(sized, size); });
    return copy;
}
