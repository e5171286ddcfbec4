#include "PvTextView.h"

#include "AttachmentEditing.h"
#include "AttachmentNormaliser.h"
#include "AutomaticBulletAndNumberLists.h"
#include "DisplayLineSpacing.h"
#include "QJUncheckedCheckboxAttachment.h"
#include "TextRuns.h"
#include "platform/ColorScheme.h"
#include "platform/StandardMenus.h"
#include "platform/UserDefaults.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <algorithm>

namespace {

constexpr QChar ObjectCharacter = QChar::ObjectReplacementCharacter;

// Keys that put text in or take it out as the writer types, as against commands and moves of the caret.
bool isTyping(const QKeyEvent& event)
{
    for (const QKeySequence::StandardKey command :
         {QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Cut, QKeySequence::Paste}) {
        if (event.matches(command))
            return false;
    }
    if (event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete)
        return true;
    // A key with text that edits nothing (Escape) only closes an empty step that the next key joins.
    return !event.text().isEmpty() && !(event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

} // namespace

PvTextView::PvTextView(QWidget* parent) : QTextEdit(parent)
{
    m_fontSize = sanitisedZoom(UserDefaults::standard().value(ZoomKey));
    setAcceptRichText(true);
    adoptDocument(RichTextDocumentFormat::loadFrom({}).document);
    applyColorScheme(ColorScheme::isDark());
    connect(ColorScheme::instance(), &ColorScheme::changed, this, [this](bool dark) {
        if (dark != m_dark)
            applyColorScheme(dark);
    });
}

PvTextView::~PvTextView() = default;

qreal PvTextView::workingSize() const
{
    return WorkingSize::of(m_fontSize, fixedFontSize);
}

qreal PvTextView::shownSizeAt(int position) const
{
    return WorkingSize::shownAt(*document(), position);
}

void PvTextView::applyColorScheme(bool dark)
{
    m_dark = dark;
    m_fg = QColor(dark ? kEditorDarkForeground : kEditorForeground);
    m_bg = QColor(dark ? kEditorDarkBackground : kEditorBackground);
    // The view's own text carries no colour: the palette draws it, so a switch changes nothing in the text.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, m_bg);
    colours.setColor(QPalette::Text, m_fg);
    setPalette(colours);
    recolourCarriedRuns();
}

void PvTextView::recolourCarriedRuns()
{
    const QColor fg = m_fg;
    const auto stale = [fg](const QTextCharFormat& format) {
        return format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().color() != fg;
    };
    bool found = false;
    for (QTextBlock block = document()->begin(); block.isValid() && !found; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd() && !found; ++it)
            found = stale(it.fragment().charFormat());
    }
    if (!found)
        return;
    const QScopedValueRollback guard(m_processing, true);
    UndoSteps::withoutHistory(*document(), [&](QTextDocument& text) {
        TextRuns::apply(text, [&](QTextCharFormat& format) {
            if (!stale(format))
                return false;
            format.setForeground(fg);
            return true;
        });
    });
}

// Documents

std::optional<QByteArray> PvTextView::getData(std::optional<double> scale) const
{
    if (!adjustFonts)
        return RichTextDocumentFormat::getData(*document(), scale);
    return RichTextDocumentFormat::getData(*document(), scale, workingSize());
}

RichTextDocumentFormat::LoadOptions PvTextView::loadOptions(bool adjust) const
{
    RichTextDocumentFormat::LoadOptions options;
    options.adjustFonts = adjust;
    options.fontSize = m_fontSize;
    options.fixedFontSize = fixedFontSize;
    // No colour of its own: the text is drawn in the scheme's colour, whichever scheme comes later.
    options.fgColor = std::nullopt;
    options.darkMode = m_dark;
    // Read straight into the form adoptDocument() shows it in, so that its passes find nothing left to change.
    options.viewFont = adjust;
    options.lineSpacing = m_lineSpacing;
    return options;
}

RichTextDocumentFormat::LoadStatus PvTextView::loadFrom(const QByteArray& data, bool adjust)
{
    adjustFonts = adjust;
    return showLoaded(RichTextDocumentFormat::loadFrom(data, loadOptions(adjust)));
}

RichTextDocumentFormat::LoadStatus PvTextView::loadFromRTFData(const QByteArray& data, bool adjust)
{
    adjustFonts = adjust;
    return showLoaded(RichTextDocumentFormat::loadFromRTFData(data, loadOptions(adjust)));
}

RichTextDocumentFormat::LoadStatus PvTextView::loadFromDataForPrint(const QByteArray& data)
{
    m_fontSize = RichTextDocumentFormat::PrintFontSize;
    fixedFontSize = RichTextDocumentFormat::PrintFixedFontSize;
    return loadFrom(data, false);
}

RichTextDocumentFormat::LoadStatus PvTextView::showLoaded(RichTextDocumentFormat::LoadResult result)
{
    const RichTextDocumentFormat::LoadStatus status = result.status;
    // An unreadable body is shown as nothing; the caller knows from the status never to save over it.
    adoptDocument(result.document ? std::move(result.document) : RichTextDocumentFormat::loadFrom({}).document);
    refreshMatches();
    return status;
}

void PvTextView::setAttributedText(std::unique_ptr<QTextDocument> text)
{
    adoptDocument(text ? std::move(text) : RichTextDocumentFormat::loadFrom({}).document);
    refreshMatches();
}

void PvTextView::adoptDocument(std::unique_ptr<QTextDocument> loaded)
{
    // The view's first document belongs to the widget, which deletes it on the swap; later ones are ours.
    QTextDocument* previous = document() && document()->parent() == this ? document() : nullptr;
    // The reader already normalised and sized the text: no reprocessing while it is taken in.
    m_processing = true;
    QTextDocument* next = loaded.release();
    next->setParent(this);
    m_steps.forget();
    // All text of a view that adjusts fonts has one size and one family, whatever it was written at elsewhere:
    // only bold and italic stay the runs' own, and the document shows them at the working size.
    if (adjustFonts)
        UndoSteps::withoutHistory(*next, [](QTextDocument& text) { WorkingSize::toViewFont(text); });
    showSpacing(*next);
    setDocument(next);
    if (adjustFonts)
        showWorkingSize();
    AttachmentEditing::install(*next);
    connect(next, &QTextDocument::contentsChange, this, &PvTextView::onContentsChange);
    if (previous)
        previous->deleteLater();
    fitImages(lineWidth());
    // However the reader built the text (an RTF reader builds it without a history), the writer's edits of it can
    // be undone from here on, and nothing before them.
    next->setUndoRedoEnabled(true);
    next->clearUndoRedoStacks();
    m_processing = false;
}

void PvTextView::showWorkingSize()
{
    WorkingSize::show(*document(), workingSize());
}

void PvTextView::setLineSpacing(qreal spacing)
{
    if (spacing == m_lineSpacing)
        return;
    const QScopedValueRollback guard(m_processing, true);
    UndoSteps::withoutHistory(*document(), [this, spacing](QTextDocument& text) {
        DisplayLineSpacing::strip(text);
        m_lineSpacing = spacing;
    });
    showSpacing(*document());
}

void PvTextView::showSpacing(QTextDocument& text)
{
    if (m_lineSpacing <= 0)
        return;
    UndoSteps::withoutHistory(text, [this](QTextDocument& shown) { DisplayLineSpacing::apply(shown, m_lineSpacing); });
}

// Scaling

void PvTextView::scaleContentInline(double zoom, bool deScale)
{
    // Text shown at the working size has no size of its own to take down and back up: the new zoom alone counts.
    if (adjustFonts) {
        if (!deScale)
            rescaleTo(zoom);
        return;
    }
    m_fontSize = sanitisedZoom(zoom);
    m_processing = true;
    TextRuns::scaleFonts(*document(), m_fontSize, deScale);
    m_processing = false;
}

void PvTextView::rescaleTo(double zoom)
{
    const double target = sanitisedZoom(zoom);
    if (target == m_fontSize)
        return;
    const double factor = target / m_fontSize;
    m_fontSize = target;
    const QScopedValueRollback guard(m_processing, true);
    if (!adjustFonts) {
        TextRuns::scaleFonts(*document(), factor, false);
        return;
    }
    // Its runs have no size of their own: the working size alone changes.
    showWorkingSize();
}

std::unique_ptr<QTextDocument> PvTextView::scaleContent(const QTextDocument& text, double zoom, bool deScale)
{
    std::unique_ptr<QTextDocument> copy(
        &text == document() && adjustFonts ? WorkingSize::sizedCopy(text, workingSize()).release() : text.clone());
    m_fontSize = sanitisedZoom(zoom);
    // The copy leaves the view (export, open in): it carries the text, not how the view shows it.
    DisplayLineSpacing::strip(*copy);
    TextRuns::scaleFonts(*copy, m_fontSize, deScale);
    return copy;
}

// Editing

void PvTextView::typeEdit(const std::function<void()>& edit)
{
    m_steps.typeEdit(edit);
}

void PvTextView::restoreSelectionOnUndo(Range selection)
{
    m_steps.restoreSelectionOnUndo(selection);
}

void PvTextView::undo()
{
    m_steps.undo();
}

void PvTextView::redo()
{
    m_steps.redo();
}

void PvTextView::insertParagraph()
{
    // A new paragraph in the format of the one the caret is in, also when that one is empty: the platform would
    // instead take an empty paragraph's format away (its spacing and margins) and start no new one.
    typeEdit([this] {
        QTextCursor cursor = textCursor();
        cursor.insertBlock();
        setTextCursor(cursor);
    });
    ensureCursorVisible();
}

// Text styles

bool PvTextView::canEditStyles() const
{
    return m_allowsEditingTextAttributes && !isReadOnly();
}

bool PvTextView::canPerformAction(const QByteArray& action) const
{
    return !TextStyle::forAction(action) || canEditStyles();
}

bool PvTextView::actionIsOn(const QByteArray& action) const
{
    const std::optional<TextStyle::Style> style = TextStyle::forAction(action);
    return style && TextStyle::isOn(textCursor(), *style);
}

void PvTextView::toggleBoldface(QObject*)
{
    toggleStyle(TextStyle::Bold);
}

void PvTextView::toggleItalics(QObject*)
{
    toggleStyle(TextStyle::Italic);
}

void PvTextView::toggleUnderline(QObject*)
{
    toggleStyle(TextStyle::Underline);
}

void PvTextView::toggleStyle(TextStyle::Style style)
{
    if (!canEditStyles())
        return;
    QTextCursor cursor = textCursor();
    const QTextCharFormat change = TextStyle::change(style, !TextStyle::isOn(cursor, style));
    // What is typed next starts a step of its own, in the new style.
    m_steps.breakTyping();
    if (!cursor.hasSelection()) {
        mergeCurrentCharFormat(change);
        return;
    }
    const QScopedValueRollback settingStyle(m_settingStyle, true);
    cursor.beginEditBlock();
    // The writer undoes a style with the words still selected, ready for the next one.
    restoreSelectionOnUndo({cursor.anchor(), cursor.position() - cursor.anchor()});
    cursor.mergeCharFormat(change);
    cursor.endEditBlock();
}

void PvTextView::replace(Range range, const std::optional<AttributedText>& text, Range select)
{
    const QTextCursor before = textCursor();
    // One edit block: a single undo takes the whole replacement back, and the selection it began with.
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    restoreSelectionOnUndo({before.anchor(), before.position() - before.anchor()});
    cursor.setPosition(range.location);
    cursor.setPosition(range.location + range.length, QTextCursor::KeepAnchor);
    if (text) {
        cursor.removeSelectedText();
        // Drawn in the scheme's colour, as typed text is.
        for (Run run : *text) {
            run.format.clearForeground();
            cursor.insertText(run.text, run.format);
        }
    }
    cursor.endEditBlock();
    QTextCursor selection(document());
    selection.setPosition(select.location);
    selection.setPosition(select.location + select.length, QTextCursor::KeepAnchor);
    setTextCursor(selection);
}

PvTextView::AttributedText PvTextView::makeUncheckedCheckboxStr(bool newline, bool tab) const
{
    QTextCharFormat font;
    TextRuns::setBaseFont(font, workingSize());
    QJUncheckedCheckboxAttachment box({}, {}, m_dark);
    QTextCharFormat boxFormat = font;
    boxFormat.merge(box.format());
    AttributedText text;
    const QString lead = QString(newline ? "\n" : "") + QString(tab ? "\t" : "");
    if (!lead.isEmpty())
        text.append({lead, font});
    text.append({QString(ObjectCharacter), boxFormat});
    text.append({QStringLiteral(" "), font});
    return text;
}

bool PvTextView::toggleCheckboxAt(int position)
{
    return AttachmentEditing::toggleCheckboxAt(*document(), position, m_dark);
}

void PvTextView::fitImages(qreal width, int from, int to)
{
    // Sizing is display only: it must not come back to us as an edit.
    const QScopedValueRollback guard(m_processing, true);
    AttachmentEditing::fitImages(*document(), width, from, to);
}

qreal PvTextView::lineWidth() const
{
    // The page's side margins (a manuscript's gutters, a note's inset) narrow the line as the view's edges do.
    const QTextFrameFormat page = document()->rootFrame()->frameFormat();
    return viewport()->width() - page.leftMargin() - page.rightMargin();
}

// Edits

void PvTextView::onContentsChange(int position, int removed, int added)
{
    if (m_processing)
        return;
    // An Undo or Redo puts back text that was made whole when it was written; changing it now would be a step of
    // its own in the middle of the history, and the Redo after it would be lost.
    if (!m_steps.isUndoing()) {
        m_processing = true;
        // What the view makes of an edit belongs to the edit's own undo step: one Undo takes both back.
        QTextCursor step(document());
        step.joinPreviousEditBlock();
        const int end = std::min(position + added, textLength());
        // A U+FFFC without an attachment behind it (pasted text from elsewhere) would be stored as a dead object.
        AttachmentEditing::removeStrayObjectCharacters(*document(), position, end);
        normaliseRange(position, std::min(position + added, textLength()));
        step.endEditBlock();
        m_processing = false;
    }
    updateMatches(position, removed, added);
    emit textEdited();
}

void PvTextView::normaliseRange(int from, int to)
{
    if (to <= from)
        return;
    if (!m_hits.matches().isEmpty())
        TextRuns::removeBackground(*document(), from, to);
    AttachmentEditing::detachPlainCharacters(*document(), from, to);
    AttachmentNormaliser::normalise(*document(), m_dark, from, to);
    fitImages(lineWidth(), from, to);
    // A style the writer sets changes nothing else of the words.
    if (!adjustFonts || m_settingStyle)
        return;
    showWorkingSize();
    WorkingSize::toViewFont(*document(), from, to);
}

// Search

void PvTextView::setRegexQuery(const QString& pattern)
{
    m_hits.setQuery(pattern);
    refreshMatches();
}

void PvTextView::updateMatches(int position, int removed, int added)
{
    if (m_hits.query().isEmpty())
        return;
    m_hits.update(*document(), position, removed, added);
    highlightMatches();
}

void PvTextView::refreshMatches()
{
    const bool advanced = m_hits.refresh(*document());
    highlightMatches();
    if (advanced)
        showCurrentHit();
}

void PvTextView::previousHit()
{
    if (m_hits.goBack())
        showCurrentHit();
}

void PvTextView::nextHit()
{
    if (m_hits.goForward())
        showCurrentHit();
}

void PvTextView::showCurrentHit()
{
    const std::optional<Range> match = m_hits.currentMatch();
    if (!match)
        return;
    QTextCursor cursor(document());
    cursor.setPosition(std::min(match->location, textLength()));
    cursor.setPosition(std::min(match->location + match->length, textLength()), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void PvTextView::highlightMatches()
{
    setExtraSelections(m_hits.highlights(document(), m_dark));
}

// Text helpers

int PvTextView::textLength() const
{
    return document()->characterCount() - 1;
}

QChar PvTextView::characterAt(int position) const
{
    const QChar character = document()->characterAt(position);
    return character == QChar::ParagraphSeparator ? QChar(u'\n') : character;
}

// Events

bool PvTextView::event(QEvent* event)
{
    // The text's own keys win over any shortcut of its window, as its editing keys do.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (TextStyle::forKey(*key) && canEditStyles()) {
            event->accept();
            return true;
        }
    }
    return QTextEdit::event(event);
}

void PvTextView::changeEvent(QEvent* event)
{
    QTextEdit::changeEvent(event);
    // The platform gives the document the widget's font whenever that changes; here it is the working size.
    if (event->type() == QEvent::FontChange && adjustFonts)
        showWorkingSize();
}

void PvTextView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = StandardMenus::makeTextContextMenu(this, m_allowsEditingTextAttributes);
    menu->setObjectName(QStringLiteral("textContextMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

void PvTextView::keyPressEvent(QKeyEvent* event)
{
    if (const std::optional<TextStyle::Style> style = TextStyle::forKey(*event); style && canEditStyles()) {
        toggleStyle(*style);
        event->accept();
        return;
    }
    if (isReadOnly()) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        event->matches(QKeySequence::Undo) ? undo() : redo();
        event->accept();
        return;
    }
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isReturn && !(event->modifiers() & ~Qt::KeypadModifier)) {
        const QTextCursor cursor = textCursor();
        const Range editing{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
        if (AutomaticBulletAndNumberLists::autoContinueListsForTextView(*this, editing))
            insertParagraph();
        event->accept();
        return;
    }
    if (!isTyping(*event)) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    typeEdit([this, event] { QTextEdit::keyPressEvent(event); });
    // The layout follows the text only once the step is closed.
    ensureCursorVisible();
}

void PvTextView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const int box = AttachmentEditing::checkboxAt(*this, event->position().toPoint());
        // Ticking a box is not a move of the caret: the writer keeps typing where they were.
        if (box >= 0 && toggleCheckboxAt(box)) {
            event->accept();
            return;
        }
    }
    QTextEdit::mousePressEvent(event);
}

void PvTextView::focusInEvent(QFocusEvent* event)
{
    if (firstResponderChange)
        firstResponderChange(true);
    QTextEdit::focusInEvent(event);
}

void PvTextView::focusOutEvent(QFocusEvent* event)
{
    if (firstResponderChange)
        firstResponderChange(false);
    QTextEdit::focusOutEvent(event);
}

void PvTextView::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    fitImages(lineWidth());
}

// Clipboard and drag

QMimeData* PvTextView::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return QTextEdit::createMimeDataFromSelection();
    const std::unique_ptr<QMimeData> standard(QTextEdit::createMimeDataFromSelection());
    auto* data = new QMimeData;
    data->setText(standard->text());
    QTextDocument piece;
    // Runs shown at the working size are written at it.
    piece.setDefaultFont(document()->defaultFont());
    QTextCursor(&piece).insertFragment(cursor.selection());
    // What other programs paste is the text, without the room this view shows below its lines.
    DisplayLineSpacing::strip(piece);
    data->setHtml(piece.toHtml());
    return data;
}

bool PvTextView::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasText() || source->hasImage();
}

void PvTextView::insertFromMimeData(const QMimeData* source)
{
    // Text arrives as plain text in the typing format, whoever copied it, this view included.
    if (source->hasText()) {
        pastePlainText(source->text());
        return;
    }
    if (source->hasImage())
        AttachmentEditing::insertImage(textCursor(), qvariant_cast<QImage>(source->imageData()));
}

void PvTextView::pastePlainText(const QString& text)
{
    // Formatting is dropped; a U+FFFC in copied text has no attachment behind it.
    QString plain = text;
    plain.remove(ObjectCharacter);
    // A paste is a step of its own, whatever was typed before it.
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.insertText(plain);
    cursor.endEditBlock();
    ensureCursorVisible();
}
