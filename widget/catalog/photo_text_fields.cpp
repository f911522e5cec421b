/*
 * Turns a fixed table of photo texts into data fields, in two stages that are each made once on
 * first use. The table pairs an id with the words a person sees; makePhotoTextEntry turns one row
 * into a field whose script returns that text, and makePhotoTextEntries does so for the whole
 * table in its order. The script learns which text to return from the part of the id after
 * "photos.", so the ids drive the page code as well as the lookup.
 */
#include "widget/catalog/photo_text_fields.h"

#include "widget/catalog/script_quoting.h"
#include "widget/catalog/visual_data_catalog.h"

#include <QStringBuilder>

const QList<PhotoTextRow>& photoTextFields() {
    // Each row is id, section, title, example. Every id must start with "photos.", since the entry
    // builder cuts off that many characters without looking at them. The examples are fixed texts,
    // not formatted from a date or locale.
    static const QList<PhotoTextRow> rows{
        {QStringLiteral("photos.taken"), QStringLiteral("When"), QStringLiteral("Date taken"), QStringLiteral("12 Oct 2023")},
        {QStringLiteral("photos.ago"), QStringLiteral("When"), QStringLiteral("How long ago"), QStringLiteral("3 years ago")},
        {QStringLiteral("photos.season"), QStringLiteral("When"), QStringLiteral("Season"), QStringLiteral("Summer 2023")},
        {QStringLiteral("photos.month"), QStringLiteral("When"), QStringLiteral("Month"), QStringLiteral("October 2023")},
        {QStringLiteral("photos.year"), QStringLiteral("When"), QStringLiteral("Year"), QStringLiteral("2023")},
        {QStringLiteral("photos.day"), QStringLiteral("When"), QStringLiteral("Day"), QStringLiteral("12 October")},
        {QStringLiteral("photos.weekday"), QStringLiteral("When"), QStringLiteral("Weekday"), QStringLiteral("Saturday")},
        {QStringLiteral("photos.time"), QStringLiteral("When"), QStringLiteral("Time"), QStringLiteral("6:40 PM")},
        {QStringLiteral("photos.place"), QStringLiteral("Where"), QStringLiteral("Town"), QStringLiteral("Tbilisi")},
        {QStringLiteral("photos.country"), QStringLiteral("Where"), QStringLiteral("Country"), QStringLiteral("Georgia")},
        {QStringLiteral("photos.caption"), QStringLiteral("The photo"), QStringLiteral("Caption"), QStringLiteral("Old town from Narikala")},
        {QStringLiteral("photos.set"), QStringLiteral("The set"), QStringLiteral("Set name"), QStringLiteral("Trip in China")},
        {QStringLiteral("photos.count"), QStringLiteral("The set"), QStringLiteral("Number of photos"), QStringLiteral("64 photos")},
    };
    return rows;
}

VisualDataField makePhotoTextEntry(const PhotoTextRow& row) {
    VisualDataField field = VisualDataCatalog::makeField(row.id, QStringLiteral("Photos"), QStringLiteral("This photo"), row.title,
                                      {QStringLiteral("photo")}, QStringLiteral("photos"));
    field.supportsUnit = row.id == QLatin1String("photos.count");
    field.example = row.example;
    // "photos." is seven characters, so mid(7) of "photos.taken" is "taken", and the text becomes
    // return vePhotoText(W, o, "taken"); with the quotes added by jsString.
    field.textJS = QStringLiteral("return vePhotoText(W, o, ") % catalog::jsString(row.id.mid(7)) % QStringLiteral(");");
    // Comes after makeField, as the search text is put together from the words set there.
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
