/*
 * Turns a cursor's text into plain lines and speaks it through a QTextToSpeech that is created
 * only when needed. Until that engine exists, availability is answered from the list of installed
 * plug-ins; afterwards the engine's own state and error decide. Changes of the engine's state are
 * passed on as availabilityChanged, so listeners can ask again.
 */
#include "desktop/editor/readaloud.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextToSpeech>

namespace ks::desktop {

QString readAloudText(const QTextCursor& cursor)
{
    QString text;
    if (cursor.hasSelection())
        text = cursor.selectedText();
    else if (const QTextDocument* document = cursor.document())
        text = document->toPlainText();
    for (QChar& c : text) {
        switch (c.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case 0xfdd0: // the start of a frame or table cell in a selection
        case 0xfdd1: // the end of a frame
            c = QLatin1Char('\n');
            break;
        default:
            break;
        }
    }
    text.remove(QChar::ObjectReplacementCharacter);
    return text;
}

ReadAloud::ReadAloud(QObject* parent, QString engineName)
    : QObject(parent), engineName_(std::move(engineName))
{
}

ReadAloud::~ReadAloud() = default;

bool ReadAloud::engineInstalled() const
{
    const QStringList engines = QTextToSpeech::availableEngines();
    return engineName_.isEmpty() ? !engines.isEmpty() : engines.contains(engineName_);
}

bool ReadAloud::isAvailable() const
{
    // Also the path taken after the engine was destroyed with its parent: the QPointer is null
    // again then, and a later say() can create a new engine.
    if (!engine_)
        return engineInstalled();
    return engine_->state() != QTextToSpeech::Error
           && engine_->errorReason() == QTextToSpeech::ErrorReason::NoError;
}

QString ReadAloud::unavailableReason() const
{
    if (isAvailable())
        return {};
    if (!engine_) {
        return engineName_.isEmpty()
                   ? tr("No text-to-speech engine is installed.")
                   : tr("The text-to-speech engine \"%1\" is not installed.").arg(engineName_);
    }
    const QString error = engine_->errorString();
    return error.isEmpty() ? tr("The text-to-speech engine is not working.")
                           : tr("The text-to-speech engine is not working: %1").arg(error);
}

void ReadAloud::createEngine()
{
    QObject* owner = parent() ? parent() : this;
    engine_ = engineName_.isEmpty() ? new QTextToSpeech(owner)
                                    : new QTextToSpeech(engineName_, owner);
    connect(engine_, &QTextToSpeech::stateChanged, this, &ReadAloud::availabilityChanged);
    connect(engine_, &QTextToSpeech::errorOccurred, this, &ReadAloud::availabilityChanged);
    // The engine may have changed state while it was being constructed, before the connections
    // above existed, so listeners are told once by hand.
    Q_EMIT availabilityChanged();
}

bool ReadAloud::checkEngine()
{
    // Unlike say(), this creates no engine when the plug-in is missing, so the reason given stays
    // "not installed".
    if (!engine_ && engineInstalled())
        createEngine();
    return isAvailable();
}

bool ReadAloud::say(const QString& text)
{
    if (!engine_)
        createEngine();
    // Tested after the engine was created, so that isAvailable() judges the working engine and not
    // just the plug-in list.
    if (text.trimmed().isEmpty() || !isAvailable())
        return false;
    engine_->say(text);
    return true;
}

void ReadAloud::stop()
{
    if (engine_)
        engine_->stop(QTextToSpeech::BoundaryHint::Immediate);
}

QTextToSpeech* ReadAloud::engine() const
{
    return engine_;
}

} // namespace ks::desktop
