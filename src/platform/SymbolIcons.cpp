/*
 * Turns symbol names into icons: icon() answers from a process-wide cache, otherwise uses a
 * drawing engine from drawnTable(), or looks the symbol's mapped name up in the current icon theme
 * through themedIcon(). When the theme has no usable icon, a ring with the symbol's initial stands
 * in; themed icons and these rings are both wrapped in TintedIconEngine. ensureTheme() runs its
 * set-up once per process before the first lookup: it adds the freedesktop data folders to the
 * theme search paths, picks the light or dark theme, and follows later colour-scheme changes. The
 * tables and the cache are function-local statics, built on first use.
 */
#include "SymbolIcons.h"

#include "CheckmarkSealIconEngine.h"
#include "ChevronIconEngine.h"
#include "CircledArrowIconEngine.h"
#include "CircledPlusIconEngine.h"
#include "ColorScheme.h"
#include "ExclamationTriangleIconEngine.h"
#include "GearIconEngine.h"
#include "NumberedDiscIconEngine.h"
#include "QuestionDiamondIconEngine.h"
#include "TextSizeIconEngine.h"
#include "TintedIconEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <functional>
#include <utility>

namespace {

// The theme every symbol is looked up in; Debian's breeze-icon-theme carries all the names below, and its
// dark twin draws them light for a dark window.
const QString iconThemeName = QStringLiteral("breeze");
// Used only for a dark scheme, and only when a theme of this name is found on the search paths.
const QString darkIconThemeName = QStringLiteral("breeze-dark");

// Maps symbol names to freedesktop icon names; several symbols share one target, e.g. "doc" and
// "doc.text" both give "text-plain", and both filter symbols give "view-filter".
const QHash<QString, QString>& table()
{
    static const QHash<QString, QString> symbols{
        {QStringLiteral("plus"), QStringLiteral("list-add")},
        {QStringLiteral("folder"), QStringLiteral("folder")},
        {QStringLiteral("folder.badge.plus"), QStringLiteral("folder-new")},
        {QStringLiteral("house"), QStringLiteral("go-home")},
        {QStringLiteral("chevron.backward"), QStringLiteral("go-previous")},
        {QStringLiteral("chevron.forward"), QStringLiteral("go-next")},
        {QStringLiteral("sidebar.left"), QStringLiteral("sidebar-expand-left")},
        {QStringLiteral("book"), QStringLiteral("bookmarks")},
        {QStringLiteral("magnifyingglass"), QStringLiteral("edit-find")},
        {QStringLiteral("trash"), QStringLiteral("edit-delete")},
        {QStringLiteral("pencil"), QStringLiteral("document-edit")},
        {QStringLiteral("pencil.tip"), QStringLiteral("draw-freehand")},
        {QStringLiteral("eraser"), QStringLiteral("draw-eraser")},
        {QStringLiteral("ellipsis.circle"), QStringLiteral("overflow-menu")},
        {QStringLiteral("tag"), QStringLiteral("tag")},
        {QStringLiteral("square.and.arrow.up"), QStringLiteral("document-share")},
        {QStringLiteral("square.and.arrow.down"), QStringLiteral("document-import")},
        {QStringLiteral("speedometer"), QStringLiteral("speedometer")},
        {QStringLiteral("apps.ipad"), QStringLiteral("document-open")},
        {QStringLiteral("doc.text"), QStringLiteral("text-plain")},
        {QStringLiteral("xmark"), QStringLiteral("window-close")},
        {QStringLiteral("calendar"), QStringLiteral("view-calendar")},
        {QStringLiteral("clock"), QStringLiteral("clock")},
        {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("data-warning")},
        {QStringLiteral("text.bubble"), QStringLiteral("edit-comment")},
        {QStringLiteral("text.bubble.fill"), QStringLiteral("view-pim-notes")},
        {QStringLiteral("rectangle.stack"), QStringLiteral("view-list-icons")},
        {QStringLiteral("line.horizontal.3.decrease.circle"), QStringLiteral("view-filter")},
        {QStringLiteral("line.horizontal.3.decrease.circle.fill"), QStringLiteral("view-filter")},
        {QStringLiteral("icloud.and.arrow.down"), QStringLiteral("cloud-download")},
        {QStringLiteral("icloud.and.arrow.up"), QStringLiteral("cloud-upload")},
        {QStringLiteral("arrow.uturn.left"), QStringLiteral("edit-undo")},
        {QStringLiteral("arrow.uturn.forward"), QStringLiteral("edit-redo")},
        {QStringLiteral("checkmark.square"), QStringLiteral("checkmark")},
        {QStringLiteral("list.bullet"), QStringLiteral("format-list-unordered")},
        {QStringLiteral("list.number"), QStringLiteral("format-list-ordered")},
        {QStringLiteral("paperplane.fill"), QStringLiteral("mail-send")},
        {QStringLiteral("text.cursor"), QStringLiteral("edit-select-text")},
        {QStringLiteral("photo"), QStringLiteral("image-x-generic")},
        {QStringLiteral("printer"), QStringLiteral("document-print")},
        {QStringLiteral("arrow.up.left.and.arrow.down.right"), QStringLiteral("view-fullscreen")},
        {QStringLiteral("arrow.down.right.and.arrow.up.left"), QStringLiteral("view-restore")},
        {QStringLiteral("info.circle"), QStringLiteral("help-about")},
        {QStringLiteral("minus.magnifyingglass"), QStringLiteral("zoom-out")},
        {QStringLiteral("plus.magnifyingglass"), QStringLiteral("zoom-in")},
        {QStringLiteral("rectangle.split.3x3.fill"), QStringLiteral("view-grid")},
        {QStringLiteral("doc"), QStringLiteral("text-plain")},
        {QStringLiteral("rays"), QStringLiteral("high-brightness")},
        {QStringLiteral("paintbrush"), QStringLiteral("draw-brush")},
    };
    return symbols;
}

using MakeEngine = std::function<QIconEngine*()>;

// Symbols no icon theme carries in the shape their names describe, drawn by us: the numbered discs of the draft
// tags, the Question tag's diamond, the Done tag's seal, the circled plus of the new-card commands, the circled
// arrows of the statistics' trends, the warning triangle of the open issues, the text-size command's letters and
// the chevrons of its menu, tall and compact, and the cog wheel of the settings buttons, where the theme draws sliders.
const QHash<QString, MakeEngine>& drawnTable()
{
    // Built once by an immediately invoked lambda; it holds factories rather than icons, so each
    // miss in icon() makes a fresh engine for the QIcon that takes it.
    static const QHash<QString, MakeEngine> symbols = [] {
        QHash<QString, MakeEngine> drawn;
        // Each lambda captures its own copy of number, e.g. number 3 yields the key
        // "3.circle.fill" and an engine made with 3; keys run from "1.circle.fill" to
        // "10.circle.fill".
        for (int number = 1; number <= 10; ++number)
            drawn.insert(QString::number(number) + QStringLiteral(".circle.fill"),
                         [number] { return new NumberedDiscIconEngine(number); });
        drawn.insert(QStringLiteral("questionmark.diamond.fill"), [] { return new QuestionDiamondIconEngine; });
        drawn.insert(QStringLiteral("checkmark.seal.fill"), [] { return new CheckmarkSealIconEngine; });
        drawn.insert(QStringLiteral("gear"), [] { return new GearIconEngine; });
        // Both gear names share one engine type.
        drawn.insert(QStringLiteral("gearshape"), [] { return new GearIconEngine; });
        drawn.insert(CircledPlusIconEngine::SymbolName, [] { return new CircledPlusIconEngine; });
        drawn.insert(CircledArrowIconEngine::RisingSymbolName, [] { return new CircledArrowIconEngine(true); });
        drawn.insert(CircledArrowIconEngine::FallingSymbolName, [] { return new CircledArrowIconEngine(false); });
        drawn.insert(ExclamationTriangleIconEngine::SymbolName, [] { return new ExclamationTriangleIconEngine; });
        drawn.insert(QStringLiteral("textformat.size"), [] { return new TextSizeIconEngine; });
        // The first argument is true for the up symbols and the second for the compact ones.
        drawn.insert(QStringLiteral("chevron.up"), [] { return new ChevronIconEngine(true, false); });
        drawn.insert(QStringLiteral("chevron.down"), [] { return new ChevronIconEngine(false, false); });
        drawn.insert(QStringLiteral("chevron.compact.up"), [] { return new ChevronIconEngine(true, true); });
        drawn.insert(QStringLiteral("chevron.compact.down"), [] { return new ChevronIconEngine(false, true); });
        return drawn;
    }();
    return symbols;
}

// Keyed by symbol name and never cleared; unknown names are cached too, as their ring icons.
QHash<QString, QIcon>& cache()
{
    static QHash<QString, QIcon> icons;
    return icons;
}

// Some platform plug-ins (offscreen, minimal) search no system folder for themes; the freedesktop data folders
// are where every desktop keeps them.
void addSystemIconFolders()
{
    // Unset or empty XDG_DATA_DIRS falls back to the two usual folders. "/opt/share::/usr/share"
    // gives "/opt/share/icons" and "/usr/share/icons", the empty part being skipped; each is
    // appended after the existing paths only if it exists and is not listed yet.
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString icons = QDir(dir).filePath(QStringLiteral("icons"));
        if (!paths.contains(icons) && QFileInfo(icons).isDir())
            paths.append(icons);
    }
    QIcon::setThemeSearchPaths(paths);
}

// A theme counts as installed when any search path holds its folder with an index.theme file.
bool themeInstalled(const QString& name)
{
    for (const QString& path : QIcon::themeSearchPaths()) {
        if (QFileInfo::exists(QDir(path).filePath(name + QStringLiteral("/index.theme"))))
            return true;
    }
    return false;
}

void applyThemeFor(bool dark)
{
    // Dark with no dark theme installed falls back to the light name; if that is missing too, the
    // theme name stays untouched.
    const QString name = dark && themeInstalled(darkIconThemeName) ? darkIconThemeName : iconThemeName;
    // Icons made from the theme reload themselves when the theme name changes.
    if (themeInstalled(name))
        QIcon::setThemeName(name);
}

} // namespace

void SymbolIcons::ensureTheme()
{
    static bool chosen = false;
    // std::exchange hands back the old value, so only the first call goes on to set anything up.
    if (std::exchange(chosen, true))
        return;
    addSystemIconFolders();
    // Without breeze the desktop's own theme stays, and anything it lacks is drawn.
    applyThemeFor(ColorScheme::isDark());
    // Each later scheme change reruns the choice with the signal's argument, so the theme follows
    // the scheme without another ensureTheme() call.
    QObject::connect(ColorScheme::instance(), &ColorScheme::changed, ColorScheme::instance(), &applyThemeFor);
}

QIcon SymbolIcons::icon(const QString& symbolName)
{
    // A hit skips ensureTheme(), which has already run for anything in the cache.
    const auto cached = cache().constFind(symbolName);
    if (cached != cache().cend())
        return *cached;
    ensureTheme();
    const auto drawn = drawnTable().constFind(symbolName);
    // Drawn symbols take precedence over the theme and are returned without the tint wrapper that
    // themedIcon() adds.
    const QIcon icon = drawn != drawnTable().cend() ? QIcon((*drawn)()) : themedIcon(symbolName);
    cache().insert(symbolName, icon);
    return icon;
}

QIcon SymbolIcons::themedIcon(const QString& symbolName)
{
    const QString name = themeName(symbolName);
    QIcon icon = name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
    // A theme can give an icon that is not null yet yields no pixmap at 16 pixels; that case, and
    // an unmapped name giving an empty QIcon, both get the ring.
    if (icon.isNull() || icon.pixmap(16).isNull())
        icon = drawnIcon(symbolName);
    return QIcon(new TintedIconEngine(icon));
}

QString SymbolIcons::themeName(const QString& symbolName)
{
    // Unknown symbols give an empty string, which themedIcon() treats as having no theme icon.
    return table().value(symbolName);
}

bool SymbolIcons::isDrawn(const QString& symbolName)
{
    return drawnTable().contains(symbolName);
}

QStringList SymbolIcons::symbolNames()
{
    // The keys of both tables, sorted alphabetically.
    QStringList names = table().keys() + drawnTable().keys();
    names.sort();
    return names;
}

QIcon SymbolIcons::drawnIcon(const QString& symbolName)
{
    // A plain ring with the symbol's initial: enough to tell buttons apart when no theme answers.
    QPixmap pixmap(32, 32);
    // Transparent first, so only the ring and the letter show on any background.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(110, 110, 110), 2));
    // With a 2-pixel pen centred on the path, the ring's outer edge spans 2 to 30 and stays inside
    // the 32-pixel pixmap.
    painter.drawEllipse(QRectF(3, 3, 26, 26));
    QFont font = painter.font();
    font.setPixelSize(15);
    font.setBold(true);
    painter.setFont(font);
    // "trash" gives "T"; an empty name gives "?".
    const QString initial = symbolName.isEmpty() ? QStringLiteral("?") : symbolName.left(1).toUpper();
    painter.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, initial);
    painter.end();
    return QIcon(pixmap);
}
