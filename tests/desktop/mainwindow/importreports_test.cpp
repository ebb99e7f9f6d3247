// What the window's imports say about files they cannot take whole: a refusal that names the
// file and the reason, or the import with what it left out; never a success for nothing.
// Driven through the real window: File ▸ Import entries and the Sources dock's button.

#include "desktop/mainwindow/windowscenario.h"

#include "app/storage/zipwriter.h"
#include "core/document.h"
#include "core/project.h"
#include "core/source.h"
#include "desktop/research/sourcespanel.h"
#include "desktop/mainwindow/panels.h"

#include <QDir>
#include <QFile>
#include <QToolButton>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace ks::test {
namespace {

class ImportReportsTest : public WindowScenario
{
protected:
    template <typename T>
    int count() const
    {
        int n = 0;
        for (const auto& [id, object] : project().objects())
            n += object->kind() == T::staticKind ? 1 : 0;
        return n;
    }
    QString native(const QString& relative) const
    {
        return QDir::toNativeSeparators(folder().filePath(relative));
    }
    // Chooses the path in the import's file question and lets the import run.
    void import(const QString& actionId, const QString& relative)
    {
        answerPath(folder().filePath(relative));
        trigger(actionId);
    }
};

TEST_F(ImportReportsTest, ImportsSayWhatTheyRefusedOrLeftOut)
{
    ASSERT_TRUE(folder().write(u"over.txt"_s, "It was over.\n__________\nDawn."));
    ASSERT_TRUE(folder().write(u"fake.docx"_s, "Not a Word document."));
    // A Word package whose text part claims to unpack to 1.25 GB, and one whose text part is
    // seven bytes shorter than its record says.
    const QByteArray xml = "<w:document xmlns:w=\"urn:w\"><w:body><w:p><w:r><w:t>Text</w:t>"
                           "</w:r></w:p></w:body></w:document>";
    const auto zip = app::writeZip({{u"word/document.xml"_s, xml}});
    ASSERT_TRUE(zip.has_value());
    const qsizetype central = zip->lastIndexOf("PK\x01\x02");
    const qsizetype local = zip->lastIndexOf("PK\x03\x04");
    const auto patched = [](QByteArray bytes, qsizetype at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((value >> (8 * i)) & 0xFF);
        return bytes;
    };
    const QByteArray deflated =
        patched(patched(*zip, central + 8, quint32(8) << 16), local + 6, quint32(8) << 16);
    ASSERT_TRUE(folder().write(u"bomb.docx"_s, patched(deflated, central + 24, 0x50000000)));
    ASSERT_TRUE(
        folder().write(u"lying.docx"_s, patched(*zip, central + 24, quint32(xml.size() + 7))));
    ASSERT_TRUE(folder().write(u"fake.yw7"_s, "Not a yWriter project."));
    QByteArray binder = "<ScrivenerProject><Binder>";
    for (int i = 0; i < 300; ++i)
        binder += "<BinderItem UUID=\"u\" Type=\"Folder\"><Title>x</Title><Children>";
    binder += QByteArray("</Children></BinderItem>").repeated(300)
              + "</Binder></ScrivenerProject>";
    ASSERT_TRUE(folder().write(u"Deep.scriv/Deep.scrivx"_s, binder));
    ASSERT_TRUE(folder().write(u"deepmsk/MANUSKRIPT"_s, "1"));
    ASSERT_TRUE(folder().write(u"deepmsk/world.opml"_s,
                               "<opml><body>" + QByteArray("<outline text=\"w\">").repeated(300)
                                   + QByteArray("</outline>").repeated(300) + "</body></opml>"));
    // Entities that expand a hundredfold per level: the XML reader stops, and nothing of the
    // script is left.
    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE FinalDraft [<!ENTITY e0 \"ha\">";
    for (int i = 1; i < 10; ++i)
        laughs += u"<!ENTITY e%1 \"%2\">"_s.arg(i).arg(u"&e%1;"_s.arg(i - 1).repeated(100))
                      .toUtf8();
    laughs += "]>\n<FinalDraft><Content><Paragraph Type=\"Action\"><Text>&e9;</Text>"
              "</Paragraph></Content></FinalDraft>";
    ASSERT_TRUE(folder().write(u"laughs.fdx"_s, laughs));
    // A script cut off after its first paragraph.
    ASSERT_TRUE(folder().write(u"cut.fdx"_s,
                               "<FinalDraft><Content><Paragraph Type=\"Action\"><Text>Mara "
                               "waits.</Text></Paragraph><Paragraph Type=\"Action\"><Text>"));

    const int documents = count<core::Document>();

    // A row of low lines under a sentence is a scene break like any other.
    import(u"import.plainText"_s, u"over.txt"_s);
    EXPECT_EQ(count<core::Document>(), documents + 3);
    ASSERT_NE(documentTitled(u"It was over."_s), nullptr);
    ASSERT_NE(documentTitled(u"Dawn."_s), nullptr);

    struct Refusal
    {
        const char* action;
        const char* file;
        QString message;
    };
    const std::vector<Refusal> refusals{
        {"import.docx", "fake.docx",
         u"Import Word Document: Could not import '%1': it is not a Word document (it is no ZIP "
         "archive)."_s},
        {"import.docx", "bomb.docx",
         u"Import Word Document: Could not import '%1': its text (word/document.xml) would "
         "unpack to 1280 MB, more than the 64 MB that are read."_s},
        {"import.docx", "lying.docx",
         u"Import Word Document: Could not import '%1': its text (word/document.xml) is "
         "damaged: its data does not match the size and checksum that the archive records."_s},
        {"import.ywriter", "fake.yw7",
         u"Import yWriter: Could not import '%1': it is not a readable yWriter project (Start "
         "tag expected at line 1)."_s},
        {"import.screenplay", "laughs.fdx",
         u"Import Screenplay: Could not import '%1': it is not a readable Final Draft script "
         "(Entity expands to more characters than the entity expansion limit at line 3)."_s},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.file);
        const int before = count<core::Document>();
        const qsizetype said = messages().size();
        import(QString::fromLatin1(refusal.action), QString::fromLatin1(refusal.file));
        EXPECT_EQ(count<core::Document>(), before);
        ASSERT_EQ(messages().size(), said + 1);
        EXPECT_EQ(messages().last(),
                  refusal.message.arg(native(QString::fromLatin1(refusal.file))));
    }

    // A script cut short is imported up to the damage, which is named.
    import(u"import.screenplay"_s, u"cut.fdx"_s);
    ASSERT_NE(documentTitled(u"cut"_s), nullptr);
    EXPECT_TRUE(documentTitled(u"cut"_s)->body().contains(u"Mara waits."_s));
    EXPECT_EQ(messages().last(),
              u"Import Screenplay: The Final Draft script '%1' is damaged (Premature end of "
              "document at line 1); what came after that place was not imported."_s
                  .arg(native(u"cut.fdx"_s)));

    // Too deep: the import goes through up to the limit and says what it left out.
    const int beforeDeep = count<core::Document>();
    import(u"import.scrivener"_s, u"Deep.scriv"_s);
    EXPECT_EQ(count<core::Document>(), beforeDeep + 257);
    EXPECT_EQ(messages().last(),
              u"Import Scrivener Project: Imported 256 document(s) from Scrivener. 44 binder "
              "items nested deeper than 256 levels were left out."_s);
    import(u"import.manuskript"_s, u"deepmsk/MANUSKRIPT"_s);
    EXPECT_EQ(count<core::Document>(), beforeDeep + 257 + 257);
    EXPECT_EQ(messages().last(),
              u"Import Manuskript: Imported 256 item(s) from Manuskript. 45 world items nested "
              "deeper than 256 levels were left out."_s);
}

// Inputs that would multiply or reach out: a text cut into more scenes than a text becomes
// documents, a vault nested deeper than an import walks, a bibliography of entries that name
// nothing, and a content pack whose object file is a link to a file elsewhere on the disk.
// Each goes as far as it may and says what it kept together, skipped or refused.
TEST_F(ImportReportsTest, ImportsThatWouldMultiplyOrReachOutSayWhatTheyDid)
{
    QByteArray scenes;
    for (int i = 0; i < 10'002; ++i)
        scenes += "Scene " + QByteArray::number(i) + ".\n***\n";
    ASSERT_TRUE(folder().write(u"scenes.txt"_s, scenes));
    QString deep = u"vault"_s;
    ASSERT_TRUE(folder().write(deep + u"/top.md"_s, "# Top"));
    for (int level = 0; level < 258; ++level)
        deep += u"/d"_s;
    ASSERT_TRUE(folder().write(deep + u"/bottom.md"_s, "# Bottom"));
    ASSERT_TRUE(folder().write(u"blank.bib"_s, "@misc{,}\n@misc{,}\n@book{dune, title={Dune}}\n"));

    // What the window said last, after each step said something new.
    qsizetype said = messages().size();
    const auto lastMessage = [&] {
        const bool saidMore = messages().size() > said;
        said = messages().size();
        return saidMore ? messages().last() : QString();
    };
    const int documents = count<core::Document>();
    import(u"import.plainText"_s, u"scenes.txt"_s);
    EXPECT_EQ(count<core::Document>(), documents + 10'001);
    EXPECT_EQ(lastMessage(),
              u"Import Plain Text: Imported 10000 scene(s). The text holds 10002 scenes; the "
              "last 3 stay together in scene 10000, since one text becomes at most 10000 "
              "documents."_s);
    const int beforeVault = count<core::Document>();
    answerPath(folder().filePath(u"vault"_s));
    trigger(u"import.obsidian"_s);
    EXPECT_GT(count<core::Document>(), beforeVault);
    const QString vaultReport = lastMessage();
    EXPECT_TRUE(
        vaultReport.startsWith(u"Import Obsidian Vault: Imported "_s)
        && vaultReport.endsWith(u". 1 folder nested deeper than 256 levels was not read."_s))
        << vaultReport.toStdString();

    raiseDock(u"Sources"_s);
    desktop::SourcesPanel* panel = window().panels().sources;
    desktop::SourcesPanelHooks hooks = desktop::SourcesPanelHooks::interactive();
    hooks.openFile = [this](QWidget*, const QString&, const QString&) {
        return folder().filePath(u"blank.bib"_s);
    };
    QStringList notes;
    hooks.notify = [&notes](QWidget*, const QString& title, const QString& text, bool) {
        notes << title + u": "_s + text;
    };
    panel->setHooks(hooks);
    const int sources = count<core::Source>();
    click(childWithToolTip<QToolButton>(
        panel, desktop::SourcesPanel::tr("Import BibTeX… — import references from a .bib file")));
    EXPECT_EQ(count<core::Source>(), sources + 1);
    EXPECT_EQ(notes, QStringList{u"Import BibTeX: 2 entry(ies) with neither a citation key nor "
                                 "any field were skipped."_s});

    // The pack's object file leads to a file outside its folder: nothing is taken in.
    ASSERT_TRUE(folder().write(u"elsewhere/secret.json"_s,
                               "{\"id\":\"e0000000-0000-4000-8000-0000000000ff\",\"type\":"
                               "\"entity\",\"name\":\"OUTSIDE-VIA-LINK\",\"values\":{}}"));
    ASSERT_TRUE(folder().write(u"pack/pack.json"_s, "{\"name\":\"Evil\"}"));
    ASSERT_TRUE(QDir().mkpath(folder().filePath(u"pack/objects"_s)));
    const QString link = u"pack/objects/e0000000-0000-4000-8000-0000000000ff.json"_s;
    ASSERT_TRUE(
        QFile::link(folder().filePath(u"elsewhere/secret.json"_s), folder().filePath(link)));
    const auto objects = project().objects().size();
    answerPath(folder().filePath(u"pack"_s));
    trigger(u"file.applyContentPack"_s);
    EXPECT_EQ(project().objects().size(), objects);
    EXPECT_EQ(lastMessage(),
              u"Apply Content Pack: Could not read a content pack in that folder. '%1' is a link "
              "leading out of the pack's folder; nothing was added."_s
                  .arg(folder().filePath(link)));
}

TEST_F(ImportReportsTest, PickedFilesAreReadOnlyWhenTheyAreRegularFiles)
{
    // A pipe would hold the window until some other program wrote to it; a link to a device
    // could fill the memory.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder().filePath(u"pipe.txt"_s)).constData(), 0600),
              0);
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, folder().filePath(u"zero.yw7"_s)));
    const QString notRegular =
        u"'%1' is not a regular file (it is a pipe, a socket or a device), so it was not read."_s;
    struct Case
    {
        const char* action;
        const char* title;
        const char* file;
        QString message;
    };
    const std::vector<Case> cases{
        {"import.plainText", "Import Plain Text", "pipe.txt", notRegular},
        {"import.ywriter", "Import yWriter", "zero.yw7", notRegular},
        {"import.screenplay", "Import Screenplay", "pipe.txt", notRegular},
        {"import.plainText", "Import Plain Text", "missing.txt", u"Could not open '%1'."_s},
    };
    const int documents = count<core::Document>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        import(QString::fromLatin1(c.action), QString::fromLatin1(c.file));
        ASSERT_FALSE(messages().isEmpty());
        EXPECT_EQ(messages().last(), QString::fromLatin1(c.title) + u": "_s
                                         + c.message.arg(native(QString::fromLatin1(c.file))));
    }
    EXPECT_EQ(count<core::Document>(), documents);

    raiseDock(u"Sources"_s);
    desktop::SourcesPanel* panel = window().panels().sources;
    desktop::SourcesPanelHooks hooks = desktop::SourcesPanelHooks::interactive();
    hooks.openFile = [this](QWidget*, const QString&, const QString&) {
        return folder().filePath(u"pipe.txt"_s);
    };
    QStringList notes;
    hooks.notify = [&notes](QWidget*, const QString& title, const QString& text, bool) {
        notes << title + u": "_s + text;
    };
    panel->setHooks(hooks);
    click(childWithToolTip<QToolButton>(
        panel, desktop::SourcesPanel::tr("Import BibTeX… — import references from a .bib file")));
    EXPECT_EQ(notes, QStringList{u"Import BibTeX: "_s + notRegular.arg(native(u"pipe.txt"_s))});
}

TEST_F(ImportReportsTest, SourcesRefuseBibTeXWhoseMacrosWouldFillTheMemory)
{
    QByteArray doubling = "@string{a0 = \"xxxxxxxxxxxxxxxx\"}\n";
    for (int i = 1; i <= 30; ++i)
        doubling += u"@string{a%1 = a%2 # a%2}\n"_s.arg(i).arg(i - 1).toUtf8();
    ASSERT_TRUE(folder().write(u"doubling.bib"_s, doubling + "@article{k, title = a30}"));

    raiseDock(u"Sources"_s);
    desktop::SourcesPanel* panel = window().panels().sources;
    desktop::SourcesPanelHooks hooks = desktop::SourcesPanelHooks::interactive();
    hooks.openFile = [this](QWidget*, const QString&, const QString&) {
        return folder().filePath(u"doubling.bib"_s);
    };
    QStringList notes;
    hooks.notify = [&notes](QWidget*, const QString& title, const QString& text, bool warning) {
        notes << (warning ? u"warning "_s : u"information "_s) + title + u": "_s + text;
    };
    panel->setHooks(hooks);
    const int sources = count<core::Source>();
    click(childWithToolTip<QToolButton>(
        panel, desktop::SourcesPanel::tr("Import BibTeX… — import references from a .bib file")));
    EXPECT_EQ(count<core::Source>(), sources);
    EXPECT_EQ(notes, QStringList{u"warning Import BibTeX: Could not import '%1': its @string "
                                 "macros expand to more than 32 million characters, far more "
                                 "than any bibliography holds."_s
                                     .arg(native(u"doubling.bib"_s))});
}

} // namespace
} // namespace ks::test
