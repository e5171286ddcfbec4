/*
 * Keeps the ranges caught by the first group of a case-insensitive pattern, and an index for the
 * match being shown. refresh rescans the whole text; update rescans only the paragraphs an edit
 * touched and shifts later matches, so setQuery then refresh come first. Every change of the list
 * clamps the index.
 */
#include "SearchHits.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace {

int lengthOf(const QTextDocument& text)
{
    // characterCount includes the last paragraph end, so a text "ab" gives 3 and this gives 2, the
    // last position a cursor takes.
    return text.characterCount() - 1;
}

QTextCursor selecting(QTextDocument* text, TextRange range)
{
    QTextCursor cursor(text);
    // Clamped because a match may outlast text removed under it.
    cursor.setPosition(std::min(range.location, lengthOf(*text)));
    cursor.setPosition(std::min(range.location + range.length, lengthOf(*text)), QTextCursor::KeepAnchor);
    return cursor;
}

} // namespace

bool SearchHits::goBack()
{
    if (!canGoBack())
        return false;
    --m_current;
    return true;
}

bool SearchHits::goForward()
{
    if (!canGoForward())
        return false;
    ++m_current;
    return true;
}

QList<TextRange> SearchHits::scan(QTextDocument& text, int from, int to) const
{
    QList<TextRange> found;
    const QRegularExpression pattern(m_query, QRegularExpression::CaseInsensitiveOption);
    if (m_query.isEmpty() || !pattern.isValid() || to <= from)
        return found;
    QTextCursor cursor(&text);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    QString plain = cursor.selectedText();
    // A paragraph break comes back as U+2029; as \n a pattern can match it, and one character for
    // one keeps offsets equal to positions.
    plain.replace(QChar::ParagraphSeparator, u'\n');
    for (auto it = pattern.globalMatch(plain); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Matches whose first group took no part are skipped.
        if (match.lastCapturedIndex() >= 1 && match.capturedStart(1) >= 0)
            found.append({from + int(match.capturedStart(1)), int(match.capturedLength(1))});
    }
    return found;
}

bool SearchHits::refresh(QTextDocument& text)
{
    if (!m_query.isEmpty())
        m_matches = scan(text, 0, lengthOf(text));
    else
        m_matches.clear();
    keepCurrentInRange();
    // With no match shown yet (-1), this steps to the first match.
    return goForward();
}

void SearchHits::update(QTextDocument& text, int position, int removed, int added)
{
    if (m_query.isEmpty())
        return;
    // The whole changed paragraph is scanned again: an edit can make or break a word on either side of it.
    const int delta = added - removed;
    const QTextBlock first = text.findBlock(position);
    const QTextBlock last = text.findBlock(std::min(position + added, lengthOf(text)));
    const int start = first.position();
    const int newEnd = last.position() + last.length();
    // Where the span ended before the edit: removing 2 and adding 5 gives a delta of 3, so a span
    // now ending at 30 ended at 27.
    const int oldEnd = newEnd - delta;
    QList<TextRange> kept;
    for (TextRange match : std::as_const(m_matches)) {
        if (match.location >= start && match.location < oldEnd)
            continue;
        if (match.location >= oldEnd)
            match.location += delta;
        kept.append(match);
    }
    kept.append(scan(text, start, std::min(newEnd, lengthOf(text))));
    // Rescanned matches are appended last, so the list is sorted back into text order.
    std::sort(kept.begin(), kept.end(), [](const TextRange& a, const TextRange& b) { return a.location < b.location; });
    m_matches = kept;
    keepCurrentInRange();
}

std::optional<TextRange> SearchHits::currentMatch() const
{
    if (m_current < 0 || m_current >= count())
        return std::nullopt;
    return m_matches.at(m_current);
}

QList<QTextEdit::ExtraSelection> SearchHits::highlights(QTextDocument* text, bool dark) const
{
    QList<QTextEdit::ExtraSelection> selections;
    QTextCharFormat marked;
    marked.setBackground(QColor(dark ? "#6B5B1F" : "#FFE58A"));
    for (const TextRange& match : std::as_const(m_matches))
        selections.append({selecting(text, match), marked});
    return selections;
}
