// Documents that no walk from the top of the manuscript meets (their parent links loop, or
// their parent is missing, as another program can leave them) are not in an export of the
// manuscript; the window names them after the export instead of leaving them out without a
// word.

#include "windowscenario.h"

#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/project.h"
#include "desktop/editor/exportmanuscriptdialog.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QStatusBar>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using ks::core::ContentId;
using ks::core::Document;
using ks::core::DocumentKind;
using ks::desktop::ExportManuscriptDialog;

class ManuscriptLeftOut : public ks::test::WindowScenario
{
protected:
    // "Chapter" at the top; "Hen" and "Egg" each the other's parent; "Orphan" below a parent
    // that is not there.
    QString makeProject()
    {
        ks::app::Workspace workspace;
        ks::core::Project& project = *workspace.project();
        auto add = [&project](const QString& title, const QString& body) {
            auto document =
                std::make_unique<Document>(ContentId::generate(), DocumentKind::Prose, title);
            document->setBody(body);
            Document* added = document.get();
            project.addObject(std::move(document));
            return added;
        };
        add(u"Chapter"_s, u"The harbour woke."_s);
        Document* hen = add(u"Hen"_s, u"Henbody."_s);
        Document* egg = add(u"Egg"_s, u"Eggbody."_s);
        hen->setParentId(egg->id());
        egg->setParentId(hen->id());
        add(u"Orphan"_s, u"Orphanbody."_s)->setParentId(ContentId::generate());
        const QString path = QFileInfo(folder().filePath(u"Tangled"_s)).absoluteFilePath();
        EXPECT_EQ(workspace.saveAsFolder(path), std::nullopt);
        return path;
    }

    QByteArray exportManuscript(int format, const QString& name)
    {
        answerDialog([format](QDialog& dialog) {
            auto& exporting = dynamic_cast<ExportManuscriptDialog&>(dialog);
            exporting.formatBox()->setCurrentIndex(format);
            return int(QDialog::Accepted);
        });
        const QString path = folder().filePath(name);
        answerPath(path);
        trigger(u"export.manuscript"_s);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    }

    QString statusText() const { return window().statusBar()->currentMessage(); }
};

TEST_F(ManuscriptLeftOut, AnExportNamesTheDocumentsItLeavesOut)
{
    const QString path = makeProject();
    answerPath(path);
    pressKey(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(settleOpening());
    ASSERT_EQ(window().workspace().folderPath(), path);

    struct Row
    {
        const char* name;
        int format;
        QString file;
        bool text; // the file holds the manuscript as text
    };
    const Row rows[] = {
        {"Markdown", ExportManuscriptDialog::Markdown, u"book.md"_s, true},
        {"HTML", ExportManuscriptDialog::Html, u"book.html"_s, true},
        {"PDF", ExportManuscriptDialog::Pdf, u"book.pdf"_s, false},
        {"Word", ExportManuscriptDialog::Docx, u"book.docx"_s, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray written = exportManuscript(row.format, row.file);
        ASSERT_FALSE(written.isEmpty());
        if (row.text) {
            EXPECT_TRUE(written.contains("The harbour woke."));
            for (const char* leftOut : {"Henbody.", "Eggbody.", "Orphanbody."})
                EXPECT_FALSE(written.contains(leftOut)) << leftOut;
        }
        const QString status = statusText();
        EXPECT_TRUE(status.startsWith(
            u"Exported manuscript to %1 "_s.arg(folder().filePath(row.file))))
            << status.toStdString();
        // Which of the two a loop meets first follows their ids.
        EXPECT_TRUE(status.contains(u"Left out 2 document(s) whose parent links loop back to "
                                    u"them: “Hen”, “Egg”."_s)
                    || status.contains(u"Left out 2 document(s) whose parent links loop back "
                                       u"to them: “Egg”, “Hen”."_s))
            << status.toStdString();
        EXPECT_TRUE(
            status.endsWith(u" Left out 1 document(s) whose parent does not exist: “Orphan”."_s))
            << status.toStdString();
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();

    // A manuscript that leaves nothing out says only where it went.
    answerPath(projectFile());
    pressKey(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(settleOpening());
    exportManuscript(ExportManuscriptDialog::Markdown, u"sample.md"_s);
    EXPECT_EQ(statusText(), u"Exported manuscript to %1"_s.arg(folder().filePath(u"sample.md"_s)));
}

} // namespace
