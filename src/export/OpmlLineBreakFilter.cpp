/*
 * Bytes flow through this filter in a loop: readData() hands out m_out, fill() refills it from the
 * source 64 KiB at a time, and filterByte() decides each byte's fate. Each byte moves the state
 * machine between text, tag, attribute value, comment and CDATA. Then count() checks it against
 * the limits, and pass() appends it and counts output lines. A refusal sets m_refused, which stops
 * filtering mid-chunk and makes the device report its end. sourceLine() runs a second, unlimited
 * filter over the same file to map a reader's line back to the source.
 */
#include "OpmlLineBreakFilter.h"

namespace {

constexpr qint64 ChunkBytes = 64 * 1024;
// Longer attribute names are kept only so far: enough to tell which value was refused.
constexpr qsizetype MaxNameBytes = 64;
const QByteArray CommentOpening = QByteArrayLiteral("<!--");
const QByteArray CDataOpening = QByteArrayLiteral("<![CDATA[");
const QByteArray LineFeedReference = QByteArrayLiteral("&#10;");

} // namespace

OpmlLineBreakFilter::OpmlLineBreakFilter(QIODevice* source, qint64 maxRunLength, qint64 maxTagLength, QObject* parent)
    : QIODevice(parent), m_source(source), m_maxRunLength(maxRunLength), m_maxTagLength(maxTagLength)
{
    open(QIODevice::ReadOnly);
}

bool OpmlLineBreakFilter::atEnd() const
{
    return m_outPos >= m_out.size() && (m_refused || m_source->atEnd()) && QIODevice::atEnd();
}

qint64 OpmlLineBreakFilter::bytesAvailable() const
{
    return (m_out.size() - m_outPos) + QIODevice::bytesAvailable();
}

qint64 OpmlLineBreakFilter::readData(char* data, qint64 maxSize)
{
    if (m_outPos >= m_out.size() && !fill())
        return m_refused || m_source->atEnd() ? -1 : 0;
    const qint64 count = qMin(maxSize, qint64(m_out.size()) - m_outPos);
    memcpy(data, m_out.constData() + m_outPos, size_t(count));
    m_outPos += count;
    return count;
}

bool OpmlLineBreakFilter::fill()
{
    m_out.clear();
    m_outPos = 0;
    while (m_out.isEmpty() && !m_refused) {
        const QByteArray chunk = m_source->read(ChunkBytes);
        if (chunk.isEmpty())
            return false;
        filter(chunk);
    }
    return true;
}

void OpmlLineBreakFilter::filter(const QByteArray& chunk)
{
    // Leaves a sixteenth extra for values whose line feeds grow into five-byte references: a 64
    // KiB chunk reserves 68 KiB.
    m_out.reserve(chunk.size() + chunk.size() / 16);
    for (const char byte : chunk) {
        // Nothing past the byte that broke a limit is passed on, even within the same chunk.
        if (m_refused)
            return;
        filterByte(byte);
    }
}

bool OpmlLineBreakFilter::keepBlank(char byte)
{
    const bool blank = byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
    // m_afterBlank is updated for every byte, so any other byte ends a run of blanks. In text, "a
    // \n  b" passes as "a b", which is why the reader's lines can fall behind the source's.
    const bool repeated = blank && m_afterBlank;
    m_afterBlank = blank;
    return !repeated;
}

void OpmlLineBreakFilter::count(char byte, bool inRun)
{
    // A reference ("&#10;", "&amp;") becomes one character, and so does a character of several bytes.
    const bool continuation = (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
    // Taken before m_inReference is updated, so the "&" of "&amp;" counts once and "amp;" not at
    // all; at ";" the flag clears for the next byte.
    const bool counted = !continuation && !m_inReference;
    if (inRun && (m_state == State::Value || m_state == State::Text))
        m_inReference = byte == '&' || (m_inReference && byte != ';');
    if (!counted)
        return;
    if (inRun)
        ++m_runLength;
    if (m_state == State::Tag || m_state == State::Value)
        ++m_tagLength;
    // A comment or CDATA section past the run limit is reported as LongText, like text.
    if (m_maxRunLength >= 0 && m_runLength > m_maxRunLength)
        refuse(m_state == State::Value ? Refusal::LongValue : Refusal::LongText);
    else if (m_maxTagLength >= 0 && m_tagLength > m_maxTagLength)
        refuse(Refusal::LongTag);
}

void OpmlLineBreakFilter::refuse(Refusal refusal)
{
    m_refused = true;
    m_refusal = refusal;
}

void OpmlLineBreakFilter::noteName(char byte)
{
    // A name starts again at the first name byte after any other byte, so the last name before a
    // quote is the one kept.
    const bool nameByte = !QByteArrayView(" \t\r\n=\"'/<>").contains(byte);
    if (nameByte && !m_inName)
        m_name.clear();
    if (nameByte && m_name.size() < MaxNameBytes)
        m_name.append(byte);
    m_inName = nameByte;
}

void OpmlLineBreakFilter::startRun(State state)
{
    m_state = state;
    // The tag length is not reset here, so a value's characters add to the length of the tag it
    // stands in.
    m_runLength = 0;
    m_inReference = false;
    m_afterBlank = false;
}

void OpmlLineBreakFilter::filterByte(char byte)
{
    // Source line feeds are counted before any is dropped or replaced, for refusedLine() and
    // sourceLine().
    if (byte == '\n')
        ++m_line;
    // Whether the byte belongs to the value, text or comment it stands in, rather than opening or closing it.
    bool inRun = true;
    switch (m_state) {
    case State::Text:
        if (byte == '<') {
            m_state = State::Tag;
            m_opening = QByteArrayLiteral("<");
            m_afterBlank = false;
            m_tagLength = 0;
            m_attributes = 0;
            m_inName = false;
            inRun = false;
        } else if (!keepBlank(byte)) {
            return;
        }
        break;
    case State::Tag:
        inRun = false;
        // The bytes after "<" are followed only while they could still begin "<!--" or
        // "<![CDATA[". For example, "<!x" stops matching at "x".
        if (!m_opening.isEmpty()) {
            m_opening.append(byte);
            if (m_opening == CommentOpening || m_opening == CDataOpening) {
                startRun(m_opening == CommentOpening ? State::Comment : State::CData);
                m_opening.clear();
                m_recent.clear();
                break;
            }
            if (!CommentOpening.startsWith(m_opening) && !CDataOpening.startsWith(m_opening))
                m_opening.clear();
        }
        noteName(byte);
        if (byte == '"' || byte == '\'') {
            startRun(State::Value);
            m_quote = byte;
            m_valueName = m_name;
            if (m_maxAttributes >= 0 && ++m_attributes > m_maxAttributes) {
                refuse(Refusal::ManyAttributes);
                // Returns before pass(), so the quote that went past the limit is not handed on.
                return;
            }
        } else if (byte == '>') {
            startRun(State::Text);
        } else if (!keepBlank(byte)) {
            return;
        }
        break;
    case State::Value:
        // "\r\n" becomes one "&#10;": the carriage return emits it and sets the pending flag, and
        // the line feed after it is swallowed below. "a\r\nb" passes as "a&#10;b".
        if (byte == '\r' || (byte == '\n' && !m_pendingCarriageReturn)) {
            m_pendingCarriageReturn = byte == '\r';
            count('\n', true);
            m_out.append(LineFeedReference);
            return;
        }
        if (byte == '\n') {
            m_pendingCarriageReturn = false;
            return;
        }
        m_pendingCarriageReturn = false;
        // Only the quote that opened the value closes it; the other kind is part of the value.
        if (byte == m_quote) {
            m_state = State::Tag;
            m_afterBlank = false;
            inRun = false;
        }
        break;
    case State::Comment:
    case State::CData:
        // The last three bytes are kept to spot "-->" or "]]>".
        m_recent.append(byte);
        if (m_recent.size() > 3)
            m_recent.remove(0, 1);
        if (m_recent == (m_state == State::Comment ? QByteArrayLiteral("-->") : QByteArrayLiteral("]]>"))) {
            startRun(State::Text);
            inRun = false;
        }
        break;
    }
    count(byte, inRun);
    pass(byte);
}

void OpmlLineBreakFilter::pass(char byte)
{
    // m_outLines + 1 is the output line the next byte falls on. If the wanted line is 3, the first
    // byte after two passed breaks records m_line.
    if (m_wantedSourceLine == 0 && m_outLines + 1 == m_wantedLine)
        m_wantedSourceLine = m_line;
    // A line feed right after a carriage return ends no line of its own, so "\r\n" counts once.
    if (byte == '\r' || (byte == '\n' && m_lastOut != '\r'))
        ++m_outLines;
    m_lastOut = byte;
    m_out.append(byte);
}

qint64 OpmlLineBreakFilter::sourceLine(QIODevice* source, qint64 outputLine)
{
    // This filter has no limits, so it never refuses and reads on until the wanted line starts or
    // the source ends.
    OpmlLineBreakFilter filter(source);
    filter.m_wantedLine = outputLine;
    while (filter.m_wantedSourceLine == 0 && filter.fill()) {
    }
    return filter.m_wantedSourceLine > 0 ? filter.m_wantedSourceLine : filter.m_line;
}
