#pragma once
// Lays out and draws the editor's footnote references: the note's number, raised and
// smaller, or "*" while the reference has no number.
#include <QFont>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTextObjectInterface>

class QTextDocument;

namespace ks::desktop {

class FootnoteRefTextObject : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    explicit FootnoteRefTextObject(QObject* parent = nullptr);
    ~FootnoteRefTextObject() override;

    // The editor's footnote id to number map; not owned, read at every layout and paint.
    void setNumbers(const QHash<QString, int>* numbers);

    QSizeF intrinsicSize(QTextDocument* document, int position,
                         const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document,
                    int position, const QTextFormat& format) override;

    QString labelFor(const QTextFormat& format) const;
    // The reference's font scaled to 72 percent; the document's default font fills in what
    // the reference's own format leaves unset.
    static QFont markerFont(const QTextFormat& format, const QTextDocument* document);

private:
    const QHash<QString, int>* numbers_ = nullptr;
};

} // namespace ks::desktop
