/*
 * Covers three areas: the text CardInfo builds for a folder or story card and the dialog showInfo
 * opens with it, the relative and medium date strings of RelativeDateFormatter, and the title
 * dialogs of FolderCreate and ProjectCreate. CardInfoTest pins the default locale to US English
 * for each test and restores the previous default afterwards. This matters because the expected
 * strings contain month names and 12-hour times. Folder items are saved before CardInfo reads them
 * back. infoText gets both the modification time and a fixed now, so the relative phrase never
 * depends on the clock.
 */
#include "ItemOperationsFixture.h"

#include "core/SettingsHelper.h"
#include "dialogs/CardInfo.h"
#include "dialogs/FolderCreate.h"
#include "dialogs/ProjectCreate.h"
#include "dialogs/RelativeDateFormatter.h"

#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

class CardInfoTest : public ItemOperationsFixture {
protected:
    void SetUp() override
    {
        ItemOperationsFixture::SetUp();
        // The previous default is kept so TearDown can restore it for later tests.
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override
    {
        QLocale::setDefault(m_savedLocale);
        ItemOperationsFixture::TearDown();
    }

    // Adds a Story and sets its counts directly; these are the values the folder totals and page
    // counts come from.
    ProjectItem* addStory(const QString& parentId, const QString& title, qint64 words, qint64 characters)
    {
        ProjectItem* card = addItem(parentId, ProjectItemTypes::Story, title);
        card->setWordCount(words);
        card->setCharCount(characters);
        return card;
    }

    QLocale m_savedLocale;
};

TEST_F(CardInfoTest, folderTextCountsCardsPagesWordsAndDates)
{
    ProjectItem* folder = addFolder(ItemIds::Top, QStringLiteral("Act"));
    const QString folderId = folder->uniqueIdentifier();
    addStory(folderId, QStringLiteral("One"), 500, 2600);
    ProjectItem* sub = addFolder(folderId, QStringLiteral("Scene"));
    addStory(sub->uniqueIdentifier(), QStringLiteral("Two"), 200, 1100);
    // This Idea is a card but not a story, so it adds nothing to the story, word or character
    // lines.
    addItem(folderId, ProjectItemTypes::Idea, QStringLiteral("Idea"));
    ASSERT_NO_FATAL_FAILURE(save());

    const QDateTime now(QDate(2024, 3, 15), QTime(12, 0));
    const QDateTime modified(QDate(2024, 3, 12), QTime(15, 4));
    const QString text = CardInfo::create(presenter(), context())
                             ->infoText(projectId(), folderId, ProjectItemTypes::Folder, 0, 0, modified, now);
    // Story cards counts the story in the nested folder as well: words 500 + 200 = 700 and
    // characters 2600 + 1100 = 3700. Pages 3 fits both 700 words at 330 a page rounded up and 2 +
    // 1 pages story by story, so it cannot tell the two apart. Mar 12 15:04 to Mar 15 12:00 is 2
    // days 20 h 56 min, which reads as "2 days ago".
    EXPECT_EQ(text, QStringLiteral("Total cards: 3\r\n\r\n"
                                   "Story cards: 2\r\n"
                                   "Total pages: 3\r\n"
                                   "Total words: 700\r\n"
                                   "Total characters: 3700\r\n\r\n"
                                   "Last modified:\r\nMar 12, 2024, 3:04 PM (2 days ago)"));
}

TEST_F(CardInfoTest, emptyFolderShowsCountAndDateOnly)
{
    ProjectItem* folder = addFolder(ItemIds::Top, QStringLiteral("Empty"));
    ASSERT_NO_FATAL_FAILURE(save());
    const QDateTime now(QDate(2024, 3, 15), QTime(12, 0));
    const QString text = CardInfo::create(presenter(), context())
                             ->infoText(projectId(), folder->uniqueIdentifier(), ProjectItemTypes::Folder, 0, 0,
                                        now.addSecs(-3 * 3600), now);
    // With no cards, only the count and date lines remain; 12:00 minus three hours gives 9:00 AM
    // and "3 hours ago".
    EXPECT_EQ(text, QStringLiteral("Total cards: 0\r\n\r\nLast modified:\r\nMar 15, 2024, 9:00 AM (3 hours ago)"));
}

TEST_F(CardInfoTest, storyCardPagesComeFromItsOwnWordsAndRoundUp)
{
    auto info = CardInfo::create(presenter(), context());
    const QString id = Uuid::uuidString();
    const auto pagesLine = [&](qint64 words) {
        // A story's info uses the words passed in, so a fresh id with no stored item is enough;
        // only the first line, the pages line, is kept.
        return info->infoText(projectId(), id, ProjectItemTypes::Story, words, 10, std::nullopt, QDateTime())
            .section(QStringLiteral("\r\n"), 0, 0);
    };
    // 330 words fill exactly one page and 331 spill onto a second, so pages are words per page
    // rounded up; zero words give zero pages.
    EXPECT_EQ(pagesLine(330), QStringLiteral("Total pages: 1"));
    EXPECT_EQ(pagesLine(331), QStringLiteral("Total pages: 2"));
    EXPECT_EQ(pagesLine(0), QStringLiteral("Total pages: 0"));
    // Types other than Folder and Story get an empty text.
    EXPECT_EQ(info->infoText(projectId(), id, ProjectItemTypes::Idea, 900, 10, std::nullopt, QDateTime()), QString());
}

TEST_F(CardInfoTest, wordsPerPageBelowOneCountsAsTheDefault)
{
    // A stored words-per-page of 0 is expected to count as the default, as is -5 below; 661 words
    // then give 3 pages, which fits 330 a page rounded up.
    ASSERT_TRUE(SettingsHelper::setValue(context(), projectId(), SettingsHelper::WordsPerPageKey, QStringLiteral("0")));
    auto info = CardInfo::create(presenter(), context());
    const QString text =
        info->infoText(projectId(), Uuid::uuidString(), ProjectItemTypes::Story, 661, 10, std::nullopt, QDateTime());
    EXPECT_TRUE(text.startsWith(QStringLiteral("Total pages: 3\r\n")));
    EXPECT_EQ(CardInfo::pageCount(661, -5), 3);
    // At an explicit 250 a page, 500 words come out to exactly two pages.
    EXPECT_EQ(CardInfo::pageCount(500, 250), 2);
}

TEST_F(CardInfoTest, showInfoPresentsTheItemTitleAndText)
{
    ProjectItem* card = addStory(ItemIds::Top, QStringLiteral("Harbour Lights"), 10, 50);
    ASSERT_NO_FATAL_FAILURE(save());
    CardInfo::create(presenter(), context())->showInfo(card);
    DialogInfoController* dialog = infoDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->title(), QStringLiteral("Harbour Lights"));
    // 10 words round up to one page.
    EXPECT_TRUE(dialog->text().startsWith(QStringLiteral("Total pages: 1\r\nTotal words: 10\r\n")));
    EXPECT_TRUE(dialog->text().contains(QStringLiteral("Last modified:\r\n")));
    // Closing the dialog keeps it from lingering into the next test.
    dialog->done();
}

TEST_F(CardInfoTest, relativePhrasesUseTheLargestWholeUnit)
{
    const QDateTime now(QDate(2024, 3, 15), QTime(12, 0));
    // Each phrase uses the largest unit with a whole count: 125 seconds is 2 minutes and 8 days is
    // 1 week, while a future time reads "in".
    EXPECT_EQ(RelativeDateFormatter::localizedString(now.addSecs(-1), now), QStringLiteral("1 second ago"));
    EXPECT_EQ(RelativeDateFormatter::localizedString(now.addSecs(-125), now), QStringLiteral("2 minutes ago"));
    EXPECT_EQ(RelativeDateFormatter::localizedString(now.addDays(-8), now), QStringLiteral("1 week ago"));
    EXPECT_EQ(RelativeDateFormatter::localizedString(now.addMonths(-2), now), QStringLiteral("2 months ago"));
    EXPECT_EQ(RelativeDateFormatter::localizedString(now.addYears(-3), now), QStringLiteral("3 years ago"));
    EXPECT_EQ(RelativeDateFormatter::localizedString(now.addDays(1), now), QStringLiteral("in 1 day"));
    // Whole calendar months: from the last day of one month to the first of the next is no month, to the last
    // day of the next (shorter) month is one.
    const QDateTime endOfJanuary(QDate(2026, 1, 31), QTime(12, 0));
    EXPECT_EQ(RelativeDateFormatter::localizedString(endOfJanuary, QDateTime(QDate(2026, 2, 1), QTime(12, 0))),
              QStringLiteral("1 day ago"));
    EXPECT_EQ(RelativeDateFormatter::localizedString(endOfJanuary, QDateTime(QDate(2026, 2, 28), QTime(12, 0))),
              QStringLiteral("1 month ago"));
    // A minute short of 28 February 12:00 the month is not complete, and 27 days 23 h 59 min falls
    // back to whole weeks, which is 3.
    EXPECT_EQ(RelativeDateFormatter::localizedString(endOfJanuary, QDateTime(QDate(2026, 2, 28), QTime(11, 59))),
              QStringLiteral("3 weeks ago"));
}

TEST_F(CardInfoTest, mediumTimeKeepsTheSecondsAndDropsTheZoneInEveryLocale)
{
    const QTime time(9, 5, 7);
    EXPECT_EQ(RelativeDateFormatter::mediumTime(time), QStringLiteral("9:05:07 AM"));
    // German writes 24-hour time with a leading zero on the hour.
    EXPECT_EQ(RelativeDateFormatter::mediumTime(time, QLocale(QLocale::German, QLocale::Germany)),
              QStringLiteral("09:05:07"));
    const QDateTime moment(QDate(2024, 1, 5), QTime(15, 4, 5));
    // Here the seconds are kept, unlike the info text's dates, which stop at minutes.
    EXPECT_EQ(RelativeDateFormatter::mediumDateMediumTime(moment), QStringLiteral("Jan 5, 2024, 3:04:05 PM"));
}

class CreateOperationsTest : public ItemOperationsFixture {};

TEST_F(CreateOperationsTest, folderCreateHandsBackTrimmedTitleAndCancelCallsNothing)
{
    QStringList titles;
    FolderCreate::create()->createFolder(presenter(), [&titles](const QString& title) { titles.append(title); });
    DialogInputController* dialog = inputDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->dialogTitle(), QStringLiteral("New Folder"));
    EXPECT_EQ(dialog->dialogLabel(), QStringLiteral("Enter the title for the folder."));
    EXPECT_EQ(dialog->dialogPlaceholder(), QStringLiteral("Folder Title"));
    EXPECT_TRUE(dialog->inputField()->text().isEmpty());
    // Cancel must not call the completion at all, not even with an empty title.
    QTest::mouseClick(dialog->cancelButtonView(), Qt::LeftButton);
    EXPECT_TRUE(titles.isEmpty());

    FolderCreate::create()->createFolder(presenter(), [&titles](const QString& title) { titles.append(title); });
    dialog = inputDialog();
    ASSERT_TRUE(dialog);
    // The leading spaces and the trailing space and tab are trimmed before the title is handed
    // back.
    QTest::keyClicks(dialog->inputField(), QStringLiteral("  Act Three \t"));
    QTest::mouseClick(dialog->okButtonView(), Qt::LeftButton);
    EXPECT_EQ(titles, QStringList({"Act Three"}));
}

TEST_F(CreateOperationsTest, projectCreateReportsCancelOnlyThroughCancelled)
{
    int cancels = 0;
    QStringList titles;
    const auto ask = [&] {
        // Each call opens a new dialog; cancels are counted apart from titles.
        ProjectCreate::create()->createProject(
            presenter(), [&titles](const QString& title) { titles.append(title); }, [&cancels] { ++cancels; });
    };
    ask();
    DialogInputController* dialog = inputDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->dialogTitle(), QStringLiteral("New Project"));
    EXPECT_EQ(dialog->dialogLabel(), QStringLiteral("Enter the title for the project."));
    EXPECT_EQ(dialog->dialogPlaceholder(), QStringLiteral("Project Title"));
    QTest::mouseClick(dialog->cancelButtonView(), Qt::LeftButton);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(titles.isEmpty());

    ask();
    dialog = inputDialog();
    ASSERT_TRUE(dialog);
    QTest::keyClicks(dialog->inputField(), QStringLiteral(" Lighthouse "));
    // OK calls only the title callback, so the cancel count stays at one from the first round.
    QTest::mouseClick(dialog->okButtonView(), Qt::LeftButton);
    EXPECT_EQ(titles, QStringList({"Lighthouse"}));
    EXPECT_EQ(cancels, 1);
}
