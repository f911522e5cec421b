// The small catalog the font tests run on (fixtures/catalog.json), with the edge-case
// families: italic-only, ties in weight, variable with mixed-case axes, colour, no variants.
#pragma once

#include "widget/fonts/google_font_catalog.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>
#include <gtest/gtest.h>

inline const GoogleFontCatalog& fixtureCatalog() {
    static const GoogleFontCatalog catalog = [] {
        QFile file(QStringLiteral(WIDGET_FONTS_FIXTURES "/catalog.json"));
        if (!file.open(QIODevice::ReadOnly)) std::abort();
        Result<GoogleFontCatalog> decoded = GoogleFontCatalog::decode(file.readAll());
        if (!decoded) std::abort();
        return *decoded;
    }();
    return catalog;
}

inline const QList<GoogleFontFamily>& fixtureFamilies() {
    return fixtureCatalog().families;
}

inline const GoogleFontFamily& fixtureFamily(const char* name) {
    const GoogleFontFamily* family = GoogleFontCatalog::family(QString::fromUtf8(name), fixtureFamilies());
    if (!family) std::abort();
    return *family;
}

inline QJsonObject jsonObject(const char* json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return document.object();
}
