/*
 * Static helpers that work on a QTextDocument's U+FFFC object characters and the character formats
 * that make them attachments. install() registers the checkbox drawer. toggleCheckboxAt() and
 * checkboxAt() serve clicks on checkboxes, and the other helpers size, insert or strip attachment
 * formats over a range. AttachmentNormaliser decides what counts as an attachment, and
 * QJTextAttachment supplies image sizes and formats. A checkbox is toggled by replacing its
 * format, not its text, so the document's length and positions stay the same.
 */
#include "AttachmentEditing.h"

#include "AttachmentNormaliser.h"
#include "CheckboxAttachment.h"
#include "CheckboxTextObject.h"
#include "QJCheckboxAttachment.h"
#include "QJTextAttachment.h"
#include "QJUncheckedCheckboxAttachment.h"
#include "TextRuns.h"
#include "platform/text/TextAttachment.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

namespace {

constexpr QChar ObjectCharacter = QChar::ObjectReplacementCharacter;

// The cursor's position ends after the character, so charFormat() reads that character's own
// format and setCharFormat() changes it alone.
QTextCursor selecting(QTextDocument& text, int position)
{
    QTextCursor cursor(&text);
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    return cursor;
}

} // namespace

void AttachmentEditing::install(QTextDocument& text)
{
    // The handler is parented to the document, so it lasts as long as text does.
    text.documentLayout()->registerHandler(TextAttachment::ObjectType, new CheckboxTextObject(&text));
}

bool AttachmentEditing::toggleCheckboxAt(QTextDocument& text, int position, bool dark)
{
    QTextCursor cursor = selecting(text, position);
    const QTextCharFormat format = cursor.charFormat();
    // The character must be U+FFFC and its format must be a checkbox; either alone is refused.
    if (text.characterAt(position) != ObjectCharacter || !CheckboxAttachment::isCheckboxFormat(format))
        return false;
    const std::unique_ptr<CheckboxAttachment> box = CheckboxAttachment::fromFormat(format, dark);
    const bool checked = box->isChecked();
    // The old attachment properties are cleared before merging, so nothing of the previous state's
    // image stays behind.
    QTextCharFormat toggled = AttachmentNormaliser::withoutAttachment(format);
    toggled.merge(checked ? QJUncheckedCheckboxAttachment({}, {}, dark).format()
                          : QJCheckboxAttachment({}, {}, dark).format());
    // The edit block makes the change a single undo step.
    cursor.beginEditBlock();
    cursor.setCharFormat(toggled);
    cursor.endEditBlock();
    return true;
}

int AttachmentEditing::checkboxAt(const QTextEdit& view, const QPoint& viewportPoint)
{
    QTextDocument* text = view.document();
    // The scroll offsets move the viewport point into document coordinates for hitTest().
    const QPointF point =
        viewportPoint + QPointF(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());
    const int hit = text->documentLayout()->hitTest(point, Qt::FuzzyHit);
    // A fuzzy hit gives the nearest cursor position, which may lie on either side of the box. For
    // example, a click on the right half of a box at 10 can give 11, and hit - 1 then finds 10.
    for (const int position : {hit, hit - 1}) {
        if (position < 0 || text->characterAt(position) != ObjectCharacter)
            continue;
        QTextCursor cursor(text);
        cursor.setPosition(position + 1);
        if (!CheckboxAttachment::isCheckboxFormat(cursor.charFormat()))
            continue;
        QTextCursor before(text);
        before.setPosition(position);
        const QRect left = view.cursorRect(before);
        const QRect right = view.cursorRect(cursor);
        // The box runs from the cursor rect before the character to the one after it, both in
        // viewport coordinates like the point tested, and reaches 4 pixels below the line.
        const QRect box(QPoint(left.left(), left.top()), QPoint(right.left(), left.bottom() + 4));
        if (box.contains(viewportPoint))
            return position;
    }
    return -1;
}

void AttachmentEditing::fitImages(QTextDocument& text, qreal width, int from, int to)
{
    // A non-positive width leaves every picture as it is.
    if (width <= 0)
        return;
    TextRuns::apply(
        text,
        [&](QTextCharFormat& format) {
            if (!format.isImageFormat())
                return false;
            QJTextAttachment image = QJTextAttachment::fromFormat(format, text);
            if (image.image().isNull())
                return false;
            const QRectF bounds = image.scaleImageSizeToWidth(float(width));
            QTextImageFormat sized = format.toImageFormat();
            // Runs already at the fitted size are left unchanged, so fitting twice to the same
            // width changes nothing.
            if (sized.width() == bounds.width() && sized.height() == bounds.height())
                return false;
            sized.setWidth(bounds.width());
            sized.setHeight(bounds.height());
            format = sized;
            return true;
        },
        from, to);
}

void AttachmentEditing::removeStrayObjectCharacters(QTextDocument& text, int from, int to)
{
    // Walking backwards means a removed character never shifts the positions still to be visited.
    for (int position = to - 1; position >= from; --position) {
        if (text.characterAt(position) != ObjectCharacter)
            continue;
        QTextCursor cursor = selecting(text, position);
        if (!AttachmentNormaliser::isAttachment(cursor.charFormat()))
            cursor.removeSelectedText();
    }
}

void AttachmentEditing::detachPlainCharacters(QTextDocument& text, int from, int to)
{
    // Text typed right after an attachment takes its format; only the U+FFFC itself may keep the attachment.
    QList<int> plain;
    // Positions are collected first and changed afterwards, because setting formats while walking
    // could split or merge the fragments under the iterator.
    for (QTextBlock block = text.findBlock(from); block.isValid() && block.position() <= to; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Fragments wholly outside from..to, or without an attachment, are skipped.
            if (fragment.position() >= to || fragment.position() + fragment.length() <= from ||
                !AttachmentNormaliser::isAttachment(fragment.charFormat()))
                continue;
            const QString characters = fragment.text();
            for (int i = 0; i < characters.size(); ++i) {
                // Every non-U+FFFC character of an overlapping attachment fragment is collected,
                // including any of that fragment that lie outside from..to.
                if (characters.at(i) != ObjectCharacter)
                    plain.append(fragment.position() + i);
            }
        }
    }
    for (const int position : std::as_const(plain)) {
        QTextCursor cursor = selecting(text, position);
        cursor.setCharFormat(AttachmentNormaliser::withoutAttachment(cursor.charFormat()));
    }
}

void AttachmentEditing::insertImage(QTextCursor cursor, const QImage& image)
{
    const QJTextAttachment picture(image);
    if (picture.image().isNull())
        return;
    cursor.beginEditBlock();
    // The picture is one U+FFFC carrying the image's format.
    cursor.insertText(QString(ObjectCharacter), picture.format(*cursor.document()));
    cursor.endEditBlock();
}
