#pragma once

#include <QByteArray>
#include <QIODevice>

// Reads an OPML file on its way to the XML reader and turns every literal line break inside an attribute value
// into the character reference "&#10;". An XML reader replaces a literal line feed in an attribute by a blank,
// yet other outliners write multi-line notes that way; a carriage return with its line feed counts as one
// break. Everything else passes unchanged, a chunk at a time, so a large file is never held whole.
//
// The XML reader holds each value, run of text, comment and tag whole before it reports it, so the filter bounds
// them first: a run of blanks between elements or attributes passes as its first blank (they mean nothing there),
// and an attribute value, text or comment longer than maxRunLength characters, or a tag longer than maxTagLength
// with its values, stops the stream as refused(). Characters are counted as the reader will see them at the
// least: a reference as one, a character of several UTF-8 bytes as one. A limit below zero bounds nothing.
class OpmlLineBreakFilter : public QIODevice {
public:
    explicit OpmlLineBreakFilter(QIODevice* source, qint64 maxRunLength = -1, qint64 maxTagLength = -1,
                                 QObject* parent = nullptr);

    bool isSequential() const override { return true; }
    bool atEnd() const override;
    qint64 bytesAvailable() const override;
    // Whether a run or tag past its limit stopped the stream.
    bool refused() const { return m_refused; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    enum class State { Text, Tag, Value, Comment, CData };

    bool fill();
    void filter(const QByteArray& chunk);
    void filterByte(char byte);
    // False for a blank that follows a blank outside values: it is dropped.
    bool keepBlank(char byte);
    // Counts the byte toward the tag it stands in and, with inRun, toward the current run; a limit passed refuses
    // the stream.
    void count(char byte, bool inRun);
    // Enters state at the start of a run of it.
    void startRun(State state);

    QIODevice* m_source;
    qint64 m_maxRunLength;
    qint64 m_maxTagLength;
    State m_state = State::Text;
    char m_quote = 0;
    bool m_pendingCarriageReturn = false;
    bool m_afterBlank = false;
    bool m_inReference = false;
    bool m_refused = false;
    qint64 m_runLength = 0;
    qint64 m_tagLength = 0;
    // The bytes after "<" seen so far, to tell a comment or CDATA section from a tag.
    QByteArray m_opening;
    QByteArray m_recent;
    QByteArray m_out;
    qint64 m_outPos = 0;
};
