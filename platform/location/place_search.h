// Place search for the place picker, at the Photon service (OpenStreetMap data): a search waits
// about 250 ms after the last keystroke, a newer search supersedes an older one (whose request
// is stopped, so at most one is in flight), and answers are kept per query and language for the
// life of the object. Lives on the thread that calls it.
#pragma once

#include "platform/foundation/cancellation.h"
#include "platform/foundation/result.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonDocument>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

struct PlaceSuggestion {
    QString title;
    // The surroundings: city, region and country, joined with ", "; may be empty.
    QString subtitle;
    double latitude = 0;
    double longitude = 0;

    friend bool operator==(const PlaceSuggestion&, const PlaceSuggestion&) = default;
};

class PlaceSearch : public QObject {
    Q_OBJECT

public:
    struct Settings {
        QUrl base;
        std::chrono::milliseconds debounce{250};
        std::chrono::milliseconds limit{10000};
        int results = 8;
    };

    // The service at its build-constant address.
    explicit PlaceSearch(QObject* parent = nullptr);
    explicit PlaceSearch(Settings settings, QObject* parent = nullptr);

    // Suggestions for the text in the language (a BCP 47 tag). Blank text gives none at once; a
    // kept answer comes at once. Ends with the cancellation error when superseded by a newer
    // search or when the token fires; with a fixed sentence when the service fails.
    QCoro::Task<Result<QList<PlaceSuggestion>>> suggestions(QString text, QString language, CancellationToken token = {});

    // The request's address; the language goes along only where the service has it.
    QUrl searchUrl(const QString& text, const QString& language) const;
    static QUrl searchUrl(const QUrl& base, const QString& text, const QString& language, int results);

    // One search, asked at once: the first suggestion for the text in the language, none when
    // the service knows no such place or its point is not a place on Earth. Fails as `suggestions`.
    static QCoro::Task<Result<std::optional<PlaceSuggestion>>> firstPlace(QUrl base, QString text, QString language,
                                                                          std::chrono::milliseconds limit,
                                                                          CancellationToken token = {});
    // The suggestions of one answer (a GeoJSON feature collection); features without a usable
    // point or title are skipped.
    static QList<PlaceSuggestion> suggestionsFromAnswer(const QJsonDocument& answer);

private:
    Settings settings_;
    QHash<QString, QList<PlaceSuggestion>> kept_;
    // The newest search's token, cancelled when another one starts.
    std::shared_ptr<CancellationToken> newest_;
};
