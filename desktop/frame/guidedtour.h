#pragma once
// An overlay laid over the main window's contents (a child widget that paints a translucent
// shade, so that no compositor is needed) that walks through a list of panels: it dims
// everything but the current panel, outlines it, and shows a card with a title, a short
// text, a step counter and Skip, Back and Next. It knows panels only by their dock's object
// name; steps whose panel does not exist are skipped.

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QDockWidget;
class QFrame;
class QLabel;
class QPushButton;

namespace ks::desktop {

class GuidedTour : public QWidget
{
    Q_OBJECT

public:
    struct Step
    {
        QString dockName; // the object name of a dock widget
        QString title;
        QString text;
    };
    // The dock of that object name, or null (the main window's dock manager answers).
    using DockFinder = std::function<QDockWidget*(const QString& objectName)>;

    static constexpr int bubbleWidth = 320;

    // Built hidden, as a child of the main window that covers it while shown.
    GuidedTour(DockFinder findDock, QWidget* mainWindow);

    // Shows the first step whose panel exists; with no steps the tour finishes at once.
    void start(std::vector<Step> steps);
    void showStep(int index);
    // Hides the overlay, emits finished and deletes the tour later.
    void finish();

    int currentStep() const { return current_; }
    QRect highlight() const { return highlight_; }
    QFrame* bubble() const { return bubble_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* textLabel() const { return text_; }
    QLabel* counterLabel() const { return counter_; }
    QPushButton* skipButton() const { return skip_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* nextButton() const { return next_; }

Q_SIGNALS:
    // Exactly once per tour: skipped, walked to the end, or started without steps. The
    // receiver restores what the tour changed (the dock layout).
    void finished();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDockWidget* dockOf(int index) const;
    void reposition();

    DockFinder findDock_;
    QWidget* mainWindow_;
    std::vector<Step> steps_;
    int current_ = 0;
    QRect highlight_;
    QLabel* title_ = nullptr;
    QLabel* text_ = nullptr;
    QLabel* counter_ = nullptr;
    QFrame* bubble_ = nullptr;
    QPushButton* skip_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    bool finished_ = false;
    QPointer<QWidget> focusBefore_;
};

} // namespace ks::desktop
