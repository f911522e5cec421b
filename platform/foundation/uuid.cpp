#include "platform/foundation/uuid.h"

#include <QUuid>

QString freshUUIDString() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool isUUIDString(const QString& text) {
    if (text.size() != 36)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-')
                return false;
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') ||
                     (c >= u'A' && c <= u'F'))) {
            return false;
        }
    }
    return true;
}
