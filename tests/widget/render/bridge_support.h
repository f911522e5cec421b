// Shared by the bridge tests: files written for a test, a renderer's awaited script calls, and
// a picture written under <build>/test-pictures.
#pragma once

#include "platform/foundation/result.h"

#include <QByteArray>
#include <QImage>
#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <QUrl>

class HTMLWidgetRenderer;

// Writes the bytes (making folders); fails the test when it cannot.
QUrl writeTestFile(const QString& path, const QByteArray& bytes);
// A small PNG picture.
QByteArray testPicture();
// The JSON text a call gives, the event loop running until it answers.
Result<QString> callInPage(HTMLWidgetRenderer& renderer, const QStringList& names, const QString& body,
                           const QJsonArray& arguments = {}, int timeoutMs = 30000);
Result<QString> evaluateInPage(HTMLWidgetRenderer& renderer, const QString& expression);
// The JS expression that loads a picture and gives whether it loaded.
QString pictureLoads(const QString& url);
// The JS expression that reads a URL with XMLHttpRequest: {status, text, type} or "error".
QString readWithRequest(const QString& url);
// Writes the picture as <build>/test-pictures/<name>.png; gives its path.
QString savePicture(const QImage& image, const QString& name);
