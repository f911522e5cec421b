// A headless editor over a given document with a clock the test steps, the limits read from
// layer names (named_needs.h), and small helpers for the transaction, undo, draft and routing
// tests.
#pragma once

#include "tests/support/temporary_container.h"
#include "tests/widget/editor/editor_fixtures.h"
#include "tests/widget/editor/named_needs.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_update.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

class EditingModel : public ::testing::Test {
protected:
    EditingModel() { setDraftPageParts(needs); }
    ~EditingModel() override { setDraftPageParts(nullptr); }

    QSharedPointer<VisualEditorModel> opened(const VisualWidgetDocument& document) {
        const QSharedPointer<VisualEditorModel> model = VisualEditorModel::initHeadless(document);
        model->setClock(EditorClock{[this] { return now; }, {}});
        return model;
    }
    QSharedPointer<VisualEditorModel> opened(QList<document::Layer> layers) {
        return opened(documentWith(std::move(layers)));
    }

    void advance(std::chrono::milliseconds step) { now += step; }

    // A stored change: the layer's text becomes the text given.
    static VisualEditorModel::DocumentChange textChange(const QString& id, const QString& text) {
        return [id, text](VisualWidgetDocument& document) {
            document::updateLayer(id, document.layers, [&text](document::Layer& layer) { layer.text = text; });
        };
    }
    static QString textOf(const VisualEditorModel& model, const QString& id) {
        const std::optional<document::Layer> layer = document::layerWithID(id, model.document().layers);
        return layer ? layer->text : QString();
    }

    TemporaryContainer container;
    std::shared_ptr<NamedNeeds> needs = std::make_shared<NamedNeeds>();
    EditorClock::Duration now{std::chrono::seconds(100)};
};
