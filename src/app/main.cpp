/*
 * Starts the Qt application: names the organization and application, registers screens, then
 * builds the delegate, the end-of-session handler and Application, whose run result becomes the
 * exit status.
 */
#include "EndOfSession.h"
#include "ScreenRegistry.h"
#include "core/AppDelegate.h"
#include "platform/Application.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Plotvane"));
    QApplication::setApplicationName(QStringLiteral("Plotvane"));
    ScreenRegistry::registerScreens();
    AppDelegate delegate;
    EndOfSession ending(app);
    Application application(app, delegate);
    return application.run();
}
