/*
 * SetUp wires real panels to the workspace of a TestContext, swaps in prompts that record what
 * they are asked, and only then builds the controller from that context. Tests queue text answers
 * or set a dialog handler before the action that needs them, and afterwards read messages,
 * suggested texts and navigation targets back from the recording members. The helpers add
 * timelines and events straight to the project, so the undo stack counts only the steps the
 * controller pushes. TearDown drops the controller while the context, its window and the panels
 * still exist.
 */
#pragma once
// A timeline controller over an in-memory workspace, real timeline and conflict panels, answers
// from queues and dialogs run by a handler the test sets. A question or a dialog that the
// test did not expect fails the test instead of blocking.

#include "app/storage/workspace.h"
#include "core/project.h"
#include "core/timeline.h"
#include "core/timelineevent.h"
#include "core/undostack.h"
#include "desktop/mainwindow/mainwindowprompts.h"
#include "desktop/mainwindow/timeline/timelinecontroller.h"
#include "desktop/timeline/timelineconflictpanel.h"
#include "desktop/timeline/timelinepanel.h"
#include "support/memorysettings.h"
#include "desktop/mainwindow/testcontext.h"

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

class TimelineControllerFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // Raw pointers are enough here: both panels are children of the window, and Qt deletes
        // them with it.
        timeline_ = new desktop::TimelinePanel(window_);
        conflicts_ = new desktop::TimelineConflictPanel(window_);
        timeline_->resize(800, 400);
        timeline_->setSession(&workspace_);
        conflicts_->setSession(&workspace_);
        ctx_.panels.timeline = timeline_;
        ctx_.panels.conflicts = conflicts_;

        // Notices are recorded as "title: text", while a question records its text alone.
        prompts_.information = [this](const QString& title, const QString& text) {
            messages_.push_back(title + QStringLiteral(": ") + text);
        };
        prompts_.warning = prompts_.information;
        prompts_.question = [this](const QString&, const QString& text) {
            messages_.push_back(text);
            return answerYes_;
        };
        // A queued nullopt stands for a cancelled prompt and is handed on as such; only an empty
        // queue counts as a failure.
        prompts_.askText = [this](const QString&, const QString& label,
                                  const QString& initial) -> std::optional<QString> {
            initials_.push_back(initial);
            if (answers_.empty()) {
                ADD_FAILURE() << "unexpected question: " << label.toStdString();
                return std::nullopt;
            }
            // The answer is taken out before pop_front destroys the element that front() refers
            // to.
            std::optional<QString> answer;
            answer.swap(answers_.front());
            answers_.pop_front();
            return answer;
        };
        // The run is counted before the handler is looked up, so an unexpected dialog shows in
        // dialogsRun_ too.
        prompts_.runDialog = [this](QDialog& dialog) {
            ++dialogsRun_;
            if (!onDialog_) {
                ADD_FAILURE() << "unexpected dialog " << dialog.metaObject()->className();
                return int(QDialog::Rejected);
            }
            return onDialog_(dialog);
        };
        ctx_.context.services.navigateToEntity = [this](const core::ContentId& id) {
            navigated_.push_back(id);
        };

        actions_ = std::make_unique<desktop::TimelineController>(ctx_.context);
        // The window owns the timeline's container, as its dock does in the program.
        actions_->container()->setParent(window_);
        // The picker is a member of the controller, so it can be replaced only once the controller
        // exists.
        actions_->pickColour = [](const QColor&) {
            ADD_FAILURE() << "unexpected colour dialog";
            return QColor();
        };
    }

    void TearDown() override { actions_.reset(); }

    core::Project& project() { return *workspace_.project(); }
    core::UndoStack& stack() { return workspace_.undoStack(); }

    core::ContentId addTimeline(const QString& title)
    {
        const core::ContentId id = core::ContentId::generate();
        project().addObject(std::make_unique<core::Timeline>(id, title));
        return id;
    }

    // The project takes ownership and the caller gets a borrowed pointer, which is gone once the
    // event is deleted. Tests that delete keep the id instead.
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

    // The list is copied, extended and set as a whole, so constraints the event already has are
    // kept.
    static void anchor(core::TimelineEvent* event, const core::TimelineEvent* other,
                       core::EventRelation relation)
    {
        auto constraints = event->constraints();
        constraints.push_back({other->id(), relation});
        event->setConstraints(std::move(constraints));
    }

    // Gives null for an id that is not in the project or belongs to another kind of object.
    core::TimelineEvent* event(const core::ContentId& id)
    {
        return project().findAs<core::TimelineEvent>(id);
    }

    // Separators become "---", so one list comparison checks grouping and order as well as
    // wording.
    static QStringList texts(const QMenu* menu)
    {
        QStringList result;
        for (const QAction* action : menu->actions())
            result.append(action->isSeparator() ? QStringLiteral("---") : action->text());
        return result;
    }

    // Returns the first action whose text matches exactly. A miss is recorded as a failure and the
    // test runs on with null.
    static QAction* entry(const QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions()) {
            if (action->text() == text)
                return action;
        }
        ADD_FAILURE() << "no menu entry " << text.toStdString();
        return nullptr;
    }

    // Answers go to the back of the queue, so several calls are used up in the order they were
    // made.
    void answer(std::initializer_list<std::optional<QString>> answers)
    {
        answers_.insert(answers_.end(), answers.begin(), answers.end());
    }

    // The context before the controller, so the controller goes first.
    TestContext ctx_;
    // These members point into ctx_ and are initialised in declaration order, so ctx_ has to stay
    // above them.
    QMainWindow* window_ = &ctx_.window;
    MemorySettings& settings_ = ctx_.settings;
    app::Workspace& workspace_ = ctx_.workspace();
    desktop::MainWindowPrompts& prompts_ = ctx_.prompts;
    std::deque<std::optional<QString>> answers_;
    QStringList initials_;
    QStringList messages_;
    std::vector<core::ContentId> navigated_;
    bool answerYes_ = true;
    int dialogsRun_ = 0;
    std::function<int(QDialog&)> onDialog_;
    desktop::TimelinePanel* timeline_ = nullptr;
    desktop::TimelineConflictPanel* conflicts_ = nullptr;
    std::unique_ptr<desktop::TimelineController> actions_;
};

} // namespace ks::test
