// The library's thumbnails: one shared store of pictures of saved pages, drawn one at a time in
// request order by the renderer instance kept for them, once per page version and appearance,
// kept in memory for the life of the process. A failed drawing is final for its key.
#pragma once

#include "widget/document/model/html_widget_size.h"
#include "widget/pages/widget_page.h"

#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

class HTMLWidgetRenderer;

class MacThumbnails final : public QObject {
    Q_OBJECT

public:
    struct Entry {
        QString key;
        WidgetPage page;
        QString appearance;
    };

    // The one store, on the thumbnails' renderer instance, made on first use.
    static MacThumbnails& shared();

    explicit MacThumbnails(HTMLWidgetRenderer& renderer, QObject* parent = nullptr);

    // "<id>|<updated seconds since 1970>|<appearance>", the seconds in their shortest exact form.
    static QString key(const WidgetPage& page, const QString& appearance);
    // The same parts joined by spaces: what makes a view ask again.
    static QString taskIdentity(const WidgetPage& page, const QString& appearance);
    // "dark" for a dark appearance, "light" for anything else.
    static QString appearanceWord(const QString& appearance);

    const QHash<QString, QImage>& images() const { return images_; }
    const QSet<QString>& failures() const { return failures_; }
    const QList<Entry>& queue() const { return queue_; }
    bool drawing() const { return drawing_; }

    // The picture under the page's key, if drawn.
    std::optional<QImage> image(const WidgetPage& page, const QString& appearance) const;
    bool failed(const WidgetPage& page, const QString& appearance) const;

    // Queues the page unless its key has a picture, a failure, a queued entry or is being drawn;
    // returns at once.
    void request(const WidgetPage& page, const QString& appearance);
    // Starts the next draw unless one runs; returns at once.
    void drawNext();
    // Draws one entry at the size, files the outcome, then moves on.
    QCoro::Task<void> draw(Entry entry, HTMLWidgetSize size);
    // Puts the picture under the key, replacing what was there.
    void store(const QString& key, const QImage& picture);

    // The size a page is drawn at: its document's main size, else medium.
    static HTMLWidgetSize drawSize(const WidgetPage& page);

Q_SIGNALS:
    void imagesChanged();
    void failuresChanged();

private:
    HTMLWidgetRenderer& renderer_;
    QHash<QString, QImage> images_;
    QSet<QString> failures_;
    QList<Entry> queue_;
    bool drawing_ = false;
    // The key being drawn while `drawing_`.
    QString drawingKey_;
};
