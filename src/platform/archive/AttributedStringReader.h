#pragma once

#include "platform/PictureBudget.h"
#include "platform/archive/ArchiveObject.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <functional>
#include <memory>

class QTextDocument;

// Turns an unarchived attributed string (its "NSString", "NSAttributes" and "NSAttributeInfo") into a
// QTextDocument whose positions match the string's UTF-16 indexes.
class AttributedStringReader {
public:
    // What the caller makes of every run and paragraph it reads, given once for each distinct style so that
    // the text is built in the form it is shown in: a pass over a long text afterwards costs far more than its
    // building. Each change depends on the format alone; an empty one leaves the format as read.
    struct Shaping {
        std::function<void(QTextCharFormat&)> character;
        std::function<void(QTextBlockFormat&)> paragraph;
    };

    // nullptr when root is not an attributed string or its runs do not fit its text. Its pictures are decoded
    // together within pictureBudgetBytes (see PictureBudget).
    static std::unique_ptr<QTextDocument>
    read(const ArchiveObject& root, qint64 pictureBudgetBytes = PictureBudget::CardBytes, const Shaping& shaping = {});

    // The document's property that counts the pictures left out of it as it was read: in a format not shown
    // here, or past what its pictures may hold together.
    static constexpr const char* PicturesLeftOutProperty = "picturesLeftOut";
};
