/*
 * Builds a column of message label and optional button once, in the constructor; afterwards only
 * the label's text changes, and a click on the button leaves the widget as its own signal.
 */
#include "desktop/frame/emptystatewidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace ks::desktop {

EmptyStateWidget::EmptyStateWidget(const QString& message, const QString& actionText,
                                   QWidget* parent)
    : QWidget(parent), label_(new QLabel(message, this))
{
    // Plain text keeps a message that contains markup characters, such as a name in angle
    // brackets, from being read as rich text.
    label_->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    // This stretch and the equal one added last share the spare height, which centres the content
    // vertically.
    layout->addStretch(1);

    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    // A role rather than a colour, so the message follows a change of theme.
    label_->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(label_);

    if (!actionText.isEmpty()) {
        auto* button = new QPushButton(actionText, this);
        connect(button, &QPushButton::clicked, this, &EmptyStateWidget::actionTriggered);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(button);
        row->addStretch(1);
        layout->addLayout(row);
    }
    layout->addStretch(1);
}

void EmptyStateWidget::setMessage(const QString& message)
{
    label_->setText(message);
}

} // namespace ks::desktop
