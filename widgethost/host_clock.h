// The wall clock the host picks each widget's current entry by. The host reads `now()` and
// chooses again whenever the clock jumps; the system clock only runs, a test's clock is moved.
#pragma once

#include "platform/foundation/instant.h"

#include <QObject>

class HostClock : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual Instant now() const;

Q_SIGNALS:
    // Now moved other than by running: entries are chosen again.
    void jumped();
};
