#include "tests/support/private_display.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// How long the server may take to come up on a busy machine, all tries together, and how many
// times a server that ends at once (two servers raced for one display) is started.
constexpr std::chrono::minutes startLimit{2};
constexpr int startTries = 5;

void endServer(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Starts one Xvfb and reads the display number it writes once it is ready: the number, or empty
// when the server ended without one or the time ran out (then it is ended).
QByteArray startServer(pid_t& pid, Clock::time_point deadline) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return {};
    pid = fork();
    if (pid == 0) {
        // The server ends with the test that started it, even when the test crashes, and holds
        // none of the test's output: a test runner waits for its output to close.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() == 1)
            _exit(127);
        if (const int quiet = open("/dev/null", O_RDWR); quiet >= 0) {
            dup2(quiet, STDIN_FILENO);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        // The write end must survive exec: Xvfb writes the display number there.
        const int writeEnd = dup(fds[1]);
        const std::string fd = std::to_string(writeEnd);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return {};
    }
    QByteArray number;
    pollfd reader{fds[0], POLLIN, 0};
    while (!number.endsWith('\n')) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            break;
        const int ready = poll(&reader, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char chunk[16];
        const ssize_t count = read(fds[0], chunk, sizeof chunk);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        number.append(chunk, count);
    }
    close(fds[0]);
    if (!number.endsWith('\n')) {
        endServer(pid);
        pid = -1;
        return {};
    }
    return number.trimmed();
}

}  // namespace

PrivateDisplay::PrivateDisplay() {
    const Clock::time_point deadline = Clock::now() + startLimit;
    for (int tries = 0; tries < startTries && name_.isEmpty() && Clock::now() < deadline; ++tries) {
        const QByteArray number = startServer(pid_, deadline);
        if (!number.isEmpty())
            name_ = ':' + number;
    }
}

PrivateDisplay::~PrivateDisplay() {
    if (pid_ > 0)
        endServer(pid_);
}
