/*
 * Unit tests that pin down the text helpers in SharedHelpers and Helpers: word counting,
 * empty-text and title detection, cutting summaries and titles with an ellipsis, fitting text to a
 * font width, file-name and XML escaping, line endings, RTF scrubbing and list reversal. Each test
 * calls one helper with fixed inputs and compares the result with an expected string or count. The
 * tests share no state apart from the emoji constant and the surrogate check in the anonymous
 * namespace. Several tests use an emoji stored as two UTF-16 units, so a cut can fall between the
 * two halves of the pair.
 */
#include "core/SharedHelpers.h"
#include "core/Helpers.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <gtest/gtest.h>

namespace {

// One code point outside the Basic Multilingual Plane, so it takes two QString units: a high
// surrogate followed by a low one.
const QString Emoji = QStringLiteral("\U0001F600");

// Tells whether a cut text's last unit before any trailing "..." is a high surrogate whose low
// partner was dropped; e.g. "aa" + high surrogate + "..." has size 6, dots 3 and last 2, so it
// returns true.
bool endsWithLoneHighSurrogate(const QString& text)
{
    const qsizetype dots = text.endsWith(QStringLiteral("...")) ? 3 : 0;
    // Last is -1 for an empty text or one that is only "...", and the last >= 0 guard keeps at()
    // in range.
    const qsizetype last = text.size() - dots - 1;
    return last >= 0 && text.at(last).isHighSurrogate();
}

} // namespace

// The hyphen and the dot in "3.14" split words, a comma between letters does not, punctuation
// alone counts zero, and LF, CRLF and U+2029 all separate words; accented, Cyrillic and CJK tokens
// count one each between spaces.
TEST(SharedHelpersTest, countWordsFollowsWordBreakRules)
{
    EXPECT_EQ(SharedHelpers::countWords(QString()), 0);
    EXPECT_EQ(SharedHelpers::countWords(QStringLiteral("well-known")), 2);
    EXPECT_EQ(SharedHelpers::countWords(QStringLiteral("3.14")), 2);
    EXPECT_EQ(SharedHelpers::countWords(QStringLiteral("rock,paper")), 1);
    EXPECT_EQ(SharedHelpers::countWords(QStringLiteral("&")), 0);
    EXPECT_EQ(SharedHelpers::countWords(QStringLiteral("--")), 0);
    EXPECT_EQ(SharedHelpers::countWords(QStringLiteral("one,  two")), 2);
    EXPECT_EQ(SharedHelpers::countWords(QString(QChar(0x2014))), 0);
    EXPECT_EQ(SharedHelpers::countWords(QStringLiteral("e-mail")), 2);
    EXPECT_EQ(SharedHelpers::countWords(QStringLiteral("wait\u2026what;now:ok")), 4);
    EXPECT_EQ(SharedHelpers::countWords(QStringLiteral("\u00e9t\u00e9 \u0416\u0443\u043a \u4e2d\u6587")), 3);
    EXPECT_EQ(SharedHelpers::countWords(QStringLiteral("line\none\r\ntwo\u2029three")), 4);
}

TEST(SharedHelpersTest, emDashAndEllipsisBetweenWordsSplitThem)
{
    EXPECT_EQ(SharedHelpers::countWords(QStringLiteral("one\u2014two")), 2);
    EXPECT_EQ(SharedHelpers::countWords(QStringLiteral("wait\u2026what")), 2);
    // A trailing ellipsis ends the word without starting another one.
    EXPECT_EQ(SharedHelpers::countWords(QStringLiteral("wait\u2026")), 1);
    // The en dash and the comma are no word breaks.
    EXPECT_EQ(SharedHelpers::countWords(QStringLiteral("one\u2013two")), 1);
    EXPECT_EQ(SharedHelpers::countWords(QStringLiteral("one,two")), 1);
    // A word at the very end is counted, and a break at the very start counts nothing.
    EXPECT_EQ(SharedHelpers::countWords(QStringLiteral("\u2014a")), 1);
    EXPECT_EQ(SharedHelpers::countWords(QStringLiteral("a")), 1);
}

TEST(SharedHelpersTest, countWordsInAttributedStringCountsPlainText)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("First paragraph.\nSecond one here"));
    // "First paragraph." gives 2 words and "Second one here" gives 3, so 5 in all.
    EXPECT_EQ(SharedHelpers::countWordsInAttributedString(&document), 5);
    // The cast gives nullptr the const QTextDocument pointer type, and a null document yields 0.
    EXPECT_EQ(SharedHelpers::countWordsInAttributedString(static_cast<const QTextDocument*>(nullptr)), 0);
}

TEST(SharedHelpersTest, attachmentOnlyTextIsEmptyAndGetsUntitledTitle)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextImageFormat image;
    image.setName(QStringLiteral("picture.png"));
    cursor.insertImage(image);
    const QString plain = document.toPlainText();
    // The inserted image shows up as U+FFFC in the plain text; the checks after this rely on that,
    // so the ASSERT stops the test if it fails.
    ASSERT_EQ(plain, QString(QChar(0xFFFC)));
    // The replacement character, whitespace and the no-break space all count as empty, while any
    // visible letter does not.
    EXPECT_TRUE(SharedHelpers::isEmptyString(plain));
    EXPECT_TRUE(SharedHelpers::isEmptyString(QStringLiteral(" \t\n\u00a0")));
    EXPECT_FALSE(SharedHelpers::isEmptyString(QStringLiteral("  x ")));
    // Text that is empty by that rule takes the third argument as its title, but a null string
    // keeps the old title, and leading blank lines are dropped with the tab becoming a space.
    EXPECT_EQ(SharedHelpers::getTitle(plain, QStringLiteral("Old"), QStringLiteral("Untitled Story Card")),
              QStringLiteral("Untitled Story Card"));
    EXPECT_EQ(SharedHelpers::getTitle(QString(), QStringLiteral("Old"), QStringLiteral("Untitled")),
              QStringLiteral("Old"));
    EXPECT_EQ(SharedHelpers::getTitle(QStringLiteral("\n\nA day\tout"), QStringLiteral("Old"), QStringLiteral("U")),
              QStringLiteral("A day out"));
}

TEST(SharedHelpersTest, summaryCutsAtRequestedSize)
{
    const QString letters(600, u'a');
    const QString summary = SharedHelpers::getSummary(letters, SharedHelpers::SummarySize);
    // The cut keeps 509 letters plus three dots, giving a 512-unit result.
    EXPECT_EQ(summary, QString(509, u'a') + QStringLiteral("..."));
    EXPECT_EQ(SharedHelpers::getSummary(QString(128, u'b'), SharedHelpers::TitleSize), QString(128, u'b'));
    // 128 units fit unchanged; 129 units come back at 128 units with the ellipsis counted in.
    EXPECT_EQ(SharedHelpers::getSummary(QString(129, u'b'), SharedHelpers::TitleSize).size(), 128);
    EXPECT_EQ(SharedHelpers::getSummary(QStringLiteral("\r\n\nStart"), 128), QStringLiteral("Start"));
    // The doubled-blank pass runs once: three blanks become two.
    EXPECT_EQ(SharedHelpers::getSummary(QStringLiteral("a   b\r\nc\td"), 128), QStringLiteral("a  b c d"));
    EXPECT_EQ(SharedHelpers::getSummary(QString(), 128), QString());
    // Only the start of a long text is read: line-break pairs and blank pairs each at most halve it, so the first
    // 4 * size + 1 units still tell that the summary is cut. Here they are 33 units, ending in the one letter.
    EXPECT_EQ(SharedHelpers::getSummary(QStringLiteral("\r\n").repeated(16) + QStringLiteral("x"), 8),
              QStringLiteral("..."));
    // Line breaks alone collapse to nothing, so the result is empty and carries no ellipsis.
    EXPECT_EQ(SharedHelpers::getSummary(QStringLiteral("\r\n").repeated(16), 8), QString());
    // Each 13-unit copy becomes "Rain fell. " of 11 units; twelve copies give 132 units, cut to
    // 125 plus "..." to make 128.
    const QString longNote = QStringLiteral("Rain  fell.\r\n").repeated(100000);
    EXPECT_EQ(SharedHelpers::getSummary(longNote, SharedHelpers::TitleSize),
              QStringLiteral("Rain fell. ").repeated(12).left(125) + QStringLiteral("..."));
}

TEST(SharedHelpersTest, storedTitleIsCutOnlyPastThousandsOfUnitsAndKeepsItsLines)
{
    // Exactly MaxTitleLength units, and the stored title keeps the line break.
    const QString limit = QStringLiteral("Line\n") + QString(SharedHelpers::MaxTitleLength - 5, u't');
    EXPECT_EQ(SharedHelpers::getStoredTitle(limit), limit);
    // One unit more cuts the title to MaxTitleLength - 3 units plus "...", so its length stays at
    // the limit.
    const QString cut = SharedHelpers::getStoredTitle(limit + QStringLiteral("u"));
    EXPECT_EQ(cut.size(), SharedHelpers::MaxTitleLength);
    EXPECT_EQ(cut, limit.left(SharedHelpers::MaxTitleLength - 3) + QStringLiteral("..."));
    // A pair across the cut leaves whole.
    const QString paired = QString(SharedHelpers::MaxTitleLength - 4, u't') + Emoji + QStringLiteral("tail");
    // The emoji starts at MaxTitleLength - 4, so a cut at MaxTitleLength - 3 would keep only its
    // high unit; the cut moves back before the pair instead.
    EXPECT_EQ(SharedHelpers::getStoredTitle(paired),
              QString(SharedHelpers::MaxTitleLength - 4, u't') + QStringLiteral("..."));
    EXPECT_EQ(SharedHelpers::getStoredTitle(QString()), QString());
}

TEST(SharedHelpersTest, summaryNeverSplitsSurrogatePairOrGoesOutOfRange)
{
    // The pair straddles the cut at 125 units.
    const QString text = QString(124, u'a') + Emoji + QString(20, u'b');
    // A 125-unit cut would end on the high surrogate at index 124, so the whole pair goes and the
    // result is 127 units.
    const QString summary = SharedHelpers::getSummary(text, SharedHelpers::TitleSize);
    EXPECT_FALSE(endsWithLoneHighSurrogate(summary));
    EXPECT_EQ(summary, QString(124, u'a') + QStringLiteral("..."));
    // Sizes of 3 or less, including zero and negative ones, leave no room for text, so only the
    // ellipsis comes back.
    for (int size : {-5, 0, 1, 2, 3})
        EXPECT_EQ(SharedHelpers::getSummary(QStringLiteral("abcdef"), size), QStringLiteral("...")) << size;
}

TEST(SharedHelpersTest, trimmedTitleCutsAtFortyUnitsWithoutSplittingPairs)
{
    EXPECT_EQ(Helpers::getTrimmedTitle(QString(40, u't')), QString(40, u't'));
    // Unlike getSummary, the ellipsis here is added after the 40 kept units, giving 43.
    EXPECT_EQ(Helpers::getTrimmedTitle(QString(41, u't')), QString(40, u't') + QStringLiteral("..."));
    const QString paired = QString(39, u't') + Emoji + QStringLiteral("tail");
    const QString trimmed = Helpers::getTrimmedTitle(paired);
    EXPECT_FALSE(endsWithLoneHighSurrogate(trimmed));
    // The emoji occupies indexes 39 and 40, across the 40-unit cut.
    EXPECT_EQ(trimmed, QString(39, u't') + QStringLiteral("..."));
}

TEST(SharedHelpersTest, trimStringToWidthFitsAndTerminates)
{
    const QFont font(QStringLiteral("Helvetica"), 12);
    const QFontMetricsF metrics(font);
    const QString text = QStringLiteral("A rather long title for a print header that will not fit");
    // The whole text fits a 10000 width, so it comes back without an ellipsis.
    EXPECT_EQ(Helpers::trimStringToWidth(text, 10000, font, true), text);

    // The width of the first 19 characters puts the cut well inside the text.
    const qreal width = metrics.horizontalAdvance(QStringLiteral("A rather long title"));
    const QString cut = Helpers::trimStringToWidth(text, width, font, true);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("...")));
    EXPECT_LE(metrics.horizontalAdvance(cut), width);
    EXPECT_TRUE(text.startsWith(cut.chopped(3)));
    // Only one more unit would not fit.
    EXPECT_GT(metrics.horizontalAdvance(text.left(cut.size() - 3 + 1) + QStringLiteral("...")), width);

    // A width below any glyph still returns the ellipsis rather than an empty string.
    EXPECT_EQ(Helpers::trimStringToWidth(QStringLiteral("ab"), 0.5, font, true), QStringLiteral("..."));
    EXPECT_EQ(Helpers::trimStringToWidth(text, -1, font, true), QStringLiteral("..."));
    // A text cut at its front still holds the dropped unit just before its first one; a cut to nothing must not
    // read it, or a high surrogate there would keep the whole text.
    QString cutAtFront = Emoji.left(1) + text;
    cutAtFront.remove(0, 1);
    EXPECT_EQ(Helpers::trimStringToWidth(cutAtFront, -1, font, true), QStringLiteral("..."));
    const QString emoji = QString(30, u'x') + Emoji + Emoji + Emoji;
    // Widths stepping by 7 land cuts across the x's and inside each of the three pairs; none may
    // end on a lone high surrogate.
    for (qreal w = 1; w < metrics.horizontalAdvance(emoji); w += 7)
        EXPECT_FALSE(endsWithLoneHighSurrogate(Helpers::trimStringToWidth(emoji, w, font, true))) << w;
}

TEST(SharedHelpersTest, sanitizeFileNameNeverEmpty)
{
    // The slash and the trailing blank are removed.
    EXPECT_EQ(Helpers::sanitizeFileNameString(QStringLiteral("Act/One ")), QStringLiteral("ActOne"));
    EXPECT_EQ(Helpers::sanitizeFileNameString(QStringLiteral("a:b\\c?d%e*f|g\"h<i>j")), QStringLiteral("a:bcdefghij"));
    // When nothing is left, the result is UntitledFileName, which the next line shows to be
    // "Untitled".
    EXPECT_EQ(Helpers::sanitizeFileNameString(QStringLiteral(" /?* ")), Helpers::UntitledFileName);
    EXPECT_EQ(Helpers::sanitizeFileNameString(QString()), QStringLiteral("Untitled"));
}

TEST(SharedHelpersTest, escapeForXMLEscapesAmpersandOnce)
{
    // The ampersand in the input becomes &amp; once, and the entities added for the other
    // characters are not escaped again.
    EXPECT_EQ(Helpers::escapeForXML(QStringLiteral("<a & 'b'>\"")),
              QStringLiteral("&lt;a &amp; &apos;b&apos;&gt;&quot;"));
    EXPECT_EQ(Helpers::escapeForXML(QString()), QStringLiteral(""));
    // Empty input gives an empty string that is not null.
    EXPECT_FALSE(Helpers::escapeForXML(QString()).isNull());
}

TEST(SharedHelpersTest, lineEndingsAndRtfScrubbing)
{
    // CRLF and a lone CR each become one LF, so the ending "\n\r\n" gives two LFs.
    EXPECT_EQ(Helpers::lineEndingsFromApple(QStringLiteral("a\r\nb\rc\n\r\n")), QStringLiteral("a\nb\nc\n\n"));
    // \ri with a signed number is removed in either case (\ri-120, \RI40), while \li20 and the
    // number-less \rin stay.
    EXPECT_EQ(Helpers::scrubRtf(QStringLiteral("{\\pard\\ri-120\\li20 x\\RI40\\par\\rin}")),
              QStringLiteral("{\\pard\\li20 x\\par\\rin}"));
}

TEST(SharedHelpersTest, reverseArrayCopies)
{
    const QList<int> values{1, 2, 3};
    // The result is a reversed list; the const input is left as it was.
    EXPECT_EQ(SharedHelpers::reverseArray(values), (QList<int>{3, 2, 1}));
    EXPECT_TRUE(SharedHelpers::reverseArray(QList<int>()).isEmpty());
}
