/*
 * Shows a line spacing on each block of a document and takes it back off. applyTo marks a block's
 * format, keeps its own line height and type aside, then sets the shown height; strip puts those
 * back, or clears them, and drops the marks. eachBlock runs either change over every block.
 */
#include "DisplayLineSpacing.h"

#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>

namespace {

// Sets each block's changed format back; blocks the change leaves alone are not touched.
void eachBlock(QTextDocument& text, const std::function<bool(QTextBlockFormat&)>& change)
{
    QTextCursor cursor(&text);
    // One edit block, so all blocks change in a single undo step.
    cursor.beginEditBlock();
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (!change(format))
            continue;
        // The cursor only needs to be inside the block: setBlockFormat replaces that whole block's
        // format.
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
    cursor.endEditBlock();
}

void restore(QTextBlockFormat& format, int property, const QVariant& own)
{
    // An invalid value means the block had none of its own, so the property is cleared rather than
    // set.
    if (own.isValid())
        format.setProperty(property, own);
    else
        format.clearProperty(property);
}

} // namespace

void DisplayLineSpacing::apply(QTextDocument& text, qreal spacing)
{
    eachBlock(text, [spacing](QTextBlockFormat& format) { return applyTo(format, spacing); });
}

bool DisplayLineSpacing::applyTo(QTextBlockFormat& format, qreal spacing)
{
    // Without this mark, a second apply would keep the shown spacing as the block's own.
    if (format.hasProperty(AppliedProperty))
        return false;
    format.setProperty(AppliedProperty, true);
    if (format.hasProperty(QTextFormat::LineHeight))
        format.setProperty(OwnHeightProperty, format.property(QTextFormat::LineHeight));
    if (format.hasProperty(QTextFormat::LineHeightType))
        format.setProperty(OwnTypeProperty, format.property(QTextFormat::LineHeightType));
    // LineDistanceHeight adds spacing points between lines: 8.0 leaves 8 points below each.
    format.setLineHeight(spacing, QTextBlockFormat::LineDistanceHeight);
    return true;
}

void DisplayLineSpacing::strip(QTextDocument& text)
{
    eachBlock(text, [](QTextBlockFormat& format) {
        if (!format.hasProperty(AppliedProperty))
            return false;
        restore(format, QTextFormat::LineHeight, format.property(OwnHeightProperty));
        restore(format, QTextFormat::LineHeightType, format.property(OwnTypeProperty));
        format.clearProperty(OwnHeightProperty);
        format.clearProperty(OwnTypeProperty);
        format.clearProperty(AppliedProperty);
        return true;
    });
}
