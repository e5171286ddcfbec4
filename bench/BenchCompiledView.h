#pragma once

#include "TestWait.h"
#include "export/CompiledViewController.h"
#include "platform/NavigationController.h"
#include "platform/ProgressHud.h"
#include "richtext/PvTextView.h"

// The compiled manuscript's screen as a writer opens it: built, shown at 1,400 x 900, and waited for until the
// manuscript is in its view and painted. close() takes it off the screen.
class BenchCompiledView {
public:
    BenchCompiledView(ManagedObjectContext* context, const QString& projectId, const QString& folderId,
                      int timeoutMs = 30000)
        : m_controller(new CompiledViewController), m_navigation(m_controller)
    {
        m_controller->managedObjectContext = context;
        m_controller->projectId = projectId;
        m_controller->folderId = folderId;
        m_controller->folderTitle = QStringLiteral("Manuscript");
        m_navigation.resize(1400, 900);
        m_navigation.show();
        ViewController::transitionAppearance(&m_navigation, true, false);
        m_arrived =
            waitFor([this] { return !ProgressHud::isActive() && !m_controller->compiledView()->document()->isEmpty(); },
                    timeoutMs);
        m_painted = m_navigation.grab().width();
    }

    bool arrived() const { return m_arrived && m_painted > 0; }
    const QTextDocument& shown() const { return *m_controller->compiledView()->document(); }
    void close() { ViewController::transitionAppearance(&m_navigation, false, false); }

private:
    CompiledViewController* m_controller;
    NavigationController m_navigation;
    bool m_arrived = false;
    int m_painted = 0;
};
