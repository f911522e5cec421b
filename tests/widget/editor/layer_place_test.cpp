// Where a layer sits: its place phrase, its path with whole-widget containers left out and lists
// standing as themselves and their row, and the shortening of long paths.
#include "tests/widget/document/tree/layer_tree_builders.h"
#include "tests/widget/editor/transaction_fixtures.h"

#include <gtest/gtest.h>

using document::Layer;
using Entry = VisualEditorModel::PathEntry;

namespace {

// Passing {} removes the name, and the path then falls back to the word for the kind, such as
// "Text" or "Page".
Layer withName(Layer layer, std::optional<QString> name) {
    layer.name = std::move(name);
    return layer;
}

// The id doubles as the name, so expected paths can be read against the tree below.
Layer namedGroup(const QString& id, const QList<Layer>& kids) { return withName(tree_builders::group(id, kids), id); }

Layer namedList(const QString& id, const QList<Layer>& rows) { return withName(tree_builders::list(id, rows), id); }

QList<Layer> placesTree() {
    using namespace tree_builders;
    Layer whole = container("C", {withName(page("P", {withName(group("H", {withName(text("T"), {})}), "Header")}), "Home")});
    // C fills the widget and is left out of paths: T reads "Home › Header › Text". Box below is an
    // ordinary container and stays in.
    whole.whole = true;
    Layer box = withName(container("K", {withName(page("Q", {withName(text("U"), {})}), {})}), "Box");
    Layer tasks = namedList("Tasks", {withName(text("R"), {})});
    // Makes the row step read "Your column" instead of "Your row".
    tasks.list->layout = document::ListLayout::sideBySide;
    // Six groups above the text give seven steps, shortened to the first, an ellipsis and the last
    // two.
    Layer deep = namedGroup(
        "g1", {namedGroup("g2", {namedGroup("g3", {namedGroup("g4", {namedGroup("g5", {namedGroup("g6", {text("D")})})})})})});
    // Four steps are already shortened, but the path of f3 itself has three and stays whole.
    Layer four = namedGroup("f1", {namedGroup("f2", {namedGroup("f3", {text("F")})})});
    // A list and its row count as one step in the shortening, so "Lx › Your row" stays together at
    // the end; in the next tree "Lt › Your row" does so at the start.
    Layer listInside = namedGroup("h1", {namedGroup("h2", {namedGroup("h3", {namedList("Lx", {text("V")})})})});
    Layer groupsInList =
        namedList("Lt", {namedGroup("a", {namedGroup("b", {namedGroup("c", {withName(text("W"), "W")})})})});
    return {whole,  box,  tasks, withName(list("E"), {}), deep, four, listInside, groupsInList,
            withName(text("X"), {})};
}

class LayerPlace : public EditingModel {
protected:
    // GoogleTest builds a new fixture for each test, so switching to the whole list in one test
    // does not reach the other.
    QSharedPointer<VisualEditorModel> model = opened(placesTree());
};

}  // namespace

TEST_F(LayerPlace, PhraseAndPathText) {
    struct Case {
        const char* id;
        QString where;
        QString path;
    };
    // An unknown id such as "gone" gives the phrase for the top level and an empty path.
    const QList<Case> cases = {
        {"X", "On the widget", "Text"},
        {"gone", "On the widget", ""},
        {"T", "In “Header”", "Home › Header › Text"},
        {"H", "On page “Home”", "Home › Header"},
        {"U", "On page “Page”", "Box › Page › Text"},
        {"R", "In your column", "Tasks › Your column › Text"},
        {"E", "On the widget", "List › Your row · empty"},
        {"D", "In “g6”", "g1 › … › g6 › Text"},
        {"F", "In “f3”", "f1 › … › f3 › Text"},
        {"f3", "In “f2”", "f1 › f2 › f3"},
        {"V", "In your row", "h1 › … › Lx › Your row › Text"},
        {"W", "In “c”", "Lt › Your row › … › c › W"},
    };
    for (const Case& c : cases) {
        const QString id = QString::fromLatin1(c.id);
        EXPECT_EQ(model->whereText(id), c.where) << c.id;
        EXPECT_EQ(model->layerPathText(id), c.path) << c.id;
    }
}

TEST_F(LayerPlace, EntriesCarryTheirLayersAndTheListFlag) {
    // Each entry holds its text, the layer it leads to and the list flag. The list and its column
    // both lead to "Tasks"; only the flag tells them apart.
    const QList<Entry> tasks = {{"Tasks", "Tasks", true}, {"Your column", "Tasks", false}, {"Text", "R", false}};
    EXPECT_EQ(model->layerPath("R"), tasks);
    // The ellipsis stands for several groups, so it carries no layer id.
    const QList<Entry> deep = {
        {"g1", "g1", false}, {"…", std::nullopt, false}, {"g6", "g6", false}, {"Text", "D", false}};
    EXPECT_EQ(model->layerPath("D"), deep);

    // With the whole list chosen, the empty list E ends at itself and loses its row entry, while a
    // part inside a row keeps "Your column" in its path.
    model->setWholeList(true);
    EXPECT_EQ(model->layerPath("E"), QList<Entry>({{"List", "E", true}}));
    EXPECT_EQ(model->layerPathText("R"), QStringLiteral("Tasks › Your column › Text"));
}
