#include "export/CardPrinting.h"

#include "PdfPrinting.h"
#include "RequiredTools.h"
#include "SampleDocument.h"
#include "TestWait.h"
#include "richtext/PvTextView.h"

#include <QTextBlock>
#include <QTextFragment>
#include <gtest/gtest.h>

TEST_F(PdfPrinting, aCardPrintsItsUnsavedTextInBlackAtPrintSize)
{
    PvTextView view;
    view.applyColorScheme(true);
    view.scaleContentInline(1.25, false);
    QTextCursor cursor(view.document());
    QTextCharFormat format = SampleDocument::plain(14.0 * 1.25);
    format.setForeground(QColor(0xDE, 0xDE, 0xDF));
    format.setBackground(Qt::yellow);
    cursor.insertText(QStringLiteral("Unsaved words of the keeper"), format);
    // Words the writer styled print in their styles.
    QTextCharFormat styled = format;
    styled.setFontWeight(QFont::Bold);
    styled.setFontItalic(true);
    styled.setFontUnderline(true);
    cursor.insertText(QStringLiteral(" marked"), styled);
    const auto text = CardPrinting::printText(view);
    const QTextFragment fragment = text->firstBlock().begin().fragment();
    EXPECT_EQ(fragment.charFormat().foreground().color(), QColor(Qt::black));
    EXPECT_FALSE(fragment.charFormat().hasProperty(QTextFormat::BackgroundBrush));
    EXPECT_NEAR(fragment.charFormat().fontPointSize(), 11.0, 0.01);
    EXPECT_FALSE(fragment.charFormat().font().bold());
    QTextCursor marked(text.get());
    marked.setPosition(text->characterCount() - 2);
    EXPECT_TRUE(marked.charFormat().font().bold());
    EXPECT_TRUE(marked.charFormat().fontItalic());
    EXPECT_TRUE(marked.charFormat().fontUnderline());
    REQUIRE_TOOL("pdftotext");
    REQUIRE_TOOL("pdffonts");
    bool done = false;
    CardPrinting::printCard(&view, QStringLiteral("Keeper"), nullptr, [&](bool completed) { done = completed; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(ExternalTools::words(pages().join(QLatin1Char(' '))), "Unsaved words of the keeper marked");
    // The page sets the plain words in the regular face and the marked one in the bold italic face.
    const auto fonts = ExternalTools::run(QStringLiteral("pdffonts"), {pdf()});
    ASSERT_EQ(fonts.exitCode, 0) << fonts.err.toStdString();
    const QString listed = QString::fromUtf8(fonts.out);
    EXPECT_TRUE(listed.contains(QStringLiteral("NimbusSans-Regular"))) << listed.toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("NimbusSans-BoldItalic"))) << listed.toStdString();
}

// A long card whose paragraphs run across page breaks, the last of them over whole pages: each line is in the file
// once, on its own page, so that the PDF holds exactly the card's words, in order (a search or a copy finds no line
// twice).
TEST_F(PdfPrinting, aParagraphRunningOntoTheNextPageLeavesItsLastLineOnTheFirstPageOnly)
{
    PvTextView view;
    QTextCursor cursor(view.document());
    QStringList written;
    for (int paragraph = 1; paragraph <= 12; ++paragraph) {
        if (paragraph > 1)
            cursor.insertBlock();
        QStringList words;
        for (int word = 1; word <= (paragraph < 12 ? 240 : 1500); ++word)
            words << QStringLiteral("p%1w%2").arg(paragraph).arg(word);
        cursor.insertText(words.join(QLatin1Char(' ')), SampleDocument::plain(14.0 * view.fontSize()));
        written << words;
    }
    REQUIRE_TOOL("pdftotext");
    bool done = false;
    CardPrinting::printCard(&view, QStringLiteral("Keeper"), nullptr, [&](bool completed) { done = completed; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    const QStringList printed = pages();
    ASSERT_GE(printed.size(), 4) << "the paragraphs run over several pages";
    const QStringList read = QString::fromStdString(ExternalTools::words(printed.join(QLatin1Char(' '))))
                                 .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    EXPECT_EQ(read.size(), written.size());
    // Where they part, a few words either side.
    qsizetype same = 0;
    while (same < read.size() && same < written.size() && read.at(same) == written.at(same))
        ++same;
    EXPECT_EQ(same, written.size()) << "read: " << read.mid(std::max<qsizetype>(0, same - 3), 8).join(' ').toStdString()
                                    << "; written: "
                                    << written.mid(std::max<qsizetype>(0, same - 3), 8).join(' ').toStdString();
}
