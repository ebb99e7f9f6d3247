#pragma once
// The context of a controller tested alone: a bare main window with a status bar, a project
// session over an untitled workspace, settings kept in memory, an action registry whose
// programming errors fail the test, a dock manager, prompts and panels the test fills in
// (none by default). A dialog nobody expected fails the test instead of blocking.
//
// Declare it before the controller, so the controller goes first.

#include "desktop/mainwindow/actionregistry.h"
#include "desktop/mainwindow/dockmanager.h"
#include "desktop/mainwindow/mainwindowprompts.h"
#include "desktop/mainwindow/panels.h"
#include "desktop/mainwindow/projectsession.h"
#include "desktop/mainwindow/windowcontext.h"
#include "support/memorysettings.h"

#include <QDialog>
#include <QMainWindow>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <memory>

namespace ks::test {

class TestContext
{
public:
    explicit TestContext(std::unique_ptr<app::Workspace> workspace = nullptr)
        : session(std::move(workspace))
    {
        window.statusBar();
        docks = new desktop::DockManager(&window);
        prompts.runDialog = [](QDialog& dialog) {
            ADD_FAILURE() << "unexpected dialog " << dialog.metaObject()->className();
            return int(QDialog::Rejected);
        };
        context.window = &window;
        context.session = &session;
        context.settings = &settings;
        context.actions = &actions;
        context.docks = docks;
        context.prompts = &prompts;
        context.panels = &panels;
        context.selection = &selection;
    }

    app::Workspace& workspace() const { return session.workspace(); }

    QMainWindow window;
    MemorySettings settings;
    desktop::ProjectSession session;
    desktop::ActionRegistry actions{&window, [](const QString& message) {
                                        ADD_FAILURE() << message.toStdString();
                                    }};
    desktop::DockManager* docks = nullptr;
    desktop::MainWindowPrompts prompts;
    desktop::Panels panels;
    desktop::Selection selection;
    desktop::WindowContext context;
};

} // namespace ks::test
