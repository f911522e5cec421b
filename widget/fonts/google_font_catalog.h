// The Google Fonts catalog the application ships (resource "GoogleFontsCatalog.json", made by
// the build from the pinned font metadata), and the rules over one of its families: italic and
// upright styles, the nearest weight it can draw and the font picker's filters.
#pragma once

#include "platform/foundation/result.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

struct GoogleFontFamily;

struct GoogleFontCatalog {
    struct Group {
        struct Filter {
            // "Technology/Variable", "Technology/Color" and "Technology/None" have fixed
            // meanings; any other filter stands for its tags.
            QString id;
            QString label;
            // A tag ending in "*" stands for every tag that begins with the text before it.
            QStringList tags;
            // The name of a catalog family that shows the filter.
            QString sample;

            friend bool operator==(const Filter&, const Filter&) = default;
        };

        QString id;
        QList<Filter> items;

        friend bool operator==(const Group&, const Group&) = default;
    };

    QString generatedAt;
    QStringList sources;
    QList<Group> groups;
    // In file order; lookups take the first match.
    QList<GoogleFontFamily> families;

    // The catalog resource, read once on first use and shared for the life of the process;
    // several threads asking at once wait for the one read. A missing or undecodable resource
    // gives the empty catalog, for good.
    static const GoogleFontCatalog& main();
    static const GoogleFontCatalog& shared() { return main(); }

    // A catalog file: the empty catalog when it is missing, unreadable or fails to decode.
    static GoogleFontCatalog load(const QString& path);
    // Strict decoding: every required key present with its type, in every family; one bad
    // value fails the whole catalog, with the key path of the first one.
    static Result<GoogleFontCatalog> decode(const QByteArray& json);
    QJsonObject encode() const;

    // The first family whose name equals `name` (case matters), or null.
    static const GoogleFontFamily* family(const QString& name, const QList<GoogleFontFamily>& families);

    // Defaulted below, where GoogleFontFamily is complete.
    friend bool operator==(const GoogleFontCatalog&, const GoogleFontCatalog&);
};

struct GoogleFontFamily {
    struct Axis {
        QString tag;
        double min = 0;
        double max = 0;
        double defaultValue = 0;
        QString name;
        // Power of ten of the axis step (-1: steps of 0.1); absent counts as 0.
        std::optional<int> precision;

        friend bool operator==(const Axis&, const Axis&) = default;
    };

    QString family;
    QString category;
    // A variant is italic when its name contains "italic"; see variantWeight.
    QStringList variants;
    QStringList subsets;
    // Empty for a static family.
    QList<Axis> axes;
    // Classification tags and their scores; filters count a tag scored 50 or more.
    QMap<QString, double> tags;
    bool color = false;
    QString licenseURL;
    std::optional<QString> licenseNotice;
    QString version;

    // The whole number left of a variant name without "italic" (an optional sign allowed);
    // 400 when nothing or no whole number is left: "700italic" 700, "regular" 400.
    static int variantWeight(const QString& variant);

    bool hasItalic() const;
    bool hasUpright() const;
    // The first axis tagged `tag`, or null.
    const Axis* axis(const QString& tag) const;
    // The weight the family draws nearest to `wanted`: clamped into the "wght" axis of a
    // variable family; otherwise the nearest variant weight of the style (earlier on ties), 400
    // when the style has no variant.
    int nearestWeight(int wanted, bool italic) const;
    // The variant weights of one style, in catalog order, repeats kept.
    QList<int> variantWeights(bool italic) const;
    bool matches(const GoogleFontCatalog::Group::Filter& filter) const;

    QJsonObject encode() const;

    friend bool operator==(const GoogleFontFamily&, const GoogleFontFamily&) = default;
};

inline bool operator==(const GoogleFontCatalog&, const GoogleFontCatalog&) = default;
