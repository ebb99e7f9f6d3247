#pragma once
// A calendar of coloured squares: words written per day, one column per week.
#include <QDate>
#include <QWidget>

#include <optional>
#include <vector>

namespace ks::core {
class WritingLog;
}

namespace ks::desktop {

class WritingHeatmap : public QWidget
{
    Q_OBJECT

public:
    explicit WritingHeatmap(QWidget* parent = nullptr);
    ~WritingHeatmap() override;

    // Not owned; null shows every day as empty. Called again with the same log after it
    // changed: the calendar is painted again only when a square's shade changed, since
    // typing adds words to today many times before its shade moves.
    void setWordHistory(const ks::core::WritingLog* log);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The number of weeks the current width shows.
    int weeksShown() const;
    QDate firstDayShown(QDate today) const;
    // The day of the cell under a point, not counting gaps and days after today.
    std::optional<QDate> dayAt(const QPoint& point, QDate today) const;
    // The tooltip text of a day.
    QString dayText(QDate day) const;
    static QColor levelColor(int level);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int wordsOn(QDate day) const;
    // The shade of each day shown up to today, in painting order.
    std::vector<int> levelsShown(QDate first, QDate today) const;

    const ks::core::WritingLog* log_ = nullptr;
    // What the last setWordHistory found shown.
    QDate shownFirst_;
    QDate shownToday_;
    std::vector<int> shownLevels_;
};

} // namespace ks::desktop
