// Draws every table name at thin, regular, bold and fill, and the layers of the weather symbols,
// into symbols/sheet.png under the build folder for a person to look at.
#include "platform/symbols/symbol_pictures.h"
#include "platform/symbols/symbol_table.h"
#include "platform/symbols/visual_symbols.h"

#include <QColor>
#include <QDir>
#include <QFont>
#include <QPainter>

#include <gtest/gtest.h>

namespace symbol_sheet_test {

using namespace symbols;

TEST(SymbolSheet, DrawsEveryName) {
    QStringList names = tableNames();
    // Index 1 is the "Weather" category, so this depends on the catalog's order.
    const QStringList weather = VisualSymbols::categories()[1].names;
    constexpr int symbolSize = 24;
    constexpr int cellWidth = 330;
    constexpr int cellHeight = 30;
    constexpr int columns = 6;
    // Adding columns - 1 before dividing rounds up, so a last row that is only partly filled still
    // gets its height: 13 cells give 18 / 6 = 3 rows.
    const int rows = int((names.size() + weather.size() + columns - 1) / columns);

    QImage sheet(columns * cellWidth, rows * cellHeight, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);

    int index = 0;
    int missing = 0;
    // Fills the sheet row by row from the shared index: cell 7 lands in column 1 of row 1, at
    // (330, 30). A null picture is counted and leaves a gap, so the pictures after it keep their
    // places.
    const auto cell = [&](const QString& label, const QList<QImage>& pictures) {
        const QPoint origin((index % columns) * cellWidth, (index / columns) * cellHeight);
        int x = origin.x() + 3;
        for (const QImage& picture : pictures) {
            if (picture.isNull())
                ++missing;
            else
                painter.drawImage(QPoint(x, origin.y() + 3), picture);
            x += symbolSize + 4;
        }
        painter.setPen(Qt::darkGray);
        painter.drawText(QRect(x + 2, origin.y(), cellWidth - (x - origin.x()), cellHeight),
                         Qt::AlignVCenter | Qt::AlignLeft, label);
        ++index;
    };
    const auto picture = [&](const QString& name, QStringView weight, int layer, const QColor& color) {
        QImage image = render(name, weight, layer, symbolSize, 1, color);
        return image;
    };
    for (const QString& name : names) {
        // Names without a fill form get the suffix as well. They must still give a picture, as the
        // table falls back from "wind.fill" to "wind".
        const QString fill = name.endsWith(QLatin1String(".fill")) ? name : name + QLatin1String(".fill");
        cell(name, {picture(name, u"thin", 0, Qt::black), picture(name, u"regular", 0, Qt::black),
                    picture(name, u"bold", 0, Qt::black), picture(fill, u"regular", 0, Qt::black)});
    }
    for (const QString& name : weather) {
        // Layer 2 in colour under layer 1, then each layer alone.
        QImage both = picture(name, u"regular", 2, QColor(0x4A, 0x90, 0xE2));
        // The temporary painter is destroyed at the end of this statement, so painting on the
        // image is over before it is copied into the list.
        QPainter(&both).drawImage(0, 0, picture(name, u"regular", 1, Qt::black));
        cell(name + QLatin1String(" #1 #2"), {picture(name, u"regular", 1, Qt::black),
                                                picture(name, u"regular", 2, Qt::black), both});
    }
    // Painting on the sheet has to end before the sheet is saved, while the painter object itself
    // is still alive.
    painter.end();
    // Not an assertion that stops the test, so the sheet is still written when pictures are
    // missing and the gaps can be seen.
    EXPECT_EQ(missing, 0);

    const QString folder = QStringLiteral(WIDGET_BUILD_DIR "/symbols");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(sheet.save(folder + QLatin1String("/sheet.png")));
}

}  // namespace symbol_sheet_test
