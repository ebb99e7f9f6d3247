/*
 * Shows the chosen template's beats in a tree, with the scene assigned to each, and edits those
 * assignments. What is on display is rebuilt by refresh from the project's beat sheet and the
 * current scene's id. Each edit builds a new sheet and passes it to setBeatSheet, which pushes the
 * command, emits the signal and refreshes. Refilling the structure box fires the same signal as a
 * user's choice, so updating_ tells the two apart.
 */
#include "desktop/editor/beatsheetpanel.h"

#include "app/storage/workspace.h"
#include "app/world/beattemplates.h"
#include "core/document.h"
#include "core/planning.h"
#include "core/project.h"
#include "desktop/frame/modalprompts.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace ks::desktop {

namespace {

// Both values sit on column 0: the beat's name on each row, the scene's id as text only where a
// scene is assigned.
constexpr int kBeatRole = Qt::UserRole;
constexpr int kSceneRole = Qt::UserRole + 1;

ks::core::ContentId sceneOf(const QTreeWidgetItem* item)
{
    return item != nullptr ? ks::core::ContentId::fromString(item->data(0, kSceneRole).toString())
                           : ks::core::ContentId();
}

} // namespace

BeatSheetPanel::BeatSheetPanel(QWidget* parent) : QWidget(parent)
{
    structure_ = new QComboBox(this);
    structure_->setToolTip(tr("The story-structure template to plot against"));
    tree_ = new QTreeWidget(this);
    tree_->setColumnCount(3);
    tree_->setHeaderLabels({tr("Beat"), tr("Target"), tr("Scene")});
    tree_->setRootIsDecorated(false);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    scene_ = new QLabel(this);
    scene_->setTextFormat(Qt::PlainText);
    scene_->setWordWrap(true);
    progress_ = new QLabel(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Structure:"), this));
    row->addWidget(structure_, 1);
    layout->addLayout(row);
    layout->addWidget(tree_, 1);
    layout->addWidget(scene_);
    layout->addWidget(progress_);

    // The signal also fires when code changes the box, and with -1 when it is cleared; without
    // these tests a refresh could apply a template by itself.
    connect(structure_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!updating_ && index >= 0)
            applyTemplate(structure_->itemData(index).toString());
    });
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const ks::core::ContentId scene = sceneOf(item);
        if (!scene.isNull())
            Q_EMIT objectActivated(scene);
    });
    connect(tree_, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { showContextMenu(position); });
}

BeatSheetPanel::~BeatSheetPanel() = default;

void BeatSheetPanel::setSession(ks::app::Workspace* workspace)
{
    // currentScene_ survives a change of workspace; refresh looks it up in the new project.
    workspace_ = workspace;
    refresh();
}

void BeatSheetPanel::setCurrentDocument(const ks::core::ContentId& id)
{
    currentScene_ = id;
    refresh();
}

void BeatSheetPanel::refresh()
{
    // Must cover the clearing, the first addItem, which makes row 0 current, and setCurrentIndex,
    // and be reset on both ways out. Otherwise row 0 would reach applyTemplate and drop the
    // assignments.
    updating_ = true;
    structure_->clear();
    structure_->addItem(tr("(no structure)"), QString());
    for (const ks::app::BeatSheetTemplate& beats : ks::app::builtInBeatTemplates())
        structure_->addItem(beats.name, beats.id);
    tree_->clear();
    if (workspace_ == nullptr || workspace_->project() == nullptr) {
        updating_ = false;
        scene_->clear();
        progress_->clear();
        return;
    }
    ks::core::Project& project = *workspace_->project();
    const QString templateId = project.beatSheet().templateId;
    // Row 0 is "(no structure)", so the search starts at 1. An id that matches no built-in
    // template leaves 0, and the tree stays empty.
    int index = 0;
    for (int i = 1; i < structure_->count(); ++i) {
        if (structure_->itemData(i).toString() == templateId)
            index = i;
    }
    structure_->setCurrentIndex(index);
    updating_ = false;

    const ks::app::BeatSheetTemplate* chosen =
        index > 0 ? ks::app::findBuiltInBeatTemplate(templateId) : nullptr;
    if (chosen == nullptr) {
        progress_->setText(tr("No structure template applied. Choose one above."));
    } else {
        for (const ks::app::BeatSheetTemplateBeat& beat : chosen->beats) {
            auto* item = new QTreeWidgetItem(tree_);
            item->setText(0, beat.name);
            item->setToolTip(0, plainToolTip(beat.description));
            item->setData(0, kBeatRole, beat.name);
            // Three significant digits at most, in the default locale's format: 50 gives 50%, and
            // 12.345 gives 12.3% where the decimal sign is a point.
            item->setText(1, tr("%1%").arg(QLocale().toString(beat.targetPercent, 'g', 3)));
            if (const ks::core::Document* scene = ks::app::documentForBeat(project, beat.name)) {
                item->setText(2, scene->title().isEmpty() ? tr("(untitled)") : scene->title());
                item->setData(0, kSceneRole, scene->id().toString());
            } else {
                item->setText(2, tr("— unassigned —"));
            }
        }
        tree_->resizeColumnToContents(0);
        const auto total = chosen->beats.size();
        // Counted over the template's beats: 15 beats with 4 unfilled read "11 of 15".
        const auto filled = total - ks::app::unfilledBeats(project, *chosen).size();
        progress_->setText(tr("%1 of %2 beats filled").arg(filled).arg(total));
    }
    // An id that leads to no document is treated like no selection.
    const auto* scene = currentScene_.isNull() ? nullptr
                                               : project.findAs<ks::core::Document>(currentScene_);
    if (scene != nullptr)
        scene_->setText(tr("This scene: %1")
                            .arg(scene->title().isEmpty() ? tr("(untitled)") : scene->title()));
    else
        scene_->setText(tr("Select a scene, then assign it to a beat."));
}

void BeatSheetPanel::applyTemplate(const QString& templateId)
{
    if (workspace_ == nullptr || workspace_->project() == nullptr)
        return;
    ks::core::BeatSheet sheet;
    sheet.templateId = templateId;
    // Assignments carry over by beat name. If the sheet holds Opening and Midpoint and the new
    // template has only Midpoint, just that one stays. Without a matching template none are kept.
    if (const ks::app::BeatSheetTemplate* chosen = ks::app::findBuiltInBeatTemplate(templateId)) {
        for (const ks::core::BeatAssignment& assignment :
             workspace_->project()->beatSheet().assignments) {
            const bool known =
                std::any_of(chosen->beats.begin(), chosen->beats.end(),
                            [&](const auto& beat) { return beat.name == assignment.beatName; });
            if (known)
                sheet.assignments.push_back(assignment);
        }
    }
    setBeatSheet(std::move(sheet));
}

void BeatSheetPanel::assignScene(const QString& beatName)
{
    if (workspace_ == nullptr || workspace_->project() == nullptr || beatName.isEmpty()
        || currentScene_.isNull()
        || workspace_->project()->findAs<ks::core::Document>(currentScene_) == nullptr)
        return;
    ks::core::BeatSheet sheet = workspace_->project()->beatSheet();
    const auto found = std::find_if(sheet.assignments.begin(), sheet.assignments.end(),
                                    [&](const auto& a) { return a.beatName == beatName; });
    if (found != sheet.assignments.end()) {
        // Assigning the same scene again returns before a needless undo step is pushed. Only the
        // beat is searched for, so one scene may stand at several beats.
        if (found->documentId == currentScene_)
            return;
        found->documentId = currentScene_;
    } else {
        sheet.assignments.push_back({beatName, currentScene_});
    }
    setBeatSheet(std::move(sheet));
}

void BeatSheetPanel::clearBeat(const QString& beatName)
{
    if (workspace_ == nullptr || workspace_->project() == nullptr || beatName.isEmpty())
        return;
    ks::core::BeatSheet sheet = workspace_->project()->beatSheet();
    // The template id and the other assignments stay in the copy.
    std::erase_if(sheet.assignments, [&](const auto& a) { return a.beatName == beatName; });
    setBeatSheet(std::move(sheet));
}

void BeatSheetPanel::setBeatSheet(ks::core::BeatSheet sheet)
{
    if (workspace_ == nullptr || workspace_->project() == nullptr)
        return;
    // The command goes first because refresh reads the sheet back from the project. When the
    // change came from the structure box, refresh refills that box inside its own signal, and
    // updating_ prevents a recursion.
    workspace_->undoStack().push(
        std::make_unique<ks::core::SetBeatSheetCommand>(workspace_->project(), std::move(sheet)));
    Q_EMIT beatSheetChanged();
    refresh();
}

QMenu* BeatSheetPanel::createContextMenu(const QPoint& position)
{
    QTreeWidgetItem* item = tree_->itemAt(position);
    if (item == nullptr)
        return nullptr;
    // Copied out of the row by value: assigning or clearing refreshes the tree, which deletes the
    // item while the menu still exists.
    const QString beat = item->data(0, kBeatRole).toString();
    const ks::core::ContentId scene = sceneOf(item);
    auto* menu = new QMenu(this);
    QAction* assign = menu->addAction(tr("Assign Current Scene"));
    // Checks only that an id is set; assignScene itself verifies that it is a document of the
    // project.
    assign->setEnabled(!currentScene_.isNull());
    connect(assign, &QAction::triggered, this, [this, beat] { assignScene(beat); });
    if (!scene.isNull()) {
        connect(menu->addAction(tr("Open Scene")), &QAction::triggered, this,
                [this, scene] { Q_EMIT objectActivated(scene); });
        connect(menu->addAction(tr("Clear")), &QAction::triggered, this,
                [this, beat] { clearBeat(beat); });
    }
    return menu;
}

void BeatSheetPanel::showContextMenu(const QPoint& position)
{
    // exec returns once the menu closes, so the pointer can delete it here, ahead of its parent
    // panel. The position is relative to the viewport, not to the tree with its header.
    std::unique_ptr<QMenu> menu(createContextMenu(position));
    if (menu)
        menu->exec(tree_->viewport()->mapToGlobal(position));
}

} // namespace ks::desktop
