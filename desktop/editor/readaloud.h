#pragma once
// Reading the open document aloud through the platform's speech engine.

#include <QObject>
#include <QPointer>
#include <QString>

class QTextCursor;
class QTextToSpeech;

namespace ks::desktop {

/// What Read Aloud hands to the speech engine: the cursor's selection, or the whole document
/// when nothing is selected. The paragraph separators (U+2029), line separators and table-cell
/// marks that a selection carries become line feeds, and the placeholders of inline objects
/// (images, embeds) are left out, so that the engine hears plain lines of text.
QString readAloudText(const QTextCursor& cursor);

/// The speech engine behind Read Aloud and Stop Reading. The engine (a QTextToSpeech) is
/// created on the first say(), as a child of the given parent (of this object when there is
/// none), and kept from then on; until then availability is judged from the installed engine
/// plug-ins. Nothing here fails loudly: without a working engine say() speaks nothing and
/// stop() does nothing.
class ReadAloud : public QObject
{
    Q_OBJECT

public:
    /// The engine plug-in to use by name; empty lets Qt choose the platform's default.
    explicit ReadAloud(QObject* parent, QString engineName = {});
    ~ReadAloud() override;

    /// Whether speaking can work: an engine plug-in is installed and, once the engine exists,
    /// it reports no error (for example no audio device).
    bool isAvailable() const;
    /// Why speaking cannot work, for a tool tip; empty while isAvailable().
    QString unavailableReason() const;

    /// Creates the engine, when one is installed and none exists yet, so that isAvailable()
    /// tells whether it works before anything is spoken; then whether speaking can work.
    bool checkEngine();
    /// Creates the engine on first use and starts speaking the text. False when nothing was
    /// handed to an engine (none available, or the text is blank).
    bool say(const QString& text);
    /// Stops speaking at once; does nothing before the engine exists.
    void stop();

    /// The engine, or null before the first say() (and after its parent destroyed it).
    QTextToSpeech* engine() const;

Q_SIGNALS:
    /// The engine started or hit an error, so isAvailable() and the reason may differ.
    void availabilityChanged();

private:
    bool engineInstalled() const;
    void createEngine();

    QString engineName_;
    QPointer<QTextToSpeech> engine_;
};

} // namespace ks::desktop
