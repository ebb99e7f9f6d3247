// Typing aids of the editor: spelling, auto-correct, smart quotes, screenplay line types and
// entity name completion.
#include "desktop/editor/documenteditor.h"

#include "app/formats/fountain.h"
#include "app/storage/releaseonworker.h"
#include "app/storage/workspace.h"
#include "app/text/autocorrect.h"
#include "app/text/spellchecker.h"
#include "app/text/projectmentions.h"
#include "core/entity.h"
#include "core/project.h"
#include "desktop/editor/proofreadinghighlighter.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStringListModel>
#include <QTextBlock>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace ks::desktop {

namespace {

constexpr int kMaximumSuggestions = 7;

bool endsAWord(QChar c)
{
    return c.isSpace() || QStringLiteral(".,;:!?)").contains(c);
}

} // namespace

QString DocumentEditor::userDictionaryPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("userdictionary.txt"));
}

void DocumentEditor::setSpellCheckEnabled(bool enabled)
{
    spellCheckEnabled_ = enabled;
    withoutMarkingModified([this, enabled] { highlighter_->setSpellCheckEnabled(enabled); });
}

void DocumentEditor::setAutoCorrectEnabled(bool enabled)
{
    autoCorrectEnabled_ = enabled;
}

void DocumentEditor::setStyleIgnoreList(const ks::app::StyleIgnoreList* ignoreList)
{
    withoutMarkingModified([this, ignoreList] { highlighter_->setStyleIgnoreList(ignoreList); });
}

void DocumentEditor::forgetStyleIgnoreList()
{
    highlighter_->forgetStyleIgnoreList();
}

void DocumentEditor::loadUserDictionary()
{
    QFile file(userDictionaryPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QString text = QString::fromUtf8(file.readAll());
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString word = line.trimmed();
        if (!word.isEmpty())
            spellChecker_.addWord(word);
    }
}

void DocumentEditor::addWordToDictionary(const QString& word)
{
    const QString trimmed = word.trimmed();
    if (trimmed.isEmpty())
        return;
    spellChecker_.addWord(trimmed);
    rehighlightWords({ks::app::foldedSpellingWord(trimmed)});
    const QString path = userDictionaryPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Appending one line keeps what another running copy of the program added meanwhile.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        file.write(trimmed.toUtf8() + '\n');
}

bool DocumentEditor::addSpellingActions(QMenu* menu, const QPoint& viewportPosition)
{
    if (!spellCheckEnabled_ || menu == nullptr)
        return false;
    // The word as the underline sees it, so that "isn’t" is one word here as well.
    const QTextCursor clicked = cursorForPosition(viewportPosition);
    const QTextBlock block = clicked.block();
    const int inBlock = clicked.position() - block.position();
    QTextCursor word;
    auto matches = ks::app::spellingWordPattern().globalMatch(block.text());
    while (matches.hasNext()) {
        const auto match = matches.next();
        if (match.capturedStart() > inBlock)
            break;
        if (match.capturedEnd() >= inBlock) {
            word = QTextCursor(block);
            word.setPosition(block.position() + int(match.capturedStart()));
            word.setPosition(block.position() + int(match.capturedEnd()), QTextCursor::KeepAnchor);
            break;
        }
    }
    const QString text = word.selectedText();
    if (text.isEmpty() || spellChecker_.isCorrect(text))
        return false;

    QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().constFirst();
    const QStringList suggestions = spellChecker_.suggestions(text, kMaximumSuggestions);
    for (const QString& suggestion : suggestions) {
        auto* action = new QAction(suggestion, menu);
        connect(action, &QAction::triggered, this, [this, word, suggestion] {
            QTextCursor replace = word;
            replace.insertText(suggestion);
            setTextCursor(replace);
        });
        menu->insertAction(first, action);
    }
    if (suggestions.isEmpty()) {
        auto* none = new QAction(tr("No spelling suggestions"), menu);
        none->setEnabled(false);
        menu->insertAction(first, none);
    }
    menu->insertSeparator(first);
    auto* add = new QAction(tr("Add to Dictionary"), menu);
    connect(add, &QAction::triggered, this, [this, text] { addWordToDictionary(text); });
    menu->insertAction(first, add);
    auto* ignore = new QAction(tr("Ignore"), menu);
    connect(ignore, &QAction::triggered, this, [this, text] {
        spellChecker_.addWord(text);
        rehighlightWords({ks::app::foldedSpellingWord(text)});
    });
    menu->insertAction(first, ignore);
    menu->insertSeparator(first);
    return true;
}

void DocumentEditor::refreshNames()
{
    std::shared_ptr<const std::vector<ks::app::EntityNames>> entities;
    QStringList categories;
    if (workspace_ != nullptr && workspace_->project() != nullptr) {
        if (projectMentions_->namesCurrent())
            entities = projectMentions_->names();
        const ks::core::Taxonomy& taxonomy = workspace_->project()->taxonomy();
        for (const ks::core::ContentId& id : taxonomy.ids())
            if (const ks::core::Category* category = taxonomy.find(id))
                categories.append(category->name());
    } else {
        entities = std::make_shared<const std::vector<ks::app::EntityNames>>();
    }
    // Every edit of the codex asks again; most leave the names as they were, and sorting
    // them again would cost a large codex a fifth of a second each time.
    if (entities && entities == entityNames_ && categories == categoryNames_)
        return;
    sortingNames_ = {};
    sortingNamesWatcher_->setFuture(sortingNames_);
    entityNames_ = entities;
    categoryNames_ = categories;
    if (!entities) {
        // Not known yet: nothing is marked that the names may make right, and nothing is
        // offered; both follow once the mentions have the names. Names this project had a
        // moment ago stay in effect meanwhile, so that only the paragraphs naming what changed
        // are checked again when the new ones come.
        if (!namesOfThisSession_)
            spellChecker_.setNameWords(std::nullopt);
        takeCompletionNames({});
        return;
    }
    if (entities->size() < sortNamesAtOnceBelow) {
        takeNames(ks::app::EditorNames::of(*entities, categories));
        return;
    }
    // The worker reads only its own copy of the names: the project may change, or go.
    // Meanwhile spelling marks no word, as it may be one of the names, and a word begun is
    // offered none, unless they are this project's names of a moment ago.
    if (!namesOfThisSession_) {
        spellChecker_.setNameWords(std::nullopt);
        takeCompletionNames({});
    }
    sortingNames_ = QtConcurrent::run([entities, categories, since = spellChecker_.nameWords()] {
        return ks::app::EditorNames::of(*entities, categories, since);
    });
    sortingNamesWatcher_->setFuture(sortingNames_);
}

const ks::app::NameCompletions& DocumentEditor::completionNames()
{
    // Not waited for: the window would sort a large codex itself, a second under load. The
    // word is offered the new names as soon as they are in.
    if (sortingNames_.isValid())
        wordAwaitsNames_ = true;
    return completionNames_;
}

void DocumentEditor::takeNames(ks::app::EditorNames names)
{
    namesOfThisSession_ = true;
    const std::optional<QSet<QString>>& before = spellChecker_.nameWords();
    if (!before) {
        // Every word was taken as correct: any may be marked now.
        spellChecker_.setNameWords(std::move(names.words));
        namesMarkedUpTo_ = 0;
        markMisspellingsAfterNames();
    } else {
        // Only a word that became, or stopped being, a name changes a mark: a long chapter
        // laid out again paragraph by paragraph would hold the window for seconds. Names
        // made on a worker against these words come with the words that changed (the same
        // words: compared at once, being shared).
        QSet<QString> changed;
        if (names.since && *names.since == *before) {
            changed = std::move(names.changed);
        } else {
            for (const QString& word : *before)
                if (!names.words.contains(word))
                    changed.insert(word);
            for (const QString& word : std::as_const(names.words))
                if (!before->contains(word))
                    changed.insert(word);
        }
        spellChecker_.setNameWords(std::move(names.words));
        rehighlightWords(changed);
    }
    // The words of a moment ago, a large codex's, are freed on a worker.
    ks::app::releaseOnWorker(std::move(names.since));
    takeCompletionNames(std::move(names.completions));
}

void DocumentEditor::markMisspellingsAfterNames()
{
    if (!highlighter_->isSpellCheckEnabled())
        return;
    if (!namesMarking_) {
        namesMarking_ = new QTimer(this);
        namesMarking_->setSingleShot(true);
        namesMarking_->setInterval(0);
        connect(namesMarking_, &QTimer::timeout, this, &DocumentEditor::markMisspellingsAfterNames);
    }
    // A long chapter highlighted again whole would hold the window for seconds: only the
    // paragraphs with a word spelling now refuses are, and a slice of them at a time, the
    // writer's keys going in between (a paragraph typed into is highlighted as it changes).
    constexpr qint64 sliceMs = 10;
    QElapsedTimer slice;
    slice.start();
    QTextBlock block = document()->findBlockByNumber(namesMarkedUpTo_);
    withoutMarkingModified([&] {
        for (; block.isValid() && !slice.hasExpired(sliceMs); block = block.next()) {
            const QString text = block.text();
            auto words = ks::app::spellingWordPattern().globalMatch(text);
            while (words.hasNext()) {
                if (!spellChecker_.isCorrect(words.next().capturedView())) {
                    highlighter_->rehighlightBlock(block);
                    break;
                }
            }
        }
    });
    namesMarkedUpTo_ = block.isValid() ? block.blockNumber() : 0;
    if (block.isValid())
        namesMarking_->start();
}

void DocumentEditor::takeCompletionNames(ks::app::NameCompletions names)
{
    ks::app::releaseOnWorker(std::exchange(completionNames_, std::move(names)));
    // A list open on the screen follows the names as they are now.
    offeredPrefix_.clear();
    const QString prefix = completer_->completionPrefix();
    offerCompletionsFor(prefix.size() < 2 ? QString() : prefix);
    if (std::exchange(wordAwaitsNames_, false) && hasFocus())
        offerCompletionsAtCursor();
}

void DocumentEditor::offerCompletionsFor(const QString& prefix)
{
    // The completer reads every row of its list at each letter: holding only the names of
    // the word being typed keeps a letter as cheap in a codex of thousands as in a small
    // one. A longer word offers some of the same names; as many means the same ones.
    QStringList offered;
    if (!prefix.isEmpty())
        offered = completionNames().startingWith(prefix);
    const bool same = !offeredPrefix_.isEmpty()
                      && prefix.startsWith(offeredPrefix_, Qt::CaseInsensitive)
                      && offered.size() == completionModel_->rowCount();
    if (!same)
        completionModel_->setStringList(offered);
    offeredPrefix_ = prefix;
}

bool DocumentEditor::typedWordIsTheCompletion() const
{
    QTextCursor word = textCursor();
    word.movePosition(QTextCursor::StartOfWord, QTextCursor::KeepAnchor);
    const QModelIndex current = completer_->popup()->currentIndex();
    const QString completion =
        current.isValid() ? current.data().toString() : completer_->currentCompletion();
    return !completion.isEmpty() && word.selectedText() == completion;
}

void DocumentEditor::insertCompletion(const QString& completion)
{
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::StartOfWord, QTextCursor::KeepAnchor);
    cursor.insertText(completion);
    setTextCursor(cursor);
}

bool DocumentEditor::typeSmartQuote(QKeyEvent* event)
{
    if (!autoCorrectEnabled_ || isReadOnly() || !isProjectProse())
        return false;
    const QString typed = event->text();
    if (typed != QLatin1String("\"") && typed != QLatin1String("'"))
        return false;
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const QChar previous = start > 0 ? document()->characterAt(start - 1) : QChar();
    cursor.insertText(QString(ks::app::smartQuote(typed.at(0), previous)));
    setTextCursor(cursor);
    return true;
}

void DocumentEditor::autoCorrectAfterTyping(const QString& typed)
{
    if (!autoCorrectEnabled_ || isReadOnly() || !isProjectProse() || typed.isEmpty())
        return;
    const QChar c = typed.at(0);
    const int p = textCursor().position();
    QTextCursor edit(document());
    auto replaceBefore = [&](int count, const QString& replacement) {
        edit.setPosition(p - count);
        edit.setPosition(p, QTextCursor::KeepAnchor);
        edit.insertText(replacement);
    };
    if (c == QLatin1Char('-') && p >= 2 && document()->characterAt(p - 2) == QLatin1Char('-')) {
        replaceBefore(2, QString(QChar(0x2014)));
        return;
    }
    if (c == QLatin1Char('.') && p >= 3 && document()->characterAt(p - 2) == QLatin1Char('.')
        && document()->characterAt(p - 3) == QLatin1Char('.')) {
        replaceBefore(3, QString(QChar(0x2026)));
        return;
    }
    if (endsAWord(c) && p >= 2) {
        const QTextBlock block = document()->findBlock(p - 1);
        const QString paragraph = block.text();
        const ks::app::WordSpan span = ks::app::finishedWord(paragraph, p - 1 - block.position());
        if (span.length == 0)
            return;
        const QString word = paragraph.mid(span.start, span.length);
        const QString corrected = ks::app::autocorrectWord(word);
        if (corrected == word)
            return;
        edit.setPosition(block.position() + int(span.start));
        edit.setPosition(block.position() + int(span.start + span.length), QTextCursor::KeepAnchor);
        edit.insertText(corrected);
    }
}

void DocumentEditor::keyPressEvent(QKeyEvent* event)
{
    if (deleteAcrossJoin(event) || moveAcrossJoin(event))
        return;
    const int key = event->key();
    const bool newParagraph = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (completer_->popup()->isVisible() && newParagraph && typedWordIsTheCompletion()) {
        // Nothing is left to complete: the Return is the writer's new paragraph.
        completer_->popup()->hide();
    } else if (completer_->popup()->isVisible()
               && (key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab
                   || newParagraph)) {
        event->ignore();
        return;
    }
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && isProjectScreenplay()
        && !isReadOnly()) {
        QTextCursor cursor = textCursor();
        cursor.beginEditBlock();
        cursor.movePosition(QTextCursor::StartOfBlock);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(
            ks::app::autoFormatScreenplayLine(cursor.selectedText(), key == Qt::Key_Tab));
        cursor.endEditBlock();
        setTextCursor(cursor);
        event->accept();
        return;
    }
    if (typeSmartQuote(event)) {
        event->accept();
    } else {
        QTextEdit::keyPressEvent(event);
        autoCorrectAfterTyping(event->text());
    }
    tidyPieces();
    offerCompletionsAtCursor();
}

void DocumentEditor::offerCompletionsAtCursor()
{
    QTextCursor word = textCursor();
    word.movePosition(QTextCursor::StartOfWord, QTextCursor::KeepAnchor);
    const QString prefix = word.selectedText();
    if (prefix.size() < 2) {
        completer_->popup()->hide();
        return;
    }
    if (prefix != offeredPrefix_) {
        offerCompletionsFor(prefix);
        completer_->setCompletionPrefix(prefix);
        completer_->popup()->setCurrentIndex(completer_->completionModel()->index(0, 0));
    }
    if (completer_->completionCount() == 0) {
        completer_->popup()->hide();
        return;
    }
    QRect rect = cursorRect();
    rect.setWidth(completer_->popup()->sizeHintForColumn(0)
                  + completer_->popup()->verticalScrollBar()->sizeHint().width());
    completer_->complete(rect);
}

} // namespace ks::desktop
