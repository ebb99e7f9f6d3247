// The editor's Format tool bar: font and size, character formats, colours, paragraph style,
// lists and block quote, alignment and indent, line spacing, link, rule, clear formatting,
// and the "Insert ▾", "Read ▾" and "AI ▾" drop-downs. Every control is a filed action and the
// tool bar is built from their ids; every control acts on the one document editor, and the
// tool bar keeps no document state of its own.

#include "desktop/mainwindow/editorcontroller.h"

#include "desktop/editor/documenteditor.h"
#include "desktop/editor/readaloud.h"
#include "desktop/frame/icons.h"
#include "desktop/mainwindow/actionregistry.h"
#include "desktop/mainwindow/panels.h"
#include "desktop/mainwindow/toolbars.h"

#include <QAction>
#include <QComboBox>
#include <QFontComboBox>
#include <QMenu>
#include <QFont>
#include <QSignalBlocker>
#include <QSize>
#include <QTextDocument>
#include <QTextCharFormat>
#include <QToolBar>
#include <QWidgetAction>

using namespace Qt::StringLiterals;

namespace ks::desktop {

namespace {

const QStringList toolBarIds{
    u"format.fontFamily"_s,  u"format.fontSize"_s,   u"-"_s,
    u"format.bold"_s,        u"format.italic"_s,     u"format.underline"_s,
    u"format.strikethrough"_s, u"format.superscript"_s, u"format.subscript"_s,
    u"format.textColour"_s,  u"format.highlight"_s,  u"-"_s,
    u"format.paragraphStyle"_s, u"-"_s,
    u"format.bullets"_s,     u"format.numbered"_s,   u"format.quote"_s,
    u"-"_s,
    u"format.alignLeft"_s,   u"format.alignCentre"_s, u"format.alignRight"_s,
    u"format.justify"_s,     u"format.outdent"_s,    u"format.indent"_s,
    u"format.spacing"_s,     u"-"_s,
    u"format.link"_s,        u"format.rule"_s,       u"format.clear"_s,
    u"-"_s,
    u"format.insert"_s,      u"format.read"_s,       u"format.ai"_s};

const QStringList spacingIds{u"format.spacingSingle"_s, u"format.spacing115"_s,
                             u"format.spacing150"_s, u"format.spacingDouble"_s};

const QStringList insertIds{u"insert.image"_s,    u"insert.embed"_s,   u"insert.gmCallout"_s,
                            u"insert.citation"_s, u"insert.footnote"_s, u"insert.tableMenu"_s,
                            u"-"_s,               u"insert.refreshEmbeds"_s};

const QStringList tableIds{u"insert.table"_s,        u"-"_s,
                           u"table.rowAbove"_s,      u"table.rowBelow"_s,
                           u"table.columnLeft"_s,    u"table.columnRight"_s,
                           u"-"_s,                   u"table.deleteRow"_s,
                           u"table.deleteColumn"_s};

const QStringList readIds{u"read.aloud"_s, u"read.stop"_s};

// The AI controller files these.
const QStringList aiIds{u"ai.summarize"_s,        u"ai.continue"_s,   u"ai.brainstorm"_s,
                        u"ai.rewrite"_s,          u"-"_s,             u"ai.checkConsistency"_s,
                        u"ai.checkVoice"_s};

} // namespace

void EditorController::createEditorToolBar()
{
    ActionRegistry& actions = *context().actions;
    DocumentEditor* editor = panels().editor;
    formatToolBar_ = new QToolBar(tr("Format"));
    // The buttons show their glyph; the text stays the action's name in menus, overflow
    // lists and accessibility. The drop-downs are buttons of their own and keep their text.
    formatToolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The glyphs read well at 20 pixels; at the style's 24 the bar is wider than an editor on
    // a 1920-pixel screen.
    formatToolBar_->setIconSize(QSize(20, 20));

    // The boxes are filed without a text, so the tool-bar preferences cannot hide them.
    const auto widget = [&](const QString& id, QWidget* content) {
        auto* action = new QWidgetAction(window());
        action->setDefaultWidget(content);
        actions.add(id, action);
    };
    fontBox_ = new QFontComboBox;
    fontBox_->setEditable(false);
    fontBox_->setToolTip(tr("Font family"));
    // As wide as the longest installed family would make it, the box alone could take a
    // third of the bar and push the drop-downs out of sight.
    fontBox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    fontBox_->setMinimumContentsLength(10);
    connect(fontBox_, &QFontComboBox::currentFontChanged, this,
            [editor](const QFont& font) { editor->applyFontFamily(font.family()); });
    widget(u"format.fontFamily"_s, fontBox_);
    fontSizeBox_ = new QComboBox;
    fontSizeBox_->setEditable(true);
    fontSizeBox_->setToolTip(tr("Font size (points)"));
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 32, 36, 48, 72})
        fontSizeBox_->addItem(QString::number(size));
    fontSizeBox_->setCurrentText(u"12"_s);
    // A text that is no number reads as 0, which the editor ignores.
    connect(fontSizeBox_, &QComboBox::textActivated, this,
            [editor](const QString& text) { editor->applyFontSize(text.toDouble()); });
    widget(u"format.fontSize"_s, fontSizeBox_);
    auto* styles = new QComboBox;
    styles->setToolTip(tr("Paragraph style"));
    styles->addItems(editor->paragraphStyleNames());
    connect(styles, &QComboBox::activated, this,
            [editor](int index) { editor->applyParagraphStyle(index); });
    widget(u"format.paragraphStyle"_s, styles);

    // A button with a glyph; its keys, when it has any, also stand in its tool tip.
    const auto button = [&](const QString& id, int glyph, const QString& text,
                            const QString& toolTip, const QKeySequence& keys,
                            std::function<void()> operation) {
        QAction* action = addAction(id, text, {}, std::move(operation));
        action->setIcon(ui::icon(glyph));
        if (keys.isEmpty()) {
            action->setToolTip(toolTip);
        } else {
            action->setToolTip(
                tr("%1 (%2)").arg(toolTip, keys.toString(QKeySequence::NativeText)));
            action->setShortcut(keys);
        }
        return action;
    };
    const auto format = [&](const QString& id, int glyph, const QString& text,
                            const QKeySequence& keys, void (DocumentEditor::*call)()) {
        // Checked after a click as the text is, not as the click left it (no document shown,
        // or a read-only one).
        QAction* action = button(id, glyph, text, text, keys, [this, editor, call] {
            (editor->*call)();
            syncFormatToolbar();
        });
        action->setCheckable(true);
        formatActions_.push_back(action);
    };
    format(u"format.bold"_s, ui::Bold, tr("Bold"), QKeySequence::Bold,
           &DocumentEditor::toggleBold);
    format(u"format.italic"_s, ui::Italic, tr("Italic"), QKeySequence::Italic,
           &DocumentEditor::toggleItalic);
    format(u"format.underline"_s, ui::Underline, tr("Underline"), QKeySequence::Underline,
           &DocumentEditor::toggleUnderline);
    format(u"format.strikethrough"_s, ui::Strikethrough, tr("Strikethrough"), {},
           &DocumentEditor::toggleStrikeOut);
    format(u"format.superscript"_s, ui::Superscript, tr("Superscript"), {},
           &DocumentEditor::toggleSuperscript);
    format(u"format.subscript"_s, ui::Subscript, tr("Subscript"), {},
           &DocumentEditor::toggleSubscript);
    button(u"format.textColour"_s, ui::TextColour, tr("Text Colour"), tr("Set text colour"), {},
           [this, editor] {
               // Cancel gives an invalid colour, which the editor ignores.
               editor->applyTextColor(askColour(Qt::black, tr("Text Colour")));
           });
    button(u"format.highlight"_s, ui::Highlight, tr("Highlight"), tr("Set highlight colour"),
           {}, [this, editor] {
               // Cancel gives an invalid colour, which removes the highlight.
               editor->applyHighlightColor(askColour(Qt::yellow, tr("Highlight Colour")));
           });
    button(u"format.bullets"_s, ui::BulletList, tr("Bullets"), tr("Bulleted list"), {},
           [editor] { editor->insertBulletList(); });
    button(u"format.numbered"_s, ui::NumberedList, tr("Numbered"), tr("Numbered list"), {},
           [editor] { editor->insertNumberedList(); });
    button(u"format.quote"_s, ui::BlockQuote, tr("Quote"), tr("Block quote"), {},
           [editor] { editor->setParagraphSideMargins(); });
    const auto align = [&](const QString& id, int glyph, const QString& text,
                           const QString& toolTip, Qt::Key key, Qt::Alignment alignment) {
        QAction* action =
            button(id, glyph, text, toolTip, QKeySequence(Qt::CTRL | key),
                   [editor, alignment] { editor->setParagraphAlignment(alignment); });
        action->setCheckable(true);
        formatActions_.push_back(action);
    };
    align(u"format.alignLeft"_s, ui::AlignLeft, tr("Left"), tr("Align left"), Qt::Key_L,
          Qt::AlignLeft);
    align(u"format.alignCentre"_s, ui::AlignCentre, tr("Centre"), tr("Align centre"), Qt::Key_E,
          Qt::AlignHCenter);
    align(u"format.alignRight"_s, ui::AlignRight, tr("Right"), tr("Align right"), Qt::Key_R,
          Qt::AlignRight);
    align(u"format.justify"_s, ui::Justify, tr("Justify"), tr("Justify"), Qt::Key_J,
          Qt::AlignJustify);
    button(u"format.outdent"_s, ui::Outdent, tr("Outdent"), tr("Decrease indent"), {},
           [editor] { editor->changeIndent(-1); });
    button(u"format.indent"_s, ui::Indent, tr("Indent"), tr("Increase indent"), {},
           [editor] { editor->changeIndent(1); });
    button(u"format.link"_s, ui::Link, tr("Link"), tr("Insert hyperlink"),
           QKeySequence(Qt::CTRL | Qt::Key_K), [this] { insertHyperlink(); });
    button(u"format.rule"_s, ui::HorizontalRule, tr("Rule"), tr("Insert horizontal rule"), {},
           [editor] { editor->insertHorizontalRule(); });
    button(u"format.clear"_s, ui::ClearFormatting, tr("Clear"), tr("Clear formatting"), {},
           [editor] { editor->clearFormatting(); });

    QMenu* spacing = actions.createMenuButton(u"format.spacing"_s, tr("Spacing ▾"));
    actions.action(u"format.spacing"_s)->setToolTip(tr("Line spacing of the current paragraph(s)"));
    const std::tuple<QString, QString, int> spacings[] = {
        {u"format.spacingSingle"_s, tr("Single"), 100},
        {u"format.spacing115"_s, tr("1.15"), 115},
        {u"format.spacing150"_s, tr("1.5 Lines"), 150},
        {u"format.spacingDouble"_s, tr("Double"), 200}};
    for (const auto& [id, text, percent] : spacings)
        addAction(id, text, {}, [editor, percent] { editor->setLineSpacing(percent); });
    actions.fill(spacing, spacingIds);

    QMenu* insert = actions.createMenuButton(u"format.insert"_s, tr("Insert ▾"));
    addAction(u"insert.image"_s, tr("Image…"), {}, [this] { insertImage(); });
    addAction(u"insert.embed"_s, tr("Embed…"), {}, [this] { insertEmbed(); });
    addAction(u"insert.gmCallout"_s, tr("GM-only Callout…"), {}, [this] { insertGmCallout(); });
    addAction(u"insert.citation"_s, tr("Citation…"), {}, [this] { insertCitation(); });
    addAction(u"insert.footnote"_s, tr("Footnote"), {}, [this] { insertFootnote(); });
    auto* table = new QMenu(tr("Table"), window());
    actions.add(u"insert.tableMenu"_s, table->menuAction());
    addAction(u"insert.table"_s, tr("Insert Table…"), {}, [this] { insertTable(); });
    addAction(u"table.rowAbove"_s, tr("Insert Row Above"), {},
              [editor] { editor->insertTableRow(true); });
    addAction(u"table.rowBelow"_s, tr("Insert Row Below"), {},
              [editor] { editor->insertTableRow(false); });
    addAction(u"table.columnLeft"_s, tr("Insert Column Left"), {},
              [editor] { editor->insertTableColumn(true); });
    addAction(u"table.columnRight"_s, tr("Insert Column Right"), {},
              [editor] { editor->insertTableColumn(false); });
    addAction(u"table.deleteRow"_s, tr("Delete Row"), {}, [editor] { editor->removeTableRow(); });
    addAction(u"table.deleteColumn"_s, tr("Delete Column"), {},
              [editor] { editor->removeTableColumn(); });
    addAction(u"insert.refreshEmbeds"_s, tr("Refresh Embeds"), {},
              [editor] { editor->refreshEmbeds(); });
    actions.fill(table, tableIds);
    actions.fill(insert, insertIds);
    readMenu_ = actions.createMenuButton(u"format.read"_s, tr("Read ▾"));
    // Their tool tips say why they are disabled when no speech engine works.
    readMenu_->setToolTipsVisible(true);
    // Whether the engine works (an audio device, for one) shows only once it exists: it is
    // made as the menu opens, so a reading that could not be heard is never offered.
    connect(readMenu_, &QMenu::aboutToShow, this, [this] {
        readAloud_->checkEngine();
        updateReadActions();
    });
    addAction(u"read.aloud"_s, tr("Read Aloud"), {}, [this] { readAloud(); });
    addAction(u"read.stop"_s, tr("Stop Reading"), {}, [this] { stopReadingAloud(); });
    aiMenu_ = actions.createMenuButton(u"format.ai"_s, tr("AI ▾"));

    actions.fill(formatToolBar_, toolBarIds);
    connect(editor, &QTextEdit::currentCharFormatChanged, this, [this] { syncFormatToolbar(); });
    connect(editor, &QTextEdit::cursorPositionChanged, this, [this] { syncFormatToolbar(); });
    // A document that opens may leave the cursor where it was, with a new text around it.
    connect(editor, &DocumentEditor::documentShown, this, [this] { syncFormatToolbar(); });
    syncFormatToolbar();
    registerToolBar(context().toolbars, formatToolBar_, u"format"_s, tr("Format"));
}

void EditorController::fillMenus()
{
    context().actions->fill(readMenu_, readIds);
    context().actions->fill(aiMenu_, aiIds);
}

void EditorController::syncFormatToolbar()
{
    if (formatActions_.size() < 10)
        return;
    DocumentEditor* editor = panels().editor;
    // The editor disables itself when it shows no document, keeping the format of the text it
    // showed last: the buttons then show none. (A window held while the project is read again
    // disables the editor's dock, not the editor.)
    const bool showsDocument = editor->isEnabledTo(editor->parentWidget());
    const QTextCharFormat format = showsDocument ? editor->currentCharFormat() : QTextCharFormat();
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
        // What the text is written in: a format that sets no font of its own (text that just
        // opened, a fresh line) takes the document's, at its size unzoomed.
        const QFont shown = format.font().resolve(editor->unzoomedFont());
        fontBox_->setCurrentFont(shown);
        if (shown.pointSizeF() > 0)
            fontSizeBox_->setCurrentText(QString::number(int(shown.pointSizeF())));
    }
    const Qt::Alignment alignment = showsDocument ? editor->alignment() : Qt::Alignment();
    formatActions_[6]->setChecked(alignment & Qt::AlignLeft);
    formatActions_[7]->setChecked(alignment & Qt::AlignHCenter);
    formatActions_[8]->setChecked(alignment & Qt::AlignRight);
    formatActions_[9]->setChecked(alignment & Qt::AlignJustify);
}

} // namespace ks::desktop
