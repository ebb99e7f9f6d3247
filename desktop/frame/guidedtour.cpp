#include "desktop/frame/guidedtour.h"

#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ks::desktop {

namespace {

// Distance of the card from the outlined panel and from the overlay's edges.
constexpr int bubbleGap = 14;
const QColor shade(0, 0, 0, 180);
const QColor outline(74, 144, 217);

} // namespace

GuidedTour::GuidedTour(DockFinder findDock, QWidget* mainWindow)
    : QWidget(mainWindow), findDock_(std::move(findDock)), mainWindow_(mainWindow)
{
    // A child laid over the window's contents, its shade painted over them: a window of its
    // own would need a compositor to be see-through, and without one the desktop shows it
    // black.
    setAutoFillBackground(false);
    // The tour deletes itself when it finishes, never on a close.
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (mainWindow_)
        mainWindow_->installEventFilter(this);

    bubble_ = new QFrame(this);
    bubble_->setFrameShape(QFrame::StyledPanel);
    bubble_->setAutoFillBackground(true);
    bubble_->setFixedWidth(bubbleWidth);

    title_ = new QLabel(bubble_);
    QFont titleFont = title_->font();
    titleFont.setWeight(QFont::Bold);
    if (titleFont.pointSize() > 0)
        titleFont.setPointSize(titleFont.pointSize() + 1);
    title_->setFont(titleFont);
    text_ = new QLabel(bubble_);
    text_->setWordWrap(true);
    counter_ = new QLabel(bubble_);
    skip_ = new QPushButton(tr("Skip"), bubble_);
    back_ = new QPushButton(tr("Back"), bubble_);
    next_ = new QPushButton(tr("Next"), bubble_);
    next_->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(counter_);
    buttons->addStretch(1);
    buttons->addWidget(skip_);
    buttons->addWidget(back_);
    buttons->addWidget(next_);
    auto* layout = new QVBoxLayout(bubble_);
    layout->addWidget(title_);
    layout->addWidget(text_);
    layout->addLayout(buttons);

    connect(skip_, &QPushButton::clicked, this, &GuidedTour::finish);
    connect(back_, &QPushButton::clicked, this, [this] { showStep(current_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { showStep(current_ + 1); });
    hide();
}

void GuidedTour::start(std::vector<Step> steps)
{
    steps_ = std::move(steps);
    if (steps_.empty()) {
        finish();
        return;
    }
    current_ = 0;
    if (mainWindow_)
        setGeometry(mainWindow_->rect());
    // The keys go to the card while it covers the window, and back where they were after.
    focusBefore_ = QApplication::focusWidget();
    show();
    raise();
    showStep(0);
}

QDockWidget* GuidedTour::dockOf(int index) const
{
    if (index < 0 || index >= int(steps_.size()) || !findDock_)
        return nullptr;
    return findDock_(steps_[std::size_t(index)].dockName);
}

void GuidedTour::showStep(int index)
{
    if (finished_)
        return;
    const int direction = index >= current_ ? 1 : -1;
    if (index < 0)
        return;
    const int count = int(steps_.size());
    // Steps whose panel does not exist are skipped in the direction of travel.
    while (index < count && !dockOf(index)) {
        index += direction;
        if (index < 0)
            return;
    }
    if (index >= count) {
        finish();
        return;
    }

    QDockWidget* dock = dockOf(index);
    dock->show();
    // Raising a tabbed dock makes it its area's current tab.
    dock->raise();

    current_ = index;
    const Step& step = steps_[std::size_t(index)];
    title_->setText(step.title);
    text_->setText(step.text);
    counter_->setText(tr("%1 of %2").arg(index + 1).arg(count));
    back_->setEnabled(index != 0);
    next_->setText(index + 1 == count ? tr("Finish") : tr("Next"));
    reposition();
    next_->setFocus(Qt::OtherFocusReason);
}

bool GuidedTour::eventFilter(QObject* watched, QEvent* event)
{
    // The window grew or shrank under the tour: cover it again, outline the panel where it
    // now is.
    if (watched == mainWindow_ && event->type() == QEvent::Resize && isVisible() && !finished_)
        reposition();
    return QWidget::eventFilter(watched, event);
}

void GuidedTour::reposition()
{
    if (mainWindow_) {
        setGeometry(mainWindow_->rect());
        raise();
        highlight_ = QRect();
    }
    if (QDockWidget* dock = dockOf(current_); dock && !dock->isHidden())
        highlight_ = QRect(mapFromGlobal(dock->mapToGlobal(QPoint(0, 0))), dock->size());

    bubble_->adjustSize();
    const int bubbleHeight = bubble_->height();
    int x = 0;
    int y = 0;
    if (highlight_.isNull()) {
        x = (width() - bubbleWidth) / 2;
        y = (height() - bubbleHeight) / 2;
    } else {
        x = highlight_.center().x() - bubbleWidth / 2;
        const int rightmost = width() - bubbleWidth - bubbleGap;
        x = x > rightmost ? rightmost : std::max(x, bubbleGap);
        y = highlight_.bottom() + bubbleGap;
        // No room below the panel: the card goes above it.
        if (highlight_.bottom() + 2 * bubbleGap + bubbleHeight > height())
            y = std::max(highlight_.top() - bubbleGap - bubbleHeight, bubbleGap);
    }
    bubble_->move(x, y);
    update();
}

void GuidedTour::finish()
{
    if (finished_)
        return;
    finished_ = true;
    hide();
    if (focusBefore_)
        focusBefore_->setFocus(Qt::OtherFocusReason);
    Q_EMIT finished();
    deleteLater();
}

void GuidedTour::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (highlight_.isNull()) {
        painter.fillRect(rect(), shade);
        return;
    }
    const QRect& h = highlight_;
    // Four bands around the panel, so that the panel itself stays undimmed.
    painter.fillRect(QRect(0, 0, width(), h.top()), shade);
    painter.fillRect(QRect(0, h.bottom() + 1, width(), height() - h.bottom() - 1), shade);
    painter.fillRect(QRect(0, h.top(), h.left(), h.height()), shade);
    painter.fillRect(QRect(h.right() + 1, h.top(), width() - h.right() - 1, h.height()), shade);
    painter.setPen(QPen(outline, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(h.adjusted(-1, -1, 1, 1), 6, 6);
}

} // namespace ks::desktop
