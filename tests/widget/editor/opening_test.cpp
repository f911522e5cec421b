// Opening an editor: the name, the document and its main size, the page's own health series,
// the appearance, the warm start and the unsaved-changes test.
#include "platform/appearance/system_appearance.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/editor/editor_fixtures.h"
#include "widget/pages/manifest_sections.h"
#include "widget/pages/page_compiler.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives empty text and no error of its own.
QString fixture(const QString& name) {
    QFile file(QStringLiteral(EDITOR_FIXTURES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The health section's series names, as the health source will read them.
ManifestSectionReaders seriesReader() {
    ManifestSectionReaders readers;
    // toObject turns a missing or wrong value into an empty object, so a page without a proper
    // "series" gives no names and no error.
    readers.healthOptions = [](const QJsonValue& section) {
        ManifestHealth health;
        const QJsonObject series = section.toObject().value(QStringLiteral("series")).toObject();
        for (auto it = series.begin(); it != series.end(); ++it)
            health.options.series.insert(it.key(), it.value().toObject());
        return health;
    };
    return readers;
}

// Large differs from the medium that a page without a readable document gets, so a test can tell a
// main size that was read from one that was filled in.
VisualWidgetDocument documentOnLarge() {
    VisualWidgetDocument document = documentWith({layerOf(document::LayerKind::text, "T")});
    document.mainSize = QStringLiteral("large");
    return document;
}

// The page carries both the title and the document, so opening it again tests that each can be
// read back out of the HTML.
QString compiledPage(const VisualWidgetDocument& document, const QString& title) {
    pages::PageContributors contributors;
    contributors.editorRuntime.clear();
    return pages::pageHTML(document, title, std::nullopt, contributors);
}

// The bytes are written as given, which lets a test store text that is not valid UTF-8. The file
// name is fixed, so a second call replaces the first page; a model has to be opened before the
// next page is written.
WidgetPage pageAt(const TemporaryContainer& container, const QString& name, const QByteArray& bytes) {
    // QFile creates no folders, so this one has to exist before the file is opened for writing.
    QDir(container.root()).mkpath(QStringLiteral("Pages"));
    const QString path = container.path(QStringLiteral("Pages/p-0000000a.html"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return WidgetPage{QStringLiteral("p-0000000a"), name, path, Instant{}};
}

class Opening : public ::testing::Test {
protected:
    // The appearance is fixed so that the results do not depend on the machine's setting. It is
    // static state that outlives the test, which is why TearDown takes it back.
    void SetUp() override { SystemAppearance::setOverrideForTesting(QStringLiteral("dark")); }
    void TearDown() override { SystemAppearance::setOverrideForTesting(std::nullopt); }

    TemporaryContainer container;
    CountedRenderLoop loop;
    // The reader has to be in place while pages are opened, since their series names come from it.
    ScopedManifestSectionReaders readers{seriesReader()};
};

}  // namespace

TEST_F(Opening, WhatAModelHoldsWhenOpened) {
    const VisualWidgetDocument onLarge = documentOnLarge();
    // The expected documents get medium by hand, because that is the main size a model is to have
    // when the page gives none.
    VisualWidgetDocument newWidget = VisualWidgetDocument::makeNew();
    newWidget.mainSize = QStringLiteral("medium");
    VisualWidgetDocument empty = VisualWidgetDocument::makeEmpty();
    empty.mainSize = QStringLiteral("medium");
    // The path is empty because init receives the HTML directly; only the name of this page
    // matters.
    const WidgetPage saved{QStringLiteral("p-00000001"), QStringLiteral("Saved name"), {}, Instant{}};

    // The name comes from the saved page first, then from the HTML's title, then from the default:
    // series.html is "Steps" alone and "Saved name" with a page. An unreadable document does not
    // cost the page its title, so "Broken" stays beside an empty document.
    const struct {
        const char* name;
        std::optional<WidgetPage> page;
        std::optional<QString> html;
        QString expectedName;
        VisualWidgetDocument document;
        QSet<QString> series;
    } cases[] = {
        {"a new widget", std::nullopt, std::nullopt, "My widget", newWidget, {}},
        {"titled HTML with a document", std::nullopt, compiledPage(onLarge, "Morning"), "Morning", onLarge, {}},
        {"HTML without a title", std::nullopt, fixture("untitled.html"), "My widget", empty, {}},
        {"a document that does not read", std::nullopt, fixture("unparsable.html"), "Broken", empty, {}},
        {"a page's own series", std::nullopt, fixture("series.html"), "Steps", empty, {"steps"}},
        {"a saved page names itself", saved, fixture("series.html"), "Saved name", empty, {"steps"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QSharedPointer<VisualEditorModel> model = VisualEditorModel::init(c.page, c.html, false);
        EXPECT_EQ(model->name(), c.expectedName);
        EXPECT_EQ(model->originalName(), c.expectedName);
        EXPECT_EQ(model->document().layers.size(), c.document.layers.size());
        EXPECT_EQ(model->document().mainSize, c.document.mainSize);
        // A new widget is compared only by its number of layers and its main size; cases with HTML
        // have to match the whole document.
        if (c.html)
            EXPECT_EQ(model->document(), c.document);
        EXPECT_EQ(model->originalDocument(), model->document());
        EXPECT_EQ(model->pageSeries(), c.series);
        // The size shown at the start is medium even for the document whose main size is large.
        EXPECT_EQ(model->family(), HTMLWidgetSize::medium);
        EXPECT_EQ(model->appearance(), QStringLiteral("dark"));
        EXPECT_EQ(model->sourceHTML(), c.html);
        EXPECT_FALSE(model->hasChanges());
        EXPECT_FALSE(model->headless());
    }
}

TEST_F(Opening, TheWindowReadsThePageFileAsStrictUtf8) {
    const QString html = compiledPage(documentOnLarge(), "Morning");
    const QSharedPointer<VisualEditorModel> good = VisualEditorModel::initForWindow(
        pageAt(container, QStringLiteral("Good"), html.toUtf8()));
    // Equal text and an equal document show that the file survives the way through UTF-8 and back.
    EXPECT_EQ(good->sourceHTML(), html);
    EXPECT_EQ(good->document(), documentOnLarge());
    EXPECT_FALSE(good->sampleData());

    // One invalid byte: opened as a page without HTML, under the page's name.
    const QSharedPointer<VisualEditorModel> bad = VisualEditorModel::initForWindow(
        pageAt(container, QStringLiteral("Bad"), html.toUtf8() + QByteArray("\xff")));
    // The byte 0xff cannot occur in UTF-8. The page is refused as a whole and not read with a
    // replacement character, and the model then starts from a new widget's layers.
    EXPECT_FALSE(bad->sourceHTML());
    EXPECT_EQ(bad->name(), QStringLiteral("Bad"));
    EXPECT_EQ(bad->document().layers.size(), VisualWidgetDocument::makeNew().layers.size());
    EXPECT_EQ(bad->document().mainSize, QStringLiteral("medium"));
    EXPECT_TRUE(bad->pageSeries().isEmpty());
}

TEST_F(Opening, OnlyTheFirstOfLiveModelsStartsAtOnce) {
    QSharedPointer<VisualEditorModel> first = VisualEditorModel::init(std::nullopt, std::nullopt, false);
    EXPECT_EQ(loop.starts(), 1);
    // While the first model lives, the second does not start the loop, so the count stays at 1.
    const QSharedPointer<VisualEditorModel> second = VisualEditorModel::init(std::nullopt, std::nullopt, false);
    EXPECT_EQ(loop.starts(), 1);
    // The second model is still alive here but has not started the loop. The third starts it all
    // the same, so a live model that is waiting does not hold back a later one.
    first.reset();
    const QSharedPointer<VisualEditorModel> third = VisualEditorModel::init(std::nullopt, std::nullopt, false);
    EXPECT_EQ(loop.starts(), 2);
}

TEST_F(Opening, AHeadlessModelIsNamedSettingsAndNeverDraws) {
    const VisualWidgetDocument document = documentOnLarge();
    const QSharedPointer<VisualEditorModel> model = VisualEditorModel::initHeadless(document);
    EXPECT_EQ(model->name(), QStringLiteral("Settings"));
    EXPECT_EQ(model->document(), document);
    EXPECT_TRUE(model->headless());
    EXPECT_FALSE(model->page());
    EXPECT_EQ(model->appearance(), QStringLiteral("dark"));
    // Even an explicit request must not start the loop for a headless model.
    model->ensureRenderLoop();
    EXPECT_EQ(loop.starts(), 0);
}

TEST_F(Opening, UnsavedChangesCompareWithWhatWasOpened) {
    const QSharedPointer<VisualEditorModel> model = VisualEditorModel::init(std::nullopt, std::nullopt, false);
    model->setName(QStringLiteral("Other"));
    EXPECT_TRUE(model->hasChanges());
    // Setting the old name back clears the change: the test compares values and does not remember
    // that something was set.
    model->setName(QStringLiteral("My widget"));
    EXPECT_FALSE(model->hasChanges());

    VisualWidgetDocument changed = model->document();
    changed.layers.append(layerOf(document::LayerKind::icon, "I"));
    model->setDocument(changed);
    EXPECT_TRUE(model->hasChanges());
    // The same document built anew counts as unchanged.
    VisualWidgetDocument rebuilt = model->originalDocument();
    // This is a separate copy with equal content, set after a layer was added, so it also takes
    // that change back.
    model->setDocument(rebuilt);
    EXPECT_FALSE(model->hasChanges());
}
