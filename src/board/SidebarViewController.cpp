/*
 * Builds the filter sidebar as one flat list. rebuildRows merges FilterManager's card-type, recent
 * and other counts and sorts every filter into three sections. reload then turns each section into
 * an unselectable heading followed by one item per filter, each tagged with its filter under
 * FilterRole. A click or activation reaches rowChosen, which finds the board through the enclosing
 * ProjectSplitViewController and gives it the filter's board code. select highlights a row from
 * code with m_selecting raised, and headings are recoloured whenever the list's palette changes.
 */
#include "SidebarViewController.h"

#include "ProjectSplitViewController.h"
#include "PvCardViewController.h"
#include "SidebarBadgeDelegate.h"
#include "core/AppDelegate.h"
#include "core/CardProps.h"
#include "core/StoreConstants.h"
#include "platform/ColorScheme.h"
#include "platform/SymbolIcons.h"

#include <QEvent>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using Filters = FilterManager::Filters;

// Only filter rows carry this role; headings leave it unset, and rowItem and rowChosen use that to
// tell the two apart.
constexpr int FilterRole = Qt::UserRole + 1;

// The system symbol of a row; none for a card type's row, which shows the type's picture.
QString rowSymbol(Filters filter)
{
    switch (filter) {
    case Filters::allCards:
        return QStringLiteral("rectangle.stack");
    case Filters::recent24Hours:
        return QStringLiteral("clock");
    case Filters::recent7Days:
    case Filters::recent30Days:
        return QStringLiteral("calendar");
    case Filters::openIssueCards:
        return QStringLiteral("exclamationmark.triangle");
    case Filters::cardsWithNotes:
        return QStringLiteral("text.bubble");
    case Filters::cardsWithTag:
        return QStringLiteral("tag");
    default:
        return {};
    }
}

QIcon rowImage(Filters filter, const CardProps& props)
{
    // An empty symbol marks a card-type row, whose picture comes from the card type that the
    // filter's board code names.
    const QString symbol = rowSymbol(filter);
    return symbol.isEmpty() ? props.propForIntCardType(FilterManager::boardFilterCode(filter)).image()
                            : SymbolIcons::icon(symbol);
}

} // namespace

SidebarViewController::SidebarViewController(ManagedObjectContext* context, const QString& projectId, QWidget* parent)
    : ViewController(parent), m_context(context), m_collectionView(new QTreeWidget(this))
{
    // With no context given, the shared delegate's context is used; it stays null when no delegate
    // is running.
    if (!m_context && AppDelegate::shared())
        m_context = AppDelegate::shared()->managedObjectContext();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_collectionView);
    m_collectionView->setHeaderHidden(true);
    m_collectionView->setRootIsDecorated(false);
    m_collectionView->setIndentation(8);
    m_collectionView->setFrameShape(QFrame::NoFrame);
    m_collectionView->setItemDelegate(new SidebarBadgeDelegate(m_collectionView));
    m_collectionView->setIconSize(QSize(20, 20));
    // The headings' grey follows the list's own colours, whichever scheme the desktop hands over.
    m_collectionView->installEventFilter(this);
    connect(m_collectionView, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { rowChosen(item); });
    connect(m_collectionView, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { rowChosen(item); });
    // Last, because reload fills m_collectionView and colours the headings, so the list and its
    // delegate must already exist.
    setProjectId(projectId);
}

void SidebarViewController::setProjectId(const QString& projectId)
{
    m_projectId = projectId;
    // A fresh FilterManager for each project, so the counts come from the new project; reload then
    // reselects the kept filter code.
    m_filterManager = std::make_unique<FilterManager>(m_context, projectId);
    reload();
}

void SidebarViewController::rebuildRows()
{
    const CardProps props;
    FilterManager::Counts counts = m_filterManager->cardTypeCounts();
    counts.insert(m_filterManager->recentCounts());
    counts.insert(m_filterManager->otherFilterCounts());
    m_sections = {{}, {}, {}};
    for (Filters filter : FilterManager::allCases()) {
        // Sections follow the enum's order: values up to reminderCards go to section 0 ("Card
        // Type"), values up to recent30Days go to section 1 ("Recent"), and the rest go to section
        // 2. For example, recent7Days lands in section 1.
        const int section = int(filter) <= int(Filters::reminderCards)  ? 0
                            : int(filter) <= int(Filters::recent30Days) ? 1
                                                                        : 2;
        // A filter found in none of the count maps shows "0". The tag row gets a null subtitle, so
        // its badge shows no number.
        const QString subtitle = filter == Filters::cardsWithTag ? QString() : QString::number(counts.value(filter));
        m_sections[section].append({filter, FilterManager::title(filter), subtitle, rowImage(filter, props)});
    }
}

void SidebarViewController::reload()
{
    rebuildRows();
    // clear() deletes every old item, so the heading pointers in m_headings are dropped right
    // after it.
    m_collectionView->clear();
    m_headings.clear();
    for (int section = 0; section < m_sections.size(); ++section) {
        // A heading is a caption above its rows, not a row itself, nor their parent: it is neither selectable nor
        // current, so a click on it leaves the filter in force highlighted, the arrow keys pass over it, and there
        // is nothing under it to fold away.
        auto* heading = new QTreeWidgetItem(m_collectionView, {SectionTitles.at(section)});
        heading->setFlags(Qt::NoItemFlags);
        QFont font = m_collectionView->font();
        font.setPixelSize(11);
        font.setBold(true);
        heading->setFont(0, font);
        m_headings.append(heading);
        for (const SidebarItem& row : m_sections.at(section)) {
            auto* item = new QTreeWidgetItem(m_collectionView, {row.title});
            item->setIcon(0, row.image);
            item->setData(0, FilterRole, int(row.id));
            item->setData(0, SidebarBadgeDelegate::CountRole, row.subtitle);
            // True when the row shows a system symbol rather than a card type's picture.
            item->setData(0, SidebarBadgeDelegate::SymbolRole, !rowSymbol(row.id).isEmpty());
            // Tests and assistive tools find a row by its title.
            item->setData(0, Qt::AccessibleTextRole, row.title);
        }
    }
    colourHeadings();
    // clear() dropped the current item, so the kept code is selected again.
    select(m_filterType);
}

QTreeWidgetItem* SidebarViewController::headingItem(int section) const
{
    return m_headings.value(section);
}

QTreeWidgetItem* SidebarViewController::rowItem(Filters filter) const
{
    // Scans the top-level items in order; headings have no FilterRole, so the isValid check skips
    // them.
    for (int row = 0; row < m_collectionView->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = m_collectionView->topLevelItem(row);
        const QVariant stands = item->data(0, FilterRole);
        if (stands.isValid() && stands.toInt() == int(filter))
            return item;
    }
    return nullptr;
}

void SidebarViewController::select(qint64 filterType)
{
    m_filterType = filterType;
    // A code that maps to no filter falls back to All Cards, while m_filterType still keeps the
    // code as it was given.
    const Filters filter = FilterManager::filterForBoardCode(filterType).value_or(Filters::allCards);
    QTreeWidgetItem* item = rowItem(filter);
    if (!item)
        return;
    // While this flag is raised, rowChosen ignores any row it is handed.
    m_selecting = true;
    m_collectionView->setCurrentItem(item);
    m_collectionView->scrollToItem(item);
    m_selecting = false;
}

PvCardViewController* SidebarViewController::board() const
{
    // Walks up the parents to the first ProjectSplitViewController. The result is null when there
    // is none, or when its secondary controller is not a PvCardViewController.
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* split = qobject_cast<ProjectSplitViewController*>(up))
            return qobject_cast<PvCardViewController*>(split->secondaryViewController());
    }
    return nullptr;
}

void SidebarViewController::rowChosen(QTreeWidgetItem* item)
{
    if (m_selecting || !item || !item->data(0, FilterRole).isValid())
        return;
    PvCardViewController* cardBoard = board();
    if (!cardBoard)
        return;
    const auto filter = Filters(item->data(0, FilterRole).toInt());
    if (filter == Filters::cardsWithTag) {
        // The filter changes only once a tag is chosen; until then the current row stays selected.
        select(m_filterType);
        cardBoard->showTagFilterChooser();
        return;
    }
    // The row's board code becomes the kept filter, then goes to the board together with an empty
    // string.
    m_filterType = FilterManager::boardFilterCode(filter);
    cardBoard->setItemFilter(m_filterType, QStringLiteral(""));
}

QColor SidebarViewController::headingInk() const
{
    // Starts from grey and lets ColorScheme choose a shade that is readable on the list's active
    // Base colour.
    return ColorScheme::readableOn(QColor(Qt::gray),
                                   m_collectionView->palette().color(QPalette::Active, QPalette::Base));
}

bool SidebarViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Only palette changes on the list itself trigger recolouring; every event still passes on to
    // the base filter.
    if (watched == m_collectionView && event->type() == QEvent::PaletteChange)
        colourHeadings();
    return ViewController::eventFilter(watched, event);
}

void SidebarViewController::colourHeadings()
{
    const QColor ink = headingInk();
    for (QTreeWidgetItem* heading : std::as_const(m_headings))
        heading->setForeground(0, ink);
}
