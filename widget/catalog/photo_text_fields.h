// The thirteen texts about the photo a photo layer shows: the rows the photo sets tray's word
// picker reads and the catalog entries made from them (category "Photos", text only).
#pragma once

#include <QList>
#include <QString>

struct VisualDataField;

struct PhotoTextRow {
    QString id;
    QString section;
    QString title;
    QString example;
};

// The rows in table order.
const QList<PhotoTextRow>& photoTextFields();
// One catalog entry: the text "return vePhotoText(W, o, <attribute>);", a unit only for
// "photos.count".
VisualDataField makePhotoTextEntry(const PhotoTextRow& row);
// The entries of every row, made once.
const QList<VisualDataField>& makePhotoTextEntries();
inline const QList<VisualDataField>& photoFields() { return makePhotoTextEntries(); }
