#pragma once

#include "platform/PictureBudget.h"
#include "platform/archive/ArchiveObject.h"

#include <memory>

class QTextDocument;

// Turns an unarchived attributed string (its "NSString", "NSAttributes" and "NSAttributeInfo") into a
// QTextDocument whose positions match the string's UTF-16 indexes.
class AttributedStringReader {
public:
    // nullptr when root is not an attributed string or its runs do not fit its text. Its pictures are decoded
    // together within pictureBudgetBytes (see PictureBudget).
    static std::unique_ptr<QTextDocument> read(const ArchiveObject& root,
                                               qint64 pictureBudgetBytes = PictureBudget::CardBytes);

    // The document's property that counts the pictures left out of it as it was read: in a format not shown
    // here, or past what its pictures may hold together.
    static constexpr const char* PicturesLeftOutProperty = "picturesLeftOut";
};
