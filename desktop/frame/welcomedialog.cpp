/*
 * Builds the whole dialog in its constructor and leaves acting on the result to others. The theme
 * box and the start buttons work independently: a picked theme is stored in QSettings and then
 * announced by signal, while a start button records its number and accepts the dialog. A theme
 * picked before leaving through "Maybe later" therefore stays stored, although no start was
 * chosen.
 */
#include "desktop/frame/welcomedialog.h"

#include "app/frame/theme.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace ks::desktop {

using namespace Qt::StringLiterals;

namespace {

const QString themeKey = u"appearance/theme"_s;

} // namespace

WelcomeDialog::WelcomeDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Welcome to Kestrine"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);

    layout->addWidget(new QLabel(u"<h2>%1</h2>"_s.arg(tr("Welcome to Kestrine")), this));
    auto* intro = new QLabel(tr("A writing and worldbuilding workspace where your prose and the "
                                "world behind it stay in sync. Pick a starting point:"),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* themeRow = new QWidget(this);
    auto* themeLayout = new QHBoxLayout(themeRow);
    themeLayout->setContentsMargins(0, 0, 0, 0);
    themeLayout->addWidget(new QLabel(tr("Theme:"), themeRow));
    themes_ = new QComboBox(themeRow);
    for (const app::Theme& theme : app::builtInThemes())
        themes_->addItem(theme.name, theme.name);
    // The default QSettings constructor finds its store through the application and organization
    // names, so both must be set before the dialog is built.
    const QString saved = QSettings().value(themeKey, u"Light"_s).toString();
    // The search is on the item data, which holds the theme's name. A stored name that matches no
    // built-in theme, even by case alone ("light" for "Light"), gives -1 and the first entry is
    // shown; the stored value stays until the user picks another.
    const int current =
        themes_->findData(saved, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    themes_->setCurrentIndex(current < 0 ? 0 : current);
    themeLayout->addWidget(themes_, 1);
    layout->addWidget(themeRow);
    // Connected only now, so that opening the dialog changes nothing.
    connect(themes_, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QString name = themes_->itemData(index).toString();
        // Stored before the signal goes out, so a receiver that reads the setting back finds the
        // new name.
        QSettings().setValue(themeKey, name);
        Q_EMIT themeChangeRequested(name);
    });

    struct Start
    {
        QString text;
        QString toolTip;
    };
    // The order has to follow the Choice enum, because a button's position plus one is its choice:
    // index 0 is SampleProject (1), index 4 is Tour (5).
    const Start starts[5] = {
        {tr("Open the sample project"),
         tr("Explore a small ready-made world -- a codex, a chapter, and an outline.")},
        {tr("New from a template…"),
         tr("Start from a Novel, Screenplay, or Campaign starter pack.")},
        {tr("Open an existing project…"),
         tr("Continue work in a project folder you already have.")},
        {tr("Start with a blank project"), tr("Begin from an empty page and build as you go.")},
        {tr("Take a quick tour of the workspace"),
         tr("A guided walkthrough of the main panels and what they do")},
    };
    for (int i = 0; i < 5; ++i) {
        auto* button = new QPushButton(starts[i].text, this);
        button->setMinimumHeight(32);
        button->setToolTip(starts[i].toolTip);
        buttons_[i] = button;
        // A copy for each button, captured by value; the loop variable is gone by the time a
        // button is clicked.
        const int choice = i + 1;
        connect(button, &QPushButton::clicked, this, [this, choice] {
            // Set before accept(), whose signals may already lead a listener to read choice().
            choice_ = choice;
            accept();
        });
        layout->addWidget(button);
    }

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(tr("Maybe later"));
    // Close carries the reject role whatever its text says, so this path leaves choice_ at None.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QPushButton* WelcomeDialog::choiceButton(int choice) const
{
    return choice >= 1 && choice <= 5 ? buttons_[choice - 1] : nullptr;
}

} // namespace ks::desktop
