#pragma once

#include <QLabel>

// A one-line label whose text, when wider than the label, ends in "…" where it is cut, instead of stopping at the
// edge in the middle of a word. text() keeps the whole text. A path (parts joined by a separator) keeps its last
// part longest: the parts before it give way first, so two paths ending alike are still told apart.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

    // The text as the label shows it at its present width.
    QString shownText() const;
    // Reads the text as a path whose parts are joined by separator; empty (the default) reads it as plain text.
    void setPathSeparator(const QString& separator);
    // text cut to width as a label with separator shows it.
    static QString elided(const QString& text, const QString& separator, const QFontMetrics& metrics, int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_pathSeparator;
};
