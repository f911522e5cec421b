// The part of the render key made from the tap state: the edited page, try mode, what the taps
// tried switched, the recording and the pages peeked at.
#include "widget/editor/visual_editor_model.h"

#include "platform/foundation/json_writer.h"

#include <QStringList>

#include <type_traits>

namespace {

// "key=value" for each entry in key order, joined by ",".
template <typename Map>
QString entriesText(const Map& map) {
    QStringList entries;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if constexpr (std::is_same_v<typename Map::mapped_type, QString>)
            entries << it.key() + QLatin1Char('=') + it.value();
        else
            entries << it.key() + QLatin1Char('=') + QString::number(it.value());
    }
    return entries.join(QLatin1Char(','));
}

QString quoted(const QString& id) { return QString::fromUtf8(JsonWriter::quoted(id, JsonWriter::Options{})); }

// tapped("L") or showing("C", "P").
QString triggerText(const document::TapTrigger& trigger) {
    if (trigger.kind == document::TapTrigger::Case::tapped)
        return QStringLiteral("tapped(") + quoted(trigger.layer) + QLatin1Char(')');
    return QStringLiteral("showing(") + quoted(trigger.container) + QStringLiteral(", ") + quoted(trigger.page) +
           QLatin1Char(')');
}

}  // namespace

// Photo counts of tried taps are part of it too, so that a next-photo tap draws again.
QString VisualEditorModel::tapRenderKey() const {
    const document::EditorTap& tried = tried_.get();
    QString recorded;
    if (const std::optional<Recording>& recording = recording_.get())
        recorded = triggerText(recording->trigger) + QLatin1Char('|') + recording->layer.value_or(QString());
    const QStringList parts{
        editingPage_.get().value_or(QString()),
        trying_.get() ? QStringLiteral("true") : QStringLiteral("false"),
        entriesText(tried.pages),
        tried.on.join(QLatin1Char(',')),
        entriesText(tried.photos.value_or(QMap<QString, qint64>())),
        recorded,
        entriesText(peek_.get()),
    };
    return parts.join(QLatin1Char('|'));
}
