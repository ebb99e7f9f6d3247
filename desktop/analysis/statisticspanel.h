#pragma once
// The project's writing statistics: words written per day over the past year and twenty
// figures about the manuscript, its readability, the codex and the writing habit. It computes
// nothing itself; the figures come from the shared analysis services.

#include "desktop/analysis/savewidgetimage.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

class QFormLayout;
class QLabel;

namespace ks::app {
class ManuscriptFigures;
class Workspace;
}

namespace ks::desktop {

class WritingHeatmap;

class StatisticsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit StatisticsPanel(QWidget* parent = nullptr);

    void setSession(app::Workspace* workspace);
    // How "Save as Image…" asks for its file and reports a failure.
    void setSaveImagePrompts(SaveImagePrompts prompts) { saveImagePrompts_ = std::move(prompts); }
    // The manuscript figures, shared with the other analysis panels so that each text is
    // counted once; the panel keeps its own, bound with setSession, until given these, whose
    // owner binds them. Until they are counted the panel shows a placeholder for them, and
    // reads them again when they are.
    void shareFigures(std::shared_ptr<app::ManuscriptFigures> figures);
    // Rows 1 to 17 and the heat map.
    void refresh();
    // Only the words written today, the streak and the heat map: what the writer's typing
    // changes (the texts the other figures count reach the project when the editor commits).
    void refreshWrittenToday();
    // The three mention figures, counted with the manuscript figures.
    void refreshMentions();

    // One "title: value" line per figure, joined by line feeds.
    QString statisticsText() const;
    // The value label of the figure with that title; null when there is none.
    QLabel* valueLabel(const QString& title) const;

    // The label of a Flesch reading ease score.
    static QString readingEaseLabel(double score);
    // What a figure shows while the manuscript is being counted.
    static QString countingText();

private:
    void addStat(const QString& title, QLabel* value, const QString& toolTip);
    void showContextMenu(const QPoint& position);
    void copyStatistics();

    void useFigures(std::shared_ptr<app::ManuscriptFigures> figures);

    app::Workspace* workspace_ = nullptr;
    SaveImagePrompts saveImagePrompts_ = SaveImagePrompts::interactive();
    std::shared_ptr<app::ManuscriptFigures> figures_;
    bool ownsFigures_ = true;
    WritingHeatmap* heatmap_ = nullptr;
    QFormLayout* form_ = nullptr;
    std::vector<std::pair<QString, QLabel*>> stats_;
    QLabel* wordsToday_ = nullptr;
    QLabel* streak_ = nullptr;
    QLabel* documents_ = nullptr;
    QLabel* totalWords_ = nullptr;
    QLabel* totalCharacters_ = nullptr;
    QLabel* averageWords_ = nullptr;
    QLabel* longest_ = nullptr;
    QLabel* shortest_ = nullptr;
    QLabel* readingTime_ = nullptr;
    QLabel* dialogue_ = nullptr;
    QLabel* readingEase_ = nullptr;
    QLabel* gradeLevel_ = nullptr;
    QLabel* sentenceLength_ = nullptr;
    QLabel* entities_ = nullptr;
    QLabel* needingWork_ = nullptr;
    QLabel* timelines_ = nullptr;
    QLabel* events_ = nullptr;
    QLabel* mentions_ = nullptr;
    QLabel* isolated_ = nullptr;
    QLabel* averageMentions_ = nullptr;
};

} // namespace ks::desktop
