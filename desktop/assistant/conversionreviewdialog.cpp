/*
 * Lists the parts of a conversion proposal as checkable rows on tabs and builds a reduced proposal
 * from the rows left checked. Each row carries two numbers: its kind, which names the list it came
 * from, and its index in that list. The constructor writes them through addCheckItem(),
 * checkedIndices() collects them again for one kind, and keep() copies the matching items. This
 * works only while the lists in proposal_ keep the order they had when the rows were made. Nothing
 * is applied here; checkedProposal() just returns the selection.
 */
#include "desktop/assistant/conversionreviewdialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ks::desktop {

namespace {

// The kinds of checkable row: which list of the proposal a row belongs to.
enum Kind {
    // A new kind needs three things: a value before KindCount, rows made in the constructor, and a
    // keep() line in checkedProposal().
    Entities,
    EntityDetails,
    DocumentFiles,
    PdfTexts,
    ScreenplayFiles,
    NoteFiles,
    TimelineEvents,
    Eras,
    Tables,
    TableFiles,
    ImagePlacements,
    AssetFiles,
    Sources,
    Tasks,
    PlotThreads,
    GameTools,
    GmOnlyFiles,
    // Must stay last: with values counting up from 0, it equals the number of kinds before it.
    KindCount
};

// One line, at most n characters; a shortened text ends in an ellipsis and is exactly n long.
QString elide(QString text, int n)
{
    // Line breaks become spaces first, so trimming also removes those at either end.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text = text.trimmed();
    // The ellipsis takes one of the n places: with n = 5, "abcdefg" becomes "abcd…", while "abcde"
    // stays whole.
    if (text.size() > n)
        text = text.left(n - 1) + QStringLiteral("…");
    return text;
}

QString number(std::size_t n)
{
    // QString::number() has no overload for std::size_t as such; the cast names one wide enough on
    // every platform.
    return QString::number(static_cast<qulonglong>(n));
}

// Copies the items whose positions are in the set, in their original order: from A, B, C the set
// {0, 2} gives A, C. An empty set gives an empty list, and an index past the end matches nothing.
template <typename T>
std::vector<T> keep(const std::vector<T>& items, const QSet<int>& indices)
{
    std::vector<T> kept;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (indices.contains(static_cast<int>(i)))
            kept.push_back(items[i]);
    return kept;
}

// The same rule for QStringList, which the template cannot take because it is not a std::vector.
QStringList keep(const QStringList& items, const QSet<int>& indices)
{
    QStringList kept;
    for (int i = 0; i < items.size(); ++i)
        if (indices.contains(i))
            kept.append(items.at(i));
    return kept;
}

} // namespace

// Adds a tab only for groups with something in them, so an empty proposal shows no tabs at all.
// Lists that share a tab are told apart by the kind on their rows, not by their position on the
// page.
ConversionReviewDialog::ConversionReviewDialog(const app::ConversionProposal& proposal,
                                               QWidget* parent)
    : QDialog(parent), proposal_(proposal)
{
    setWindowTitle(tr("Review the Conversion"));
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(tr("Everything checked below will be created; uncheck what you do "
                               "not want. Each stage applies as its own undoable step."));
    note->setWordWrap(true);
    layout->addWidget(note);
    tabs_ = new QTabWidget;
    layout->addWidget(tabs_, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Apply Checked"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(700, 560);

    const app::ConversionProposal& p = proposal_;
    // Hands each item's position in its own list to add together with the row text. That position,
    // not the row number on the page, is what later selects the item.
    auto forEach = [](const auto& items, auto&& rowText, auto&& add) {
        for (std::size_t i = 0; i < items.size(); ++i)
            add(static_cast<int>(i), rowText(items[i]));
    };
    // For lists of bare paths, where the pattern's single placeholder takes the path; positions
    // are passed on as in forEach.
    auto forEachPath = [](const QStringList& paths, const QString& pattern, auto&& add) {
        for (int i = 0; i < paths.size(); ++i)
            add(i, pattern.arg(paths.at(i)));
    };

    if (!p.entities.empty()) {
        QListWidget* list = addCheckPage(tr("Entities"));
        forEach(
            p.entities,
            [this](const app::ProposedEntity& e) {
                // Passing all values in one arg() call keeps a "%1" in a name or summary from
                // being replaced by a later value.
                return tr("%1 (%2) — %3").arg(e.name, e.category, elide(e.summary, 90));
            },
            [&](int i, const QString& text) { addCheckItem(list, Entities, i, text); });
    }

    if (!p.entityDetails.empty()) {
        QListWidget* list = addCheckPage(tr("Details"));
        forEach(
            p.entityDetails,
            [this](const app::ProposedEntityDetails& d) {
                // One row stands for the whole record, so unchecking it drops the references, the
                // birth entry and the timed values together.
                return tr("%1 — %2 references, born '%3', %4 timed values")
                    .arg(d.entity, number(d.references.size()), d.born,
                         number(d.timedValues.size()));
            },
            [&](int i, const QString& text) { addCheckItem(list, EntityDetails, i, text); });
    }

    // This test has to name every list shown on the page: one left out would get no rows when the
    // others are empty, and checkedProposal() would then drop its items.
    if (!p.documentFiles.isEmpty() || !p.pdfTexts.empty() || !p.screenplayFiles.isEmpty()
        || !p.noteFiles.isEmpty() || !p.gmOnlyFiles.empty()) {
        QListWidget* list = addCheckPage(tr("Documents"));
        auto adder = [&](int kind) {
            // The returned lambda copies list and kind because it is used after adder() has
            // returned, when its parameter is gone.
            return [this, list, kind](int i, const QString& text) {
                addCheckItem(list, kind, i, text);
            };
        };
        forEachPath(p.documentFiles, tr("%1 — import as manuscript/notes"),
                    adder(DocumentFiles));
        forEach(
            p.pdfTexts,
            [this](const app::TextPair& pdf) {
                return tr("%1 — extracted PDF text becomes a document").arg(pdf.first);
            },
            adder(PdfTexts));
        forEachPath(p.screenplayFiles, tr("%1 — import as a screenplay"),
                    adder(ScreenplayFiles));
        forEachPath(p.noteFiles, tr("%1 — import as a plain Note"), adder(NoteFiles));
        // These rows share the tab with the imports but have their own kind, so a file's
        // restriction can be unchecked while its import stays checked.
        forEach(
            p.gmOnlyFiles,
            [this](const app::TextPair& file) {
                return tr("Restrict '%1' to the GM audience — %2")
                    .arg(file.first, elide(file.second, 90));
            },
            adder(GmOnlyFiles));
    }

    if (!p.timelineEvents.empty() || !p.eras.empty()) {
        QListWidget* list = addCheckPage(tr("Timeline"));
        forEach(
            p.timelineEvents,
            [this](const app::ProposedTimelineEvent& e) {
                return tr("Event: %1 — %2").arg(e.title, e.when);
            },
            [&](int i, const QString& text) { addCheckItem(list, TimelineEvents, i, text); });
        // Indices start again at 0 here: with three events, the first era is row 3 on the page but
        // index 0 of its kind.
        forEach(
            p.eras,
            [this](const app::ProposedEra& e) {
                return tr("Era: %1 (%2 – %3)").arg(e.name, e.from, e.to);
            },
            [&](int i, const QString& text) { addCheckItem(list, Eras, i, text); });
    }

    if (!p.tables.empty() || !p.tableFiles.isEmpty()) {
        QListWidget* list = addCheckPage(tr("Spreadsheets"));
        forEach(
            p.tables,
            [this](const app::ProposedTable& t) {
                return tr("%1 — %2 columns × %3 rows")
                    .arg(t.title, number(static_cast<std::size_t>(t.headers.size())),
                         number(t.rows.size()));
            },
            [&](int i, const QString& text) { addCheckItem(list, Tables, i, text); });
        forEachPath(p.tableFiles, tr("%1 — ingest the table directly"),
                    [&](int i, const QString& text) { addCheckItem(list, TableFiles, i, text); });
    }

    if (!p.imagePlacements.empty() || !p.assetFiles.isEmpty()) {
        QListWidget* list = addCheckPage(tr("Media"));
        forEach(
            p.imagePlacements,
            [this](const app::ProposedImagePlacement& m) {
                // The order of the tests decides the wording: a map title wins even when an entity
                // is set, and the cover flag counts only for an image that has an entity.
                if (!m.mapTitle.isEmpty())
                    return tr("%1 — becomes the map '%2'").arg(m.image, m.mapTitle);
                if (m.entity.isEmpty())
                    return tr("%1 — media library").arg(m.image);
                if (m.cover)
                    return tr("%1 — cover image for %2").arg(m.image, m.entity);
                return tr("%1 — gallery image for %2").arg(m.image, m.entity);
            },
            [&](int i, const QString& text) { addCheckItem(list, ImagePlacements, i, text); });
        forEachPath(p.assetFiles, tr("%1 — copy into the project's assets"),
                    [&](int i, const QString& text) { addCheckItem(list, AssetFiles, i, text); });
    }

    if (!p.sources.empty() || !p.tasks.empty() || !p.plotThreads.empty()) {
        // A single ampersand in a tab title marks a shortcut key; the doubled one shows as "&".
        QListWidget* list = addCheckPage(tr("Research && Planning"));
        forEach(
            p.sources,
            [this](const app::ProposedSource& s) {
                return tr("Source: %1 %2").arg(s.title, elide(s.author, 40));
            },
            [&](int i, const QString& text) { addCheckItem(list, Sources, i, text); });
        forEach(
            p.tasks,
            [this](const app::ProposedTask& t) {
                return t.done ? tr("Task (done): %1").arg(t.title) : tr("Task: %1").arg(t.title);
            },
            [&](int i, const QString& text) { addCheckItem(list, Tasks, i, text); });
        forEach(
            p.plotThreads,
            [this](const app::TextPair& thread) {
                return tr("Plot thread: %1").arg(thread.first);
            },
            [&](int i, const QString& text) { addCheckItem(list, PlotThreads, i, text); });
    }

    if (!p.gameTools.empty()) {
        QListWidget* list = addCheckPage(tr("Game Tools"));
        forEach(
            p.gameTools,
            [this](const app::ProposedGameTools& g) {
                // One checkbox covers everything found in that file: words, stat blocks and roll
                // tables are kept or dropped together.
                return tr("%1 — %2 lexicon words, %3 stat blocks, %4 roll tables")
                    .arg(g.file, number(g.lexicon.size()), number(g.statBlocks.size()),
                         number(g.rollTables.size()));
            },
            [&](int i, const QString& text) { addCheckItem(list, GameTools, i, text); });
    }

    if (!p.questions.empty()) {
        // A plain list, left out of checkLists_: these rows only show what was answered and have
        // no part in the selection.
        auto* list = new QListWidget;
        for (const app::ConversionQuestion& q : p.questions) {
            // An answer outside the options, such as -1, leaves the text after the arrow empty
            // instead of indexing out of range.
            const QString answer = q.answer >= 0 && q.answer < q.options.size()
                                       ? q.options.at(q.answer)
                                       : QString();
            auto* item = new QListWidgetItem(tr("%1 → %2").arg(q.title, answer), list);
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        }
        tabs_->addTab(list, tr("Questions"));
    }
}

// Returns the list for the caller to fill. The two buttons act on every row of the page, whatever
// its kind, and look the rows up at each click, so rows added after this call are included.
QListWidget* ConversionReviewDialog::addCheckPage(const QString& title)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* list = new QListWidget;
    layout->addWidget(list, 1);
    auto* row = new QHBoxLayout;
    auto* all = new QPushButton(tr("Select All"));
    auto* none = new QPushButton(tr("Select None"));
    row->addWidget(all);
    row->addWidget(none);
    row->addStretch();
    layout->addLayout(row);
    // Captures the pointer by value, since the lambda lives on in the button connections after
    // this function returns.
    auto setAll = [list](Qt::CheckState state) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(state);
    };
    // With the list as context object, the connection ends when the list is destroyed.
    connect(all, &QPushButton::clicked, list, [setAll] { setAll(Qt::Checked); });
    connect(none, &QPushButton::clicked, list, [setAll] { setAll(Qt::Unchecked); });
    tabs_->addTab(page, title);
    // checkedIndices() sees only the lists registered here; rows on any other list would count as
    // unchecked.
    checkLists_.push_back(list);
    return list;
}

void ConversionReviewDialog::addCheckItem(QListWidget* list, int kind, int index,
                                          const QString& text)
{
    // Giving the list as parent appends the item and hands over its ownership.
    auto* item = new QListWidgetItem(text, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Setting a state is what makes the checkbox appear. Starting checked means that accepting
    // without changes keeps every row.
    item->setCheckState(Qt::Checked);
    // The two roles must match those read in checkedIndices().
    item->setData(Qt::UserRole, kind);
    item->setData(Qt::UserRole + 1, index);
}

// Goes through all pages, so a kind is found on whichever tab its rows stand. The result holds
// positions in the proposal's list and is empty when nothing of that kind is checked.
QSet<int> ConversionReviewDialog::checkedIndices(int kind) const
{
    QSet<int> indices;
    for (const QListWidget* list : checkLists_) {
        for (int row = 0; row < list->count(); ++row) {
            const QListWidgetItem* item = list->item(row);
            if (item->data(Qt::UserRole).toInt() == kind && item->checkState() == Qt::Checked)
                indices.insert(item->data(Qt::UserRole + 1).toInt());
        }
    }
    return indices;
}

// Can be called again after further changes: each call reads the checkboxes anew and filters the
// full proposal_, so a row checked again brings its item back.
app::ConversionProposal ConversionReviewDialog::checkedProposal() const
{
    const app::ConversionProposal& p = proposal_;
    // Starting from a full copy carries over what has no checkbox, such as the questions.
    app::ConversionProposal out = p;
    // Filters from p, not from out, because the indices refer to the full lists. With A, B, C and
    // B unchecked, the indices are {0, 2} and the result is A, C.
    out.entities = keep(p.entities, checkedIndices(Entities));
    out.entityDetails = keep(p.entityDetails, checkedIndices(EntityDetails));
    out.documentFiles = keep(p.documentFiles, checkedIndices(DocumentFiles));
    out.pdfTexts = keep(p.pdfTexts, checkedIndices(PdfTexts));
    out.screenplayFiles = keep(p.screenplayFiles, checkedIndices(ScreenplayFiles));
    out.noteFiles = keep(p.noteFiles, checkedIndices(NoteFiles));
    out.timelineEvents = keep(p.timelineEvents, checkedIndices(TimelineEvents));
    out.eras = keep(p.eras, checkedIndices(Eras));
    out.tables = keep(p.tables, checkedIndices(Tables));
    out.tableFiles = keep(p.tableFiles, checkedIndices(TableFiles));
    out.imagePlacements = keep(p.imagePlacements, checkedIndices(ImagePlacements));
    out.assetFiles = keep(p.assetFiles, checkedIndices(AssetFiles));
    out.sources = keep(p.sources, checkedIndices(Sources));
    out.tasks = keep(p.tasks, checkedIndices(Tasks));
    out.plotThreads = keep(p.plotThreads, checkedIndices(PlotThreads));
    out.gameTools = keep(p.gameTools, checkedIndices(GameTools));
    out.gmOnlyFiles = keep(p.gmOnlyFiles, checkedIndices(GmOnlyFiles));
    // Stops the build when the number of kinds changes, as a reminder to add or remove a line
    // above. It checks the count only, not that each kind is paired with its own list.
    static_assert(KindCount == 17);
    return out;
}

} // namespace ks::desktop
