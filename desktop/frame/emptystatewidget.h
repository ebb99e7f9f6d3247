#pragma once
// The centred grey message a panel shows when it has nothing to display, with an optional
// button under it.

#include <QString>
#include <QWidget>

class QLabel;

namespace ks::desktop {

class EmptyStateWidget : public QWidget
{
    Q_OBJECT

public:
    /// An empty action text gives no button.
    explicit EmptyStateWidget(const QString& message, const QString& actionText = {},
                              QWidget* parent = nullptr);

    void setMessage(const QString& message);

Q_SIGNALS:
    /// The button was clicked; the panel offers what would fill it.
    void actionTriggered();

private:
    QLabel* label_;
};

} // namespace ks::desktop
