/*
 * Shows a project's writing statistics in a sheet: figures, trends, a word goal with its gauge and
 * week chart, and achievement badges. present hands over the context, project, modification time
 * and unsaved stats. viewDidAppear then reads the goal, computes a report through
 * StatisticsManager and fills the labels. Editing the goal field updates the goal and redraws the
 * goal figures as the writer types; viewWillDisappear stores it. Colours follow the colour scheme.
 * The injected clock supplies every "now", and the achievements manager is given the same clock.
 */
#include "StatisticsViewController.h"

#include "AchievementViewController.h"
#include "AchievementsManager.h"
#include "BadgeStack.h"
#include "BasicBarChart.h"
#include "SheetChrome.h"
#include "StatisticsCell.h"
#include "StatisticsManager.h"
#include "StatisticsScreenUi.h"
#include "WeekChart.h"
#include "core/AppDelegate.h"
#include "core/DbHelpers.h"
#include "core/HexColor.h"
#include "core/ImageHelpers.h"
#include "core/Project.h"
#include "core/ProjectSetting.h"
#include "core/SettingsHelper.h"
#include "dialogs/RelativeDateFormatter.h"
#include "platform/BarButtonItem.h"
#include "platform/CircledArrowIconEngine.h"
#include "platform/ColorScheme.h"
#include "platform/GaugeView.h"
#include "platform/NavigationController.h"
#include "platform/ProgressHud.h"
#include "platform/Storyboard.h"
#include "platform/SymbolIcons.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QColor hex(const QString& text)
{
    return HexColor::colorWithHexString(text);
}

} // namespace

StatisticsViewController::StatisticsViewController(QWidget* parent)
    : ViewController(parent), m_clock([] { return QDateTime::currentDateTime(); })
{
    setObjectName(QStringLiteral("StatisticsViewController"));
    setPreferredContentSize(QSize(620, 760));
    m_ui.setupUi(this);
    connect(m_ui.badges, &BadgeStack::achievementOpened, this, &StatisticsViewController::openAchievement);
    // Return puts the goal away, as the keyboard's Done does.
    connect(m_ui.goalField, &QLineEdit::returnPressed, m_ui.goalField, &QWidget::clearFocus);
    connect(m_ui.goalField, &QLineEdit::textEdited, this, &StatisticsViewController::goalEdited);
    // The connection is tied to this object, so recolouring happens on each scheme change for as
    // long as the sheet exists.
    connect(ColorScheme::instance(), &ColorScheme::changed, this, [this] { applyColors(); });
}

StatisticsViewController::~StatisticsViewController() = default;

void StatisticsViewController::registerInStoryboard()
{
    Storyboard::registerFactory(StoryboardIdentifier, [] { return new StatisticsViewController; });
}

StatisticsViewController* StatisticsViewController::present(ViewController* from, ManagedObjectContext* context,
                                                            const QString& projectId,
                                                            const std::optional<QDateTime>& lastModified,
                                                            const std::optional<DayStat>& unsavedStats)
{
    // Falls back to a plain instance when the storyboard yields nothing of this class, so present
    // never returns null.
    auto* sheet = qobject_cast<StatisticsViewController*>(Storyboard::instantiate(StoryboardIdentifier));
    if (!sheet)
        sheet = new StatisticsViewController;
    // The setters run before presentation, so context and project are already in place when
    // viewDidAppear reads them.
    sheet->setContext(context);
    sheet->setProjectId(projectId);
    sheet->setLastModified(lastModified);
    sheet->setUnsavedStats(unsavedStats);
    from->present(new NavigationController(sheet), true, {}, PresentationStyle::FormSheet);
    return sheet;
}

QDateTime StatisticsViewController::now() const
{
    return m_clock();
}

void StatisticsViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(Title);
    // Copies the gauge's own font, so only pixel size and weight change. The gauge's range is then
    // set to 0..100.
    QFont gaugeFont = m_ui.gauge->valueFont();
    gaugeFont.setPixelSize(GaugeFontSize);
    gaugeFont.setBold(true);
    m_ui.gauge->setValueFont(gaugeFont);
    m_ui.gauge->setRange(0, 100);
}

void StatisticsViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    SheetChrome::styleBar(this, m_closeButton);
    applyColors();
    // The progress indicator stays up until viewDidAppear, which dismisses it even when no context
    // is found.
    ProgressHud::show();
}

void StatisticsViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // Uses the app's shared context when present passed none. Without either, the figures and
    // badges are never loaded.
    if (!m_context && AppDelegate::shared())
        m_context = AppDelegate::shared()->managedObjectContext();
    if (m_context) {
        // A stored target outside 0..MaximumWordGoal is clamped, so a negative one reads as 0,
        // which hides the week chart.
        m_wordGoal = std::clamp<qint64>(SettingsHelper::getWordTarget(m_context, m_projectId), 0, MaximumWordGoal);
        updateStatistics();
        // setText does not emit textEdited, so filling the field here does not mark the goal as
        // changed.
        m_ui.goalField->setText(QString::number(m_wordGoal));
        loadAchievements();
    }
    ProgressHud::dismiss();
}

void StatisticsViewController::viewWillDisappear(bool animated)
{
    // Stored first, before the badges are cleared and the base class runs.
    storeGoal();
    // Emptied so that loadAchievements, which returns early while any badges remain, builds them
    // again on the next appearance.
    m_ui.badges->clear();
    ViewController::viewWillDisappear(animated);
}

void StatisticsViewController::done()
{
    dismiss(true);
}

void StatisticsViewController::updateStatistics()
{
    m_report = StatisticsManager::report(m_context, m_projectId, m_unsavedStats, now());
    // The m_loaded flag lets goalEdited and applyColors redraw only after a report exists.
    m_loaded = true;
    showFigures();
    showGoalFigures();
}

void StatisticsViewController::showFigures()
{
    const StatisticsReport& r = m_report;
    const QLocale locale;
    // Labels are found by object name. A streak of 1 shows "1 Day", 3 shows "3 Days", and 0 shows
    // NoStreakText.
    label(QStringLiteral("streakView"))
        ->setText(r.streakDays < 1
                      ? NoStreakText
                      : QStringLiteral("%1 %2").arg(r.streakDays).arg(r.streakDays == 1 ? tr("Day") : tr("Days")));
    label(QStringLiteral("avgWordsPerDayView"))->setText(QString::number(r.wordsPerDay));
    label(QStringLiteral("busiestDayView"))->setText(r.busiestDayText);
    label(QStringLiteral("mostProductiveDayView"))->setText(r.mostProductiveDayText);
    label(QStringLiteral("totalCardsView"))->setText(QString::number(r.cardStats.totalCardCount));
    label(QStringLiteral("storyCardsView"))->setText(QString::number(r.cardStats.manuscriptCardCount));
    label(QStringLiteral("totalWordsView"))->setText(QString::number(r.cardStats.wordCount));
    label(QStringLiteral("averageTimeToReadView"))->setText(r.readingTimeText);
    // Without a valid modification time, the label keeps whatever text it already had.
    if (m_lastModified && m_lastModified->isValid()) {
        label(QStringLiteral("lastModifiedView"))
            ->setText(QStringLiteral("%1 (%2)").arg(
                RelativeDateFormatter::mediumDateMediumTime(m_lastModified->toLocalTime(), locale),
                RelativeDateFormatter::localizedString(*m_lastModified, now())));
    }
    label(QStringLiteral("totalPagesView"))->setText(QString::number(r.pages));
    label(QStringLiteral("totalTimeInProjectView"))
        ->setText(r.totalTime < 1 ? NoTimeText : StatisticsManager::durationText(r.totalTime));
    label(QStringLiteral("daysSpentInProjectView"))->setText(QString::number(r.daysSpent));
    showTrend(m_ui.wordsTrend, r.wordsTrend);
    // An average under one shows a plain "0" and no arrow, whatever timeTrend holds.
    if (r.averageTimePerDay < 1) {
        label(QStringLiteral("avgTimePerDayView"))->setText(QStringLiteral("0"));
        showTrend(m_ui.timeTrend, 0);
    } else {
        label(QStringLiteral("avgTimePerDayView"))->setText(StatisticsManager::durationText(r.averageTimePerDay));
        showTrend(m_ui.timeTrend, r.timeTrend);
    }
}

void StatisticsViewController::showTrend(QLabel* view, int trend)
{
    // The property is set before the early return, so a trend of 0 is recorded as well.
    view->setProperty("trend", trend);
    if (trend == 0) {
        view->clear();
        return;
    }
    const QString symbol =
        trend > 0 ? CircledArrowIconEngine::RisingSymbolName : CircledArrowIconEngine::FallingSymbolName;
    const QColor tint = hex(trend > 0 ? GreenColorHex : RedColorHex);
    // The icon is rendered at the screen's pixel ratio and the pixmap is tagged with that ratio,
    // so it stays sharp at a logical size of TrendIconSide.
    const qreal ratio = devicePixelRatioF();
    const QImage icon = SymbolIcons::icon(symbol)
                            .pixmap(QSize(StatisticsScreenUi::TrendIconSide, StatisticsScreenUi::TrendIconSide), ratio)
                            .toImage();
    QPixmap tinted = QPixmap::fromImage(ImageHelpers::filledImageFrom(icon, tint));
    tinted.setDevicePixelRatio(ratio);
    view->setPixmap(tinted);
}

void StatisticsViewController::showGoalFigures()
{
    const qint64 words = m_report.cardStats.wordCount;
    m_ui.gauge->setValue(StatisticsManager::goalPercent(words, m_wordGoal));
    // The chart shows only while a goal is set and not yet reached. A goal of 50000 with 42000
    // words shows it; with 50000 words it is hidden.
    m_ui.chartRow->setVisible(m_wordGoal >= 1 && words < m_wordGoal);
    // Uses isVisibleTo rather than isVisible, so the chart is rebuilt even while the sheet itself
    // is not yet shown.
    if (m_ui.chartRow->isVisibleTo(this))
        updateDaysChart();
    label(QStringLiteral("summaryView"))
        ->setText(StatisticsManager::summaryText(m_wordGoal, words, m_report.wordsPerDay, now()));
}

void StatisticsViewController::updateDaysChart()
{
    const QDate today = StatisticsManager::calendarDay(now());
    // The week is built from today's words and the daily average. Each slot's tone picks its bar
    // colour below.
    const WeekChart::Data week = WeekChart::build(m_report.todaysWords, m_report.wordsPerDay, m_report.days, today);
    const bool dark = ColorScheme::isDark();
    const QLocale locale;
    QList<DataEntry> entries;
    for (const WeekChart::Slot& slot : week.week) {
        DataEntry entry;
        entry.height = slot.height;
        entry.title = locale.toString(slot.day, QStringLiteral("ddd"));
        switch (slot.tone) {
        case WeekChart::Tone::Future:
            // Future days are drawn in the scheme's plain colour and are the only bars with no
            // number.
            entry.color = dark ? Qt::white : Qt::black;
            break;
        case WeekChart::Tone::NoWords:
            entry.color = hex(RedColorHex);
            break;
        case WeekChart::Tone::Negative:
            // Uses the colour that applyColors last stored for the current scheme.
            entry.color = m_neutralTextColor;
            break;
        case WeekChart::Tone::BelowAverage:
            entry.color = hex(YellowColorHex);
            break;
        case WeekChart::Tone::AtOrAboveAverage:
            entry.color = hex(GreenColorHex);
            break;
        }
        if (slot.tone != WeekChart::Tone::Future)
            entry.textValue = QString::number(slot.words);
        entries.append(entry);
    }
    m_ui.chart->updateDataEntries(entries, false, week.midPoint);
}

void StatisticsViewController::applyColors()
{
    const bool dark = ColorScheme::isDark();
    SheetChrome::paintBackground({this, m_ui.scroll->viewport(), m_ui.contentView}, BackgroundColorHex,
                                 BackgroundColorDarkHex);
    m_neutralTextColor = dark ? Qt::white : Qt::black;
    m_ui.gauge->setFaceColor(dark ? Qt::black : Qt::white);
    m_ui.gauge->setValueTextColor(dark ? Qt::white : QColor::fromRgbF(0.3, 0.3, 0.3));
    m_ui.gauge->setTrackColor(QColor::fromRgbF(dark ? 0.7 : 0.3, dark ? 0.7 : 0.3, dark ? 0.7 : 0.3));
    const QColor cell = hex(dark ? CellColorDarkHex : CellColorHex);
    for (StatisticsCell* each : std::as_const(m_ui.cells))
        each->setColor(cell);
    m_ui.badges->setGround(cell);
    // Rebuilt here because the colours of future and negative bars depend on the scheme. Before
    // the first report there is nothing to draw.
    if (m_loaded && m_ui.chartRow->isVisibleTo(this))
        updateDaysChart();
}

void StatisticsViewController::loadAchievements()
{
    // Badges that are already built are kept as they are.
    if (!m_ui.badges->isEmpty())
        return;
    if (!m_achievements) {
        m_achievements = new AchievementsManager(m_context, m_projectId, this);
        // Shares the sheet's clock, so achievements judge days by the same time as the figures.
        m_achievements->setClock(m_clock);
    }
    // Judged on the figures the screen shows, the editor's unsaved stretch included.
    m_achievements->updateAchievements(m_report.cardStats.wordCount, m_report.streakDays, m_report.wordsPerDay);
    m_ui.badges->build(*m_achievements);
}

void StatisticsViewController::openAchievement(const QString& tag)
{
    // Tapping an unknown badge, or one not yet achieved, does nothing.
    const Achievement* achievement = m_achievements ? m_achievements->getAchievementForTag(tag) : nullptr;
    if (!achievement || !achievement->isAchieved())
        return;
    // Without a context or a project record, the achievement is presented with no title.
    Project* project = m_context ? DbHelpers::getProject(m_context, m_projectId) : nullptr;
    std::optional<QString> title;
    if (project)
        title = project->projectTitle();
    AchievementViewController::present(this, *achievement, title, true);
}

std::optional<qint64> StatisticsViewController::goalFromText(const QString& text)
{
    // An empty field is no goal.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    bool ok = false;
    const qint64 goal = trimmed.toLongLong(&ok);
    // Refuses text that is not an integer, is negative, or is above MaximumWordGoal. "12,000"
    // fails toLongLong and is refused, while " 900 " gives 900.
    if (!ok || goal < 0 || goal > MaximumWordGoal)
        return std::nullopt;
    return goal;
}

void StatisticsViewController::goalEdited(const QString& text)
{
    const std::optional<qint64> goal = goalFromText(text);
    // The message is visible exactly while the current entry is refused.
    m_ui.goalMessage->setVisible(!goal);
    // A refused entry changes nothing: the figures keep the last goal that was a goal.
    if (!goal)
        return;
    m_wordGoal = *goal;
    // Marked so that storeGoal writes only after the writer has changed the goal.
    m_goalChanged = true;
    if (m_loaded)
        showGoalFigures();
}

void StatisticsViewController::storeGoal()
{
    if (!m_goalChanged || !m_context)
        return;
    // Cleared before the checks that follow, so each change leads to at most one attempt to store
    // it.
    m_goalChanged = false;
    // Left with a refused entry in the field, the stored goal stays: what the field shows was never a goal.
    if (!goalFromText(m_ui.goalField->text()))
        return;
    // Both checks are needed. A goal equal to the value getWordTarget reads is still written when
    // no setting record holds it.
    if (SettingsHelper::getWordTarget(m_context, m_projectId) == m_wordGoal &&
        SettingsHelper::fetchSetting(m_context, m_projectId, SettingsHelper::WordTargetKey))
        return;
    SettingsHelper::setValue(m_context, m_projectId, SettingsHelper::WordTargetKey,
                             SettingsHelper::textFromInt(m_wordGoal), true);
    ProjectSetting* record = SettingsHelper::fetchSetting(m_context, m_projectId, SettingsHelper::WordTargetKey);
    if (!record)
        return;
    // The warning goes over the screen the writer returns to; this sheet is on its way out.
    QWidget* presenter = presentingViewController();
    // Falls back to the sheet's own window when nothing presented it.
    DbHelpers::saveManagedObjects(m_context, {record}, presenter ? presenter : window());
}
