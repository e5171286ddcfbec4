#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

// One outline open during an import: what its start tag said and how many child outlines began inside it.
class OpmlStackItem {
public:
    QString parentItemId;
    QString itemId;
    qint64 displayOrder = 1;
    // Added to the display order of every child: the receiving folder's existing children come first.
    qint64 childDisplayOrderOffset = 0;
    QString title;
    // The body as plain text.
    QString text;
    QString summary;
    // The bytes of the base64 texts, decoded as they are read (a large body is never held as text); nullopt when
    // the attribute was absent or held no valid base64.
    std::optional<QByteArray> summaryImage;
    qint64 itemType = 1;
    qint64 itemFormat = 0;
    qint64 childCount = 0;
    QString tag;
    QString cardNotes;
    std::optional<QByteArray> content;

    // The display order the next child outline gets.
    qint64 nextChildDisplayOrder() const { return childDisplayOrderOffset + childCount + 1; }
};
