// What this computer is and how long it has run: boot time, processor count, kernel release,
// machine identifier and the storage of a volume.
#pragma once

#include "platform/foundation/instant.h"
#include "platform/hoststats/host_roots.h"

#include <QString>
#include <QtGlobal>
#include <optional>

// `now` minus the time since boot (CLOCK_BOOTTIME, suspend included).
Instant hostBootTime(Instant now);
// Processors online; at least 1.
int hostProcessorCount();
// uname's release ("6.1.0-18-amd64") and machine ("x86_64").
QString hostKernelRelease();
QString hostMachine();
// "major.minor", with ".patch" when the patch number is above 0, from the leading numbers of a
// kernel release: "6.1.0-18-amd64" gives "6.1", "5.15.3-arch1" gives "5.15.3". None when the
// release does not start with two numbers.
std::optional<QString> systemVersionText(const QString& release);
// The DMI product name under sys (class/dmi/id/product_name), trimmed; none when missing or
// blank.
std::optional<QString> hostProductName(const HostRoots& roots = {});

struct HostVolume {
    qint64 totalBytes = 0;
    qint64 availableBytes = 0;

    friend bool operator==(const HostVolume&, const HostVolume&) = default;
};

// statvfs of the folder: blocks and available blocks times the fragment size. None when the
// call fails or a count does not fit.
std::optional<HostVolume> readHostVolume(const QString& path);
