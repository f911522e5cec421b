// One private folder per process for one-off temporary pages (mode 0700, files 0600). It is
// the only local folder the web views may read; each page is removed when its use ends.
#pragma once

#include "platform/foundation/result.h"

#include <QByteArray>
#include <QString>

class TemporaryPage {
public:
    TemporaryPage() = default;
    explicit TemporaryPage(QString path) : path_(std::move(path)) {}
    ~TemporaryPage();
    TemporaryPage(const TemporaryPage&) = delete;
    TemporaryPage& operator=(const TemporaryPage&) = delete;
    TemporaryPage(TemporaryPage&& other) noexcept;
    TemporaryPage& operator=(TemporaryPage&& other) noexcept;

    const QString& path() const { return path_; }
    // Removes the file now (also done on destruction).
    void remove();

private:
    QString path_;
};

namespace TemporaryPages {
// The process's private folder; created on first use and removed when the process ends.
Result<QString> folder();
// Writes `contents` to a new file named <prefix><UUID><suffix> in the private folder.
Result<TemporaryPage> write(const QString& prefix, const QByteArray& contents,
                            const QString& suffix = QStringLiteral(".html"));
}  // namespace TemporaryPages
