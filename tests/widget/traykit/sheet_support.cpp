/*
 * Lays widgets out in rows, draws a light and a dark panel into one image twice as wide as a
 * panel, and writes images to disk; nothing is kept between calls.
 */
#include "tests/widget/traykit/sheet_support.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QWidget>

#include <memory>

namespace traykit_sheets {

QWidget* sheetRow(const QList<QWidget*>& items, int spacing) {
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* item : items) layout->addWidget(item, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return line;
}

QImage lightAndDark(QSize panelSize, const std::function<QWidget*(bool dark)>& makePanel) {
    QImage sheet(panelSize.width() * 2, panelSize.height(), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    int x = 0;
    for (bool dark : {false, true}) {
        // The panel is owned here and deleted after its grab, before the next one is made.
        std::unique_ptr<QWidget> panel(makePanel(dark));
        panel->resize(panelSize);
        panel->show();
        painter.drawImage(x, 0, panel->grab().toImage());
        x += panelSize.width();
    }
    return sheet;
}

bool saveTestPicture(const QImage& image, const QString& fileName) {
    const QString folder = QStringLiteral(WIDGET_TEST_PICTURES_DIR);
    const QString path = folder + QLatin1Char('/') + fileName;
    // A fileName with subfolders has them made first, since QImage::save creates no folders.
    return QDir().mkpath(QFileInfo(path).absolutePath()) && image.save(path);
}

}  // namespace traykit_sheets
