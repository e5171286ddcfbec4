#pragma once

#include "ManuscriptPictures.h"
#include "platform/ink/InkRenderer.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <memory>

class InkDrawing;
class ManagedObjectContext;
class ProjectItem;
class QTextCursor;
class QTextDocument;

// Joins the Story cards of a folder and all its sub-folders into one manuscript: each sub-folder opens with
// its title as a heading, each card's text is trimmed at its end and followed by the project's scene separator,
// except the last Story card of its folder, which is followed by blank lines. A sketch card stands as the picture
// of its drawing on a line of its own, followed by the separator likewise. Every card's pictures are copied
// into the manuscript under names of their own, so no card can show another's picture. The folder walk keeps
// a visited set: folders moved into each other end the walk instead of the process.
class ManuscriptCompiler {
public:
    static constexpr double HeadingFontSize = 17.5;
    static constexpr double SeparatorFontSize = 14.0;
    // Image pixels per point of a sketch's picture.
    static constexpr qreal SketchImageScale = 3.0;
    static constexpr qint64 SketchMaxPixels = qint64(4096) * 4096;
    // What one sketch's picture may cost to draw (InkLimits' square points of pen, times the scale squared): a
    // drawing of wide ink laid thick is drawn coarser rather than for minutes.
    static constexpr double SketchDrawCost = InkRenderer::MaxDrawCost;

    // dark: the manuscript is shown on the dark page, so its checkboxes take the dark images.
    ManuscriptCompiler(ManagedObjectContext* context, const QString& projectId, bool dark = false);

    // The manuscript of folderId ("_top" for the whole project).
    std::unique_ptr<QTextDocument> doCompile(const QString& folderId);
    // How many of items are Story cards.
    static int textCardCount(const QList<ProjectItem*>& items);
    // The picture of a drawing: the whole of it at SketchImageScale on white, sized in points as drawn, within
    // maxPixels and SketchDrawCost. A null image for an empty drawing.
    static QImage sketchImage(const InkDrawing& drawing, qint64 maxPixels = SketchMaxPixels);
    // The pixels each picture may take when together they may take budget: all it asks when the asks fit, else an
    // even share, what the smaller ones leave going to the larger.
    static QList<qint64> shareBudget(const QList<qint64>& asked, qint64 budget);

private:
    // SketchImageScale, or less for a drawing that would cost more than SketchDrawCost to draw at it.
    static qreal sketchScale(const InkDrawing& drawing);
    void compileFolder(const QList<ProjectItem*>& items);
    void compileItem(ProjectItem* item, bool includeSeparator);
    void getRichText(ProjectItem* item, bool includeSeparator);
    void getSketch(ProjectItem* item, bool includeSeparator);
    std::unique_ptr<QTextDocument> readCardText(ProjectItem* item) const;
    void appendCard(QTextDocument& card);
    void appendText(const QString& text, const QTextCharFormat& charFormat, const QTextBlockFormat& blockFormat);
    void appendSeparator(bool includeSeparator);
    void takeSketchPictures();
    static void trimTrailing(QTextDocument& text);
    void adoptPictures(QTextDocument& card);

    ManagedObjectContext* m_context;
    QString m_projectId;
    bool m_dark;
    QString m_separator;
    bool m_includeBlankScenes = true;
    QTextCharFormat m_headingFormat;
    QTextBlockFormat m_headingBlock;
    QTextCharFormat m_separatorFormat;
    QTextBlockFormat m_separatorBlock;
    QTextBlockFormat m_bodyBlock;
    QSet<QString> m_visited;
    ManuscriptPictures m_pictures;
    // A sketch whose picture is drawn once the walk has found them all and shared the budget among them. The
    // stored bytes are kept rather than the drawing, so that only one drawing is held at a time.
    struct PendingSketch {
        QString name;
        QByteArray content;
        qint64 askedPixels = 0;
    };
    QList<PendingSketch> m_pendingSketches;
    std::unique_ptr<QTextDocument> m_result;
    std::unique_ptr<QTextCursor> m_cursor;
};
