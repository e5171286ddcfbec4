/*
 * Decides the form each attachment run of a document takes. normalise() walks the runs through
 * TextRuns::apply and asks normalised() about each attachment run. normalised() rebuilds
 * checkboxes with CheckboxAttachment and hands every other run to normalisedImage().
 * normalisedImage() keeps an image already loaded, rebuilds one from the stored bytes, or strips
 * the attachment. Each result starts from withoutAttachment(), so no property of the old
 * attachment carries over.
 */
#include "AttachmentNormaliser.h"

#include "CheckboxAttachment.h"
#include "QJTextAttachment.h"
#include "TextRuns.h"
#include "platform/text/TextAttachment.h"

#include <QTextDocument>

namespace {

const QList<int>& attachmentProperties()
{
    // These properties together make up an attachment; clearing them leaves the run's ordinary
    // character formatting. The list is built once.
    static const QList<int> properties = {
        QTextFormat::ObjectType,      QTextFormat::ImageName,
        QTextFormat::ImageWidth,      QTextFormat::ImageHeight,
        QTextFormat::ImageQuality,    TextAttachment::ClassName,
        TextAttachment::FileContents, TextAttachment::FileType,
        TextAttachment::Descender,    CheckboxAttachment::ImageNameProperty,
    };
    return properties;
}

QTextCharFormat merged(QTextCharFormat base, const QTextCharFormat& attachment)
{
    // Properties the attachment sets override the same ones in base.
    base.merge(attachment);
    return base;
}

} // namespace

bool AttachmentNormaliser::isAttachment(const QTextFormat& format)
{
    return format.isImageFormat() || format.objectType() == TextAttachment::ObjectType;
}

QTextCharFormat AttachmentNormaliser::withoutAttachment(QTextCharFormat format)
{
    for (const int property : attachmentProperties())
        format.clearProperty(property);
    return format;
}

int AttachmentNormaliser::normalise(QTextDocument& document, bool dark, int from, int to, bool keepPictureBytes)
{
    int dropped = 0;
    TextRuns::apply(
        document,
        [&](QTextCharFormat& format) {
            if (!isAttachment(format))
                return false;
            const std::optional<QTextCharFormat> result = normalised(document, format, dark, keepPictureBytes);
            if (!result)
                return false;
            // Only stripped runs that carried file contents count. For example, SVG bytes that
            // give no image count as one drop, while a run with no bytes and no image is stripped
            // without counting.
            if (!isAttachment(*result) && !format.property(TextAttachment::FileContents).toByteArray().isEmpty())
                ++dropped;
            format = *result;
            return true;
        },
        from, to);
    return dropped;
}

std::optional<QTextCharFormat> AttachmentNormaliser::normalised(QTextDocument& document, const QTextCharFormat& format,
                                                                bool dark, bool keepPictureBytes)
{
    // Checkboxes are tried first, so a checkbox is never taken for an image.
    if (const std::unique_ptr<CheckboxAttachment> box = CheckboxAttachment::fromFormat(format, dark))
        return merged(withoutAttachment(format), box->format());
    return normalisedImage(document, format, keepPictureBytes);
}

std::optional<QTextCharFormat>
AttachmentNormaliser::normalisedImage(QTextDocument& document, const QTextCharFormat& format, bool keepPictureBytes)
{
    // An image already in the document keeps its resource: only what is not the image is let go.
    if (format.isImageFormat() && !QJTextAttachment::fromFormat(format, document).image().isNull()) {
        // The new format holds only the resource name and the image class, plus the bytes and
        // their type when keepPictureBytes asks for them and they are present.
        QTextImageFormat image;
        image.setName(format.toImageFormat().name());
        image.setProperty(TextAttachment::ClassName, QString::fromLatin1(TextAttachment::ImageClass));
        if (keepPictureBytes && format.hasProperty(TextAttachment::FileContents)) {
            image.setProperty(TextAttachment::FileContents, format.property(TextAttachment::FileContents));
            image.setProperty(TextAttachment::FileType, format.property(TextAttachment::FileType));
        }
        return merged(withoutAttachment(format), image);
    }
    // With no loaded image, the stored bytes and their type are decoded afresh.
    const QJTextAttachment fromContents = QJTextAttachment::initWithData(
        format.property(TextAttachment::FileContents).toByteArray(), format.stringProperty(TextAttachment::FileType));
    // Bytes that give no image leave only the plain formatting.
    if (fromContents.image().isNull())
        return withoutAttachment(format);
    return merged(withoutAttachment(format), fromContents.format(document));
}
