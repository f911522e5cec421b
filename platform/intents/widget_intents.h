// The widget-configuration intent on the session bus: the desktop host asks, through
// `com.pellavin.widget.Intents1` at "/com/pellavin/widget" (bus name "com.pellavin.widget"),
// which saved widget a placed widget shows and where on the Home Screen it sits. The answers come
// from a provider that the pages library fills; every peer value is checked here first.
//
// Methods (sizes are "small", "medium", "large", "extraLarge"; any other is InvalidArgs):
//   WidgetContentSuggested() → a(sss)            every entity: id, title, subtitle ("" for none)
//   WidgetContentEntities(as ids) → a(sss)       the entities of the ids, in the order asked
//   WidgetContentDefault() → a(sss)              zero or one entity
//   WidgetContentTitle(s page, s variant) → s    a display title; variant "" for none
//   WidgetSpotChoices(s size) → a(ss)            every spot of the size: id, title
//   WidgetSpotsForIDs(as ids, s size) → a(ss)    the spots of the two-digit ids
//   WidgetContentIntentDescription() → s, a(sss) the intent's title; per parameter its name,
//                                                title and description
// Content queries read page files on a worker thread and answer with delayed replies.
#pragma once

#include "widget/document/model/html_widget_size.h"

#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QDBusMessage;

namespace WidgetIntents {

inline constexpr auto busName = "com.pellavin.widget";
inline constexpr auto objectPath = "/com/pellavin/widget";
inline constexpr auto interfaceName = "com.pellavin.widget.Intents1";

inline constexpr auto intentTitle = "Widget Content";
inline constexpr auto contentParameterTitle = "Content";
inline constexpr auto spotParameterTitle = "Position on screen";
inline constexpr auto spotParameterDescription =
    "Where this widget sits on its Home Screen page. A see-through design needs it to line up with "
    "your wallpaper.";

// The sizes a position can be asked for, by their texts; none for any other text.
std::optional<HTMLWidgetSize> spotSize(const QString& text);

}  // namespace WidgetIntents

// One choice of the content parameter: a saved page, or one variant of it.
struct WidgetContentEntity {
    QString id;
    QString title;
    std::optional<QString> subtitle;

    friend bool operator==(const WidgetContentEntity&, const WidgetContentEntity&) = default;
};

// One Home Screen position: two digits, row then column, and its title.
struct WidgetSpotEntity {
    QString id;
    QString title;

    friend bool operator==(const WidgetSpotEntity&, const WidgetSpotEntity&) = default;
};

// One parameter of the intent as the description lists it.
struct WidgetIntentParameter {
    QString name;
    QString title;
    QString description;

    friend bool operator==(const WidgetIntentParameter&, const WidgetIntentParameter&) = default;
};

QDBusArgument& operator<<(QDBusArgument& argument, const WidgetContentEntity& entity);
const QDBusArgument& operator>>(const QDBusArgument& argument, WidgetContentEntity& entity);
QDBusArgument& operator<<(QDBusArgument& argument, const WidgetSpotEntity& spot);
const QDBusArgument& operator>>(const QDBusArgument& argument, WidgetSpotEntity& spot);
QDBusArgument& operator<<(QDBusArgument& argument, const WidgetIntentParameter& parameter);
const QDBusArgument& operator>>(const QDBusArgument& argument, WidgetIntentParameter& parameter);

Q_DECLARE_METATYPE(WidgetContentEntity)
Q_DECLARE_METATYPE(WidgetSpotEntity)
Q_DECLARE_METATYPE(WidgetIntentParameter)

// The answers of the configuration intent. The content operations may block on files and are
// called on a worker thread; the position operations on the adaptor's thread. Content ids reach
// the provider only when page id and variant pass `isValidTarget`; spot ids are passed as given
// and the provider skips those that are not two digits.
class WidgetIntentsProvider {
public:
    virtual ~WidgetIntentsProvider() = default;

    virtual QList<WidgetContentEntity> suggestedEntities() const = 0;
    // The full list, then per id in the order given the first entity with that id.
    virtual QList<WidgetContentEntity> entities(const QStringList& ids) const = 0;
    virtual std::optional<WidgetContentEntity> defaultEntity() const = 0;
    virtual QString title(const QString& pageID, const std::optional<QString>& variant) const = 0;
    virtual QList<WidgetSpotEntity> spotChoices(HTMLWidgetSize size) const = 0;
    virtual QList<WidgetSpotEntity> spotsForIDs(const QStringList& ids, HTMLWidgetSize size) const = 0;
};

// The interface on a QObject that the caller registers at "/com/pellavin/widget" with
// QDBusConnection::ExportAdaptors.
class WidgetIntentsAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.pellavin.widget.Intents1")

public:
    WidgetIntentsAdaptor(QObject* parent, QDBusConnection connection, std::shared_ptr<const WidgetIntentsProvider> provider);

public Q_SLOTS:
    QList<WidgetContentEntity> WidgetContentSuggested(const QDBusMessage& message);
    QList<WidgetContentEntity> WidgetContentEntities(const QStringList& ids, const QDBusMessage& message);
    QList<WidgetContentEntity> WidgetContentDefault(const QDBusMessage& message);
    QString WidgetContentTitle(const QString& pageID, const QString& variant, const QDBusMessage& message);
    QList<WidgetSpotEntity> WidgetSpotChoices(const QString& size, const QDBusMessage& message);
    QList<WidgetSpotEntity> WidgetSpotsForIDs(const QStringList& ids, const QString& size, const QDBusMessage& message);
    QString WidgetContentIntentDescription(QList<WidgetIntentParameter>& parameters);

private:
    std::optional<HTMLWidgetSize> checkedSize(const QString& size, const QDBusMessage& message);

    QDBusConnection connection_;
    std::shared_ptr<const WidgetIntentsProvider> provider_;
};

// Registers the D-Bus types once; the adaptor calls it, clients may too.
void registerWidgetIntentTypes();
