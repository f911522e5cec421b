// A private X server for tests of real windows: its own Xvfb on a display it picks itself
// (`-displayfd`), so that test processes started side by side never share or race for one.
#pragma once

#include <QByteArray>
#include <sys/types.h>

class PrivateDisplay {
public:
    // Starts Xvfb and waits up to two minutes for the display it took, starting it again when
    // it ends without one.
    PrivateDisplay();
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    bool isRunning() const { return !name_.isEmpty(); }
    // ":N"; empty when the server did not start.
    const QByteArray& name() const { return name_; }

private:
    pid_t pid_ = -1;
    QByteArray name_;
};
