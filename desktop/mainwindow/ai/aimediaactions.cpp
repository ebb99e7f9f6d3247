// The AI actions that make media: an image put into the open document and speech saved
// to an audio file. Neither reply carries token usage.

#include "desktop/mainwindow/ai/aicontroller.h"

#include "app/ai/aisettings.h"
#include "app/ai/imagegeneration.h"
#include "app/ai/speech.h"
#include "desktop/mainwindow/ai/aicontrollertask.h"
#include "desktop/mainwindow/mainwindowprompts.h"

#include <QSaveFile>

namespace ks::desktop {

namespace {

// QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure
// leaves an existing file at that path as it was.
bool writeAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Catches short writes as well as the -1 of an error: 600 of 1000 bytes written cancels the
    // save.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

void AiController::generateImage()
{
    const app::AiSettings settings = loadSettings();
    // Both the endpoint and the model are required; the question also appears when only the model
    // is missing.
    if (settings.imageEndpoint.isEmpty() || settings.imageModel.isEmpty()) {
        if (prompts_.question(tr("Image Generation Not Configured"),
                              tr("No image endpoint is configured. Open AI Settings now?")))
            showAiSettings();
        // Ends the action even after the settings were opened, so the user has to start it again.
        return;
    }
    const QString description =
        dialogs_.multiLineText(tr("Generate Image"), tr("Describe the image to generate:"));
    // Cancelling the prompt gives an empty string, so it ends here just like a description of
    // blanks only.
    if (description.trimmed().isEmpty())
        return;
    // Remembered now because the selection may change while the request runs; the image is meant
    // for the document selected at the start.
    const core::ContentId documentAtStart = selection().document;

    showBusy(tr("Generating image…"));
    startTask<app::AiImageResult>(
        [settings, description] { return app::requestImage(settings, description, {}); },
        [this, documentAtStart](app::AiImageResult result) {
            if (!result.ok) {
                prompts_.warning(tr("Generate Image"), result.error);
            } else if (result.image.isEmpty()) {
                // A reply can be ok and still carry no image, so this case needs its own message.
                prompts_.warning(tr("Generate Image"),
                                 tr("The generated image could not be retrieved."));
            } else {
                services().insertImageData(result.image, documentAtStart);
            }
        });
}

void AiController::generateSpeechAudio()
{
    const app::AiSettings settings = loadSettings();
    if (settings.speechEndpoint.isEmpty() || settings.speechModel.isEmpty()) {
        if (prompts_.question(tr("Voice Generation Not Configured"),
                              tr("No speech endpoint is configured. Open AI Settings now?")))
            showAiSettings();
        return;
    }
    // The text is taken before the request starts, so later edits do not affect what is spoken.
    const QString text = selectionOrAllForSending();
    if (text.trimmed().isEmpty()) {
        prompts_.information(tr("Generate Speech"),
                             tr("There is no text to speak. Select some text, or open a "
                                "document."));
        return;
    }

    showBusy(tr("Generating speech…"));
    startTask<app::AiSpeechResult>(
        [settings, text] { return app::requestSpeech(settings, text); },
        [this](app::AiSpeechResult result) {
            if (!result.ok) {
                prompts_.warning(tr("Generate Speech"), result.error);
                return;
            }
            if (result.audio.isEmpty()) {
                prompts_.warning(tr("Generate Speech"), tr("No audio was returned."));
                return;
            }
            // The path is asked for only once there is audio to save; cancelling here drops the
            // audio without a message.
            const QString path =
                prompts_.saveFile(tr("Save Speech Audio"), QStringLiteral("speech.mp3"),
                                  tr("Audio (*.mp3 *.wav *.opus)"));
            if (path.isEmpty())
                return;
            if (writeAtomically(path, result.audio))
                showStatus(tr("Saved the generated speech."), statusTimeoutMs);
            else
                prompts_.warning(tr("Generate Speech"), tr("Could not save the generated speech."));
        });
}

} // namespace ks::desktop
