// Google Fonts CSS2 requests: the one address for a font use and its catalog family (pure and
// byte-exact, because it is also the name the font cache and the page look the CSS up by), and
// the check of a whole document's fonts against the catalog.
#pragma once

#include "platform/foundation/result.h"
#include "widget/fonts/google_fonts_service.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

struct GoogleFontFamily;

namespace GoogleFontHTML {

// A number as requests and keys write it: whole values as integers ("400", "-3", "0" for -0);
// anything else "%.17f" in the C locale without trailing zeros ("0.10000000000000001").
// Non-finite values print as "%.17f" prints them ("nan", "inf", "-inf").
QString numberText(double value);

// Whether tag `a` stands before tag `b`: tags beginning with a lower-case letter first, then
// character-code order ("ital" < "opsz" < "wght" < "GRAD").
bool axisOrder(const QString& a, const QString& b);

// A selection's axis value brought to the axis's step (10^precision, halves away from zero)
// and written with max(0, -precision) decimals: 12.345 at -1 is "12.3", at 1 "10".
QString axisValueText(double value, int precision);

// The CSS2 request of one style of a family: "<css address>/css2?family=…&display=block".
// Italic is requested when asked or when the family has no upright style. A variable weight
// asks for the family's whole "wght" range; otherwise the weights (each the family's nearest)
// or, without a list, every weight of the style. A list that comes out empty asks for 400.
QString requestURL(bool italic, const QMap<QString, double>& axes, const GoogleFontFamily& family,
                   const std::optional<QList<int>>& weights,
                   const GoogleFontsService& service = GoogleFontsService::standard());

// The request as an address text, or none when the result is not a valid address (a broken
// service address).
std::optional<QString> cssRequest(bool italic, const QMap<QString, double>& axes, const GoogleFontFamily& family,
                                  const std::optional<QList<int>>& weights,
                                  const GoogleFontsService& service = GoogleFontsService::standard());

// Every font use of the document as request → family, one entry per distinct request; fails
// with a GoogleFontFailure at the first use whose family is unknown, that asks for a missing
// italic, or that sets an axis the family lacks or a value outside its range.
Result<QMap<QString, GoogleFontFamily>> resolve(const QJsonObject& document, const QList<GoogleFontFamily>& families,
                                                const GoogleFontsService& service = GoogleFontsService::standard());

}  // namespace GoogleFontHTML
