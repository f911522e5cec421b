// The mark pictures that attribution views show, downloaded once per address and kept for the
// run. Only http and https addresses are asked; a picture that cannot be had (late, too large,
// unreadable) stays missing, and the views show the text mark instead. GUI thread only.
#pragma once

#include "platform/foundation/transfer_limits.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;

class WeatherMarkImages final : public QObject {
    Q_OBJECT

public:
    static WeatherMarkImages& shared();
    // 30 s for the whole download, at most 4 MiB.
    static TransferLimits standardLimits();

    // The shared instance uses the standard limits; tests make their own.
    explicit WeatherMarkImages(TransferLimits limits = standardLimits(), QObject* parent = nullptr);

    // The picture at the address when it has arrived; otherwise none, and the first question
    // starts its download.
    std::optional<QImage> image(const QUrl& address);

Q_SIGNALS:
    // A download ended, with a picture or without.
    void finished(const QUrl& address);

private:
    QNetworkAccessManager* network_;
    TransferLimits limits_;
    QHash<QUrl, QImage> images_;
    QSet<QUrl> asked_;
};
