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
//
// The reader also compares each attribute of a tag with every one before it, so a tag of a great many attributes
// costs it time that grows with their square: a tag of more than maxAttributes values stops the stream too.
class OpmlLineBreakFilter : public QIODevice {
public:
    explicit OpmlLineBreakFilter(QIODevice* source, qint64 maxRunLength = -1, qint64 maxTagLength = -1,
                                 QObject* parent = nullptr);

    bool isSequential() const override { return true; }
    bool atEnd() const override;
    qint64 bytesAvailable() const override;
    // What stopped the stream, if anything did.
    enum class Refusal { None, LongValue, LongText, LongTag, ManyAttributes };

    // At most so many attribute values in one tag; below zero, any number.
    void setMaxAttributes(qint64 maxAttributes) { m_maxAttributes = maxAttributes; }
    // Whether a run or tag past its limit stopped the stream.
    bool refused() const { return m_refused; }
    Refusal refusal() const { return m_refusal; }
    // The line (from 1) of the file the stream stopped on, and for a value the name of its attribute.
    qint64 refusedLine() const { return m_line; }
    QByteArray refusedAttribute() const { return m_valueName; }
    // The line of the source (from 1) on which line outputLine of the filtered text begins, read through from the
    // source's present position: the reader counts the lines it is given, and a run of blanks loses some.
    static qint64 sourceLine(QIODevice* source, qint64 outputLine);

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
    void refuse(Refusal refusal);
    // Keeps the name of the attribute being read in a tag, for the value that follows it.
    void noteName(char byte);
    // Passes the byte on, counting the lines of what is passed on.
    void pass(char byte);

    QIODevice* m_source;
    qint64 m_maxRunLength;
    qint64 m_maxTagLength;
    State m_state = State::Text;
    char m_quote = 0;
    bool m_pendingCarriageReturn = false;
    bool m_afterBlank = false;
    bool m_inReference = false;
    bool m_refused = false;
    Refusal m_refusal = Refusal::None;
    qint64 m_maxAttributes = -1;
    qint64 m_attributes = 0;
    qint64 m_line = 1;
    bool m_inName = false;
    QByteArray m_name;
    QByteArray m_valueName;
    // Lines passed on so far (a line feed after a carriage return ends none of its own), and the source's line
    // where the passed-on line m_wantedLine began once it did.
    qint64 m_outLines = 0;
    char m_lastOut = 0;
    qint64 m_wantedLine = 0;
    qint64 m_wantedSourceLine = 0;
    qint64 m_runLength = 0;
    qint64 m_tagLength = 0;
    // The bytes after "<" seen so far, to tell a comment or CDATA section from a tag.
    QByteArray m_opening;
    QByteArray m_recent;
    QByteArray m_out;
    qint64 m_outPos = 0;
};
