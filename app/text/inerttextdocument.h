#pragma once
// A text document for reading a stored body's HTML as text: it fetches nothing the HTML names.
// A body comes from a project file that anyone may have written; a style sheet or picture it
// links could be a device, a pipe or a file of any size anywhere on the disk, and a plain
// QTextDocument reads such a style sheet while it parses the HTML.

#include <QTextDocument>

class QUrl;
class QVariant;

namespace ks::app {

class InertTextDocument : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    // Nothing: a linked style sheet is ignored, a picture keeps only its name.
    QVariant loadResource(int type, const QUrl& name) override;
};

} // namespace ks::app
