/*
 * The panels, the actions and their window form one Qt ownership tree, built over a workspace that
 * the fixture owns itself. SetUp creates the window and panels, fills in the recording prompts,
 * hands the actions a host whose callbacks lead back to the fixture, and last replaces the
 * actions' dialog and colour hooks. Tests queue answers or set a handler first, call an action,
 * then inspect the project, the undo stack and the recorded lists. Content added through the
 * helpers bypasses the undo stack.
 */
#pragma once
// A TimelineActions over an in-memory workspace, real timeline and conflict panels, answers
// from queues and dialogs run by a handler the test sets. A question or a dialog that the
// test did not expect fails the test instead of blocking.

#include "app/storage/workspace.h"
#include "core/project.h"
#include "core/timeline.h"
#include "core/timelineevent.h"
#include "core/undostack.h"
#include "desktop/mainwindow/mainwindowprompts.h"
#include "desktop/mainwindow/timelineactions.h"
#include "desktop/timeline/timelineconflictpanel.h"
#include "desktop/timeline/timelinepanel.h"
#include "support/memorysettings.h"

#include <QAction>
#include <QColor>
#include <QDialog>
#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace ks::test {

class TimelineActionsFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // Created first because the panels and the actions are made as its children.
        window_ = std::make_unique<QWidget>();
        timeline_ = new desktop::TimelinePanel(window_.get());
        conflicts_ = new desktop::TimelineConflictPanel(window_.get());
        timeline_->resize(800, 400);
        timeline_->setSession(&workspace_);
        conflicts_->setSession(&workspace_);

        prompts_.information = [this](const QString& title, const QString& text) {
            messages_.push_back(title + QStringLiteral(": ") + text);
        };
        // Warnings share the recorder of the notices, so a test sees both in one list, in the
        // order they came.
        prompts_.warning = prompts_.information;
        prompts_.question = [this](const QString&, const QString& text) {
            messages_.push_back(text);
            return answerYes_;
        };
        // The suggested text is recorded before the queue is checked, so it is kept even when no
        // answer was waiting.
        prompts_.askText = [this](const QString&, const QString& label,
                                  const QString& initial) -> std::optional<QString> {
            initials_.push_back(initial);
            if (answers_.empty()) {
                ADD_FAILURE() << "unexpected question: " << label.toStdString();
                return std::nullopt;
            }
            // Copied out first, because pop_front destroys the element that front() refers to.
            auto answer = answers_.front();
            answers_.pop_front();
            return answer;
        };

        // The host is how the actions reach the workspace and navigation; both callbacks capture
        // the fixture, which outlives the actions.
        desktop::TimelineHost host;
        host.workspace = [this] { return &workspace_; };
        host.navigateToEntity = [this](const core::ContentId& id) { navigated_.push_back(id); };
        // Owned by the window, like the real one.
        actions_ = new desktop::TimelineActions(window_.get(), settings_, prompts_, timeline_,
                                                conflicts_, nullptr, std::move(host));
        // Dialogs go through a hook on the actions themselves here, not through the prompts, so it
        // can be set only after construction.
        actions_->runDialog = [this](QDialog& dialog) {
            ++dialogsRun_;
            if (!onDialog_) {
                ADD_FAILURE() << "unexpected dialog " << dialog.metaObject()->className();
                return int(QDialog::Rejected);
            }
            return onDialog_(dialog);
        };
        // An invalid colour is returned so that the action can finish after the failure is
        // recorded.
        actions_->pickColour = [](const QColor&) {
            ADD_FAILURE() << "unexpected colour dialog";
            return QColor();
        };
    }

    core::Project& project() { return *workspace_.project(); }
    core::UndoStack& stack() { return workspace_.undoStack(); }

    core::ContentId addTimeline(const QString& title)
    {
        const core::ContentId id = core::ContentId::generate();
        project().addObject(std::make_unique<core::Timeline>(id, title));
        return id;
    }

    // Start and duration are in minutes, and a duration left out means an event without length.
    // The project owns the event; the pointer returned is only borrowed.
    core::TimelineEvent* addEvent(const core::ContentId& timelineId, const QString& title,
                                  qint64 start, qint64 duration = 0, int ordinal = 0)
    {
        auto event =
            std::make_unique<core::TimelineEvent>(core::ContentId::generate(), timelineId, title);
        event->setStartMinute(start);
        event->setDurationMinutes(duration);
        event->setOrdinal(ordinal);
        return static_cast<core::TimelineEvent*>(project().addObject(std::move(event)));
    }

    // Adds one relation to the other event's id and keeps the constraints that are already set.
    static void anchor(core::TimelineEvent* event, const core::TimelineEvent* other,
                       core::EventRelation relation)
    {
        auto constraints = event->constraints();
        constraints.push_back({other->id(), relation});
        event->setConstraints(std::move(constraints));
    }

    // Null means that no event has this id, which is how a deletion can be checked.
    core::TimelineEvent* event(const core::ContentId& id)
    {
        return project().findAs<core::TimelineEvent>(id);
    }

    // Separators are written as "---", so that a test can compare a whole menu as one list.
    static QStringList texts(const QMenu* menu)
    {
        QStringList result;
        for (const QAction* action : menu->actions())
            result.append(action->isSeparator() ? QStringLiteral("---") : action->text());
        return result;
    }

    // The text has to match in full, including any ellipsis, and the first match wins.
    static QAction* entry(const QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions()) {
            if (action->text() == text)
                return action;
        }
        ADD_FAILURE() << "no menu entry " << text.toStdString();
        return nullptr;
    }

    // Adds to the back, so prompts receive their answers in the order they were queued. A nullopt
    // among them acts as a cancelled prompt.
    void answer(std::initializer_list<std::optional<QString>> answers)
    {
        answers_.insert(answers_.end(), answers.begin(), answers.end());
    }

    // Declared before the window: the panels and actions must go first.
    MemorySettings settings_;
    app::Workspace workspace_;
    desktop::MainWindowPrompts prompts_;
    std::deque<std::optional<QString>> answers_;
    QStringList initials_;
    QStringList messages_;
    std::vector<core::ContentId> navigated_;
    bool answerYes_ = true;
    int dialogsRun_ = 0;
    std::function<int(QDialog&)> onDialog_;
    // Being the last owning member it is destroyed first, and takes the panels and the actions
    // with it. The raw pointers below own nothing.
    std::unique_ptr<QWidget> window_;
    desktop::TimelinePanel* timeline_ = nullptr;
    desktop::TimelineConflictPanel* conflicts_ = nullptr;
    desktop::TimelineActions* actions_ = nullptr;
};

} // namespace ks::test
