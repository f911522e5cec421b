// What the sheet tests share: a row of widgets, the light and the dark panel drawn side by side,
// and saving a picture under <build>/test-pictures.
#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>

class QWidget;

namespace traykit_sheets {

// The widgets left to right, centred vertically, `spacing` apart, then free space.
QWidget* sheetRow(const QList<QWidget*>& items, int spacing);
// The light panel, then the dark one, each made, sized to `panelSize`, shown and grabbed.
QImage lightAndDark(QSize panelSize, const std::function<QWidget*(bool dark)>& makePanel);
// Saves the picture in the test pictures folder; whether that worked.
bool saveTestPicture(const QImage& image, const QString& fileName);

}  // namespace traykit_sheets
