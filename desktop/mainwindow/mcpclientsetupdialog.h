#pragma once
// "Connect Claude Desktop": the configuration snippet that makes an AI agent host start the
// MCP server with the open project, with a button that copies it.

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

namespace ks::app {
class Workspace;
}

namespace ks::desktop {

class McpClientSetupDialog : public QDialog
{
    Q_OBJECT

public:
    // The project path is read now; a null or untitled workspace gives the placeholder.
    explicit McpClientSetupDialog(const app::Workspace* workspace, QWidget* parent = nullptr);

    // The indented JSON: {"mcpServers": {"kestrine": {"args": [project], "command": server}}}.
    static QString snippet(const QString& serverPath, const QString& projectPath);
    // The server program beside this program, in native separators.
    static QString serverProgramPath();
    // The workspace's project path in native separators, or the translated placeholder.
    static QString projectPathFor(const app::Workspace* workspace);

    QString snippetText() const;
    QPushButton* copyButton() const { return copy_; }

private:
    QPlainTextEdit* text_ = nullptr;
    QPushButton* copy_ = nullptr;
};

} // namespace ks::desktop
