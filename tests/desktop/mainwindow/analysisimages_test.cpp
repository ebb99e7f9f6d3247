// "Save as Image…" of the analysis docks in the real window, chosen from the right-click menu:
// a name typed without a picture's suffix is saved as a PNG, and a picture that cannot be
// written is reported instead of passing in silence.

#include "windowscenario.h"

#include "desktop/analysis/pacingpanel.h"
#include "desktop/analysis/pointofviewbalancepanel.h"
#include "desktop/analysis/savewidgetimage.h"
#include "desktop/analysis/statisticspanel.h"
#include "desktop/analysis/tensioncurvepanel.h"
#include "desktop/mainwindow/panels.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Drives a panel's menu entry with the file dialog and the failure message replaced by lambdas,
// which keep the suggested paths and the failures for the test to check.
class AnalysisImagesTest : public ks::test::WindowScenario
{
protected:
    // Saves the dock's picture through its menu, the file dialog answering with the name.
    template <typename Panel>
    void saveFromMenu(const QString& dockName, Panel* panel, const QString& typed)
    {
        ks::desktop::SaveImagePrompts prompts;
        // The typed name is captured by copy because the panel is handed this lambda and may call
        // it after the caller's string is gone.
        prompts.askPath = [this, typed](QWidget*, const QString& suggested) {
            asked_.append(suggested);
            return typed;
        };
        prompts.failed = [this](QWidget*, const QString& title, const QString& text) {
            failures_.append(title + u": "_s + text);
        };
        // Set anew on each call, so a panel used for two cases, as Pacing is, answers with the
        // name of the current one.
        panel->setSaveImagePrompts(prompts);
        raiseDock(dockName);
        settle();
        // The choice has to be arranged before the right click that brings the menu up.
        ks::test::chooseInNextMenu(u"Save as Image…"_s);
        // Over the first bar or point, or the top of the statistics.
        rightClick(panel, QPoint(panel->width() / 2, 20));
        settle(100);
    }

    QStringList asked_;
    QStringList failures_;
};

TEST_F(AnalysisImagesTest, APictureIsSavedUnderTheNameTypedOrTheFailureSaid)
{
    const QDir out(folder().filePath(u"pictures"_s));
    ASSERT_TRUE(QDir().mkpath(out.path()));
    struct Case
    {
        const char* name;
        QString dock;
        // Each lambda below fixes one dock and its panel type, so calls of the saveFromMenu
        // template fit a single signature.
        std::function<void(const QString&)> save;
        QString typed;
        QString written; // empty: nothing can be written
        QByteArray format;
    };
    const ks::desktop::Panels& panels = window().panels();
    const auto pacing = [&](const QString& typed) {
        saveFromMenu(u"Pacing"_s, panels.pacing, typed);
    };
    const auto tension = [&](const QString& typed) {
        saveFromMenu(u"Tension"_s, panels.tension, typed);
    };
    const auto balance = [&](const QString& typed) {
        saveFromMenu(u"POV Balance"_s, panels.povBalance, typed);
    };
    const auto statistics = [&](const QString& typed) {
        saveFromMenu(u"Statistics"_s, panels.statistics, typed);
    };
    // The suffix decides the name: "pacing" and "tension.v2" get .png added, giving
    // "tension.v2.png", while "balance.PNG" and "statistics.jpg" stay as typed. The folder
    // "missing" is never made, so the last case has to fail.
    const std::vector<Case> cases = {
        {"no suffix", u"Pacing"_s, pacing, out.filePath(u"pacing"_s),
         out.filePath(u"pacing.png"_s), "png"},
        {"a suffix that is no picture format", u"Tension"_s, tension,
         out.filePath(u"tension.v2"_s), out.filePath(u"tension.v2.png"_s), "png"},
        {"a picture suffix in capitals", u"POV Balance"_s, balance,
         out.filePath(u"balance.PNG"_s), out.filePath(u"balance.PNG"_s), "png"},
        {"another picture format", u"Statistics"_s, statistics,
         out.filePath(u"statistics.jpg"_s), out.filePath(u"statistics.jpg"_s), "jpeg"},
        {"a folder that does not exist", u"Pacing"_s, pacing,
         out.filePath(u"missing/pacing"_s), QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the sizes checked below count this save alone.
        asked_.clear();
        failures_.clear();
        c.save(c.typed);
        ASSERT_EQ(asked_.size(), 1) << "the menu entry asked for no file";
        // The message names the path with the suffix already added, "missing/pacing.png" and not
        // the name typed.
        if (c.written.isEmpty()) {
            ASSERT_EQ(failures_.size(), 1);
            EXPECT_EQ(failures_.front(),
                      u"Save as Image: Could not write the image to %1."_s.arg(
                          QDir::toNativeSeparators(c.typed + u".png"_s)));
            EXPECT_FALSE(QFile::exists(c.typed + u".png"_s));
            continue;
        }
        EXPECT_TRUE(failures_.isEmpty()) << failures_.join(u'\n').toStdString();
        QImageReader reader(c.written);
        EXPECT_EQ(reader.format(), c.format) << c.written.toStdString();
        // Decodes the whole picture, since a recognised format alone would not show that the
        // pixels can be read.
        EXPECT_FALSE(reader.read().isNull());
        // Where the name was kept as typed, that file is meant to exist, so the second condition
        // lets it pass. For "pacing" it makes sure that no file without the suffix lies beside
        // "pacing.png".
        EXPECT_FALSE(QFile::exists(c.typed) && c.typed != c.written)
            << "also written without the suffix";
    }
    // Five cases, one of which fails, leave four files; a stray extra one would show here.
    EXPECT_EQ(out.entryList(QDir::Files).size(), 4);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

} // namespace
