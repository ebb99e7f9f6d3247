// Applying a conversion's files to the project's assets: maps and media objects for images,
// entity galleries, and the sources, linked to the PDFs copied for them.

#include "app/conversion/conversionapplier.h"

#include "app/conversion/fileclassification.h"
#include "app/storage/assets.h"
#include "core/entity.h"
#include "core/entitycommands.h"
#include "core/map.h"
#include "core/media.h"
#include "core/project.h"
#include "core/source.h"

namespace ks::app {

// Copies the proposed files into the project folder and makes objects for the images. Galleries
// come last, when the placements of all images are known, so each entity gets one command. The
// asset paths recorded on the way are what applySources uses to link PDFs, so it has to run after
// this.
void ConversionApplier::applyMedia()
{
    if (proposal.assetFiles.isEmpty())
        return;
    if (options.projectFolder.trimmed().isEmpty()) {
        skip(QStringLiteral("The project has no folder yet, so media/asset imports were skipped."));
        return;
    }
    for (const QString& path : proposal.assetFiles) {
        // An empty result means the path leads out of the converted folder; such a file is
        // reported and not copied.
        const auto source = sourcePath(path);
        if (!source) {
            skip(QStringLiteral("'%1' could not be imported: %2")
                     .arg(path, QStringLiteral("The file lies outside the converted folder.")));
            continue;
        }
        const auto imported = importAsset(options.projectFolder, *source);
        if (!imported) {
            skip(QStringLiteral("'%1' could not be imported: %2").arg(path, imported.error()));
            continue;
        }
        // Recorded for PDFs too. They get no image object below and are left for applySources to
        // pick up.
        assetPathsByFile[applyKey(path)] = *imported;
        report.copiedAssets.append(*imported);
        if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            addImage(path, *imported);
    }
    applyGalleries();
}

// Makes an image into a map or a media object, following the first placement that names it. An
// image without a placement still becomes media, captioned from its file name.
void ConversionApplier::addImage(const QString& path, const QString& assetPath)
{
    const QString key = applyKey(path);
    const auto placement = std::find_if(
        proposal.imagePlacements.cbegin(), proposal.imagePlacements.cend(),
        [&key](const ProposedImagePlacement& p) { return applyKey(p.image) == key; });
    const bool placed = placement != proposal.imagePlacements.cend();

    // A map title decides the matter: the image becomes a map only, and a caption or entity in the
    // same placement is not used.
    if (placed && !placement->mapTitle.isEmpty()) {
        auto map = std::make_unique<core::Map>(core::ContentId::generate(), placement->mapTitle);
        map->setImageAssetPath(assetPath);
        addObject(std::move(map));
        ++report.maps;
        return;
    }

    // A media object that already shows this asset is reused, so importing the file again can add
    // it to a gallery without a second object.
    core::ContentId mediaId = findMediaByAssetPath(project, assetPath);
    if (mediaId.isNull()) {
        // placed has to be tested first, because without a match placement is the end iterator and
        // must not be read.
        const QString caption = placed && !placement->caption.isEmpty()
                                    ? placement->caption
                                    : titleFromFileName(path);
        auto media = std::make_unique<core::Media>(core::ContentId::generate(),
                                                   core::mediaKindFromFileName(path), caption);
        media->setAssetPath(assetPath);
        // The id is read before the move, as it is still needed for the gallery below.
        mediaId = media->id();
        addObject(std::move(media));
        ++report.media;
    }

    if (placed && !placement->entity.isEmpty() && findEntity(placement->entity)) {
        // Grouped by key, so that several images for one entity meet in the same pending gallery
        // even if its name is spelled slightly differently but gives an equal key.
        Gallery& gallery = pendingGalleries[applyKey(placement->entity)];
        (placement->cover ? gallery.covers : gallery.others).push_back(mediaId);
    }
}

// Queues the new gallery of each entity that received images. The command takes the full list, so
// the present images are carried over.
void ConversionApplier::applyGalleries()
{
    for (const auto& [key, pending] : pendingGalleries) {
        core::Entity* entity = findEntity(key);
        if (!entity)
            continue;
        // Proposed covers go in front, the present images follow, and the other new ones come
        // last. With cover A, present images B and C, and another new image D the result is A, B,
        // C, D.
        std::vector<core::ContentId> gallery = pending.covers;
        gallery.insert(gallery.end(), entity->gallery().cbegin(), entity->gallery().cend());
        gallery.insert(gallery.end(), pending.others.cbegin(), pending.others.cend());
        commands.push_back(
            std::make_unique<core::SetEntityGalleryCommand>(entity, std::move(gallery)));
    }
}

// Creates a source for each proposed one and links the PDF whose file title has the same key as
// the source's title. Without a match the source is made all the same, just without a file.
void ConversionApplier::applySources()
{
    std::map<QString, QString> pdfsByTitle;
    // When two PDFs give the same title key, the one met last replaces the other.
    for (const auto& [key, assetPath] : assetPathsByFile)
        if (key.endsWith(QLatin1String(".pdf")))
            pdfsByTitle[applyKey(titleFromFileName(key))] = assetPath;

    for (const ProposedSource& proposed : proposal.sources) {
        auto source = std::make_unique<core::Source>(core::ContentId::generate(),
                                                     core::SourceType::Book, proposed.title);
        // Only details that were proposed get an entry, so missing ones are absent from the source
        // instead of being stored as empty text.
        std::map<QString, QString> fields;
        if (!proposed.author.isEmpty())
            fields[QStringLiteral("author")] = proposed.author;
        if (!proposed.year.isEmpty())
            fields[QStringLiteral("issued")] = proposed.year;
        if (!proposed.publisher.isEmpty())
            fields[QStringLiteral("publisher")] = proposed.publisher;
        if (const auto pdf = pdfsByTitle.find(applyKey(proposed.title)); pdf != pdfsByTitle.end())
            fields[QStringLiteral("file")] = pdf->second;
        if (!fields.empty())
            source->setFields(std::move(fields));
        addObject(std::move(source));
        ++report.sources;
    }
}

} // namespace ks::app
