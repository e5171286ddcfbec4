#pragma once

#include "TextRange.h"

#include <QList>
#include <QString>
#include <QTextEdit>
#include <optional>

class QTextDocument;

// The matches of a search pattern in a text, kept current while the text is edited, and the one the writer is at.
// A match is what the pattern's first group caught, case-insensitively; a pattern without a group finds nothing.
class SearchHits {
public:
    QString query() const { return m_query; }
    void setQuery(const QString& pattern) { m_query = pattern; }
    const QList<TextRange>& matches() const { return m_matches; }
    int current() const { return m_current; }
    int count() const { return int(m_matches.size()); }
    bool canGoBack() const { return m_current > 0; }
    bool canGoForward() const { return m_current < count() - 1; }
    // Steps to the match before or after the current one; false when there is none.
    bool goBack();
    bool goForward();

    // Scans the whole text again. The current match moves on by one where it can (the first one after a search),
    // and the answer says whether it did.
    bool refresh(QTextDocument& text);
    // Follows an edit of the text: only the paragraphs it touched are scanned again.
    void update(QTextDocument& text, int position, int removed, int added);

    // The current match, or none.
    std::optional<TextRange> currentMatch() const;
    // Every match marked on the text's ground, for the view's extra selections: highlights never become formats,
    // so they never reach a stored document.
    QList<QTextEdit::ExtraSelection> highlights(QTextDocument* text, bool dark) const;

private:
    QList<TextRange> scan(QTextDocument& text, int from, int to) const;
    void keepCurrentInRange() { m_current = std::min(m_current, count() - 1); }

    QString m_query;
    QList<TextRange> m_matches;
    int m_current = -1;
};
