#pragma once
// Who may see what: the project's audiences, one object's tags and the audiences one object
// is visible to. Each dialog edits its own widgets and pushes one command with the whole new
// value on OK, or nothing when the value did not change.

#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QListWidget;

namespace ks::core {
class ContentObject;
}

namespace ks::app {
class Workspace;
}

namespace ks::desktop {

// Asks for one text (title, label, suggestions); no value when cancelled. The list dialogs
// ask through it so that tests can answer without a modal prompt.
using NamePrompt =
    std::function<std::optional<QString>(const QString&, const QString&, const QStringList&)>;

class ManageAudiencesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ManageAudiencesDialog(app::Workspace* workspace, QWidget* parent = nullptr);
    ~ManageAudiencesDialog() override;

    void setPrompt(NamePrompt prompt) { prompt_ = std::move(prompt); }
    // "Add…": asks, trims, and appends a name not listed yet.
    void addAudience();
    void removeSelected();
    void accept() override;

private:
    app::Workspace* workspace_;
    QListWidget* list_ = nullptr;
    NamePrompt prompt_;
};

class ObjectTagsDialog : public QDialog
{
    Q_OBJECT

public:
    ObjectTagsDialog(core::ContentObject* object, app::Workspace* workspace,
                     QWidget* parent = nullptr);
    ~ObjectTagsDialog() override;

    void setPrompt(NamePrompt prompt) { prompt_ = std::move(prompt); }
    // "Add…": offers the tags in use, trims, and appends a tag not listed yet.
    void addTag();
    void removeSelected();
    void accept() override;

private:
    core::ContentObject* object_;
    app::Workspace* workspace_;
    QListWidget* list_ = nullptr;
    NamePrompt prompt_;
};

class ObjectVisibilityDialog : public QDialog
{
    Q_OBJECT

public:
    ObjectVisibilityDialog(core::ContentObject* object, app::Workspace* workspace,
                           QWidget* parent = nullptr);
    ~ObjectVisibilityDialog() override;

    QCheckBox* everyoneBox() const { return everyone_; }
    const std::vector<QCheckBox*>& audienceBoxes() const { return boxes_; }
    void accept() override;

private:
    void updateAudienceBoxes();

    core::ContentObject* object_;
    app::Workspace* workspace_;
    QStringList audiences_;
    QCheckBox* everyone_ = nullptr;
    std::vector<QCheckBox*> boxes_;
};

} // namespace ks::desktop
