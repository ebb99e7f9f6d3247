#pragma once
// Turning a conversion proposal into project content: one composite command that creates or
// changes every object the proposal asks for, and a report of what it creates and of every
// item it leaves out. Nothing changes until the caller pushes the command.

#include "app/conversion/conversionproposal.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace ks::core {
class Command;
class Project;
} // namespace ks::core

namespace ks::app {

struct ConversionApplyOptions
{
    // The converted folder; the proposal's relative paths are resolved against it.
    QString sourceFolder;
    // Where files are copied into "assets"; empty when the project has no folder yet.
    QString projectFolder;
    // The audience of game-master-only documents.
    QString gmAudience;
    // The label of the returned command.
    QString label;
};

// Counters are raised when the command that creates the object is built. The apply step only
// adds to them and appends to skipped.
struct ConversionApplyReport
{
    int categories = 0;
    int entities = 0;
    int documents = 0;
    int gmRestricted = 0;
    int timelines = 0;
    int events = 0;
    int eras = 0;
    int spreadsheets = 0;
    int sources = 0;
    int tasks = 0;
    int plotThreads = 0;
    int languages = 0;
    int statBlocks = 0;
    int rollTables = 0;
    int maps = 0;
    int media = 0;
    QStringList skipped;
    // The files copied into the project's assets, as "assets/<name>".
    QStringList copiedAssets;
};

// Always a composite labelled options.label (empty when nothing applies). Runs on the GUI
// thread; the project must not change before the command is pushed.
std::unique_ptr<core::Command> applyConversionProposal(core::Project& project,
                                                       const ConversionProposal& proposal,
                                                       const ConversionApplyOptions& options,
                                                       ConversionApplyReport& report);

// The colours given to new plot threads in turn.
QStringList plotThreadPalette();

} // namespace ks::app
