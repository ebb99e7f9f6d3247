// Find and replace across the project. The dialog only collects the request and shows the
// results; the search runs here over the document bodies, and a replacement is one undo
// step for every document it changes.

#include "desktop/mainwindow/editorcontroller.h"

#include "app/storage/filerecord.h"
#include "app/storage/projectfolder.h"
#include "app/storage/workspace.h"
#include "app/text/inerttextdocument.h"
#include "core/command.h"
#include "core/document.h"
#include "core/documentcommands.h"
#include "core/project.h"
#include "core/undostack.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/projectfindreplacedialog.h"
#include "desktop/mainwindow/heldkeys.h"
#include "desktop/mainwindow/panels.h"
#include "desktop/mainwindow/projectsession.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

using namespace Qt::StringLiterals;

namespace ks::desktop {

namespace {

// Markup the search never shows: embed markers and footnote references in a stored body.
const QRegularExpression& markupPattern()
{
    static const QRegularExpression pattern(u"!\\[\\[[^\\]]*\\]\\]|\\[\\^[^\\]]*\\]"_s);
    return pattern;
}

// Whether the selection touches an embed marker or a footnote reference. A match found by
// QTextDocument::find never leaves its block.
bool touchesMarkup(const QTextCursor& match)
{
    const QTextBlock block = match.document()->findBlock(match.selectionStart());
    const int start = match.selectionStart() - block.position();
    const int end = match.selectionEnd() - block.position();
    auto it = markupPattern().globalMatch(block.text());
    while (it.hasNext()) {
        const QRegularExpressionMatch markup = it.next();
        if (markup.capturedStart() < end && start < markup.capturedEnd())
            return true;
    }
    return false;
}

QString searchedText(const QString& body)
{
    if (!Qt::mightBeRichText(body))
        return body;
    return app::searchableText(QTextDocumentFragment::fromHtml(body).toPlainText());
}

} // namespace

void EditorController::showProjectFind()
{
    if (!findDialog_) {
        findDialog_ = new ProjectFindReplaceDialog(window());
        connect(findDialog_, &ProjectFindReplaceDialog::findRequested, this,
                [this] { runProjectFind(); });
        connect(findDialog_, &ProjectFindReplaceDialog::replaceAllRequested, this,
                [this] { runProjectReplace(); });
        connect(findDialog_, &QDialog::finished, this, [this] { findAhead_.reset(); });
        connect(findDialog_, &ProjectFindReplaceDialog::matchActivated, this,
                [this](core::ContentId id, int occurrence) { openFindMatch(id, occurrence); });
    }
    QString seed = panels().editor->textCursor().selectedText();
    // A selection over several paragraphs is no search text.
    if (seed.contains(QChar(0x2029)))
        seed.clear();
    // The words typed right after the command are the search, also those that come before
    // the window has the keyboard.
    findAhead_ = std::make_unique<KeysAhead>(window(), findDialog_, KeysAhead::Until::Activated);
    findDialog_->show();
    findDialog_->raise();
    findDialog_->activateWindow();
    findDialog_->setFindText(seed);
}

ProjectFindReplaceDialog* EditorController::projectFindDialog() const
{
    return findDialog_;
}

std::vector<core::ContentId> EditorController::documentsInFindScope() const
{
    if (!findDialog_)
        return {};
    const core::Project& project = this->project();
    const core::ContentId current = selection().document;
    switch (findDialog_->scope()) {
    case 1:
        return app::documentSubtreeIds(project, current);
    case 2:
        if (project.findAs<core::Document>(current))
            return {current};
        return {};
    default:
        return app::documentSubtreeIds(project, {});
    }
}

void EditorController::runProjectFind()
{
    if (!findDialog_)
        return;
    panels().editor->commitToDocument();
    const app::FindOptions options = findDialog_->findOptions();
    if (options.text.isEmpty()) {
        findDialog_->setResults({}, tr("Enter text to find."));
        return;
    }
    const QRegularExpression expression = app::buildFindRegex(options);
    if (!expression.isValid()) {
        findDialog_->setResults({}, tr("Invalid pattern"));
        return;
    }
    std::vector<ProjectFindReplaceDialog::DocumentResult> results;
    QStringList unfinished;
    int total = 0;
    for (const core::ContentId& id : documentsInFindScope()) {
        const auto* document = project().findAs<core::Document>(id);
        if (!document)
            continue;
        bool complete = true;
        std::vector<app::TextMatch> matches =
            app::findMatches(searchedText(document->body()), expression, &complete);
        const QString title = document->title().isEmpty() ? tr("(untitled)") : document->title();
        if (!complete)
            unfinished.append(title);
        if (matches.empty())
            continue;
        total += int(matches.size());
        results.push_back({id, title, std::move(matches)});
    }
    // A pattern the engine gave up on must not pass for one that matched nothing.
    if (!unfinished.isEmpty()) {
        findDialog_->setResults(results, incompleteSearchText(unfinished));
        return;
    }
    findDialog_->setResults(results, total > 0 ? tr("%n match(es) found.", nullptr, total)
                                               : tr("No matches."));
}

QString EditorController::incompleteSearchText(const QStringList& documents) const
{
    return tr("The search is incomplete: the pattern needs too many steps to be searched "
              "through %1, so matches there may be missing. Simplify the pattern, for example "
              "by avoiding nested repetition such as (a+)+.")
        .arg(documents.join(QStringLiteral(", ")));
}

void EditorController::runProjectReplace()
{
    if (!findDialog_)
        return;
    panels().editor->commitToDocument();
    const app::FindOptions options = findDialog_->findOptions();
    if (options.text.isEmpty()) {
        findDialog_->setStatus(tr("Enter text to find."));
        return;
    }
    const QRegularExpression expression = app::buildFindRegex(options);
    if (!expression.isValid()) {
        findDialog_->setStatus(tr("Invalid pattern"));
        return;
    }
    const QString replacement = findDialog_->replaceText();

    auto composite = std::make_unique<core::CompositeCommand>(tr("Replace in Project"));
    int occurrences = 0;
    int documents = 0;
    QStringList unfinished;
    QStringList tooLarge;
    for (const core::ContentId& id : documentsInFindScope()) {
        auto* document = project().findAs<core::Document>(id);
        if (!document)
            continue;
        const QString body = document->body();
        app::ReplaceResult result = replaceInDocumentText(body, expression, replacement);
        const QString title = document->title().isEmpty() ? tr("(untitled)") : document->title();
        if (!result.complete)
            unfinished.append(title);
        if (result.tooLarge)
            tooLarge.append(tr("%1 (at least %2)").arg(title, app::fileSizeText(result.size)));
        if (!unfinished.isEmpty() || !tooLarge.isEmpty())
            continue;
        if (result.count <= 0 || result.text == body)
            continue;
        composite->add(
            std::make_unique<core::SetDocumentBodyCommand>(document, std::move(result.text)));
        occurrences += result.count;
        ++documents;
    }
    // Either leaves the project as it was: half a replacement would pass for a whole one.
    if (!tooLarge.isEmpty()) {
        findDialog_->setStatus(
            tr("Nothing was replaced: the new text would be larger than the %1 a project file "
               "may be, so it could not be saved: %2. Use a shorter replacement or replace in "
               "fewer places.")
                .arg(app::fileSizeText(app::ProjectFileRecord::maxReadSize()),
                     tooLarge.join(QStringLiteral(", "))));
        return;
    }
    if (!unfinished.isEmpty()) {
        findDialog_->setStatus(tr("Nothing was replaced. %1").arg(incompleteSearchText(unfinished)));
        return;
    }
    if (composite->isEmpty()) {
        findDialog_->setStatus(tr("No matches."));
        return;
    }
    undoStack().push(std::move(composite));
    // The views, the editor among them, follow the project session; the dialog shows the
    // new state at once.
    runProjectFind();
    // Two counts, each with its own plural form.
    findDialog_->setStatus(tr("Replaced %n occurrence(s) in %1.", nullptr, occurrences)
                               .arg(tr("%n document(s)", nullptr, documents)));
}

void EditorController::openFindMatch(const core::ContentId& documentId, int occurrence)
{
    context().session->afterOpening(this, [this, documentId, occurrence] {
        services().openObject(documentId);
        // Not over another document's text, when this one is gone.
        if (findDialog_ && panels().editor->currentId() == documentId)
            panels().editor->selectMatch(app::buildFindRegex(findDialog_->findOptions()),
                                         occurrence);
    });
}

app::ReplaceResult EditorController::replaceInDocumentText(const QString& body,
                                                        const QRegularExpression& expression,
                                                        const QString& replacement)
{
    const qint64 largest = app::ProjectFileRecord::maxReadSize();
    if (!Qt::mightBeRichText(body))
        return app::replaceAllMatches(body, expression, replacement, largest);

    // Applied to one match's text alone, the expression must take all of it once: left
    // loose, a pattern that also matches the empty text would add the replacement twice.
    const QRegularExpression whole(QRegularExpression::anchoredPattern(expression.pattern()),
                                   expression.patternOptions());
    app::InertTextDocument scratch;
    scratch.setHtml(body);
    // The text alone, counted before anything is built: its markup only adds to what the
    // new body takes.
    int matches = 0;
    const std::optional<qint64> size =
        app::replacedTextSize(scratch.toPlainText(), expression, replacement, &matches);
    if (!size)
        return {body, 0, false};
    if (matches > 0 && *size > largest) {
        app::ReplaceResult refused{body, 0};
        refused.tooLarge = true;
        refused.size = *size;
        return refused;
    }
    const QString before = scratch.toHtml();
    // Ends a search whose matches would never run out.
    const int limit = scratch.characterCount() + 1;
    int count = 0;
    QTextCursor match = scratch.find(expression, 0);
    while (!match.isNull() && count < limit) {
        if (!match.hasSelection()) {
            // An empty match replaces nothing (the search lists none either); step past it.
            const int next = match.position() + 1;
            if (next >= scratch.characterCount())
                break;
            match = scratch.find(expression, next);
            continue;
        }
        if (touchesMarkup(match)) {
            match = scratch.find(expression, match);
            continue;
        }
        QString replaced = match.selectedText();
        replaced.replace(whole, replacement);
        // Typed over the selection, the new text keeps the character format of the match.
        match.insertText(replaced);
        ++count;
        match = scratch.find(expression, match);
    }
    const QString after = scratch.toHtml();
    // A replacement by the same text changes nothing worth a new body.
    if (count == 0 || after == before)
        return {body, 0};
    return {after, count};
}

} // namespace ks::desktop
