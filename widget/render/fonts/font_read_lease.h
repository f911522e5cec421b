// A reader's hold on the font store: a shared flock on "font-cache.lock" in the container root,
// on a descriptor of its own, kept until the last reference to the lease goes.
#pragma once

#include <QString>
#include <memory>

class GoogleFontReadLease {
public:
    // The lease, or none when the lock file cannot be opened or a writer holds the lock.
    static std::shared_ptr<GoogleFontReadLease> make(const QString& container);

    ~GoogleFontReadLease();
    GoogleFontReadLease(const GoogleFontReadLease&) = delete;
    GoogleFontReadLease& operator=(const GoogleFontReadLease&) = delete;

    int descriptor() const { return descriptor_; }
    // How many leases this process holds now.
    static int liveCount();

private:
    explicit GoogleFontReadLease(int descriptor);

    int descriptor_;
};

namespace FontLockFile {
inline constexpr char name[] = "font-cache.lock";
// Opens (creating, 0600, close-on-exec) the lock file of the container; -1 on failure.
int open(const QString& container);
}  // namespace FontLockFile
