#pragma once
// The dialog in which the user picks saved AI commands for a chain and puts them in order:
// a checkable list (nothing ticked at first) with Move Up and Move Down.

#include "app/ai/promptcommands.h"

#include <QDialog>

#include <vector>

class QListWidget;

namespace ks::desktop {

class CommandChainDialog : public QDialog
{
    Q_OBJECT

public:
    CommandChainDialog(const std::vector<app::PromptCommand>& commands, QWidget* parent = nullptr);

    // The ticked commands from top to bottom, as the list stands now.
    std::vector<app::PromptCommand> chosenCommands() const;
    QListWidget* list() const { return list_; }

    void moveCurrentUp();
    void moveCurrentDown();

private:
    void moveCurrent(int delta);

    QListWidget* list_ = nullptr;
};

} // namespace ks::desktop
