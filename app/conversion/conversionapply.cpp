/*
 * Builds one composite command from a conversion proposal. The entry function at the end makes an
 * applier, indexes the project's entities, languages and categories by normalised name, and then
 * runs the apply steps in a fixed order. The steps share the applier's command list and the
 * caller's report, and the other methods here are their common tools for finding names, reading
 * dates and reaching source files. When the last step is done, the collected commands are moved
 * into the composite that is returned.
 */
#include "app/conversion/conversionapply.h"

#include "app/conversion/conversionapplier.h"
#include "app/conversion/textextraction.h"
#include "app/world/worlddate.h"
#include "core/entity.h"
#include "core/objectcommands.h"
#include "core/project.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

namespace ks::app {

// Lookups must use the same function as the index, or they miss. Spacing inside a name still
// counts: " Old Town " becomes "old town", but a double space in the middle would make a different
// key.
QString applyKey(const QString& text)
{
    return text.trimmed().toLower();
}

QStringList plotThreadPalette()
{
    return {QStringLiteral("#4e79a7"), QStringLiteral("#f28e2b"), QStringLiteral("#e15759"),
            QStringLiteral("#76b7b2"), QStringLiteral("#59a14f"), QStringLiteral("#edc948")};
}

// Everything passed in is held by reference, so the arguments must outlive the applier.
ConversionApplier::ConversionApplier(core::Project& project, const ConversionProposal& proposal,
                                     const ConversionApplyOptions& options,
                                     ConversionApplyReport& report)
    : project(project), proposal(proposal), options(options), report(report)
{
}

void ConversionApplier::indexProject()
{
    for (const core::ContentId& id : project.ids()) {
        core::ContentObject* object = project.find(id);
        if (!object)
            continue;
        // The kind check is what makes the static_cast valid. The maps hold plain pointers to
        // objects the project owns.
        if (object->kind() == core::ObjectKind::Entity) {
            auto* entity = static_cast<core::Entity*>(object);
            // Assignment overwrites, so of two entities whose names share a key, the one later in
            // project.ids() is found.
            entitiesByName[applyKey(entity->name())] = entity;
        } else if (object->kind() == core::ObjectKind::Language) {
            auto* language = static_cast<core::Language*>(object);
            languagesByName[applyKey(language->definition().name)] = language;
        }
    }
    const core::Taxonomy& taxonomy = project.taxonomy();
    for (const core::ContentId& id : taxonomy.ids()) {
        const core::Category* category = taxonomy.find(id);
        if (!category)
            continue;
        const QString key = applyKey(category->name());
        categoriesByName[key] = id;
        categoryKeysById[id.toString()] = key;
        // Categories whose names share a key also share this field map, whereas categoriesByName
        // keeps only the last id.
        FieldMap& fields = fieldsByCategory[key];
        for (const core::FieldDefinition& field : category->fields()) {
            // A field can be found by its label or by its key, and both lead to the same key and
            // type. If two fields of a category collide, the later one wins.
            fields[applyKey(field.label())] = {field.key(), field.type()};
            fields[applyKey(field.key())] = {field.key(), field.type()};
        }
    }
}

// The object passes into the command, so callers must take its id or anything else they need
// beforehand.
void ConversionApplier::addObject(std::unique_ptr<core::ContentObject> object)
{
    commands.push_back(std::make_unique<core::AddObjectCommand>(&project, std::move(object)));
}

core::Entity* ConversionApplier::findEntity(const QString& name) const
{
    const auto found = entitiesByName.find(applyKey(name));
    return found == entitiesByName.end() ? nullptr : found->second;
}

std::optional<std::int64_t> ConversionApplier::readDate(const QString& text) const
{
    // Blank and unreadable text both give nothing, so a caller that wants to tell them apart has
    // to look at the text itself.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const auto date = parseWorldDate(project.calendar(), text);
    if (!date)
        return std::nullopt;
    return project.calendar().toMinute(*date);
}

void ConversionApplier::skip(const QString& line)
{
    report.skipped.append(line);
}

std::optional<QString> ConversionApplier::sourcePath(const QString& relative) const
{
    // An empty folder must be refused first, because QDir would take it for the current directory.
    if (options.sourceFolder.isEmpty() || QDir::isAbsolutePath(relative))
        return std::nullopt;
    // cleanPath resolves ".." in the text alone. With the root "/notes", the relative path
    // "a/../../x" becomes "/x" and fails the prefix test below.
    const QString root = QDir::cleanPath(QDir(options.sourceFolder).absolutePath());
    const QString path = QDir::cleanPath(root + QLatin1Char('/') + relative);
    // The slash belongs to the test: without it "/notes-old/x" would pass as lying inside
    // "/notes".
    if (!path.startsWith(root + QLatin1Char('/')))
        return std::nullopt;
    // A link inside the folder could still lead out of it.
    const QFileInfo info(path);
    // Only an existing file can be checked for links, as canonicalFilePath is empty for a missing
    // one.
    if (info.exists()) {
        const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
        const QString canonical = info.canonicalFilePath();
        if (canonicalRoot.isEmpty() || !canonical.startsWith(canonicalRoot + QLatin1Char('/')))
            return std::nullopt;
    }
    // A path to a missing file also gets this far, so a result does not mean that the file exists.
    return path;
}

QString ConversionApplier::readSourceText(const QString& relative, TextLoss* loss) const
{
    const auto path = sourcePath(relative);
    // The largest qint64 amounts to no size limit. When the path is refused, loss is left as the
    // caller passed it.
    return path ? readConvertibleText(*path, std::numeric_limits<qint64>::max(), loss)
                : QString();
}

bool ConversionApplier::reportLoss(const QString& relative, const TextLoss& loss)
{
    // In the words of the window's own imports of such files.
    if (!loss.refusal.isEmpty()) {
        skip(QStringLiteral("Could not import '%1': %2.").arg(relative, loss.refusal));
        return true;
    }
    for (const QString& omission : loss.omissions)
        skip(QStringLiteral("'%1': %2").arg(relative, omission));
    return false;
}

std::unique_ptr<core::Command> applyConversionProposal(core::Project& project,
                                                       const ConversionProposal& proposal,
                                                       const ConversionApplyOptions& options,
                                                       ConversionApplyReport& report)
{
    ConversionApplier applier(project, proposal, options, report);
    // The index has to come before the steps, because findEntity looks only in the maps and would
    // report every existing entity as unknown.
    applier.indexProject();
    applier.ensureGmAudience();
    applier.applyEntities();
    applier.applyDetails();
    applier.applyDocuments();
    applier.applyMedia();
    applier.applySources();
    applier.applySpreadsheets();
    applier.applyTimeline();
    applier.applyTasks();
    applier.applyPlotThreads();
    applier.applyGameTools();
    return std::make_unique<core::CompositeCommand>(options.label, std::move(applier.commands));
}

} // namespace ks::app
