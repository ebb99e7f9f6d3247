#pragma once
// The find_replace tool: searches the bodies of the manuscript (all of it, or one document
// with its subtree) and lists the matches or replaces them. Listing never saves; a replace
// that rewrites anything is one undo step. Rich-text bodies are searched through their
// plain text and never rewritten by pattern.

#include "app/text/findreplace.h"
#include "core/id.h"
#include "mcp/server/server.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <vector>

namespace ks::core {
class Document;
class Project;
} // namespace ks::core

namespace ks::app {

class Workspace;
struct McpChangeLog;

struct McpFindRequest
{
    QRegularExpression pattern;
    // As sent, not trimmed: surrounding spaces are part of the search.
    QString find;
    QString error; // empty when the request is usable
};

struct McpSearchScope
{
    core::ContentId scope; // null: the whole manuscript
    QString error;
};

struct McpBodyChange
{
    core::Document* document = nullptr; // not owned
    QString body;
    int count = 0;
};

struct McpReplacePlan
{
    std::vector<McpBodyChange> changes; // in scope order
    // "'Title' (n match(es))" for each rich-text document holding matches, in scope order.
    QStringList richTextDocuments;
    int replaced = 0;
    int richTextMatches = 0;
    // Quoted titles of the documents where the expression engine gave up before the end of
    // the text; a plan with any is not carried out.
    QStringList unfinishedDocuments;
    // "'Title' (at least 1.0 GB)" for each document whose new body no project file could
    // hold; a plan with any is not carried out, and those bodies were never built.
    QStringList tooLargeDocuments;
};

McpFindRequest findRequestFromArguments(const QJsonObject& arguments);
McpSearchScope scopeFromArguments(core::Project& project, const QJsonObject& arguments);
McpToolResult listFindMatches(const core::Project& project, const McpFindRequest& request,
                              core::ContentId scope);
McpReplacePlan planReplacements(core::Project& project, const McpFindRequest& request,
                                core::ContentId scope, const QString& replacement);
QString replaceSummary(const McpFindRequest& request, const McpReplacePlan& plan);

// The whole tool: lists when "dry_run" is true or "replace" is absent, else replaces.
McpToolResult findReplace(Workspace& workspace, McpChangeLog& log,
                          const QJsonObject& arguments);

McpToolDef findReplaceToolDef();
void registerMcpFindReplaceTool(McpServer& server, Workspace& workspace, McpChangeLog& log);

} // namespace ks::app
