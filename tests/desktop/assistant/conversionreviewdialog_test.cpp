/*
 * Checks the dialog that lists a conversion proposal as checkable rows on tabs and hands back a
 * proposal reduced to the rows left checked. The tests build a proposal, construct the dialog from
 * it without running a modal loop, change check states through the widgets and then compare
 * checkedProposal() with the input. The helpers reach rows by tab and row number, so the tab order
 * asserted in the first test is what gives those numbers their meaning in the later ones. Kinds
 * without items get no tab, which shifts the numbers for a sparse proposal.
 */
#include "desktop/assistant/conversionreviewdialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

// Collects the raw tab texts in index order. A literal ampersand appears doubled in them, because
// a tab bar reads a single one as a mnemonic marker; hence "Research && Planning" below.
QStringList tabTitles(const ConversionReviewDialog& dialog)
{
    QStringList titles;
    for (int i = 0; i < dialog.tabs()->count(); ++i)
        titles.append(dialog.tabs()->tabText(i));
    return titles;
}

// Accepts both page layouts: the page may be the list itself or a container with the list
// somewhere inside. The tab number must be valid, since widget() gives null outside the range and
// the page is used unchecked.
QListWidget* tabList(const ConversionReviewDialog& dialog, int tab)
{
    QWidget* page = dialog.tabs()->widget(tab);
    if (auto* list = qobject_cast<QListWidget*>(page))
        return list;
    return page->findChild<QListWidget*>();
}

// Returns the row texts of one tab from top to bottom. Rows of different kinds that share a tab
// come back as one flat sequence.
QStringList rows(const ConversionReviewDialog& dialog, int tab)
{
    QStringList texts;
    QListWidget* list = tabList(dialog, tab);
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// Searches inside one page, because several tabs have buttons with the same text, such as "Select
// None". Returns null when nothing matches, and the callers click the result directly, so a wrong
// text or tab ends in a null access rather than a failed expectation.
QPushButton* pageButton(const ConversionReviewDialog& dialog, int tab, const QString& text)
{
    for (QPushButton* button : dialog.tabs()->widget(tab)->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// The row counts across all kinds on the tab, not within one kind. On tab 6 of fullProposal() the
// source is row 0, so tasks[1] is row 2.
void uncheck(const ConversionReviewDialog& dialog, int tab, int row)
{
    tabList(dialog, tab)->item(row)->setCheckState(Qt::Unchecked);
}

app::ProposedEntity entity(const QString& name, const QString& category, const QString& summary)
{
    app::ProposedEntity e;
    e.name = name;
    e.category = category;
    e.summary = summary;
    return e;
}

// The defaults describe a plain picture with no entity, no cover role and no map title, so a call
// names just what makes its row text differ.
app::ProposedImagePlacement image(const QString& file, const QString& entity = {},
                                  bool cover = false, const QString& mapTitle = {})
{
    app::ProposedImagePlacement m;
    m.image = file;
    m.entity = entity;
    m.cover = cover;
    m.mapTitle = mapTitle;
    return m;
}

app::ProposedTask task(const QString& title, bool done)
{
    app::ProposedTask t;
    t.title = title;
    t.done = done;
    return t;
}

// The answer is an index into the options, with -1 for a question that has no answer yet.
app::ConversionQuestion answered(const QString& title, QStringList options, int answer)
{
    app::ConversionQuestion q;
    q.title = title;
    q.options = std::move(options);
    q.answer = answer;
    return q;
}

// One item of every kind, more than one of a few, and two questions.
app::ConversionProposal fullProposal()
{
    app::ConversionProposal p;
    p.entities = {entity(QStringLiteral("Anna"), QStringLiteral("People"),
                         QStringLiteral("A sailor."))};
    app::ProposedEntityDetails details;
    details.entity = QStringLiteral("Anna");
    details.references = {{QStringLiteral("sister"), QStringLiteral("Bea")}};
    details.born = QStringLiteral("Year 3");
    // Default entries are enough here, as the row shows no more than their number: "2 timed
    // values".
    details.timedValues.resize(2);
    p.entityDetails = {details};
    p.documentFiles = QStringList{QStringLiteral("ch1.md")};
    p.pdfTexts = {{QStringLiteral("lore.pdf"), QStringLiteral("text")}};
    p.screenplayFiles = QStringList{QStringLiteral("pilot.fountain")};
    p.noteFiles = QStringList{QStringLiteral("todo.txt")};
    // The line break in the reason is deliberate: the row must show it as a space, "spoilers
    // ahead".
    p.gmOnlyFiles = {{QStringLiteral("secrets.md"), QStringLiteral("spoilers\nahead")}};
    app::ProposedTimelineEvent storm;
    storm.title = QStringLiteral("Storm");
    storm.when = QStringLiteral("Year 4");
    p.timelineEvents = {storm};
    app::ProposedEra dawn;
    dawn.name = QStringLiteral("Dawn");
    dawn.from = QStringLiteral("0");
    dawn.to = QStringLiteral("10");
    p.eras = {dawn};
    app::ProposedTable prices;
    prices.title = QStringLiteral("Prices");
    prices.headers = QStringList{QStringLiteral("Item"), QStringLiteral("Cost")};
    prices.rows = {QStringList{QStringLiteral("Rope"), QStringLiteral("2")}};
    p.tables = {prices};
    p.tableFiles = QStringList{QStringLiteral("ships.csv")};
    // These four placements lead to the four row wordings: map, media library, cover image and
    // gallery image. The last two name the same entity and differ in the cover flag.
    p.imagePlacements = {image(QStringLiteral("coast.png"), {}, false, QStringLiteral("Coast")),
                         image(QStringLiteral("misc.png")),
                         image(QStringLiteral("anna.png"), QStringLiteral("Anna"), true),
                         image(QStringLiteral("anna2.png"), QStringLiteral("Anna"))};
    p.assetFiles = QStringList{QStringLiteral("song.mp3")};
    app::ProposedSource source;
    source.title = QStringLiteral("Sea Lore");
    source.author = QStringLiteral("J. Smith");
    p.sources = {source};
    // Three tasks let a test drop the middle one and still see whether the order of the others
    // holds. The done flag of the first changes its row prefix to "Task (done):".
    p.tasks = {task(QStringLiteral("Map the coast"), true),
               task(QStringLiteral("Name ships"), false),
               task(QStringLiteral("Write ch2"), false)};
    p.plotThreads = {{QStringLiteral("Revenge"), QStringLiteral("Anna's")}};
    app::ProposedGameTools tools;
    tools.file = QStringLiteral("rules.md");
    tools.lexicon = {{QStringLiteral("ka"), QStringLiteral("sea")}};
    // Two empty tables and an untouched list of stat blocks give "2 roll tables" and "0 stat
    // blocks" in the row.
    tools.rollTables.resize(2);
    p.gameTools = {tools};
    // Index 1 picks "Art" from the two options, so the row reads "coast.png → Art". The second
    // question has -1 and its row ends after the arrow.
    p.questions = {answered(QStringLiteral("coast.png"),
                            {QStringLiteral("Map"), QStringLiteral("Art")}, 1),
                   answered(QStringLiteral("x.png"), {QStringLiteral("Map")}, -1)};
    // The hint, the log and the usage have no row of their own. They are set so that the tests can
    // see them carried over into the reduced proposal.
    p.calendarHint = QStringLiteral("12 months");
    p.log = {{QStringLiteral("Scan"), QStringLiteral("3 files")}};
    p.usage.totalTokens = 99;
    return p;
}

// Pins the exact wording and order of the rows. Where kinds share a tab, their rows follow one
// another in a fixed sequence, for example documents, PDF texts, screenplays, notes and then
// audience limits on tab 2.
TEST(ConversionReviewDialog, ShowsEveryKindOnItsTabInOrder)
{
    const app::ConversionProposal proposal = fullProposal();
    ConversionReviewDialog dialog(proposal);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Review the Conversion"));
    // These positions, 0 for Entities up to 8 for Questions, are the tab numbers used with
    // fullProposal() in the other tests. Inserting a tab means renumbering them there.
    EXPECT_EQ(tabTitles(dialog),
              (QStringList{QStringLiteral("Entities"), QStringLiteral("Details"),
                           QStringLiteral("Documents"), QStringLiteral("Timeline"),
                           QStringLiteral("Spreadsheets"), QStringLiteral("Media"),
                           QStringLiteral("Research && Planning"), QStringLiteral("Game Tools"),
                           QStringLiteral("Questions")}));
    EXPECT_EQ(rows(dialog, 0), QStringList{QStringLiteral("Anna (People) — A sailor.")});
    EXPECT_EQ(rows(dialog, 1),
              QStringList{QStringLiteral("Anna — 1 references, born 'Year 3', 2 timed values")});
    EXPECT_EQ(rows(dialog, 2),
              (QStringList{QStringLiteral("ch1.md — import as manuscript/notes"),
                           QStringLiteral("lore.pdf — extracted PDF text becomes a document"),
                           QStringLiteral("pilot.fountain — import as a screenplay"),
                           QStringLiteral("todo.txt — import as a plain Note"),
                           QStringLiteral("Restrict 'secrets.md' to the GM audience — "
                                          "spoilers ahead")}));
    EXPECT_EQ(rows(dialog, 3), (QStringList{QStringLiteral("Event: Storm — Year 4"),
                                            QStringLiteral("Era: Dawn (0 – 10)")}));
    EXPECT_EQ(rows(dialog, 4), (QStringList{QStringLiteral("Prices — 2 columns × 1 rows"),
                                            QStringLiteral("ships.csv — ingest the table "
                                                           "directly")}));
    EXPECT_EQ(rows(dialog, 5),
              (QStringList{QStringLiteral("coast.png — becomes the map 'Coast'"),
                           QStringLiteral("misc.png — media library"),
                           QStringLiteral("anna.png — cover image for Anna"),
                           QStringLiteral("anna2.png — gallery image for Anna"),
                           QStringLiteral("song.mp3 — copy into the project's assets")}));
    EXPECT_EQ(rows(dialog, 6), (QStringList{QStringLiteral("Source: Sea Lore J. Smith"),
                                            QStringLiteral("Task (done): Map the coast"),
                                            QStringLiteral("Task: Name ships"),
                                            QStringLiteral("Task: Write ch2"),
                                            QStringLiteral("Plot thread: Revenge")}));
    EXPECT_EQ(rows(dialog, 7),
              QStringList{QStringLiteral(
                  "rules.md — 1 lexicon words, 0 stat blocks, 2 roll tables")});
    EXPECT_EQ(rows(dialog, 8), (QStringList{QStringLiteral("coast.png → Art"),
                                            QStringLiteral("x.png → ")}));
    // Question rows are for reading and cannot be unchecked, while ordinary rows start out
    // checked, so applying without a change keeps the whole proposal.
    EXPECT_FALSE(tabList(dialog, 8)->item(0)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(tabList(dialog, 0)->item(0)->checkState(), Qt::Checked);
}

// The summary must fit in 90 characters, on one line and without outer blanks. The limit counts
// the ellipsis but not the "N (C) — " prefix.
TEST(ConversionReviewDialog, LongTextsAreElidedToOneLine)
{
    struct Case
    {
        const char* name;
        QString summary;
        QString shown;
    };
    const QString ninety(90, QLatin1Char('s'));
    QString twoHundred;
    for (int i = 0; i < 20; ++i)
        twoHundred += QStringLiteral("line %1\nxx").arg(i, 3, 10, QLatin1Char('0'));
    QString oneLine = twoHundred;
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Exactly 90 characters must pass uncut. The long text keeps 89 characters and the ellipsis
    // makes the 90th, with line breaks already turned into blanks before the cut.
    const Case cases[] = {
        {"exactly 90", ninety, ninety},
        {"long with line breaks", twoHundred,
         oneLine.left(89) + QStringLiteral("…")},
        {"padded", QStringLiteral("  short \n"), QStringLiteral("short")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app::ConversionProposal proposal;
        proposal.entities = {entity(QStringLiteral("N"), QStringLiteral("C"), c.summary)};
        ConversionReviewDialog dialog(proposal);
        // value(0) gives an empty text when there is no row, so a missing row shows up as a failed
        // comparison instead of an out-of-range access.
        const QString row = rows(dialog, 0).value(0);
        const QString shown = row.mid(QStringLiteral("N (C) — ").size());
        EXPECT_EQ(shown, c.shown);
        EXPECT_LE(shown.size(), 90);
    }
}

// With table files as the single kind present, Spreadsheets is tab 0 here, not tab 4 as in the
// full proposal. The log alone earns no tab.
TEST(ConversionReviewDialog, OneTableFileUncheckedLeavesTheRestAlone)
{
    app::ConversionProposal proposal;
    proposal.tableFiles = QStringList{QStringLiteral("data/ships.csv")};
    proposal.log = {{QStringLiteral("Scan"), QStringLiteral("1 file")}};
    ConversionReviewDialog dialog(proposal);
    ASSERT_EQ(tabTitles(dialog), QStringList{QStringLiteral("Spreadsheets")});
    EXPECT_EQ(rows(dialog, 0),
              QStringList{QStringLiteral("data/ships.csv — ingest the table directly")});
    uncheck(dialog, 0, 0);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    QPushButton* apply = buttons->button(QDialogButtonBox::Ok);
    EXPECT_EQ(apply->text(), QStringLiteral("Apply Checked"));
    // The dialog is never executed; the click runs its accept path and sets result(), which is
    // what gets checked.
    apply->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const app::ConversionProposal reduced = dialog.checkedProposal();
    EXPECT_TRUE(reduced.tableFiles.isEmpty());
    EXPECT_EQ(reduced.log, proposal.log);
}

// Filtering must keep the remaining items in their original order and leave alone the data that
// has no check box.
TEST(ConversionReviewDialog, KeepsOnlyCheckedRowsInTheirOrder)
{
    const app::ConversionProposal proposal = fullProposal();
    ConversionReviewDialog dialog(proposal);
    uncheck(dialog, 6, 2); // the second task
    uncheck(dialog, 5, 1); // the media-library image
    // A partly checked row counts as not checked: the entity has to be missing from the result
    // below.
    tabList(dialog, 0)->item(0)->setCheckState(Qt::PartiallyChecked);
    const app::ConversionProposal reduced = dialog.checkedProposal();
    ASSERT_EQ(reduced.tasks.size(), 2u);
    EXPECT_EQ(reduced.tasks[0].title, QStringLiteral("Map the coast"));
    EXPECT_EQ(reduced.tasks[1].title, QStringLiteral("Write ch2"));
    ASSERT_EQ(reduced.imagePlacements.size(), 3u);
    // With misc.png gone from position 1, anna.png moves up from position 2.
    EXPECT_EQ(reduced.imagePlacements[1].image, QStringLiteral("anna.png"));
    EXPECT_TRUE(reduced.entities.empty());
    EXPECT_EQ(reduced.sources.size(), 1u);
    EXPECT_EQ(reduced.questions.size(), 2u);
    EXPECT_EQ(reduced.calendarHint, QStringLiteral("12 months"));
    EXPECT_EQ(reduced.usage.totalTokens, 99);

    // The result is worked out from the check states at the time of the call. Checking the row
    // again brings the task back, so an earlier call must not have removed anything from the
    // dialog's own data.
    tabList(dialog, 6)->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(dialog.checkedProposal().tasks.size(), 3u);
}

// Tab 2 combines five separate lists, and the button has to clear them all while the entities and
// table files on other tabs stay.
TEST(ConversionReviewDialog, SelectNoneActsOnOneTabOnly)
{
    const app::ConversionProposal proposal = fullProposal();
    ConversionReviewDialog dialog(proposal);
    pageButton(dialog, 2, QStringLiteral("Select None"))->click();
    app::ConversionProposal reduced = dialog.checkedProposal();
    EXPECT_TRUE(reduced.documentFiles.isEmpty());
    EXPECT_TRUE(reduced.pdfTexts.empty());
    EXPECT_TRUE(reduced.screenplayFiles.isEmpty());
    EXPECT_TRUE(reduced.noteFiles.isEmpty());
    EXPECT_TRUE(reduced.gmOnlyFiles.empty());
    EXPECT_EQ(reduced.entities.size(), 1u);
    EXPECT_EQ(reduced.tableFiles.size(), 1u);

    pageButton(dialog, 2, QStringLiteral("Select All"))->click();
    EXPECT_EQ(dialog.checkedProposal().gmOnlyFiles.size(), 1u);
}

TEST(ConversionReviewDialog, EverythingUncheckedEmptiesEveryList)
{
    const app::ConversionProposal proposal = fullProposal();
    ConversionReviewDialog dialog(proposal);
    // Stops before tab 8, Questions, whose rows carry no check box; both questions therefore
    // remain in the result.
    for (int tab = 0; tab < 8; ++tab)
        pageButton(dialog, tab, QStringLiteral("Select None"))->click();
    const app::ConversionProposal r = dialog.checkedProposal();
    // Joins 17 lists in one condition, so a failure tells that some list kept an item but not
    // which one. A new kind of item has to be added here by hand.
    EXPECT_TRUE(r.entities.empty() && r.entityDetails.empty() && r.documentFiles.isEmpty()
                && r.pdfTexts.empty() && r.screenplayFiles.isEmpty() && r.noteFiles.isEmpty()
                && r.timelineEvents.empty() && r.eras.empty() && r.tables.empty()
                && r.tableFiles.isEmpty() && r.imagePlacements.empty() && r.assetFiles.isEmpty()
                && r.sources.empty() && r.tasks.empty() && r.plotThreads.empty()
                && r.gameTools.empty() && r.gmOnlyFiles.empty());
    EXPECT_EQ(r.questions.size(), 2u);
}

// Even without tabs the button box keeps its two buttons, so the dialog can still be closed either
// way.
TEST(ConversionReviewDialog, AnEmptyProposalHasNoTabs)
{
    const app::ConversionProposal proposal;
    ConversionReviewDialog dialog(proposal);
    EXPECT_EQ(dialog.tabs()->count(), 0);
    EXPECT_EQ(dialog.findChild<QDialogButtonBox*>()->buttons().size(), 2);
}

} // namespace
} // namespace ks::desktop
