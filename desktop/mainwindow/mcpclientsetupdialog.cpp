/*
 * Writes the JSON entry that tells an agent host which server program to start and which project
 * to pass it, and shows it for copying. The constructor joins the static helpers: the two paths go
 * into snippet, and its text goes into a read-only field. Copying reads that field back, so the
 * clipboard gets exactly what is on screen. The helpers need no dialog and can be called on their
 * own.
 */
#include "desktop/mainwindow/mcpclientsetupdialog.h"

#include "app/storage/workspace.h"
#include "desktop/frame/dialoglayout.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ks::desktop {

namespace {

QLabel* wrappedLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

} // namespace

McpClientSetupDialog::McpClientSetupDialog(const app::Workspace* workspace, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Connect Claude Desktop"));
    text_ = new QPlainTextEdit(snippet(serverProgramPath(), projectPathFor(workspace)));
    text_->setReadOnly(true);
    text_->setMinimumSize(520, 200);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Close);
    copy_ = box->addButton(tr("&Copy Snippet"), QDialogButtonBox::ActionRole);
    // Close has the reject role, so the box reports it as rejected; without this connection the
    // button would do nothing.
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(copy_, &QPushButton::clicked, this, [this] {
        QApplication::clipboard()->setText(snippetText(), QClipboard::Clipboard);
        // The new label is the only sign that the copy happened, and it stays for the life of the
        // dialog.
        copy_->setText(tr("Copied!"));
    });

    auto* layout = new QVBoxLayout(this);

    ui::polishDialogLayout(layout);
    layout->addWidget(wrappedLabel(
        tr("Use the Claude subscription you already pay for with this project — no API key "
           "needed. In Claude Desktop, open Settings ▸ Developer ▸ Edit Config and merge this "
           "into claude_desktop_config.json, then restart Claude Desktop:")));
    layout->addWidget(text_);
    layout->addWidget(wrappedLabel(
        tr("Claude can then read and change this project directly; every change it makes is "
           "saved immediately. If the project is open in Kestrine at the same time, the status "
           "bar offers to merge Claude's changes — that is the intended workflow.")));
    layout->addWidget(box);
}

QString McpClientSetupDialog::snippet(const QString& serverPath, const QString& projectPath)
{
    // QJsonObject keeps its keys sorted, so args is written before command whatever the order
    // here. The project is the single argument. Writing the JSON also escapes backslashes:
    // C:\Books\Saga appears as C:\\Books\\Saga, so the paths must come in unescaped.
    const QJsonObject server{{u"command"_s, serverPath},
                             {u"args"_s, QJsonArray{projectPath}}};
    const QJsonObject root{{u"mcpServers"_s, QJsonObject{{u"kestrine"_s, server}}}};
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

QString McpClientSetupDialog::serverProgramPath()
{
    // The server is built beside the desktop program, with the platform's program suffix.
#ifdef Q_OS_WIN
    const QString name = u"/kestrine-mcp.exe"_s;
#else
    const QString name = u"/kestrine-mcp"_s;
#endif
    // The folder is that of the running program, not the working folder, so the result is an
    // absolute path that another program can start. It needs the application object to exist.
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + name);
}

QString McpClientSetupDialog::projectPathFor(const app::Workspace* workspace)
{
    const QString path = workspace ? workspace->projectPath() : QString();
    // No workspace and a project without a path both end here, so the snippet keeps its shape and
    // the user only has to replace the argument.
    if (path.isEmpty())
        return tr("<path to your project (.kestrine file or folder)>");
    return QDir::toNativeSeparators(path);
}

QString McpClientSetupDialog::snippetText() const
{
    return text_->toPlainText();
}

} // namespace ks::desktop
