#include "tests/support/private_display.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

PrivateDisplay::PrivateDisplay() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    pid_ = fork();
    if (pid_ == 0) {
        // The write end must survive exec: Xvfb writes the display number there.
        const int writeEnd = dup(fds[1]);
        const std::string fd = std::to_string(writeEnd);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        return;
    }
    QByteArray number;
    pollfd reader{fds[0], POLLIN, 0};
    while (!number.endsWith('\n') && poll(&reader, 1, 10000) > 0) {
        char chunk[16];
        const ssize_t count = read(fds[0], chunk, sizeof chunk);
        if (count <= 0)
            break;
        number.append(chunk, count);
    }
    close(fds[0]);
    number = number.trimmed();
    if (!number.isEmpty())
        name_ = ':' + number;
}

PrivateDisplay::~PrivateDisplay() {
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}
