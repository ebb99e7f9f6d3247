#pragma once
// The "Style" dock: the style findings of the whole document shown in the editor, with
// jumping to a finding, applying its suggestion and ignoring words or categories.
#include "app/text/stylechecker.h"
#include "app/text/stylerecheck.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QListWidget;
class QMenu;
class QPoint;
class QTimer;

namespace ks::app {
class StyleIgnoreList;
}

namespace ks::desktop {

class DocumentEditor;

// The panel keeps its own rule set so that neither it nor the editor's highlighter builds
// rules per check. The ignore list belongs to the owner, who saves it when the panel
// reports a change through suppressionsChanged.
class StylePanel : public QWidget
{
    Q_OBJECT

public:
    explicit StylePanel(QWidget* parent = nullptr);
    ~StylePanel() override;

    // Not owned. Every change of the editor's text re-checks 300 ms after the last one: only
    // the paragraphs around what changed.
    void setEditor(DocumentEditor* editor);
    // Not owned; may be null (nothing is ignored).
    void setStyleIgnoreList(ks::app::StyleIgnoreList* ignoreList);
    // The list goes away with the window, and the panel with it: nothing is checked again.
    void forgetStyleIgnoreList() { ignoreList_ = nullptr; }
    // Checks the editor's whole text again.
    void refresh();
    // The same, but only where the text changed since it was last checked: an edit of the
    // project elsewhere leaves the findings of a long chapter as they are, and a word typed
    // or a paragraph appended has only its own paragraphs checked again.
    void refreshIfChanged();

    // The visible findings; row i of the list shows issue i.
    const std::vector<ks::app::StyleIssue>& issues() const { return issues_; }
    QListWidget* list() const { return list_; }
    // Selects the finding of that row in the editor; rows without a finding do nothing.
    void goToIssue(int row);
    // The context menu of a row, owned by the caller; null for a row without a finding.
    QMenu* createContextMenu(int row);

    // The label of a category in the list ("Filler" for crutch words).
    static QString categoryLabel(ks::app::StyleCategory category);

Q_SIGNALS:
    // The panel changed the ignore list; the owner writes it out and re-highlights.
    void suppressionsChanged();

private:
    void showContextMenu(const QPoint& position);
    void changeIgnoreList(const std::function<void(ks::app::StyleIgnoreList&)>& change);
    // Shows the findings of the last check, rebuilding only the rows that changed.
    void showFindings(const ks::app::StyleRecheckChange& change);
    QString rowText(const ks::app::StyleIssue& issue) const;
    bool shows(const ks::app::StyleIssue& issue) const;

    DocumentEditor* editor_ = nullptr;
    QListWidget* list_ = nullptr;
    QTimer* debounce_ = nullptr;
    ks::app::StyleRuleList rules_;
    // Every finding of the text last checked, the ignored ones among them.
    ks::app::StyleRecheck recheck_{rules_};
    std::vector<ks::app::StyleIssue> issues_;
    ks::app::StyleIgnoreList* ignoreList_ = nullptr;
};

} // namespace ks::desktop
