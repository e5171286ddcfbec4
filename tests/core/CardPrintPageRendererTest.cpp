/*
 * Checks the card print renderer and the aligned text drawing helper by measuring what they draw.
 * Small cases paint onto white images at 72 dots per inch, where one pixel is one point, and take
 * the box of the non-white pixels. Full print jobs go to a Letter-size PDF. Poppler's pdftotext
 * and pdftoppm then read that PDF back as word boxes, as plain text and as a grey bitmap. The
 * inkOf, pageOfPoints and wordsOnPage helpers turn this output into the rectangles and strings
 * that the tests compare.
 */
#include "core/CardPrintPageRenderer.h"
#include "core/AlignedTextDrawing.h"

#include "PdfPrinting.h"
#include "RequiredTools.h"
#include "TestScreenshots.h"
#include "TestWait.h"
#include "core/Fonts.h"
#include "core/Helpers.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The box of every pixel that is not white.
QRect inkOf(const QImage& image)
{
    // The box starts null; each united 1x1 rect grows it, so it ends up covering every non-white
    // pixel. An all-white image gives an empty rect, which the tests read as nothing drawn.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// A white page at 72 dots per inch, where one pixel is one point.
QImage pageOfPoints(const QSize& size)
{
    QImage page(size, QImage::Format_RGB32);
    // 72 dots per inch divided by 0.0254 metres per inch is about 2834.6, rounded to 2835. Setting
    // this lets fonts sized in points come out at one pixel per point.
    const int dotsPerMeter = qRound(72 / 0.0254);
    page.setDotsPerMeterX(dotsPerMeter);
    page.setDotsPerMeterY(dotsPerMeter);
    // A new QImage's pixels are not set, and inkOf counts any non-white pixel, so the page must be
    // filled first.
    page.fill(Qt::white);
    return page;
}

TEST(AlignedTextDrawingTest, alignmentNumbersReadAThreeByThreeGridRowByRow)
{
    // Alignment n is row n/3, column n%3. For 4, x = 10 + (100-20)/2 = 50 and y = 20 + (50-10)/2 =
    // 40. For 8, x = 10 + 100 - 20 = 90 and y = 20 + 50 - 10 = 60.
    const QRectF rect(10, 20, 100, 50);
    const QSizeF size(20, 10);
    EXPECT_EQ(AlignedTextDrawing::pointFor(size, rect, 0), QPointF(10, 20));
    EXPECT_EQ(AlignedTextDrawing::pointFor(size, rect, 3), QPointF(10, 40));
    EXPECT_EQ(AlignedTextDrawing::pointFor(size, rect, 4), QPointF(50, 40));
    EXPECT_EQ(AlignedTextDrawing::pointFor(size, rect, 5), QPointF(90, 40));
    EXPECT_EQ(AlignedTextDrawing::pointFor(size, rect, 8), QPointF(90, 60));
}

TEST(AlignedTextDrawingTest, theGridsCornersDrawInTheirCornersAndNumbersOutsideItDrawNothing)
{
    const QRectF rect(0, 0, 300, 120);
    QFont font;
    font.setPixelSize(24);
    // Each alignment draws onto a fresh page, so the ink box holds only that one drawing.
    auto drawn = [&](int alignment) {
        QImage image = pageOfPoints(QSize(300, 120));
        QPainter painter(&image);
        painter.setPen(Qt::black);
        const QFont before = painter.font();
        AlignedTextDrawing::drawAtPointInRect(painter, QStringLiteral("WM"), rect, font, alignment);
        EXPECT_EQ(painter.font(), before) << "the painter is left with its own font";
        painter.end();
        return inkOf(image);
    };
    // The bounds split the 300x120 page in half. Top-left ink must start within 10 and 12 pixels
    // of the origin and stay in the left half. Bottom-right ink must reach past 290 and 100 and
    // start in the right half.
    const QRect topLeft = drawn(0);
    ASSERT_FALSE(topLeft.isEmpty());
    EXPECT_LT(topLeft.left(), 10);
    EXPECT_LT(topLeft.top(), 12);
    EXPECT_LT(topLeft.right(), 150);
    const QRect bottomRight = drawn(8);
    ASSERT_FALSE(bottomRight.isEmpty());
    EXPECT_GT(bottomRight.right(), 290);
    EXPECT_GT(bottomRight.bottom(), 100);
    EXPECT_GT(bottomRight.left(), 150);
    // -1 and 9 lie outside 0..8 and must leave the page blank.
    EXPECT_TRUE(drawn(-1).isEmpty());
    EXPECT_TRUE(drawn(9).isEmpty());
}

TEST(CardPrintPageRendererTest, aTitleWiderThanSixTenthsOfThePageEndsInAnEllipsisComputedOnce)
{
    // Two hundred W's are far wider than 0.6 of 612, which is 367.2 points, so the title must be
    // cut.
    CardPrintPageRenderer renderer(QString(200, QLatin1Char('W')), QStringLiteral("<p>x</p>"));
    QImage page(612, 792, QImage::Format_ARGB32);
    QPainter painter(&page);
    renderer.drawHeaderForPageAtIndex(painter, 0, QRectF(0, 0, 612, 72), QRectF(0, 0, 612, 792));
    const QString first = renderer.trimmedTitle();
    EXPECT_TRUE(first.endsWith(QStringLiteral("...")));
    EXPECT_LT(first.size(), 200);
    // The second page is only 300 wide. If the title were cut again it would come out shorter, so
    // an equal result shows the first cut is kept.
    renderer.drawHeaderForPageAtIndex(painter, 1, QRectF(0, 0, 300, 72), QRectF(0, 0, 300, 792));
    EXPECT_EQ(renderer.trimmedTitle(), first) << "worked out once for the whole job";
}

TEST(CardPrintPageRendererTest, headerSitsInTheTopMarginBetweenTheSideMargins)
{
    // The first renderer draws only a title and the second only a page number, so each ink box
    // holds one item.
    CardPrintPageRenderer titleOnly(QStringLiteral("Keeper"), QString());
    CardPrintPageRenderer numberOnly{QString(), QString()};
    auto header = [](CardPrintPageRenderer& renderer, int index) {
        QImage page = pageOfPoints(QSize(612, 200));
        QPainter painter(&page);
        painter.setPen(Qt::black);
        renderer.drawHeaderForPageAtIndex(painter, index, QRectF(0, 0, 612, 72), QRectF(0, 0, 612, 792));
        painter.end();
        return inkOf(page);
    };
    const QRect title = header(titleOnly, 0);
    ASSERT_FALSE(title.isEmpty());
    EXPECT_NEAR(title.left(), CardPrintPageRenderer::PageMargin, 3);
    // 36 is half of the 72-point header rect, so the text is centred vertically in the top margin.
    EXPECT_NEAR(title.center().y(), 36, 4);
    // The page index counts from 0; the page reads from 1.
    const QRect number = header(numberOnly, 6);
    ASSERT_FALSE(number.isEmpty());
    EXPECT_NEAR(number.right(), 612 - CardPrintPageRenderer::PageMargin, 3);
    EXPECT_NEAR(number.center().y(), 36, 4);
    EXPECT_LT(number.width(), 12) << "one digit, 7";
}

// Every word of page index (from 0) of a PDF with its box in points, read back by poppler's pdftotext.
struct PrintedWord {
    QString text;
    QRectF box;
};

QList<PrintedWord> wordsOnPage(const QString& pdf, int index)
{
    // pdftotext counts pages from 1. Passing the same page to -f and -l limits the listing to that
    // one page, and "-" sends it to standard output.
    const QString page = QString::number(index + 1);
    const auto run =
        ExternalTools::run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), page,
                                                         QStringLiteral("-l"), page, pdf, QStringLiteral("-")});
    // A failed run is recorded as a test failure, but whatever output came back is still parsed.
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PrintedWord> words;
    for (const QRegularExpressionMatch& match : word.globalMatch(QString::fromUtf8(run.out))) {
        const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
        words.append({match.captured(5), QRectF(topLeft, bottomRight)});
    }
    return words;
}

TEST(CardPrintPageRendererTest, pagesKeepTheirMarginsWithTheHeaderCentredInTheTopOne)
{
    REQUIRE_TOOL("pdftotext");
    REQUIRE_TOOL("pdftoppm");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("card.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    QString html;
    // Sixty paragraphs are enough for the index loop below to find words on both the first and the
    // second page.
    for (int i = 1; i <= 60; ++i)
        html += QStringLiteral("<p>Paragraph %1 of the card.</p>").arg(i);
    CardPrintPageRenderer renderer(QStringLiteral("Keeper"), html);
    // An empty optional means the job printed.
    ASSERT_EQ(renderer.print(&printer), std::nullopt);

    const qreal margin = CardPrintPageRenderer::PageMargin;
    const QSizeF letter(612, 792);
    // The body's font, at one point above the header's: its words are as wide as that font makes them.
    const QFont bodyFont = Fonts::getDefaultFontWithSize(CardPrintPageRenderer::HeaderFontSize + 1);
    // The width in printer device units times 72 over the printer's dots per inch gives points.
    // For example, 600 units at 1200 dots per inch would be 36 points.
    const qreal paragraphWidth =
        QFontMetricsF(bodyFont, &printer).horizontalAdvance(QStringLiteral("Paragraph")) * 72 / printer.logicalDpiX();
    for (int index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        QList<PrintedWord> header;
        QList<PrintedWord> body;
        for (const PrintedWord& word : wordsOnPage(pdf, index))
            (word.box.bottom() < margin ? header : body).append(word);
        ASSERT_EQ(header.size(), 2);
        ASSERT_FALSE(body.isEmpty());
        // The test does not rely on the order pdftotext lists the two header words in, so title
        // and number are picked by their text.
        const PrintedWord& title = header.at(0).text == QStringLiteral("Keeper") ? header.at(0) : header.at(1);
        const PrintedWord& number = header.at(0).text == QStringLiteral("Keeper") ? header.at(1) : header.at(0);
        EXPECT_EQ(title.text, QStringLiteral("Keeper"));
        EXPECT_NEAR(title.box.left(), margin, 0.5);
        EXPECT_EQ(number.text, QString::number(index + 1));
        EXPECT_NEAR(number.box.right(), letter.width() - margin, 0.5);
        // The title's vertical centre must sit halfway down the top margin, within 2 points.
        EXPECT_NEAR(title.box.center().y(), margin / 2, 2);
        const PrintedWord& first = body.at(0);
        EXPECT_EQ(first.text, QStringLiteral("Paragraph"));
        EXPECT_NEAR(first.box.left(), margin, 0.5);
        EXPECT_NEAR(first.box.top(), margin, 0.5) << "each page's text starts below its top margin";
        EXPECT_NEAR(first.box.width(), paragraphWidth, 0.5);
        // What the bottom margin cuts off is not in the file either: a search or a copy of the page would find
        // the next page's first line twice.
        for (const PrintedWord& word : body)
            EXPECT_LT(word.box.top(), letter.height() - margin) << word.text.toStdString();
    }
    // Every paragraph is printed, and once.
    const auto whole = ExternalTools::run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_EQ(whole.exitCode, 0);
    const QString text = QString::fromUtf8(whole.out);
    // The trailing " of" stops "Paragraph 1 of" from also matching inside "Paragraph 12 of" and
    // the like.
    for (int i = 1; i <= 60; ++i)
        EXPECT_EQ(text.count(QStringLiteral("Paragraph %1 of").arg(i)), 1) << i;
    // Nothing is drawn in the bottom margin: the next page's first line, laid out there, is cut off.
    const QString picture = dir.filePath(QStringLiteral("page"));
    // At 72 dots per inch, page 1 becomes a 612x792 grey image with one pixel per point, written
    // next to the chosen name with a page suffix.
    const auto run =
        ExternalTools::run(QStringLiteral("pdftoppm"),
                           {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-gray"), QStringLiteral("-f"),
                            QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf, picture});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QImage page(picture + QStringLiteral("-1.pgm"));
    ASSERT_EQ(page.size(), letter.toSize());
    // 720 is 792 minus 72, so the second copy is the bottom 72-point strip. The area above it must
    // hold ink and the strip must hold none.
    ASSERT_FALSE(inkOf(page.copy(0, 0, 612, 720)).isEmpty());
    EXPECT_TRUE(inkOf(page.copy(0, 720, 612, 72)).isEmpty()) << "ink at " << inkOf(page.copy(0, 720, 612, 72)).y();
}

TEST(CardPrintPageRendererTest, aTitleUnderSixTenthsOfThePaperStaysWholeAndOneOverItIsCut)
{
    QPrinter printer(QPrinter::HighResolution);
    // A renderer with empty strings is made only to get the font its title uses.
    const CardPrintPageRenderer sizing{QString(), QString()};
    const QFontMetricsF metrics(sizing.nameAttributes(), &printer);
    // Its width on paper, in points.
    auto pointsOf = [&](const QString& text) {
        return metrics.horizontalAdvance(text) * 72 / printer.logicalDpiX();
    };
    const qreal paper = 612;
    QString title = QStringLiteral("W");
    // The title grows to the widest run of W's that stays within 0.55 of 612, which is 336.6
    // points, under the 367.2-point limit.
    while (pointsOf(title + QLatin1Char('W')) <= paper * 0.55)
        title += QLatin1Char('W');
    EXPECT_EQ(CardPrintPageRenderer(title, QString()).titleToFit(paper), title);
    // The title then keeps growing until it passes 0.65 of 612, which is 397.8 points. The gaps on
    // both sides of the 0.6 limit leave room for rounding in font metrics.
    while (pointsOf(title) <= paper * 0.65)
        title += QLatin1Char('W');
    EXPECT_TRUE(CardPrintPageRenderer(title, QString()).titleToFit(paper).endsWith(QStringLiteral("...")));
}

TEST_F(PdfPrinting, printHtmlPutsTheTitleAndPageNumberOnEveryPage)
{
    REQUIRE_TOOL("pdftotext");
    QString html;
    for (int i = 1; i <= 120; ++i)
        html += QStringLiteral("<p>Paragraph %1 of the card &amp; its story.</p>").arg(i);
    // The fixture's pdf() path is polled until the file exists, which shows the job has finished.
    Helpers::printHTML(nullptr, QRect(), nullptr, QStringLiteral("Lighthouse Keeper"), html);
    ASSERT_TRUE(waitFor([this] { return QFile::exists(pdf()); }));
    if (keepsScreenshots()) {
        QFile::remove(screenshotPath(QStringLiteral("card-print.pdf")));
        QFile::copy(pdf(), screenshotPath(QStringLiteral("card-print.pdf")));
    }
    const QStringList printed = pages();
    ASSERT_GE(printed.size(), 2);
    for (int i = 0; i < printed.size(); ++i) {
        const QStringList lines = printed.at(i).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        // A first line with no words gives an empty header, so the failure shows a missing header
        // rather than a split of blank text.
        const QStringList header = ExternalTools::words(lines.first()).empty()
                                       ? QStringList()
                                       : lines.first().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // On each page the header is the two words of the title followed by its 1-based page
        // number, all on the first text line.
        EXPECT_EQ(header, (QStringList{QStringLiteral("Lighthouse"), QStringLiteral("Keeper"), QString::number(i + 1)}))
            << printed.at(i).toStdString();
    }
    // The body's &amp; is an HTML entity and comes back from the PDF as a plain ampersand.
    EXPECT_TRUE(printed.first().contains(QStringLiteral("Paragraph 1 of the card & its story.")));
    EXPECT_TRUE(printed.last().contains(QStringLiteral("Paragraph 120 of the card & its story.")));
}

} // namespace
