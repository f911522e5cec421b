// The lines one logging category writes at one level, kept while an instance lives (one
// instance at a time).
#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QStringList>
#include <QtGlobal>

// Swaps in a process-wide Qt message handler that keeps the matching texts and passes no message
// on; the destructor puts the earlier handler back. Qt takes a plain function pointer here, so the
// state the handler fills is static, not a member.
class LogLines {
public:
    LogLines(const char* category, QtMsgType level) {
        // Reset before the handler goes in, so lines kept by an earlier instance are gone.
        kept() = Kept{category, level, {}};
        previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& where, const QString& text) {
            if (type == kept().level && where.category && QLatin1String(where.category) == QLatin1String(kept().category))
                kept().lines.append(text);
        });
    }
    ~LogLines() { qInstallMessageHandler(previous_); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    static const QStringList& lines() { return kept().lines; }

private:
    struct Kept {
        QByteArray category;
        QtMsgType level = QtWarningMsg;
        QStringList lines;
    };
    static Kept& kept() {
        static Kept state;
        return state;
    }

    QtMessageHandler previous_ = nullptr;
};
