// The refresh log: at most 80 status lines in the shared defaults ("refreshLog"), newest first,
// each "HH:mm:ss.SSS" (C locale, the device's time zone), two spaces, then the text as given.
#pragma once

#include <QString>
#include <QStringList>

class QDateTime;

// One locked read-modify-write of the shared suite, so appends from threads and processes
// never lose a line; the list keeps the newest 80.
void appendRefreshLog(const QString& text);
// Newest first; empty when the value is missing or not an array of texts only.
QStringList readRefreshLog();

// The time part of a line for a moment.
QString refreshLogTime(const QDateTime& moment);
