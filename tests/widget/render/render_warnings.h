// Warning-level lines of the render log, kept while an instance lives.
#pragma once

#include <QLatin1String>
#include <QStringList>
#include <QtGlobal>

class RenderWarnings {
public:
    RenderWarnings() {
        lines().clear();
        previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& where, const QString& text) {
            if (type == QtWarningMsg && where.category &&
                QLatin1String(where.category) == QLatin1String("com.pellavin.widget.render"))
                lines().append(text);
        });
    }
    ~RenderWarnings() { qInstallMessageHandler(previous_); }
    RenderWarnings(const RenderWarnings&) = delete;
    RenderWarnings& operator=(const RenderWarnings&) = delete;

    static QStringList& lines() {
        static QStringList kept;
        return kept;
    }

private:
    QtMessageHandler previous_ = nullptr;
};
