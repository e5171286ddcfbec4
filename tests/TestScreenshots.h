#pragma once

#include "platform/FormSheetDialog.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>

// Whether a person asked to keep the pictures: PLOTVANE_SCREENSHOTS=1.
inline bool keepsScreenshots()
{
    return !qEnvironmentVariableIsEmpty("PLOTVANE_SCREENSHOTS");
}

// Where a picture named fileName is written. Asked to keep them, in "screenshots" under the build folder the
// program was built in (the first folder up from the test that holds CMakeCache.txt); otherwise in a temporary
// folder of this run's own, gone when the run ends. Never under a fixed name in a folder every user shares.
inline QString screenshotPath(const QString& fileName)
{
    static QTemporaryDir ownFolder;
    QString folder = ownFolder.path();
    if (keepsScreenshots()) {
        for (QDir up(QCoreApplication::applicationDirPath());;) {
            if (QFileInfo::exists(up.filePath(QStringLiteral("CMakeCache.txt")))) {
                folder = up.filePath(QStringLiteral("screenshots"));
                break;
            }
            if (!up.cdUp())
                break;
        }
    }
    QDir().mkpath(folder);
    return QDir(folder).filePath(fileName);
}

// How many sheets lie under sheet, so sheets are drawn bottom first.
inline int sheetDepth(const FormSheetDialog* sheet)
{
    int depth = 0;
    for (QWidget* below = sheet->parentWidget(); below; below = below->parentWidget())
        depth += qobject_cast<FormSheetDialog*>(below->window()) ? 1 : 0;
    return depth;
}

// What a writer sees of window: a sheet is a window of its own, so the window a sheet sits in is drawn with its
// backdrop and every sheet over it at the place where it sits.
inline QImage grabAsSeen(QWidget* window)
{
    QWidget* anchor = window;
    if (auto* sheet = qobject_cast<FormSheetDialog*>(window->window()); sheet && sheet->anchorWindow())
        anchor = sheet->anchorWindow();
    QImage image = anchor->grab().toImage();
    QList<FormSheetDialog*> sheets;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* sheet = qobject_cast<FormSheetDialog*>(top);
        if (sheet && sheet->isVisible() && sheet->anchorWindow() == anchor)
            sheets.append(sheet);
    }
    std::sort(sheets.begin(), sheets.end(),
              [](const FormSheetDialog* a, const FormSheetDialog* b) { return sheetDepth(a) < sheetDepth(b); });
    QPainter painter(&image);
    const QPoint origin = anchor->mapToGlobal(QPoint(0, 0));
    for (FormSheetDialog* sheet : sheets)
        painter.drawPixmap(sheet->geometry().topLeft() - origin, sheet->grab());
    return image;
}

// What a dark desktop gives the application in place of light: light text on dark grounds, and a dim grey for
// whatever is disabled.
inline QPalette darkPalette(const QPalette& light)
{
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x1e, 0x1e, 0x20));
    dark.setColor(QPalette::Base, QColor(0x16, 0x16, 0x18));
    dark.setColor(QPalette::Button, QColor(0x2a, 0x2a, 0x2e));
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
        dark.setColor(role, Qt::white);
        dark.setColor(QPalette::Disabled, role, QColor(0x82, 0x82, 0x82));
    }
    return dark;
}

// Renders a screen in the light and the dark scheme into <name>-light.png and <name>-dark.png (see screenshotPath),
// for a person to look at; the screenshot makers that call it are left out of ctest and run by hand.
inline void grabInBothAppearances(QWidget* window, const QString& name)
{
    // Bar buttons made after the sheet was shown appear once the event loop has laid them out.
    QApplication::processEvents();
    grabAsSeen(window).save(screenshotPath(name + QStringLiteral("-light.png")));
    const QPalette light = QApplication::palette();
    QApplication::setPalette(darkPalette(light));
    QApplication::processEvents();
    grabAsSeen(window).save(screenshotPath(name + QStringLiteral("-dark.png")));
    QApplication::setPalette(light);
}
