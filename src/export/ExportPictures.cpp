/*
 * Turns the image and checkbox formats of a QTextDocument into RtfWriter pictures, each carrying
 * the image, a display size and any original file bytes. lookupIn wraps pictureFor in a callback
 * that holds the document only by reference, so the document must outlive that callback.
 */
#include "ExportPictures.h"

#include "platform/text/TextAttachment.h"
#include "richtext/CheckboxAttachment.h"
#include "richtext/CheckboxImages.h"
#include "richtext/QJTextAttachment.h"

#include <QFontMetricsF>
#include <QTextDocument>
#include <QTextImageFormat>

RtfWriter::Picture ExportPictures::pictureFor(const QTextImageFormat& format, const QTextDocument& document)
{
    const QJTextAttachment attachment = QJTextAttachment::fromFormat(format, document);
    RtfWriter::Picture picture{attachment.image(), attachment.imageSize(),
                               format.property(TextAttachment::FileContents).toByteArray()};
    // A width and height set on the format win. With only a width, the height keeps the image's
    // aspect ratio: width 300 on a 600×400 image gives 300×200. Otherwise the attachment's own
    // size stays.
    if (format.width() > 0 && format.height() > 0)
        picture.size = QSizeF(format.width(), format.height());
    else if (format.width() > 0 && picture.size.width() > 0)
        picture.size = QSizeF(format.width(), format.width() * picture.size.height() / picture.size.width());
    return picture;
}

RtfWriter::Picture ExportPictures::checkboxPictureFor(const QTextFormat& format, const QTextDocument& document)
{
    const std::unique_ptr<CheckboxAttachment> box = CheckboxAttachment::fromFormat(format, false);
    // A format that holds no checkbox gives an empty picture.
    if (!box)
        return {};
    // The box keeps the image it was made with, as the text showed it; one that names none is drawn light.
    const QString name = format.stringProperty(CheckboxAttachment::ImageNameProperty);
    if (!CheckboxImages::imageNamed(name).isNull())
        box->setImageName(name);
    const QFont font = format.toCharFormat().font().resolve(document.defaultFont());
    // Sized to the line height of the character's font, with unset font properties taken from the
    // document's default font.
    const QRectF bounds = box->scaleImageSizeToHeight(float(QFontMetricsF(font).height()));
    return {box->image(), bounds.size()};
}

RtfWriter::PictureLookup ExportPictures::lookupIn(const QTextDocument& document)
{
    return [&document](const QTextImageFormat& format) {
        return pictureFor(format, document);
    };
}
