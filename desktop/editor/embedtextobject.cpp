/*
 * Turns an embed's character format into rich text, then measures it or paints it. intrinsicSize
 * and drawObject each build a throwaway document and hand it to layoutEmbed, so the size reserved
 * and the content painted come from the same steps. layoutEmbed resolves the target against the
 * project and its mounted libraries, then picks a placeholder, a chart picture or general embed
 * HTML. The workspace pointer is the one piece of state, and it is read afresh on each call.
 */
#include "desktop/editor/embedtextobject.h"

#include "app/storage/mountedlibraries.h"
#include "app/storage/workspace.h"
#include "app/text/embeds.h"
#include "core/chart.h"
#include "core/contentobject.h"
#include "desktop/editor/inlineobjectformat.h"
#include "desktop/sheets/chartspanel.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <utility>

namespace ks::desktop {

namespace {

constexpr qreal kEmbedWidth = 520;
constexpr int kChartWidth = 480;
constexpr int kChartHeight = 300;

} // namespace

EmbedTextObject::EmbedTextObject(QObject* parent) : QObject(parent) {}

EmbedTextObject::~EmbedTextObject() = default;

void EmbedTextObject::setSession(ks::app::Workspace* workspace)
{
    workspace_ = workspace;
}

void EmbedTextObject::layoutEmbed(QTextDocument& scratch, const QTextFormat& format) const
{
    ks::app::EmbedRef embed;
    embed.target = format.stringProperty(kEmbedTargetProperty);
    embed.section = format.stringProperty(kEmbedSectionProperty);
    // The height reported by intrinsicSize follows from wrapping at this width; the width reported
    // is the ideal one, so short content can take less.
    scratch.setTextWidth(kEmbedWidth);
    if (workspace_ == nullptr || workspace_->project() == nullptr) {
        scratch.setHtml(QStringLiteral("<i>Embed</i>"));
        return;
    }
    const ks::core::Project* project = workspace_->project();
    const ks::app::MountedLibraries& libraries = std::as_const(*workspace_).libraries();
    // An unresolved target gives a null id and skips the lookup. The null object then falls
    // through to renderEmbedHtml, which still receives the reference as written.
    const ks::core::ContentId id =
        ks::app::resolveEmbedTarget(project, &libraries, embed.target);
    const ks::core::ContentObject* object =
        id.isNull() ? nullptr : libraries.findObject(*project, id);
    if (object != nullptr && object->kind() == ks::core::ObjectKind::Chart) {
        // The cast is unchecked and relies on the kind tested just before.
        scratch.setHtml(chartImageHtml(static_cast<const ks::core::Chart&>(*object)));
        return;
    }
    scratch.setHtml(ks::app::renderEmbedHtml(project, &libraries, embed));
}

QString EmbedTextObject::chartImageHtml(const ks::core::Chart& chart)
{
    const QImage image = renderChartImage(&chart, kChartWidth, kChartHeight);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("<img width=\"%1\" height=\"%2\" src=\"data:image/png;base64,%3\">")
        .arg(kChartWidth)
        .arg(kChartHeight)
        .arg(QString::fromLatin1(png.toBase64()));
}

QSizeF EmbedTextObject::intrinsicSize(QTextDocument* /*document*/, int /*position*/,
                                      const QTextFormat& format)
{
    QTextDocument scratch;
    layoutEmbed(scratch, format);
    return QSizeF(scratch.idealWidth(), scratch.size().height());
}

void EmbedTextObject::drawObject(QPainter* painter, const QRectF& rect,
                                 QTextDocument* /*document*/, int /*position*/,
                                 const QTextFormat& format)
{
    QTextDocument scratch;
    layoutEmbed(scratch, format);
    painter->save();
    // The scratch document draws from its own origin, so the painter is moved to the corner of the
    // rectangle and the clip is given in local coordinates. Without the restore, the shift would
    // carry over to whatever is painted next.
    painter->translate(rect.topLeft());
    scratch.drawContents(painter, QRectF(QPointF(0, 0), rect.size()));
    painter->restore();
}

} // namespace ks::desktop
