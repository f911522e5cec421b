// The widget exchange file: one JSON envelope holding a widget's editor document, its name and
// the special days it uses. Export builds it, import reads and tests it, the app model's save
// merges its special days into the user's list.
#pragma once

#include "WidgetDataKit/special_day.h"
#include "widget/document/model/visual_widget_document.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <expected>
#include <utility>

namespace document {
class ReadingCatalogs;
}

namespace pages {

struct PageContributors;

// What the content checks consult: the data and item fields, and the page contributors whose
// needs count against the query limits.
struct WidgetJSONChecks {
    const document::ReadingCatalogs& catalogs;
    const PageContributors& contributors;
};

struct WidgetJSON {
    // The one failure of the exchange file; shown to the user as its message.
    struct Failure {
        QString message;
        const QString& description() const { return message; }
        friend bool operator==(const Failure&, const Failure&) = default;
    };
    template <typename T>
    using Outcome = std::expected<T, Failure>;

    static constexpr qint64 maximumBytes = 52'428'800;
    static const QString formatTag;  // "vorlane-widget"
    static const QString tooLargeMessage;

    QString format = formatTag;
    qint64 formatVersion = 1;
    QString name;
    VisualWidgetDocument document;
    QList<SpecialDay> specialDays;

    // The envelope for export: the document without its preview state and the user's days it
    // uses, checked.
    static Outcome<WidgetJSON> make(const QString& name, const VisualWidgetDocument& document,
                                    const QList<SpecialDay>& userDays, const WidgetJSONChecks& checks);
    // The file bytes: indented, keys sorted, "/" unescaped.
    Outcome<QByteArray> encoded() const;
    // File bytes read and tested, every step in order.
    static Outcome<WidgetJSON> read(const QByteArray& bytes, const WidgetJSONChecks& checks);
    // The content checks; the first failure is reported.
    std::expected<void, Failure> validate(const WidgetJSONChecks& checks) const;
    // The user's days that the document's calendar layers use, in the user's order.
    static QList<SpecialDay> specialDaysUsed(const VisualWidgetDocument& document, const QList<SpecialDay>& userDays);
    // The document with its calendars pointing at the merged ids, and the merged list.
    std::pair<VisualWidgetDocument, QList<SpecialDay>> mergeSpecialDays(const QList<SpecialDay>& userDays) const;

    friend bool operator==(const WidgetJSON&, const WidgetJSON&) = default;
};

// The file document of the file dialogs: JSON only, regular file contents.
struct WidgetJSONFile {
    QByteArray data;

    static QStringList contentTypes() { return {QStringLiteral("application/json")}; }
    // The regular-file contents at the path; a path that is not a regular file fails with the
    // corrupt-file read error.
    static std::expected<WidgetJSONFile, WidgetJSON::Failure> readFrom(const QString& path);
    // A regular file holding `data` unchanged, written atomically.
    std::expected<void, WidgetJSON::Failure> writeTo(const QString& path) const;
};

}  // namespace pages
