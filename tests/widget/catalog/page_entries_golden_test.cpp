// Every field's page entry, one line per id in catalog order, against the reviewed golden text.
// Pages embed these texts byte for byte, so any change shows here first. On a difference the
// entries as they are now go to <build>/catalog/page-entries.txt for review.
#include "widget/catalog/visual_data_catalog.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace page_entries_golden_test {

TEST(PageEntriesGolden, EveryFieldsEntryIsTheReviewedText) {
    QString now;
    for (const VisualDataField& field : VisualDataCatalog::fields())
        now += field.id + QLatin1Char('\t') + field.pageEntry() + QLatin1Char('\n');
    QFile golden(QStringLiteral(CATALOG_FIXTURES "/page-entries.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QString expected = QString::fromUtf8(golden.readAll());
    if (now != expected) {
        QDir().mkpath(QStringLiteral(CATALOG_OUTPUT_DIR));
        QFile actual(QStringLiteral(CATALOG_OUTPUT_DIR "/page-entries.txt"));
        if (actual.open(QIODevice::WriteOnly))
            actual.write(now.toUtf8());
    }
    const QStringList nowLines = now.split(QLatin1Char('\n'));
    const QStringList expectedLines = expected.split(QLatin1Char('\n'));
    ASSERT_EQ(nowLines.size(), expectedLines.size());
    for (qsizetype i = 0; i < nowLines.size(); ++i)
        EXPECT_EQ(nowLines.at(i), expectedLines.at(i)) << "line " << i + 1;
}

}  // namespace page_entries_golden_test
