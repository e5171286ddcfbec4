// Reads arbitrary bytes as an outline file; every outline the reader reports must sit inside its parent, and
// crashes or sanitizer reports are the findings.
#include "export/OpmlReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The directory and the file in it are removed when dir goes out of scope on return.
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("input.opml"));
    {
        // The block closes the file before the reader opens it, so all bytes are written.
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    OpmlReader::Limits limits;
    limits.maxDepth = 64;
    limits.maxTextLength = 1 << 16;
    limits.maxEncodedBytes = 1 << 16;
    limits.maxOutlineLength = 1 << 18;
    OpmlStackItem root;
    root.itemId = QStringLiteral("_top");
    qint64 started = 0;
    qint64 ended = 0;
    // Numbers outlines 1, 2, 3, … in start order and parents each one to the item the reader
    // passes.
    const auto start = [&](const QXmlStreamAttributes& attributes, const OpmlStackItem& parent) {
        ++started;
        OpmlStackItem item;
        item.parentItemId = parent.itemId;
        item.itemId = QString::number(started);
        item.displayOrder = parent.nextChildDisplayOrder();
        item.title = attributes.value(QStringLiteral("text")).toString();
        return item;
    };
    const auto end = [&](const OpmlStackItem& item) {
        // Every ended item must carry an id and a display order of at least 1.
        if (item.itemId.isEmpty() || item.displayOrder < 1)
            std::abort();
        ++ended;
        return true;
    };
    const bool whole = !OpmlReader(limits).read(input, root, start, end).has_value();
    // A read that stops early may leave started outlines unended, but none may end twice; a whole
    // read must end every one it started.
    if (ended > started || (whole && ended != started))
        std::abort();
    return 0;
}
