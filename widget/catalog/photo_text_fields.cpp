#include "widget/catalog/photo_text_fields.h"

#include "widget/catalog/script_quoting.h"
#include "widget/catalog/visual_data_catalog.h"

#include <QStringBuilder>

const QList<PhotoTextRow>& photoTextFields() {
    static const QList<PhotoTextRow> rows = [] {
        struct Row {
            const char* id;
            const char* section;
            const char* title;
            const char* example;
        };
        const Row table[] = {
            {"photos.taken", "When", "Date taken", "12 Oct 2023"},
            {"photos.ago", "When", "How long ago", "3 years ago"},
            {"photos.season", "When", "Season", "Summer 2023"},
            {"photos.month", "When", "Month", "October 2023"},
            {"photos.year", "When", "Year", "2023"},
            {"photos.day", "When", "Day", "12 October"},
            {"photos.weekday", "When", "Weekday", "Saturday"},
            {"photos.time", "When", "Time", "6:40 PM"},
            {"photos.place", "Where", "Town", "Tbilisi"},
            {"photos.country", "Where", "Country", "Georgia"},
            {"photos.caption", "The photo", "Caption", "Old town from Narikala"},
            {"photos.set", "The set", "Set name", "Trip in China"},
            {"photos.count", "The set", "Number of photos", "64 photos"},
        };
        QList<PhotoTextRow> list;
        for (const Row& row : table)
            list.append({QString::fromUtf8(row.id), QString::fromUtf8(row.section), QString::fromUtf8(row.title),
                         QString::fromUtf8(row.example)});
        return list;
    }();
    return rows;
}

VisualDataField makePhotoTextEntry(const PhotoTextRow& row) {
    VisualDataField field;
    field.id = row.id;
    field.category = QStringLiteral("Photos");
    field.group = QStringLiteral("This photo");
    field.title = row.title;
    field.keywords = {QStringLiteral("photo")};
    field.source = QStringLiteral("photos");
    field.supportsUnit = row.id == QLatin1String("photos.count");
    field.example = row.example;
    field.textJS = QStringLiteral("return vePhotoText(W, o, ") % catalog::jsString(row.id.mid(7)) % QStringLiteral(");");
    VisualDataCatalog::finishSearchText(field);
    return field;
}

const QList<VisualDataField>& makePhotoTextEntries() {
    static const QList<VisualDataField> entries = [] {
        QList<VisualDataField> list;
        for (const PhotoTextRow& row : photoTextFields())
            list.append(makePhotoTextEntry(row));
        return list;
    }();
    return entries;
}
