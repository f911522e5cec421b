/*
 * Encodes a document to a JSON object and its text, redoing only the layers that changed since the
 * last call. Identical compares a layer with the one stored under its id, and on a match encode
 * reuses the stored object and text. The text is then joined from three pieces: the members
 * sorting before the layers, the layers, and the members after them. entries_ carries the results
 * from one call to the next.
 */
#include "widget/document/coding/document_text_cache.h"

#include "platform/foundation/json_writer.h"
#include "widget/document/coding/document_writer.h"
#include "widget/document/coding/layer_coding.h"
#include "widget/document/model/visual_widget_document.h"

#include <QJsonArray>
#include <QList>
#include <QMap>

#include <bit>
#include <concepts>
#include <cstdint>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace document {

namespace {

// A member that fields() leaves out is not compared, so a change to it alone would bring back the
// old text.
template <typename T>
concept Record = requires(const T& value) { value.fields(); };

template <typename T>
struct Identical {
    static bool equal(const T& a, const T& b) {
        if constexpr (Record<T>) {
            // The outer lambda deduces the tuple's types, the inner one its indices; the fold
            // compares pair by pair and stops at the first difference.
            return [&]<typename... F>(const std::tuple<F...>& l, const std::tuple<F...>& r) {
                return [&]<std::size_t... I>(std::index_sequence<I...>) {
                    return (Identical<std::remove_cvref_t<F>>::equal(std::get<I>(l), std::get<I>(r)) && ...);
                }(std::index_sequence_for<F...>{});
            }(a.fields(), b.fields());
        } else if constexpr (std::is_floating_point_v<T>) {
            // Compares bits, not values: 0.0 and -0.0 are equal under == but differ here, and a
            // NaN matches one with the same bits.
            return std::bit_cast<std::uint64_t>(double(a)) == std::bit_cast<std::uint64_t>(double(b));
        } else if constexpr (std::is_enum_v<T> || std::is_integral_v<T> || std::same_as<T, QString>) {
            return a == b;
        } else {
            // The condition depends on T, so it stops the build only when a field of an unhandled
            // type is compared; such a type needs a case of its own.
            static_assert(sizeof(T) == 0, "no identical comparison for this type");
            return false;
        }
    }
};

template <typename T>
struct Identical<std::optional<T>> {
    static bool equal(const std::optional<T>& a, const std::optional<T>& b) {
        return a.has_value() == b.has_value() && (!a || Identical<T>::equal(*a, *b));
    }
};

template <typename T>
struct Identical<QList<T>> {
    static bool equal(const QList<T>& a, const QList<T>& b) {
        if (a.size() != b.size())
            return false;
        for (qsizetype index = 0; index < a.size(); ++index) {
            if (!Identical<T>::equal(a.at(index), b.at(index)))
                return false;
        }
        return true;
    }
};

template <typename K, typename V>
struct Identical<QMap<K, V>> {
    static bool equal(const QMap<K, V>& a, const QMap<K, V>& b) {
        if (a.size() != b.size())
            return false;
        // QMap iterates in key order, so equal maps meet pair by pair; the size check above keeps
        // r from passing its end.
        for (auto l = a.cbegin(), r = b.cbegin(); l != a.cend(); ++l, ++r) {
            if (!Identical<K>::equal(l.key(), r.key()) || !Identical<V>::equal(l.value(), r.value()))
                return false;
        }
        return true;
    }
};

}  // namespace

bool identicalLayers(const Layer& a, const Layer& b) { return Identical<Layer>::equal(a, b); }

namespace {

const QString layersKey = QStringLiteral("layers");

// The members of `object` whose keys sort before (or after) "layers"; the writer sorts the
// document's keys, all plain ASCII, so the layers' text goes between the two.
QJsonObject membersBeside(const QJsonObject& object, bool before) {
    QJsonObject part;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (it.key() != layersKey && (it.key() < layersKey) == before)
            part.insert(it.key(), it.value());
    }
    return part;
}

}  // namespace

EncodedDocument DocumentTextCache::encode(const VisualWidgetDocument& document) {
    QHash<QString, Entry> kept;
    kept.reserve(document.layers.size());
    QJsonArray layers;
    QByteArray layersText("[");
    std::optional<Error> failed;
    for (const Layer& layer : document.layers) {
        auto found = entries_.constFind(layer.id);
        const bool same = found != entries_.cend() && identicalLayers(found->layer, layer);
        Entry entry = same ? *found : Entry{layer, {}, QByteArray()};
        if (!same) {
            entry.object = encodeLayer(layer);
            entry.text = JsonWriter::write(entry.object, JsonWriter::Options());
        }
        layers.append(entry.object);
        // The loop goes on after a failure, so the object still receives each layer; the last
        // error is the one reported.
        if (!entry.text)
            failed = entry.text.error();
        else {
            if (layersText.size() > 1)
                layersText += ',';
            layersText += *entry.text;
        }
        kept.insert(layer.id, std::move(entry));
    }
    layersText += ']';
    // Replaces the whole cache, so layers no longer in the document drop out.
    entries_ = std::move(kept);

    // The layers are cleared from a copy, so that encodeDocument does not encode them a second
    // time.
    VisualWidgetDocument rest = document;
    rest.layers.clear();
    EncodedDocument encoded;
    encoded.object = encodeDocument(rest);
    encoded.object.insert(layersKey, layers);
    if (failed) {
        encoded.text = failure(*failed);
        return encoded;
    }
    const Result<QByteArray> head = JsonWriter::write(membersBeside(encoded.object, true), JsonWriter::Options());
    const Result<QByteArray> tail = JsonWriter::write(membersBeside(encoded.object, false), JsonWriter::Options());
    if (!head || !tail) {
        encoded.text = failure(!head ? head.error() : tail.error());
        return encoded;
    }
    // Drops the closing brace. Without members before the layers only "{" is left and needs no
    // comma; otherwise {"base":1} becomes {"base":1 and a comma follows.
    QByteArray text = head->chopped(1);
    if (text.size() > 1)
        text += ',';
    text += "\"layers\":" + layersText;
    // More than two characters means more than {}. mid(1) drops the opening brace, and the tail's
    // closing brace then ends the document.
    if (tail->size() > 2)
        text += ',' + tail->mid(1);
    else
        text += '}';
    encoded.text = std::move(text);
    return encoded;
}

}  // namespace document
