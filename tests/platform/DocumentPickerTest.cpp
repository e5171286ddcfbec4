/*
 * Checks DocumentPicker's export and open paths. exportDocument shows a save panel as a
 * QFileDialog, suggests the given name, and answers its callback once, with the chosen path or
 * nothing when cancelled. A name typed without an extension is saved with the suggested name's
 * extension. setChooser and setOpener replace the panel and the opener, so a test can answer at
 * once; the second test clears both with empty functions at its end.
 */
#include "platform/DocumentPicker.h"

#include "TestScreenshots.h"
#include "TestWait.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Returns the first visible top-level file dialog, skipping hidden ones, or null while none is
// shown.
QFileDialog* shownPanel()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace

TEST(DocumentPickerTest, theSavePanelSuggestsTheNameAndAnswersOnceWithTheChoice)
{
    QWidget window;
    window.resize(900, 640);
    window.show();
    int answers = 0;
    std::optional<QString> chosen;
    // The callback runs after the panel answers; it captures locals of this test, which outlive
    // the panel.
    DocumentPicker::exportDocument(&window, QStringLiteral("Manuscript.docx"), [&](const std::optional<QString>& to) {
        ++answers;
        chosen = to;
    });
    ASSERT_TRUE(waitFor([] { return shownPanel() != nullptr; }));
    QFileDialog* panel = shownPanel();
    EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(panel->windowTitle(), DocumentPicker::ExportTitle);
    // The name field is found by object name; the assertion reports a panel without one.
    const QLineEdit* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr) << "the panel shows no file name field";
    EXPECT_EQ(name->text(), QStringLiteral("Manuscript.docx"));
    if (keepsScreenshots())
        panel->grab().save(screenshotPath(QStringLiteral("document-picker.png")));
    panel->reject();
    ASSERT_TRUE(waitFor([&] { return answers > 0; }));
    // Keeps events running another 50 ms so a late second answer would still be counted.
    runEventsFor(50);
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(chosen.has_value()) << "a cancelled panel chooses nothing";

    // A name typed without its extension is saved with the type's, so that the desktop opens the file in the
    // program that reads it.
    for (const QString& extension : {QStringLiteral("docx"), QStringLiteral("rtf"), QStringLiteral("txt")}) {
        SCOPED_TRACE(extension.toStdString());
        chosen.reset();
        answers = 0;
        DocumentPicker::exportDocument(&window, QStringLiteral("Manuscript.") + extension,
                                       [&](const std::optional<QString>& to) {
                                           ++answers;
                                           chosen = to;
                                       });
        ASSERT_TRUE(waitFor([] { return shownPanel() != nullptr; }));
        auto* typed = shownPanel()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(typed, nullptr);
        // Types over the suggested name without an extension; Return accepts the panel.
        typed->selectAll();
        QTest::keyClicks(typed, QStringLiteral("Second draft"));
        QTest::keyClick(typed, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return answers > 0; }));
        ASSERT_TRUE(chosen.has_value());
        // "Second draft" gains the suggested extension, e.g. "Second draft.docx".
        EXPECT_EQ(QFileInfo(*chosen).fileName(), QStringLiteral("Second draft.") + extension);
    }
}

TEST(DocumentPickerTest, testsCanInjectTheChoiceAndTheOpener)
{
    // The injected chooser answers at once, so chosen is set before exportDocument returns.
    DocumentPicker::setChooser(
        [](QWidget*, const QString& name, DocumentPicker::Done done) { done(QStringLiteral("/chosen/") + name); });
    QString opened;
    DocumentPicker::setOpener([&](const QString& path) {
        opened = path;
        return true;
    });
    std::optional<QString> chosen;
    DocumentPicker::exportDocument(nullptr, QStringLiteral("a.rtf"),
                                   [&](const std::optional<QString>& to) { chosen = to; });
    EXPECT_EQ(chosen, std::optional<QString>(QStringLiteral("/chosen/a.rtf")));
    // openDocument passes the path to the opener and returns what it answers.
    EXPECT_TRUE(DocumentPicker::openDocument(QStringLiteral("/x/y.txt")));
    EXPECT_EQ(opened, QStringLiteral("/x/y.txt"));
    // Empty functions take the injected chooser and opener away again.
    DocumentPicker::setChooser({});
    DocumentPicker::setOpener({});
}
