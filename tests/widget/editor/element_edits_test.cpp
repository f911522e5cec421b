// Edits of a base-page element's override: the entry made from the empty edit and removed when
// it comes back to it, the per-element keys, and changes inside the look being edited.
#include "tests/widget/editor/transaction_fixtures.h"
#include "widget/editor/edits/tray_changes.h"

using namespace std::chrono_literals;
using editor::EditingLook;
using editor::Selection;

namespace {

// Edits the override stored for a page element and checks what the document, the undo stack and
// the coalescing key hold afterwards. The helpers in the editor namespace build a change, and
// editElement applies it to the element's entry, or to the look being edited, and returns whether
// anything was stored. An entry exists only while it differs from the empty edit. Each test opens
// its own model on a document with no overrides or with a prepared one.
const QString elementDark = QStringLiteral("dark");
const document::Paint elementRed = document::Paint::solid(QStringLiteral("#FF0000"));

// For the dark appearance the colour goes into style.color, not lightColor, which is the field the
// tests read back. The outer call turns a change of style into a change of an element.
editor::ElementChange paintElementRed() {
    return editor::elementStyleChange(editor::colorChange(elementDark, elementRed));
}

}  // namespace

class ElementEdits : public EditingModel {};

TEST_F(ElementEdits, TheFirstChangeMakesTheEntryAndHideThenShowRemovesIt) {
    const QSharedPointer<VisualEditorModel> model = opened(VisualWidgetDocument::makeEmpty());
    const VisualWidgetDocument original = model->document();

    ASSERT_TRUE(model->editElement("#title", std::nullopt, paintElementRed()));
    document::ElementEdit expected;
    expected.style.color = elementRed;
    EXPECT_EQ(model->document().overrides, (QMap<QString, document::ElementEdit>{{"#title", expected}}));
    // Takes the entry away again, so that the hide below also starts from an element without one.
    model->undo();

    ASSERT_TRUE(model->editElement("#title", std::nullopt, editor::elementHiddenToggle()));
    EXPECT_TRUE(model->elementEdit("#title").hidden);
    // Showing the element again leaves an edit equal to the empty one, so the entry is dropped and
    // the document equals the original.
    ASSERT_TRUE(model->editElement("#title", std::nullopt, editor::elementHiddenToggle()));
    EXPECT_FALSE(model->document().overrides.contains("#title"));
    EXPECT_EQ(model->document(), original);
    // Undo brings the entry back.
    model->undo();
    EXPECT_TRUE(model->elementEdit("#title").hidden);
}

TEST_F(ElementEdits, AChangeThatLeavesTheEmptyEditStoresNothing) {
    const QSharedPointer<VisualEditorModel> model = opened(VisualWidgetDocument::makeEmpty());
    const VisualWidgetDocument original = model->document();
    // Clearing a colour that was not set gives the empty edit again. Nothing is stored, so the
    // call returns false and no undo entry is made.
    EXPECT_FALSE(model->editElement("#title", QStringLiteral("color"),
                                    editor::elementStyleChange(editor::colorChange(elementDark, std::nullopt))));
    // A name of spaces counts as no name, so this too ends at the empty edit.
    EXPECT_FALSE(model->editElement("#title", std::nullopt, editor::elementRenameChange(QStringLiteral("   "))));
    EXPECT_EQ(model->document(), original);
    EXPECT_TRUE(model->undoStack().isEmpty());

    // Renaming to spaces empties the name, and the entry with it.
    ASSERT_TRUE(model->editElement("#title", std::nullopt, editor::elementRenameChange(QStringLiteral("Title"))));
    ASSERT_TRUE(model->editElement("#title", std::nullopt, editor::elementRenameChange(QStringLiteral(" \n"))));
    EXPECT_EQ(model->document(), original);
}

TEST_F(ElementEdits, KeysAreMadeUniqueToTheElement) {
    struct Edit {
        const char* element;
        QString key;
        // How far time is moved on before this edit, so it is the pause since the one before.
        std::chrono::milliseconds after;
    };
    struct Case {
        const char* name;
        QList<Edit> edits;
        qsizetype undoEntries;
    };
    const QString color = QStringLiteral("color");
    const QString text = QStringLiteral("text");
    // Text edits of one element merge even after a pause of 90 seconds. Colour edits 900 ms apart
    // merge, while two elements edited 100 ms apart stay separate because the element is part of
    // the key.
    const Case cases[] = {
        {"typing however long the pauses", {{"#a", text, 0ms}, {"#a", text, 5s}, {"#a", text, 90s}}, 1},
        {"one key on two elements", {{"#a", color, 0ms}, {"#b", color, 100ms}}, 2},
        {"one key on one element within a second", {{"#a", color, 0ms}, {"#a", color, 900ms}}, 1},
    };
    for (const Case& c : cases) {
        const QSharedPointer<VisualEditorModel> model = opened(VisualWidgetDocument::makeEmpty());
        int step = 0;
        for (const Edit& e : c.edits) {
            advance(e.after);
            // The counter gives each edit a new text, so none is dropped for changing nothing. The
            // change is a text change even under the colour key, so it is the key that decides the
            // merging.
            ASSERT_TRUE(model->editElement(e.element, e.key, editor::elementTextChange(QString::number(++step))))
                << c.name;
        }
        EXPECT_EQ(model->undoStack().size(), c.undoEntries) << c.name;
        // The stored key is the element, a colon and the given key, such as #a:text.
        EXPECT_EQ(model->coalesceKey(), QString::fromLatin1(c.edits.last().element) + ':' + c.edits.last().key);
    }
}

TEST_F(ElementEdits, ChangesInsideTheLookBeingEdited) {
    document::ElementEdit element;
    element.style.color = document::Paint::solid(QStringLiteral("#FFFFFF"));
    element.offset = document::Point{2, 2};
    document::Look look;
    look.id = QStringLiteral("data");
    element.looks = {look};
    // A look tied to the large size, kept in a list apart from the data look above.
    element.sizeLooks = {document::SizeLook{QStringLiteral("size"), {QStringLiteral("large")}, {}}};
    VisualWidgetDocument document = VisualWidgetDocument::makeEmpty();
    document.overrides.insert("#e", element);
    const QSharedPointer<VisualEditorModel> model = opened(document);

    // A data look takes the colour; opacity and rotation land on the edit itself.
    model->setSelection(Selection::element("#e"));
    model->setEditingLook(EditingLook{Selection::element("#e"), QStringLiteral("data")});
    ASSERT_TRUE(model->editElement("#e", QStringLiteral("color"), paintElementRed()));
    // The change takes a percentage: 30 is stored as 0.3.
    ASSERT_TRUE(model->editElement("#e", QStringLiteral("opacity"), editor::elementStyleChange(editor::opacityChange(30))));
    ASSERT_TRUE(model->editElement("#e", QStringLiteral("rotation"), editor::elementStyleChange(editor::rotationChange(9))));
    document::ElementEdit stored = model->elementEdit("#e");
    // The edit keeps its own white; the red went into the look and is what shownStyle returns
    // while that look is being edited.
    EXPECT_EQ(stored.style.color, element.style.color);
    EXPECT_EQ(stored.style.opacity, 0.3);
    EXPECT_EQ(stored.style.rotation, 9);
    EXPECT_EQ(stored.looks[0].change.style->color, elementRed);
    EXPECT_EQ(model->shownStyle(Selection::element("#e")).color, elementRed);

    // A size look takes a nudge; the edit's own offset stays.
    model->setEditingLook(EditingLook{Selection::element("#e"), QStringLiteral("size")});
    // The look has no offset of its own yet, so the nudge starts from the edit's (2, 2) and stores
    // (5, 2) in the look.
    ASSERT_TRUE(model->editElement("#e", QStringLiteral("nudge"), editor::elementNudgeChange(3, 0)));
    stored = model->elementEdit("#e");
    EXPECT_EQ(stored.offset, (document::Point{2, 2}));
    EXPECT_EQ(stored.sizeLooks[0].change.offset, (document::Point{5, 2}));

    // A look of another element, or an id that names no look, changes the edit itself.
    for (const EditingLook& editing : {EditingLook{Selection::element("#other"), QStringLiteral("data")},
                                       EditingLook{Selection::element("#e"), QStringLiteral("nowhere")}}) {
        // The selection follows the look's own selection, so in the first round #e is edited while
        // another element is selected.
        model->setSelection(editing.selection);
        model->setEditingLook(editing);
        ASSERT_TRUE(model->editElement("#e", std::nullopt, editor::elementHiddenToggle()));
        EXPECT_EQ(model->elementEdit("#e").looks, stored.looks);
        EXPECT_EQ(model->elementEdit("#e").hidden, !stored.hidden);
        // Read again because each round flips the hidden flag, and the next one compares against
        // the state this one left.
        stored = model->elementEdit("#e");
    }
}
