/*
 * Converts between the character formats of attachment characters in a QTextDocument and archived
 * object trees. encode() sends image formats of the default class to a nested image instance
 * holding the raw bytes, and every other attachment to a file-wrapper instance with contents and
 * type; decode() reverses both, registering decoded pictures as document resources named by index.
 * A shared EncodedImageCache links decoded images to the bytes they came from and holds PNG
 * encodings, which encodePicturesAhead() fills in parallel before a run of encode() calls.
 * imageBytes() gives callers the bytes decode() would read, so they can read pictures ahead and
 * pass them in as preread.
 */
#include "platform/archive/AttachmentCoder.h"

#include "platform/PictureReader.h"
#include "platform/archive/EncodedImageCache.h"

#include "platform/text/TextAttachment.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <QtConcurrent/QtConcurrentMap>

namespace {

// Field and class names of the stored archive; encode() and decode() must agree on them to read
// back what was written.
const QString ImageKey = QStringLiteral("QJTextAttachment");
const QString ImageDataKey = QStringLiteral("UIImageData");
const QString WrapperKey = QStringLiteral("NSFileWrapper");
const QString WrapperContentsKey = QStringLiteral("NSFileWrapperContents");
const QString FileTypeKey = QStringLiteral("NSFileType");
const QString PngType = QStringLiteral("public.png");
// Set as the Descender property only on decoded checkbox attachments.
constexpr double CheckboxDescender = -4.0;

// Recognises PNG, JPEG and GIF by their leading bytes; anything else, empty input included, gives
// an empty string, which the rest of this file reads as "not picture bytes worth keeping".
QString typeOfImage(const QByteArray& bytes)
{
    if (bytes.startsWith("\x89PNG")) {
        return PngType;
    }
    if (bytes.startsWith("\xFF\xD8")) {
        return QStringLiteral("public.jpeg");
    }
    if (bytes.startsWith("GIF8")) {
        return QStringLiteral("com.compuserve.gif");
    }
    return {};
}

// Goes through the shared cache, so a picture that encodePicturesAhead() already encoded is only
// looked up.
QByteArray pngBytes(const QImage& image)
{
    return EncodedImageCache::png(image);
}

// The resource may be stored as an image, a pixmap or raw bytes; any other type, or no resource,
// gives a null image.
QImage resourceImage(const QTextDocument& document, const QString& name)
{
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(name));
    if (resource.canConvert<QImage>() && resource.typeId() == QMetaType::QImage) {
        return resource.value<QImage>();
    }
    if (resource.typeId() == QMetaType::QPixmap) {
        return resource.value<QPixmap>().toImage();
    }
    if (resource.typeId() == QMetaType::QByteArray) {
        return PictureReader::read(resource.toByteArray());
    }
    return {};
}

} // namespace

QImage AttachmentCoder::readImage(const QByteArray& bytes)
{
    // Only the header's size is checked before decoding, so a 20000 by 100 picture or one whose
    // size cannot be read is refused without decoding it.
    const QSize size = PictureReader::size(bytes);
    if (!size.isValid() || size.width() > AttachmentCoder::MaxImageSide ||
        size.height() > AttachmentCoder::MaxImageSide) {
        return {};
    }
    return PictureReader::read(bytes);
}

namespace {

ArchiveRef encodeImage(const QTextImageFormat& format, const QTextDocument& document)
{
    // Original bytes in a recognised format are stored as they are; otherwise the shown resource
    // is encoded as PNG, as for a picture that imageFormat() left without contents.
    QByteArray bytes = format.property(TextAttachment::FileContents).toByteArray();
    if (bytes.isEmpty() || typeOfImage(bytes).isEmpty()) {
        bytes = pngBytes(resourceImage(document, format.name()));
    }
    const ArchiveRef image = ArchiveObject::instance(
        QStringLiteral("UIImage"), {{ImageDataKey, ArchiveObject::data(bytes, QStringLiteral("NSData"))}});
    return ArchiveObject::instance(QString::fromLatin1(TextAttachment::ImageClass), {{ImageKey, image}});
}

ArchiveRef encodeFileAttachment(const QTextCharFormat& format, const QString& className, const QTextDocument& document)
{
    // Fields are added only when non-empty, so an attachment with neither contents nor type is
    // stored as a bare instance of className.
    ArchiveObject::Fields fields;
    QByteArray contents = format.property(TextAttachment::FileContents).toByteArray();
    QString type = format.property(TextAttachment::FileType).toString();
    // A picture shown smaller than it came keeps no contents of its own: it is stored as it is shown.
    if (contents.isEmpty() && format.isImageFormat()) {
        contents = pngBytes(resourceImage(document, format.toImageFormat().name()));
        // A resource that yields no PNG drops the type as well, keeping the two fields consistent.
        type = contents.isEmpty() ? QString() : PngType;
    }
    if (!contents.isEmpty()) {
        fields.insert(WrapperKey, ArchiveObject::instance(
                                      QStringLiteral("NSFileWrapper"),
                                      {{WrapperContentsKey, ArchiveObject::data(contents, QStringLiteral("NSData"))}}));
    }
    if (!type.isEmpty()) {
        fields.insert(FileTypeKey, ArchiveObject::string(type));
    }
    return ArchiveObject::instance(className, fields);
}

std::optional<QTextCharFormat> imageFormat(const QByteArray& bytes, const QString& className, QTextDocument& document,
                                           int index, const QImage* preread)
{
    // With preread given, the bytes are not decoded again; a null image either way means no
    // format.
    const QImage image = preread ? *preread : AttachmentCoder::readImage(bytes);
    if (image.isNull()) {
        return std::nullopt;
    }
    // The index makes the resource name unique within the document; reusing an index would replace
    // the earlier picture.
    const QString name = QStringLiteral("attachment-image-%1").arg(index);
    document.addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.setName(name);
    format.setProperty(TextAttachment::ClassName, className);
    // A picture the card's budget scaled down is from now on the picture it shows: encoded again when stored,
    // never paired with the larger bytes it came from.
    if (image.size() != PictureReader::size(bytes)) {
        format.setProperty(TextAttachment::FileType, PngType);
        return format;
    }
    // Full-size pictures keep their source bytes, and the cache is told which bytes this image
    // came from.
    EncodedImageCache::remember(image, bytes);
    format.setProperty(TextAttachment::FileContents, bytes);
    format.setProperty(TextAttachment::FileType, typeOfImage(bytes));
    return format;
}

} // namespace

ArchiveRef AttachmentCoder::encode(const QTextCharFormat& format, const QTextDocument& document)
{
    QString className = format.property(TextAttachment::ClassName).toString();
    // Image formats of the default class go to encodeImage(); those of another class, such as a
    // file attachment decoded as a picture, go back through encodeFileAttachment() under that
    // class name. Non-image formats must carry the attachment object type, and an empty class
    // becomes PlainClass.
    if (format.isImageFormat()) {
        if (className.isEmpty() || className == QLatin1String(TextAttachment::ImageClass)) {
            return encodeImage(format.toImageFormat(), document);
        }
        return encodeFileAttachment(format, className, document);
    }
    if (format.objectType() != TextAttachment::ObjectType) {
        return nullptr;
    }
    return encodeFileAttachment(
        format, className.isEmpty() ? QString::fromLatin1(TextAttachment::PlainClass) : className, document);
}

void AttachmentCoder::encodePicturesAhead(const QTextDocument& document)
{
    QList<QImage> pictures;
    QSet<qint64> seen;
    for (const QTextFormat& format : document.allFormats()) {
        const QByteArray contents = format.property(TextAttachment::FileContents).toByteArray();
        // Keeps only image formats whose contents are not recognised picture bytes: exactly those
        // encode() would have to encode as PNG.
        if (!format.isImageFormat() || !typeOfImage(contents).isEmpty()) {
            continue;
        }
        // A picture shown twice is encoded once; one encoded before is only looked up.
        const QImage picture = resourceImage(document, format.toImageFormat().name());
        // Keyed by cacheKey(), so two formats showing the same image add it once.
        if (!seen.contains(picture.cacheKey())) {
            seen.insert(picture.cacheKey());
            pictures.append(picture);
        }
    }
    // Returns only after every picture is encoded; the results are dropped here and are kept by
    // the cache.
    QtConcurrent::blockingMap(pictures, [](const QImage& picture) { EncodedImageCache::png(picture); });
}

// Follows decode()'s choices: the image class gives its image data as stored, checkboxes never
// give bytes, and other attachments give their contents only when these are recognised picture
// bytes.
QByteArray AttachmentCoder::imageBytes(const ArchiveObject& object)
{
    if (object.kind() != ArchiveObject::Kind::Instance) {
        return {};
    }
    if (object.className() == QLatin1String(TextAttachment::ImageClass)) {
        ArchiveRef image = object.value(ImageKey);
        ArchiveRef bytes = image && image->isKindOf(QStringLiteral("UIImage")) ? image->value(ImageDataKey) : nullptr;
        return bytes ? bytes->toData() : QByteArray();
    }
    const bool checkbox = object.className() == QLatin1String(TextAttachment::CheckedClass) ||
                          object.className() == QLatin1String(TextAttachment::UncheckedClass);
    if (checkbox || !object.isKindOf(QString::fromLatin1(TextAttachment::PlainClass))) {
        return {};
    }
    ArchiveRef wrapper = object.value(WrapperKey);
    ArchiveRef contents = wrapper ? wrapper->value(WrapperContentsKey) : nullptr;
    const QByteArray bytes = contents ? contents->toData() : QByteArray();
    return typeOfImage(bytes).isEmpty() ? QByteArray() : bytes;
}

std::optional<QTextCharFormat> AttachmentCoder::decode(const ArchiveObject& object, QTextDocument& document, int index,
                                                       const QImage* preread)
{
    if (object.kind() != ArchiveObject::Kind::Instance) {
        return std::nullopt;
    }
    const QString className = object.className();
    if (className == QLatin1String(TextAttachment::ImageClass)) {
        ArchiveRef image = object.value(ImageKey);
        ArchiveRef bytes = image ? image->value(ImageDataKey) : nullptr;
        // An image-class object missing either field is refused outright rather than treated as a
        // plain attachment.
        if (!bytes || !image->isKindOf(QStringLiteral("UIImage"))) {
            return std::nullopt;
        }
        return imageFormat(bytes->toData(), className, document, index, preread);
    }
    if (!object.isKindOf(QString::fromLatin1(TextAttachment::PlainClass))) {
        return std::nullopt;
    }
    ArchiveRef wrapper = object.value(WrapperKey);
    ArchiveRef contentsField = wrapper ? wrapper->value(WrapperContentsKey) : nullptr;
    const QByteArray contents = contentsField ? contentsField->toData() : QByteArray();
    ArchiveRef typeField = object.value(FileTypeKey);
    const QString type = typeField ? typeField->toString() : QString();
    const bool checkbox = className == QLatin1String(TextAttachment::CheckedClass) ||
                          className == QLatin1String(TextAttachment::UncheckedClass);
    // A file attachment holding a readable picture becomes an image format under its own class
    // name; one too large or unreadable falls through and keeps its bytes as a plain attachment.
    if (!checkbox && !typeOfImage(contents).isEmpty()) {
        if (auto format = imageFormat(contents, className, document, index, preread)) {
            return format;
        }
    }
    // The plain format keeps contents and type, so encode() writes back the same fields it was
    // given.
    QTextCharFormat format;
    format.setObjectType(TextAttachment::ObjectType);
    format.setProperty(TextAttachment::ClassName, className);
    if (!contents.isEmpty()) {
        format.setProperty(TextAttachment::FileContents, contents);
    }
    if (!type.isEmpty()) {
        format.setProperty(TextAttachment::FileType, type);
    }
    if (checkbox) {
        format.setProperty(TextAttachment::Descender, CheckboxDescender);
    }
    return format;
}
