/*
 * Checks two dialogs through their widgets and getters, without running them modally. The source
 * dialog is loaded with a type, title, key and field map and must give the map back with only the
 * user's edits applied. The citation picker is filled from a list of source pointers and must map
 * the chosen row back to a source id and the second combo box to a citation style.
 */
#include "desktop/research/citationpickerdialog.h"
#include "desktop/research/sourcedialog.h"

#include "core/source.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace ks::desktop {
namespace {

using Fields = std::map<QString, QString>;

TEST(SourceDialogTest, CarriesUneditedFieldsThrough)
{
    SourceDialog dialog;
    // "note" and the lower-case "doi" next to "DOI" check that keys are kept apart by case and
    // that fields the test does not edit survive the round trip.
    dialog.setSource(core::SourceType::Report, "  Harbour Notes ", " key ",
                     Fields{{"author", "Vessen, A."}, {"file", "assets/a.pdf"}, {"note", "n"},
                            {"doi", "lower"}, {"DOI", "10.1/x"}});
    EXPECT_EQ(dialog.sourceType(), core::SourceType::Report);
    EXPECT_EQ(dialog.title(), "Harbour Notes");
    EXPECT_EQ(dialog.citationKey(), "key");
    EXPECT_EQ(dialog.fields(), (Fields{{"author", "Vessen, A."}, {"file", "assets/a.pdf"},
                                       {"note", "n"}, {"doi", "lower"}, {"DOI", "10.1/x"}}));

    dialog.findChild<QLineEdit*>("author")->setText("   ");
    dialog.findChild<QLineEdit*>("page")->setText(" 12-14 ");
    dialog.findChild<QLineEdit*>("title")->setText("   ");
    // Blanking a line edit removes its key instead of storing an empty value, and a newly filled
    // one is added trimmed.
    EXPECT_EQ(dialog.fields(), (Fields{{"file", "assets/a.pdf"}, {"note", "n"},
                                       {"doi", "lower"}, {"DOI", "10.1/x"}, {"page", "12-14"}}));
    EXPECT_TRUE(dialog.title().isEmpty());

    // A type value the dialog cannot select falls back to Book. Loading again also drops the
    // earlier fields, including the page typed above.
    dialog.setSource(core::SourceType(99), "", "", {});
    EXPECT_EQ(dialog.sourceType(), core::SourceType::Book);
    EXPECT_EQ(dialog.fields(), Fields{});
}

TEST(CitationPickerDialogTest, ListsSourcesWithKeys)
{
    struct Row
    {
        const char* title;
        const char* key;
    };
    // The dialog gets raw pointers, so this vector keeps the sources alive until the test ends.
    std::vector<std::unique_ptr<core::Source>> owned;
    std::vector<const core::Source*> sources;
    // The four rows cover title and key each present or absent, and two share a title.
    for (const Row& row : {Row{"Harbour Notes", "vessen2003"}, Row{"Harbour Notes", ""},
                           Row{"", ""}, Row{"", "anon1900"}}) {
        auto source = std::make_unique<core::Source>(core::ContentId::generate(),
                                                      core::SourceType::Book, row.title);
        source->setCitationKey(row.key);
        sources.push_back(source.get());
        owned.push_back(std::move(source));
    }
    CitationPickerDialog dialog(sources);
    auto* combo = dialog.findChildren<QComboBox*>().at(0);
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    EXPECT_EQ(texts, (QStringList{"Harbour Notes [vessen2003]", "Harbour Notes", "(untitled)",
                                  "(untitled) [anon1900]"}));
    // Row 1 has the same title as row 0, so the id has to come from the row and not from the
    // title.
    combo->setCurrentIndex(1);
    EXPECT_EQ(dialog.sourceId(), sources[1]->id());
    dialog.findChild<QLineEdit*>()->setText("   ");
    EXPECT_TRUE(dialog.page().isEmpty());
    // APA is the style before anything is chosen.
    EXPECT_EQ(dialog.citationStyle(), app::Apa);
    dialog.findChildren<QComboBox*>().at(1)->setCurrentIndex(2);
    EXPECT_EQ(dialog.citationStyle(), app::Chicago);

    // With no sources there is no current row, and the id has to come back null.
    CitationPickerDialog empty({});
    EXPECT_TRUE(empty.sourceId().isNull());
}

} // namespace
} // namespace ks::desktop
