// Where the editor screen tests save the pictures a person looks at: the build's
// test-pictures/editor folder (the test target defines WIDGET_TEST_PICTURES_DIR).
#pragma once

#include <QDir>
#include <QString>

inline QString screenPicturePath(const QString& name) {
    const QString folder = QStringLiteral(WIDGET_TEST_PICTURES_DIR "/editor");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}
