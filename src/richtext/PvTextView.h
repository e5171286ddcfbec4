#pragma once

#include "RichTextDocumentFormat.h"
#include "SearchHits.h"
#include "TextRange.h"
#include "TextStyle.h"
#include "UndoSteps.h"
#include "WorkingSize.h"

#include <QColor>
#include <QList>
#include <QTextCharFormat>
#include <QTextEdit>
#include <functional>
#include <memory>
#include <optional>

// The text view under every rich-text editor: colour scheme, working size, normalisation of whatever is typed,
// pasted or loaded, search matches with stepping, checkbox lines and toggling, and undoable replacing. It composes
// its parts: the working size (WorkingSize), the steps the writer undoes (UndoSteps), the search hits (SearchHits),
// the attachments (AttachmentEditing) and the text styles (TextStyle).
class PvTextView : public QTextEdit {
    Q_OBJECT

public:
    static inline const QString kEditorForeground = QStringLiteral("#000000");
    static inline const QString kEditorBackground = QStringLiteral("#FFFFFF");
    static inline const QString kEditorDarkForeground = QStringLiteral("#DEDEDF");
    static inline const QString kEditorDarkBackground = QStringLiteral("#252524");
    static inline const QString ZoomKey = QStringLiteral("PrefEditorFontSize");
    static constexpr double DefaultZoom = WorkingSize::DefaultZoom;
    static constexpr double MaxZoom = WorkingSize::MaxZoom;

    // A piece of text with one format, the unit of the text handed to replace.
    struct Run {
        QString text;
        QTextCharFormat format;
    };
    using AttributedText = QList<Run>;
    using Range = TextRange;

    explicit PvTextView(QWidget* parent = nullptr);
    ~PvTextView() override;

    // Called with true when the view takes the focus, false when it gives it up.
    std::function<void(bool)> firstResponderChange;
    // When on, every edited run is brought to the working size in the base family.
    bool adjustFonts = false;
    // When positive, the working size in points whatever the zoom.
    double fixedFontSize = 0.0;

    double fontSize() const { return m_fontSize; }
    // A zoom that is not a number in (0, 4] falls back to the default, or 4 above it.
    static double sanitisedZoom(const QVariant& zoom) { return WorkingSize::sanitisedZoom(zoom); }
    // The size text is shown at. In a view that adjusts fonts the runs have no size of their own: the document's
    // default font shows them at this size, so a change of zoom changes no run, is no step the writer could undo,
    // and every step of the history comes back at the size of the moment.
    qreal workingSize() const;
    // The point size the character at position is shown at.
    qreal shownSizeAt(int position) const;

    // The writer may set bold, italic and underline (the editors); off for text shown as it is.
    bool allowsEditingTextAttributes() const { return m_allowsEditingTextAttributes; }
    void setAllowsEditingTextAttributes(bool allows) { m_allowsEditingTextAttributes = allows; }
    // The text-style commands of the Font menu and their keys. Over a selection each is one undo step that turns its
    // style on, or off where the whole selection has it; without one it sets the style of what is typed next.
    Q_INVOKABLE void toggleBoldface(QObject* sender = nullptr);
    Q_INVOKABLE void toggleItalics(QObject* sender = nullptr);
    Q_INVOKABLE void toggleUnderline(QObject* sender = nullptr);
    // The text styles, only where the writer may set them on text that can change.
    Q_INVOKABLE bool canPerformAction(const QByteArray& action) const;
    // Whether a text style is on for the selection, or for what is typed next.
    Q_INVOKABLE bool actionIsOn(const QByteArray& action) const;

    // Room shown below every line (0: none). Display only: it never reaches a stored, copied or exported text.
    // A change drops the undo history, so it is set before the writer starts.
    qreal lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(qreal spacing);

    // Colour scheme.
    bool isDarkMode() const { return m_dark; }
    QColor fgColor() const { return m_fg; }
    QColor bgColor() const { return m_bg; }
    void applyColorScheme(bool dark);

    // Stored documents.
    std::optional<QByteArray> getData(std::optional<double> scale) const;
    RichTextDocumentFormat::LoadStatus loadFrom(const QByteArray& data, bool adjust = true);
    RichTextDocumentFormat::LoadStatus loadFromRTFData(const QByteArray& data, bool adjust);
    RichTextDocumentFormat::LoadStatus loadFromDataForPrint(const QByteArray& data);
    // Shows a document built elsewhere (the compiled manuscript) as it is; the view takes it over.
    void setAttributedText(std::unique_ptr<QTextDocument> text);

    // Scaling.
    void scaleContentInline(double zoom, bool deScale);
    // Brings the shown text from the view's own zoom to zoom in one pass.
    void rescaleTo(double zoom);
    std::unique_ptr<QTextDocument> scaleContent(const QTextDocument& text, double zoom, bool deScale);

    // Editing.
    // Inside an open edit block, before its first change: one Undo of the block also selects selection again.
    void restoreSelectionOnUndo(Range selection);
    // Runs an edit the writer types: it joins the undo step of the typing just before it when nothing else
    // happened in between (no command, no undo, no move of the caret); otherwise it starts a step of its own.
    void typeEdit(const std::function<void()>& edit);
    void replace(Range range, const std::optional<AttributedText>& text, Range select);
    AttributedText makeUncheckedCheckboxStr(bool newline, bool tab) const;
    // The checkbox at position, toggled in one undo step; false when none is there.
    bool toggleCheckboxAt(int position);
    // Sizes every image for a line of the given width.
    void fitImages(qreal lineWidth, int from = 0, int to = -1);

    // Search.
    QString regexQuery() const { return m_hits.query(); }
    void setRegexQuery(const QString& pattern);
    const QList<Range>& regexMatches() const { return m_hits.matches(); }
    int currentHit() const { return m_hits.current(); }
    int hitCount() const { return m_hits.count(); }
    bool hitCanGoBack() const { return m_hits.canGoBack(); }
    bool hitCanGoForward() const { return m_hits.canGoForward(); }
    void previousHit();
    void nextHit();
    // Selects the current hit again and scrolls it into view.
    void showCurrentHit();

    // Room kept free around the text inside the view (the editors' gutters).
    void setTextInsets(const QMargins& insets) { setViewportMargins(insets); }
    QMargins textInsets() const { return viewportMargins(); }

    // Plain text helpers over the document, paragraph ends read as "\n".
    int textLength() const;
    QChar characterAt(int position) const;

public slots:
    // The platform's Undo and Redo (the keys, the menus, the toolbar), then the selection a step of a command began
    // with, where the command asked for it back.
    void undo();
    void redo();

signals:
    // The writer changed the text or its formats (typing, pasting, lists, checkboxes, undo); never sent for
    // the view's own loading, sizing, recolouring or rescaling.
    void textEdited();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void adoptDocument(std::unique_ptr<QTextDocument> document);
    void showWorkingSize();
    void toggleStyle(TextStyle::Style style);
    bool canEditStyles() const;
    void insertParagraph();
    // Shows text with lineSpacing(); text is about to be shown, so its undo history goes.
    void showSpacing(QTextDocument& text);
    RichTextDocumentFormat::LoadStatus showLoaded(RichTextDocumentFormat::LoadResult result);
    RichTextDocumentFormat::LoadOptions loadOptions(bool adjust) const;
    void onContentsChange(int position, int removed, int added);
    void normaliseRange(int from, int to);
    void updateMatches(int position, int removed, int added);
    void refreshMatches();
    void highlightMatches();
    qreal lineWidth() const;
    void pastePlainText(const QString& text);
    // Recolours the runs that carry a colour of their own (handed-in text); the writer's undo steps are left
    // alone, as recolouring is no edit.
    void recolourCarriedRuns();

    double m_fontSize = DefaultZoom;
    qreal m_lineSpacing = 0;
    bool m_dark = false;
    QColor m_fg;
    QColor m_bg;
    SearchHits m_hits;
    UndoSteps m_steps{*this};
    // The view is changing its own text (loading, sizing, recolouring): no edit of the writer's.
    bool m_processing = false;
    // A text-style command is changing the selection's formats.
    bool m_settingStyle = false;
    bool m_allowsEditingTextAttributes = false;
};
