// The editor's Format tool bar and the things it inserts: links, embeds, citations,
// footnotes, GM-only callouts, images and tables. Every control acts on the one document
// editor; the tool bar keeps no document state of its own.

#include "desktop/mainwindow/mainwindow.h"

#include "app/formats/citations.h"
#include "app/formats/objecttitle.h"
#include "app/frame/toolbarregistry.h"
#include "app/storage/assets.h"
#include "app/storage/workspace.h"
#include "core/documentcommands.h"
#include "core/entity.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/source.h"
#include "core/undostack.h"
#include "desktop/boards/citationpickerdialog.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/footnotespanel.h"
#include "desktop/frame/dialoglayout.h"
#include "desktop/frame/icons.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFontComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <set>

using namespace Qt::StringLiterals;

namespace ks::desktop {

namespace {

// The name an embed refers to an object by; empty for kinds that cannot be embedded.
QString embedName(const core::ContentObject& object)
{
    switch (object.kind()) {
    case core::ObjectKind::Document:
    case core::ObjectKind::Chart:
    case core::ObjectKind::Entity:
    case core::ObjectKind::Spreadsheet:
    case core::ObjectKind::Map:
        return app::objectTitle(&object);
    default:
        return {};
    }
}

} // namespace

QAction* MainWindow::addFormatAction(QToolBar* toolBar, int glyph, const QString& text,
                                     const QString& toolTip, const QKeySequence& keys,
                                     std::function<void()> operation)
{
    QAction* action = toolBar->addAction(ui::icon(glyph), text);
    if (auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(action)))
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    if (keys.isEmpty()) {
        action->setToolTip(toolTip);
    } else {
        action->setToolTip(
            tr("%1 (%2)").arg(toolTip, keys.toString(QKeySequence::NativeText)));
        action->setShortcut(keys);
    }
    connect(action, &QAction::triggered, this, [operation] { operation(); });
    return action;
}

QMenu* MainWindow::addMenuButton(QToolBar* toolBar, const QString& text)
{
    auto* button = new QToolButton(toolBar);
    button->setText(text);
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    button->setMenu(menu);
    // The widget action carries the text too, so the tool-bar registry can list it.
    toolBar->addWidget(button)->setText(text);
    return menu;
}

QToolBar* MainWindow::createEditorToolBar()
{
    auto* toolBar = new QToolBar(tr("Format"));
    DocumentEditor* editor = editor_;

    fontBox_ = new QFontComboBox;
    fontBox_->setEditable(false);
    fontBox_->setToolTip(tr("Font family"));
    connect(fontBox_, &QFontComboBox::currentFontChanged, this,
            [editor](const QFont& font) { editor->applyFontFamily(font.family()); });
    toolBar->addWidget(fontBox_);
    fontSizeBox_ = new QComboBox;
    fontSizeBox_->setEditable(true);
    fontSizeBox_->setToolTip(tr("Font size (points)"));
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 32, 36, 48, 72})
        fontSizeBox_->addItem(QString::number(size));
    fontSizeBox_->setCurrentText(u"12"_s);
    // A text that is no number reads as 0, which the editor ignores.
    connect(fontSizeBox_, &QComboBox::textActivated, this,
            [editor](const QString& text) { editor->applyFontSize(text.toDouble()); });
    toolBar->addWidget(fontSizeBox_);
    toolBar->addSeparator();

    const auto format = [&](int glyph, const QString& text, const QString& tip,
                            const QKeySequence& keys, void (DocumentEditor::*call)()) {
        QAction* action =
            addFormatAction(toolBar, glyph, text, tip, keys, [editor, call] { (editor->*call)(); });
        action->setCheckable(true);
        formatActions_.push_back(action);
    };
    format(ui::Bold, tr("Bold"), tr("Bold"), QKeySequence::Bold, &DocumentEditor::toggleBold);
    format(ui::Italic, tr("Italic"), tr("Italic"), QKeySequence::Italic,
           &DocumentEditor::toggleItalic);
    format(ui::Underline, tr("Underline"), tr("Underline"), QKeySequence::Underline,
           &DocumentEditor::toggleUnderline);
    format(ui::Strikethrough, tr("Strikethrough"), tr("Strikethrough"), {},
           &DocumentEditor::toggleStrikeOut);
    format(ui::Superscript, tr("Superscript"), tr("Superscript"), {},
           &DocumentEditor::toggleSuperscript);
    format(ui::Subscript, tr("Subscript"), tr("Subscript"), {},
           &DocumentEditor::toggleSubscript);
    addFormatAction(toolBar, ui::TextColour, tr("Text Colour"), tr("Set text colour"), {},
                    [this, editor] {
                        // Cancel gives an invalid colour, which the editor ignores.
                        editor->applyTextColor(
                            QColorDialog::getColor(Qt::black, this, tr("Text Colour")));
                    });
    addFormatAction(toolBar, ui::Highlight, tr("Highlight"), tr("Set highlight colour"), {},
                    [this, editor] {
                        // Cancel gives an invalid colour, which removes the highlight.
                        editor->applyHighlightColor(
                            QColorDialog::getColor(Qt::yellow, this, tr("Highlight Colour")));
                    });
    toolBar->addSeparator();

    auto* styles = new QComboBox;
    styles->setToolTip(tr("Paragraph style"));
    styles->addItems(editor->paragraphStyleNames());
    connect(styles, &QComboBox::activated, this,
            [editor](int index) { editor->applyParagraphStyle(index); });
    toolBar->addWidget(styles);
    toolBar->addSeparator();

    addFormatAction(toolBar, ui::BulletList, tr("Bullets"), tr("Bulleted list"), {},
                    [editor] { editor->insertBulletList(); });
    addFormatAction(toolBar, ui::NumberedList, tr("Numbered"), tr("Numbered list"), {},
                    [editor] { editor->insertNumberedList(); });
    addFormatAction(toolBar, ui::BlockQuote, tr("Quote"), tr("Block quote"), {},
                    [editor] { editor->setParagraphSideMargins(); });
    toolBar->addSeparator();

    const auto align = [&](int glyph, const QString& text, const QString& tip, Qt::Key key,
                           Qt::Alignment alignment) {
        QAction* action =
            addFormatAction(toolBar, glyph, text, tip, QKeySequence(Qt::CTRL | key),
                            [editor, alignment] { editor->setParagraphAlignment(alignment); });
        action->setCheckable(true);
        formatActions_.push_back(action);
    };
    align(ui::AlignLeft, tr("Left"), tr("Align left"), Qt::Key_L, Qt::AlignLeft);
    align(ui::AlignCentre, tr("Centre"), tr("Align centre"), Qt::Key_E, Qt::AlignHCenter);
    align(ui::AlignRight, tr("Right"), tr("Align right"), Qt::Key_R, Qt::AlignRight);
    align(ui::Justify, tr("Justify"), tr("Justify"), Qt::Key_J, Qt::AlignJustify);
    addFormatAction(toolBar, ui::Outdent, tr("Outdent"), tr("Decrease indent"), {},
                    [editor] { editor->changeIndent(-1); });
    addFormatAction(toolBar, ui::Indent, tr("Indent"), tr("Increase indent"), {},
                    [editor] { editor->changeIndent(1); });
    QMenu* spacing = addMenuButton(toolBar, tr("Spacing ▾"));
    spacing->menuAction()->setToolTip(tr("Line spacing of the current paragraph(s)"));
    const std::pair<QString, int> spacings[] = {
        {tr("Single"), 100}, {tr("1.15"), 115}, {tr("1.5 Lines"), 150}, {tr("Double"), 200}};
    for (const auto& [text, percent] : spacings)
        connect(spacing->addAction(text), &QAction::triggered, this,
                [editor, percent] { editor->setLineSpacing(percent); });
    toolBar->addSeparator();

    addFormatAction(toolBar, ui::Link, tr("Link"), tr("Insert hyperlink"),
                    QKeySequence(Qt::CTRL | Qt::Key_K), [this] { insertHyperlink(); });
    addFormatAction(toolBar, ui::HorizontalRule, tr("Rule"), tr("Insert horizontal rule"), {},
                    [editor] { editor->insertHorizontalRule(); });
    addFormatAction(toolBar, ui::ClearFormatting, tr("Clear"), tr("Clear formatting"), {},
                    [editor] { editor->clearFormatting(); });
    toolBar->addSeparator();

    QMenu* insert = addMenuButton(toolBar, tr("Insert ▾"));
    const auto item = [this](QMenu* menu, const QString& text, std::function<void()> call) {
        connect(menu->addAction(text), &QAction::triggered, this, [call] { call(); });
    };
    item(insert, tr("Image…"), [this] { insertImage(); });
    item(insert, tr("Embed…"), [this] { insertEmbed(); });
    item(insert, tr("GM-only Callout…"), [this] { insertGmCallout(); });
    item(insert, tr("Citation…"), [this] { insertCitation(); });
    item(insert, tr("Footnote"), [this] { insertFootnote(); });
    QMenu* table = insert->addMenu(tr("Table"));
    item(table, tr("Insert Table…"), [this] { insertTable(); });
    table->addSeparator();
    item(table, tr("Insert Row Above"), [editor] { editor->insertTableRow(true); });
    item(table, tr("Insert Row Below"), [editor] { editor->insertTableRow(false); });
    item(table, tr("Insert Column Left"), [editor] { editor->insertTableColumn(true); });
    item(table, tr("Insert Column Right"), [editor] { editor->insertTableColumn(false); });
    table->addSeparator();
    item(table, tr("Delete Row"), [editor] { editor->removeTableRow(); });
    item(table, tr("Delete Column"), [editor] { editor->removeTableColumn(); });
    insert->addSeparator();
    item(insert, tr("Refresh Embeds"), [editor] { editor->refreshEmbeds(); });
    // The read-aloud and AI text actions fill these two menus.
    readMenu_ = addMenuButton(toolBar, tr("Read ▾"));
    aiTextMenu_ = addMenuButton(toolBar, tr("AI ▾"));

    connect(editor, &QTextEdit::currentCharFormatChanged, this, [this] { syncFormatToolbar(); });
    connect(editor, &QTextEdit::cursorPositionChanged, this, [this] { syncFormatToolbar(); });
    syncFormatToolbar();
    registerPanelToolbar(toolBar, u"format"_s, tr("Format"));
    return toolBar;
}

void MainWindow::syncFormatToolbar()
{
    if (formatActions_.size() < 10)
        return;
    const QTextCharFormat format = editor_->currentCharFormat();
    formatActions_[0]->setChecked(format.fontWeight() >= QFont::Bold);
    formatActions_[1]->setChecked(format.fontItalic());
    formatActions_[2]->setChecked(format.fontUnderline());
    formatActions_[3]->setChecked(format.fontStrikeOut());
    formatActions_[4]->setChecked(format.verticalAlignment()
                                  == QTextCharFormat::AlignSuperScript);
    formatActions_[5]->setChecked(format.verticalAlignment() == QTextCharFormat::AlignSubScript);
    {
        // Blocked, so that following the cursor never formats the text.
        const QSignalBlocker fontBlocker(fontBox_);
        const QSignalBlocker sizeBlocker(fontSizeBox_);
        fontBox_->setCurrentFont(format.font());
        if (format.fontPointSize() > 0)
            fontSizeBox_->setCurrentText(QString::number(int(format.fontPointSize())));
    }
    const Qt::Alignment alignment = editor_->alignment();
    formatActions_[6]->setChecked(alignment & Qt::AlignLeft);
    formatActions_[7]->setChecked(alignment & Qt::AlignHCenter);
    formatActions_[8]->setChecked(alignment & Qt::AlignRight);
    formatActions_[9]->setChecked(alignment & Qt::AlignJustify);
}

void MainWindow::insertHyperlink()
{
    const QString selected = editor_->textCursor().selectedText();
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Insert Link"));
    auto* form = new QFormLayout(&dialog);
    auto* url = new QLineEdit;
    url->setPlaceholderText(u"https://example.com"_s);
    auto* text = new QLineEdit(selected);
    text->setEnabled(selected.isEmpty());
    form->addRow(tr("URL:"), url);
    form->addRow(tr("Text:"), text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    ui::polishFormLayout(form);
    if (dialog.exec() == QDialog::Accepted)
        editor_->insertLink(url->text().trimmed(), text->text());
}

void MainWindow::insertImage()
{
    const QString path = prompts_.openFile(tr("Insert Image"),
                                           tr("Images (*.png *.jpg *.jpeg *.gif *.bmp)"));
    if (path.isEmpty())
        return;
    if (!editor_->insertImageFile(path))
        prompts_.warning(tr("Insert Image"), tr("Open a document and save the project first so "
                                                "the image can be stored in its assets "
                                                "folder."));
}

void MainWindow::insertEmbed()
{
    std::set<QString> unique;
    for (const auto& [id, object] : workspace_->project()->objects()) {
        const QString name = embedName(*object);
        if (!name.isEmpty())
            unique.insert(name);
    }
    QStringList names(unique.begin(), unique.end());
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    if (names.isEmpty()) {
        prompts_.information(tr("Insert Embed"),
                             tr("There is nothing to embed yet — create a document, entity, "
                                "spreadsheet, or map first."));
        return;
    }
    const QString name = prompts_.item(tr("Insert Embed"), tr("Embed which object?"), names);
    if (!name.isEmpty())
        editor_->insertEmbed(name);
}

void MainWindow::insertCitation()
{
    std::vector<const core::Source*> sources;
    for (const auto& [id, object] : workspace_->project()->objects())
        if (object->kind() == core::ObjectKind::Source)
            sources.push_back(static_cast<const core::Source*>(object.get()));
    if (sources.empty()) {
        prompts_.information(tr("Insert Citation"),
                             tr("There are no sources yet — add one in the Sources dock, or "
                                "import a BibTeX file."));
        return;
    }
    CitationPickerDialog picker(sources, this);
    if (picker.exec() != QDialog::Accepted)
        return;
    const auto* source = workspace_->project()->findAs<core::Source>(picker.sourceId());
    if (!source)
        return;
    editor_->insertTextAtCursor(
        app::formatInTextCitation(source, picker.citationStyle(), picker.page().trimmed()));
    core::Document* document = currentDocumentObject();
    if (!document)
        return;
    std::vector<core::ContentId> cited = document->sourceIds();
    // A second citation of the same source records nothing new.
    if (std::find(cited.begin(), cited.end(), source->id()) != cited.end())
        return;
    cited.push_back(source->id());
    workspace_->undoStack().push(
        std::make_unique<core::SetDocumentSourcesCommand>(document, std::move(cited)));
}

void MainWindow::insertFootnote()
{
    showDock(u"Footnotes"_s);
    footnotes_->addFootnote();
}

void MainWindow::insertGmCallout()
{
    const QString title = tr("Insert GM-only Callout");
    if (!currentDocumentObject()) {
        prompts_.information(title, tr("Open a document first, then insert a callout into it."));
        return;
    }
    const auto& audiences = workspace_->project()->audiences();
    if (audiences.empty()) {
        prompts_.information(title, tr("Define an audience first (File ▸ Manage Audiences…); "
                                       "the callout is then hidden from everyone outside it."));
        return;
    }
    const QStringList names(audiences.begin(), audiences.end());
    const auto audience = prompts_.choose(title, tr("Visible only to:"), names, 0);
    if (!audience || audience->isEmpty())
        return;
    const auto answer = prompts_.askText(title, tr("Callout title:"), tr("GM Note"));
    const QString calloutTitle = answer.value_or(QString()).trimmed();
    if (calloutTitle.isEmpty())
        return;
    const core::ContentId note =
        createDocument(currentDocument_, core::DocumentKind::Note, calloutTitle);
    if (auto* object = workspace_->project()->find(note))
        workspace_->undoStack().push(std::make_unique<core::SetObjectVisibilityCommand>(
            object, std::set<QString>{*audience}));
    editor_->insertEmbed(calloutTitle);
}

void MainWindow::insertTable()
{
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Insert Table"));
    auto* form = new QFormLayout(&dialog);
    auto* rows = new QSpinBox;
    rows->setRange(1, 100);
    rows->setValue(3);
    auto* columns = new QSpinBox;
    columns->setRange(1, 20);
    columns->setValue(3);
    form->addRow(tr("Rows:"), rows);
    form->addRow(tr("Columns:"), columns);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    ui::polishFormLayout(form);
    if (dialog.exec() == QDialog::Accepted)
        editor_->insertTable(rows->value(), columns->value());
}

void MainWindow::linkToEntity(const QString& selectedText)
{
    std::vector<core::ContentId> ids;
    QStringList names;
    for (const auto& [id, object] : workspace_->project()->objects())
        if (object->kind() == core::ObjectKind::Entity) {
            ids.push_back(id);
            names << static_cast<const core::Entity*>(object.get())->name();
        }
    if (ids.empty()) {
        prompts_.warning(tr("Link to Entity"), tr("There are no entities to link to yet."));
        return;
    }
    const QStringList labels = app::disambiguateLabels(names);
    const auto choice =
        prompts_.choose(tr("Link to Entity"), tr("Link \"%1\" to:").arg(selectedText), labels, 0);
    if (!choice)
        return;
    const qsizetype position = labels.indexOf(*choice);
    if (position >= 0)
        editor_->linkSelectionToEntity(ids[std::size_t(position)]);
}

} // namespace ks::desktop
