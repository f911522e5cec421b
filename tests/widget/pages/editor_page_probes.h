// Compiled fixture documents for the editor runtime's drawing tests, with a stand-in list page
// script, and the probes they read the drawn layers with.
#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

class WebPageHarness;
struct VisualWidgetDocument;

namespace editor_page_probes {

// The page of fixtures/editor/<name>, compiled with the stand-in list script and no field catalog.
QByteArray compiledFixture(const QString& name);
// The page of a document, compiled with the stand-in list script and no field catalog.
QByteArray compiledPage(const VisualWidgetDocument& document);

// A probe expression that draws with W (a JavaScript object literal), then runs the body with
// `frame(el)` ([left, top, width, height] relative to the widget, in points) at hand.
QString afterDraw(const QString& W, const QString& body);

// An expression (ending in ", ") that hands the page its own document changed by the statements,
// which see it as `data`.
QString updated(const QString& statements);

// A medium widget of 360 × 240 points in dark appearance, with optional data (an object literal).
QString mediumDark(const QString& data = QStringLiteral("{}"));

// Writes <build>/test-pictures/<name>.png, proven to show the page as it is now.
bool picture(WebPageHarness& page, const QString& name);

// Numbers within 0.5 of the expected ones, everything else equal.
void expectNear(const QJsonValue& actual, const QJsonValue& expected, const QString& path = QStringLiteral("$"));

}  // namespace editor_page_probes
