/*
 * Holds, as shared constants, the namespace URIs, relationship types and content types that a
 * WordprocessingML package writer declares. Most URIs are built by appending a path to one of two
 * base prefixes, so each prefix must end with a slash. DocumentDeclarations pairs each attribute
 * name with its URI in the fixed order it is written onto the document element. Being inline,
 * every constant has one definition across all files that include the header.
 */
#pragma once

#include <QString>

// The published identifiers of Office Open XML (ECMA-376) and of Word's extension schemas that a minimal
// WordprocessingML package declares.
namespace DocxNamespaces {

// Base of the ECMA-376 identifiers below; its trailing slash separates it from each appended path.
inline const QString Ecma = QStringLiteral("http://schemas.openxmlformats.org/");
// Base of the identifiers of Word's extension schemas, joined the same way.
inline const QString Word = QStringLiteral("http://schemas.microsoft.com/");

// Built at dynamic initialization from Ecma; inline variables defined earlier in the same header
// are initialized first, so the prefix is ready.
inline const QString ContentTypes = Ecma + QStringLiteral("package/2006/content-types");
inline const QString Relationships = Ecma + QStringLiteral("package/2006/relationships");
inline const QString OfficeDocumentType = Ecma + QStringLiteral("officeDocument/2006/relationships/officeDocument");
inline const QString ImageType = Ecma + QStringLiteral("officeDocument/2006/relationships/image");
inline const QString DrawingMain = Ecma + QStringLiteral("drawingml/2006/main");
inline const QString Picture = Ecma + QStringLiteral("drawingml/2006/picture");

// The namespace attributes of "w:document", in the order they are written.
struct Declaration {
    // The attribute name as written, xmlns prefix included; it points at a string literal, so it
    // lives for the whole program.
    const char* name;
    QString uri;
};
// The array's length comes from its initializer, so a declaration is added or removed by editing
// this list alone.
inline const Declaration DocumentDeclarations[] = {
    {"xmlns:wpc", Word + QStringLiteral("office/word/2010/wordprocessingCanvas")},
    {"xmlns:mc", Ecma + QStringLiteral("markup-compatibility/2006")},
    {"xmlns:o", QStringLiteral("urn:schemas-microsoft-com:office:office")},
    {"xmlns:r", Ecma + QStringLiteral("officeDocument/2006/relationships")},
    {"xmlns:m", Ecma + QStringLiteral("officeDocument/2006/math")},
    {"xmlns:v", QStringLiteral("urn:schemas-microsoft-com:vml")},
    {"xmlns:wp14", Word + QStringLiteral("office/word/2010/wordprocessingDrawing")},
    {"xmlns:wp", Ecma + QStringLiteral("drawingml/2006/wordprocessingDrawing")},
    {"xmlns:wp10", QStringLiteral("urn:schemas-microsoft-com:office:word")},
    {"xmlns:w", Ecma + QStringLiteral("wordprocessingml/2006/main")},
    {"xmlns:w14", Word + QStringLiteral("office/word/2010/wordml")},
    {"xmlns:w15", Word + QStringLiteral("office/word/2012/wordml")},
    {"xmlns:wpg", Word + QStringLiteral("office/word/2010/wordprocessingGroup")},
    {"xmlns:wpi", Word + QStringLiteral("office/word/2010/wordprocessingInk")},
    {"xmlns:wne", Word + QStringLiteral("office/word/2006/wordml")},
    {"xmlns:wps", Word + QStringLiteral("office/word/2010/wordprocessingShape")},
};

inline const QString RelationshipsContentType =
    QStringLiteral("application/vnd.openxmlformats-package.relationships+xml");
inline const QString DocumentContentType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
// Content types for PNG and JPEG image parts.
inline const QString PngContentType = QStringLiteral("image/png");
inline const QString JpegContentType = QStringLiteral("image/jpeg");

} // namespace DocxNamespaces
