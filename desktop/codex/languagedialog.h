#pragma once
// The modal editor of one constructed language: name, phonology, lexicon, grammar notes and
// a scratch translator. It works on a definition only and never touches the project.

#include "core/language.h"

#include <QDialog>

#include <cstdint>
#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTableWidget;

namespace ks::desktop {

class LanguageDialog : public QDialog
{
    Q_OBJECT

public:
    explicit LanguageDialog(QWidget* parent = nullptr);
    ~LanguageDialog() override;

    void setDefinition(const core::LanguageDefinition& definition);
    core::LanguageDefinition definition() const;

    // Where word generation takes its seed; the system generator unless replaced.
    void setSeedSource(std::function<std::uint64_t()> source) { seed_ = std::move(source); }

    QLineEdit* nameField() const { return name_; }
    QSpinBox* minSyllablesBox() const { return minSyllables_; }
    QSpinBox* maxSyllablesBox() const { return maxSyllables_; }
    QSpinBox* generateCountBox() const { return generateCount_; }
    QTableWidget* lexiconGrid() const { return lexicon_; }
    QComboBox* directionBox() const { return direction_; }
    QPlainTextEdit* passageEditor() const { return passage_; }
    QPlainTextEdit* resultEditor() const { return result_; }

    void addWord();
    void removeWord();
    void generateWords();
    void translate();

private:
    QLineEdit* name_ = nullptr;
    QLineEdit* consonants_ = nullptr;
    QLineEdit* vowels_ = nullptr;
    QLineEdit* patterns_ = nullptr;
    QSpinBox* minSyllables_ = nullptr;
    QSpinBox* maxSyllables_ = nullptr;
    QSpinBox* generateCount_ = nullptr;
    QTableWidget* lexicon_ = nullptr;
    QPlainTextEdit* grammar_ = nullptr;
    QComboBox* direction_ = nullptr;
    QPlainTextEdit* passage_ = nullptr;
    QPlainTextEdit* result_ = nullptr;
    std::function<std::uint64_t()> seed_;
};

} // namespace ks::desktop
