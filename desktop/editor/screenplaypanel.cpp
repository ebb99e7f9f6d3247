/*
 * Builds one HTML page from Fountain text and shows it in a text browser. The text is parsed into
 * elements once, and those feed the statistics, the stripboard and the pagination alike; the title
 * page is parsed from the same text separately. The block functions each return a piece of HTML,
 * and previewHtml joins them in display order. The widget itself holds only the browser and a flag
 * telling whether the placeholder is on show, which showMessage sets and refresh clears.
 */
#include "desktop/editor/screenplaypanel.h"

#include "app/formats/fountain.h"
#include "app/formats/screenplayhtml.h"
#include "app/formats/screenplaylayout.h"
#include "app/formats/screenplayreports.h"
#include "app/text/unbreakableruns.h"

#include <QStringList>
#include <QTextBrowser>
#include <QTextOption>
#include <QVBoxLayout>

namespace ks::desktop {

namespace {

constexpr int kLinesPerPage = 55;

QString grayParagraph(const QString& text)
{
    return QStringLiteral("<p style=\"color:gray;\">%1</p>").arg(text);
}

QString titlePageBlock(const ks::app::ScreenplayTitlePage& titlePage)
{
    // Without a title page the dividing rule is left out too, so the preview begins directly with
    // the statistics.
    if (titlePage.empty())
        return {};
    QString html = QStringLiteral("<div style=\"text-align:center;\">");
    for (const auto& [key, value] : titlePage) {
        if (value.isEmpty())
            continue;
        // Keys are compared without regard to case, so "Title" and "TITLE" both get the large bold
        // style.
        const bool title = key.compare(QStringLiteral("title"), Qt::CaseInsensitive) == 0;
        // Passing both values to one arg() call fills the places in a single pass, so a "%1" typed
        // in the title page stays text. The value is escaped because it comes from the writer and
        // would otherwise be read as HTML.
        html += QStringLiteral("<p style=\"%1\">%2</p>")
                    .arg(title ? QStringLiteral("font-size:large;font-weight:bold;")
                               : QStringLiteral("margin:0.2em 0;"),
                         value.toHtmlEscaped());
    }
    return html + QStringLiteral("</div><hr>");
}

// The page count is passed in rather than worked out here, so the figure matches the pages shown
// further down.
QString reportsBlock(const std::vector<ks::app::ScreenplayElement>& elements, int pages)
{
    const auto characters = ks::app::screenplayCharacters(elements);
    const int scenes = int(ks::app::screenplayScenes(elements).size());
    QString html = QStringLiteral("<p style=\"color:gray;\"><b>%1 · %2 · %3</b></p>")
                       .arg(ScreenplayPanel::tr("%n page(s)", nullptr, pages),
                            ScreenplayPanel::tr("%n scene(s)", nullptr, scenes),
                            ScreenplayPanel::tr("%n speaking character(s)", nullptr,
                                                int(characters.size())));
    // A script in which nobody speaks gets the summary line without an empty table below it.
    if (characters.empty())
        return html;
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                           "style=\"color:gray;\"><tr><th>%1</th><th>%2</th><th>%3</th></tr>")
                .arg(ScreenplayPanel::tr("Character"), ScreenplayPanel::tr("Lines"),
                     ScreenplayPanel::tr("Words"));
    for (const ks::app::ScreenplayCharacter& character : characters) {
        html += QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td>"
                               "<td align=\"right\">%3</td></tr>")
                    .arg(character.name.toHtmlEscaped(), QString::number(character.lines),
                         QString::number(character.words));
    }
    return html + QStringLiteral("</table>");
}

// Only Night changes the colour; every other time gets the day colour. An exterior at night is
// #cfeccf, at any other time #fff3b0. Scenes that are neither plainly interior nor exterior get
// the same grey at all times.
QString stripColor(ks::app::SceneInterior interior, ks::app::SceneTime time)
{
    const bool night = time == ks::app::SceneTime::Night;
    switch (interior) {
    case ks::app::SceneInterior::Interior:
        return night ? QStringLiteral("#cfe0ff") : QStringLiteral("#f5f5f5");
    case ks::app::SceneInterior::Exterior:
        return night ? QStringLiteral("#cfeccf") : QStringLiteral("#fff3b0");
    default: return QStringLiteral("#e0e0e0");
    }
}

QString stripboardBlock(const std::vector<ks::app::ScreenplayElement>& elements)
{
    const auto strips = ks::app::screenplayLocations(elements);
    if (strips.empty())
        return {};
    // The text is black here, not grey as in the other table, because each row brings its own pale
    // background.
    QString html =
        QStringLiteral("<p style=\"color:gray;\"><b>%1</b></p><table border=\"1\" "
                       "cellspacing=\"0\" cellpadding=\"3\" style=\"color:black;\"><tr>"
                       "<th>#</th><th>%2</th><th>%3</th><th>%4</th><th>%5</th></tr>")
            .arg(ScreenplayPanel::tr("Stripboard"), ScreenplayPanel::tr("I/E"),
                 ScreenplayPanel::tr("Location"), ScreenplayPanel::tr("Time"),
                 ScreenplayPanel::tr("Cast"));
    for (const ks::app::StripboardScene& strip : strips) {
        QStringList cast;
        // Each name is escaped before joining, since the joined string goes into the cell as it
        // is.
        for (const QString& name : strip.cast)
            cast.append(name.toHtmlEscaped());
        html += QStringLiteral("<tr style=\"background-color:%1;\"><td>%2</td><td>%3</td>"
                               "<td>%4</td><td>%5</td><td>%6</td></tr>")
                    .arg(stripColor(strip.interior, strip.time), QString::number(strip.number),
                         ks::app::sceneInteriorLabel(strip.interior),
                         strip.location.toHtmlEscaped(), ks::app::sceneTimeOfDay(strip.time),
                         cast.join(QStringLiteral(", ")));
    }
    return html + QStringLiteral("</table>");
}

} // namespace

ScreenplayPanel::ScreenplayPanel(QWidget* parent) : QWidget(parent)
{
    preview_ = new QTextBrowser(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(preview_);
    // Needs preview_ to be in place, and showingMessage_ still false, or the placeholder would be
    // skipped.
    showMessage();
}

ScreenplayPanel::~ScreenplayPanel() = default;

void ScreenplayPanel::showMessage()
{
    // Every keystroke in prose asks again; laying the same page out anew each time is
    // wasted.
    if (showingMessage_)
        return;
    showingMessage_ = true;
    preview_->setHtml(grayParagraph(
        tr("Open a screenplay — a document whose kind is Screenplay — to see it formatted "
           "here, with scene and character reports.")));
}

void ScreenplayPanel::refresh(const QString& text, const QString& revisionBaseline)
{
    // Without this, the next showMessage() would think the placeholder still on show and leave the
    // old screenplay standing.
    showingMessage_ = false;
    // A line without a place to break would hold the preview for minutes: it breaks
    // anywhere then. The mode changes while the cheaper text of the two is shown.
    const bool anywhere = ks::app::holdsUnbreakableRun(text);
    if (anywhere)
        preview_->setWordWrapMode(QTextOption::WrapAnywhere);
    preview_->setHtml(previewHtml(text, revisionBaseline));
    // Changed only after the new text is in: the text shown before may have held an unbreakable
    // run, and switching first would lay that one out by words. In the other direction the mode is
    // set before setHtml for the same reason.
    if (!anywhere)
        preview_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
}

// Static and without widget state, so the page depends only on the two texts and can be produced
// without a panel.
QString ScreenplayPanel::previewHtml(const QString& text, const QString& revisionBaseline)
{
    const std::vector<ks::app::ScreenplayElement> elements = ks::app::parseFountain(text);
    // Decided by the parsed elements, not by the length of the text: input that yields no elements
    // gets the hint as well.
    if (elements.empty()) {
        return grayParagraph(tr("This screenplay is empty. Type Fountain-formatted text in the "
                                "editor to see it here."));
    }
    const ks::app::ScreenplayTitlePage titlePage = ks::app::parseFountainTitlePage(text);
    std::vector<bool> marks;
    // With an empty baseline nothing is compared, and the pagination receives an empty list of
    // marks.
    if (!revisionBaseline.isEmpty()) {
        marks = ks::app::screenplayRevisionMarks(elements,
                                                 ks::app::parseFountain(revisionBaseline));
    }
    // Paginated before the page is put together, because the statistics near the top already need
    // the number of pages.
    const auto pages = ks::app::paginateScreenplay(elements, kLinesPerPage, marks);
    const QString pagesHtml =
        ks::app::screenplayPagesHtml(pages, ks::app::screenplayPageHeader(titlePage), false);
    return titlePageBlock(titlePage) + reportsBlock(elements, int(pages.size()))
           + stripboardBlock(elements) + QStringLiteral("<hr>") + pagesHtml;
}

} // namespace ks::desktop
