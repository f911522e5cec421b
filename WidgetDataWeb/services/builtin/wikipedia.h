// The encyclopaedia's daily feed: the featured article, picture of the day, news, anniversaries,
// most read articles and facts of a day, and the births, deaths and holidays of a calendar day,
// in any language edition of its table, with picture links resized for its media servers.
#pragma once

#include "widget/document/model/json_value.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class QUrl;

namespace web {

struct BuiltInAddresses;
struct Parameter;
struct Service;

namespace wikipedia {

// The service on the hosts of `addresses`.
Service service(const BuiltInAddresses& addresses);
// The service of this build's addresses, made once.
const Service& service();

// "WidgetZindle/{appVersion} (<site>; <e-mail>)"; either alone when the other is empty, the
// application's id when both are.
QString userAgent(const BuiltInAddresses& addresses);

// The language codes that publish a section of the feed, by endpoint id.
const QMap<QString, QStringList>& languageSections();
// The "lang" parameter of an endpoint, its lookup restricted to the endpoint's section.
Parameter languageParameter(const QString& endpointID);
// The "day" parameter the nine feed endpoints share.
const Parameter& dayParameter();

// 62 rows of {"code", "name", "local"} in their fixed order.
const JSONValue& languageTable();
// The `bundled` hook: the language table for "languages".
std::optional<JSONValue> bundled(const QString& endpointID);

// The compiled-in feeds, their page links on the site of `addresses`; null when unreadable.
JSONValue featuredSample(const BuiltInAddresses& addresses);
JSONValue onThisDaySample(const BuiltInAddresses& addresses);

// The first of 120, 250, 330, 500, 960 and 1280 not below the width; 1920 above 1280.
qint64 pictureStep(qint64 width);
// The `imageURL` hook over a media domain: a picture on a host ending with it, as the media
// servers' thumbnail of the width's step; none when the address is no such picture.
std::optional<QUrl> pictureAddress(const QUrl& picture, qint64 width, const QString& mediaDomain);

}  // namespace wikipedia
}  // namespace web
