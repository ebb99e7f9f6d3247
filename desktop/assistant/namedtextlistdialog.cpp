/*
 * Keeps a list widget and a vector of name and text pairs in step, so that a row number in the
 * list is also the index into the vector. The three buttons ask for input through prompt_, change
 * the vector and then refill the list from it. The vector holds the data and the list merely shows
 * the names. OK and Cancel close the dialog with a result; neither touches the entries.
 */
#include "desktop/assistant/namedtextlistdialog.h"

#include "desktop/frame/modalprompts.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ks::desktop {

NamedTextListDialog::NamedTextListDialog(std::vector<NamedText> entries,
                                         const QString& editorTitle, const QString& textLabel,
                                         QWidget* parent)
    : QDialog(parent), entries_(std::move(entries)), editorTitle_(editorTitle),
      textLabel_(textLabel)
{
    // Set here as a default, so a setTextPrompt() after construction replaces it for the prompts
    // that follow.
    prompt_ = [this](const QString& title, const QString& label, const QString& initial,
                     bool multiLine) -> std::optional<QString> {
        return multiLine ? askTextLines(this, title, label, initial)
                         : askTextLine(this, title, label, initial);
    };

    // Created without parents; the layout installed on the dialog below takes them in and makes
    // the dialog their owner.
    list_ = new QListWidget;
    auto* add = new QPushButton(tr("Add…"));
    add->setObjectName(QStringLiteral("addButton"));
    auto* edit = new QPushButton(tr("Edit…"));
    edit->setObjectName(QStringLiteral("editButton"));
    auto* remove = new QPushButton(tr("Remove"));
    remove->setObjectName(QStringLiteral("removeButton"));

    auto* buttonColumn = new QVBoxLayout;
    buttonColumn->addWidget(add);
    buttonColumn->addWidget(edit);
    buttonColumn->addWidget(remove);
    buttonColumn->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(list_, 1);
    row->addLayout(buttonColumn);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    resize(460, 320);

    connect(add, &QPushButton::clicked, this, [this] { addEntry(); });
    connect(edit, &QPushButton::clicked, this, [this] { editCurrentEntry(); });
    connect(remove, &QPushButton::clicked, this, [this] { removeCurrentEntry(); });

    refill();
    list_->setCurrentRow(-1);
}

// Asks for the name first and the text second. The entry is written after both answers are in, so
// cancelling either prompt, or giving a name of white space alone, leaves it as it was. An empty
// text is accepted.
bool NamedTextListDialog::editEntry(NamedText& entry)
{
    const std::optional<QString> name = prompt_(editorTitle_, tr("Name:"), entry.name, false);
    if (!name || name->trimmed().isEmpty())
        return false;
    const std::optional<QString> text = prompt_(editorTitle_, textLabel_, entry.text, true);
    if (!text)
        return false;
    entry.name = name->trimmed();
    // Prompts are free text: their white space may be meant.
    entry.text = *text;
    return true;
}

int NamedTextListDialog::currentEntry() const
{
    const int row = list_->currentRow();
    return row >= 0 && row < static_cast<int>(entries_.size()) ? row : -1;
}

void NamedTextListDialog::refill()
{
    // Read before clear(), which drops the current row. With three entries, removing row 0 selects
    // the entry that moved up into it; removing row 2 leaves two rows, so nothing is selected.
    const int remembered = list_->currentRow();
    list_->clear();
    for (const NamedText& entry : entries_)
        list_->addItem(entry.name);
    if (remembered >= 0 && remembered < list_->count())
        list_->setCurrentRow(remembered);
    else
        list_->setCurrentRow(-1);
}

void NamedTextListDialog::addEntry()
{
    NamedText entry;
    if (!editEntry(entry))
        return;
    entries_.push_back(std::move(entry));
    refill();
    list_->setCurrentRow(list_->count() - 1);
}

void NamedTextListDialog::editCurrentEntry()
{
    const int row = currentEntry();
    if (row < 0)
        return;
    NamedText copy = entries_[static_cast<std::size_t>(row)];
    if (!editEntry(copy))
        return;
    entries_[static_cast<std::size_t>(row)] = std::move(copy);
    refill();
}

void NamedTextListDialog::removeCurrentEntry()
{
    const int row = currentEntry();
    if (row < 0)
        return;
    entries_.erase(entries_.begin() + row);
    refill();
}

} // namespace ks::desktop
