#pragma once
// A list editor over (name, text) entries, the common body of the personas and the prompt
// commands dialogs: a list with Add…, Edit… and Remove, then OK and Cancel. It works on its
// own copy of the entries; the caller reads them back and stores them only when accepted.

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QListWidget;

namespace ks::desktop {

struct NamedText
{
    QString name;
    QString text;
};

class NamedTextListDialog : public QDialog
{
    Q_OBJECT

public:
    // Asks for one text: single-line or multi-line, with a title, a label and the initial
    // text; no value when cancelled. QInputDialog by default.
    using TextPrompt = std::function<std::optional<QString>(
        const QString& title, const QString& label, const QString& initial, bool multiLine)>;

    void setTextPrompt(TextPrompt prompt) { prompt_ = std::move(prompt); }
    QListWidget* list() const { return list_; }

    void addEntry();
    void editCurrentEntry();
    void removeCurrentEntry();

protected:
    // editorTitle names the input dialogs; textLabel labels the second, multi-line one.
    NamedTextListDialog(std::vector<NamedText> entries, const QString& editorTitle,
                        const QString& textLabel, QWidget* parent);

    const std::vector<NamedText>& entries() const { return entries_; }

private:
    bool editEntry(NamedText& entry);
    int currentEntry() const;
    void refill();

    std::vector<NamedText> entries_;
    QListWidget* list_ = nullptr;
    QString editorTitle_;
    QString textLabel_;
    TextPrompt prompt_;
};

} // namespace ks::desktop
