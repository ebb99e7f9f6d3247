/*
 * Reaches through the context's pointers: the workspace is asked of the session on each call, so
 * the session must be set, whereas a status text without a window is dropped.
 */
#include "desktop/mainwindow/windowcontext.h"

#include "desktop/mainwindow/projectsession.h"

#include <QMainWindow>
#include <QStatusBar>

namespace ks::desktop {

app::Workspace& WindowContext::workspace() const
{
    return session->workspace();
}

void WindowContext::showStatus(const QString& text, int timeoutMs) const
{
    if (window)
        window->statusBar()->showMessage(text, timeoutMs);
}

} // namespace ks::desktop
