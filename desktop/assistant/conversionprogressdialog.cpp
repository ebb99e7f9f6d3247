/*
 * Shows the progress of a conversion and puts its questions to the user. setProgress() moves the
 * bar and the status line, while askQuestion() holds its caller in a nested event loop until an
 * option button stores its index in answer_ or reject() ends the wait. questionLoop_ links the
 * two: it is set only while a question is open. Apart from cancelRequested(), which reads an
 * atomic, the methods touch widgets and belong on the GUI thread.
 */
#include "desktop/assistant/conversionprogressdialog.h"

#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace ks::desktop {

ConversionProgressDialog::ConversionProgressDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Convert a Folder with AI"));
    setWindowModality(Qt::WindowModal);

    status_ = new QLabel(tr("Scanning the folder…"));
    // A QLabel guesses the format by default; plain text shows markup characters in a message as
    // they are.
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    bar_ = new QProgressBar;
    // An empty range makes the bar show a busy state until setProgress() brings a real total.
    bar_->setRange(0, 0);

    questionTitle_ = new QLabel;
    questionTitle_->setTextFormat(Qt::PlainText);
    questionTitle_->setWordWrap(true);
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    questionTitle_->setFont(bold);
    questionText_ = new QLabel;
    questionText_->setTextFormat(Qt::PlainText);
    questionText_->setWordWrap(true);

    questionArea_ = new QWidget;
    auto* questionLayout = new QVBoxLayout(questionArea_);
    questionLayout->setContentsMargins(0, 8, 0, 0);
    questionLayout->addWidget(questionTitle_);
    questionLayout->addWidget(questionText_);
    auto* optionHolder = new QWidget;
    optionRow_ = new QHBoxLayout(optionHolder);
    optionRow_->setContentsMargins(0, 4, 0, 0);
    questionLayout->addWidget(optionHolder);
    questionArea_->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::rejected, this, &ConversionProgressDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status_);
    layout->addWidget(bar_);
    layout->addWidget(questionArea_);
    layout->addWidget(buttons);
    resize(520, 200);
}

void ConversionProgressDialog::setProgress(int done, int total, const QString& message)
{
    if (total < 1) {
        status_->setText(message);
        return;
    }
    bar_->setRange(0, total);
    bar_->setValue(done);
    // Widened before multiplying, as done * 100 would overflow a 32-bit int above 21474836. The
    // division rounds down: 3 of 8 gives 300 / 8 = 37.
    const qint64 percent = static_cast<qint64>(done) * 100 / total;
    // Both texts go into one arg() call, so a "%1" inside the message is not taken for a
    // placeholder.
    status_->setText(tr("%1% — %2").arg(QString::number(percent), message));
}

int ConversionProgressDialog::askQuestion(const app::ConversionQuestion& question)
{
    questionTitle_->setText(question.title);
    questionText_->setText(question.text);
    // A layout item does not own its widget, so the last question's buttons are deleted separately
    // from their items.
    while (QLayoutItem* item = optionRow_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Set before waiting, because reject() only ends the loop and leaves this value as the result.
    answer_ = question.recommended;

    QEventLoop loop;
    questionLoop_ = &loop;
    for (int i = 0; i < question.options.size(); ++i) {
        auto* button = new QPushButton(question.options.at(i));
        optionRow_->addWidget(button);
        // The buttons stay until the next question, longer than the loop they refer to; hiding the
        // area below keeps the user from clicking them then.
        connect(button, &QPushButton::clicked, this, [this, i, &loop] {
            answer_ = i;
            loop.quit();
        });
        if (i == question.recommended) {
            button->setDefault(true);
            button->setFocus();
        }
    }
    questionArea_->show();
    show();
    raise();
    activateWindow();
    loop.exec();
    // The loop is a local, so reject() must not find its address after this call.
    questionLoop_ = nullptr;
    questionArea_->hide();
    return answer_;
}

void ConversionProgressDialog::reject()
{
    cancelled_.store(true);
    status_->setText(tr("Cancelling…"));
    // Without an open question there is no loop to end, and the flag alone carries the cancel.
    if (questionLoop_)
        questionLoop_->quit();
}

} // namespace ks::desktop
