#pragma once
// Lays out and draws the editor's embed objects: another object of the project rendered as
// rich text in place, in a box 520 pixels wide.
#include <QObject>
#include <QTextObjectInterface>

class QTextDocument;

namespace ks::app {
class Workspace;
}

namespace ks::core {
class Chart;
}

namespace ks::desktop {

// Every size request and every paint renders the embed anew from the live project, so an
// edit to the embedded object shows at the next relayout without any cache to invalidate.
class EmbedTextObject : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    explicit EmbedTextObject(QObject* parent = nullptr);
    ~EmbedTextObject() override;

    // Not owned; null draws every embed as a placeholder.
    void setSession(ks::app::Workspace* workspace);

    QSizeF intrinsicSize(QTextDocument* document, int position,
                         const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document,
                    int position, const QTextFormat& format) override;

    // Fills the scratch document with the embed's content.
    void layoutEmbed(QTextDocument& scratch, const QTextFormat& format) const;
    // A chart is embedded as a 480 by 300 PNG picture inside the HTML.
    static QString chartImageHtml(const ks::core::Chart& chart);

private:
    ks::app::Workspace* workspace_ = nullptr;
};

} // namespace ks::desktop
