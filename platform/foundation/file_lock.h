// An exclusive advisory lock (flock) on a lock file, held between threads and processes that
// open the same file, released when the object goes away.
#pragma once

class QString;

class FileLock {
public:
    // Opens or creates the file (mode 0600) and waits for the lock; `held` says whether it got it.
    explicit FileLock(const QString& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
