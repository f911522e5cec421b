// The user's answer about health data and the types asked so far. One switch answers for all
// health data: the kind "health" of the access grants holds "authorized" or "denied" (none until
// asked); the identifiers of the types asked are kept beside it in the application's defaults
// under "HealthAskedTypes". Both are read once and kept in memory; each change is written back.
#pragma once

#include "platform/defaults/access_grants.h"
#include "platform/defaults/defaults_store.h"
#include "platform/foundation/raw_text.h"
#include "platform/healthstore/model/object_type.h"

#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <optional>

namespace healthstore {

enum class HealthAccess { authorized, denied };
constexpr auto rawTable(HealthAccess) { return std::to_array<std::string_view>({"authorized", "denied"}); }

// The request status of a set of types: 1 when a type was never asked, 2 when all were.
enum class RequestStatus { unknown = 0, shouldRequest = 1, unnecessary = 2 };

class HealthGrants {
public:
    static constexpr auto askedTypesKey = "HealthAskedTypes";

    // Reads the switch and the asked types now, and writes every later change there.
    void keepIn(AccessGrants grants, DefaultsStore defaults);

    std::optional<HealthAccess> access() const;
    bool wasAsked(const QString& type) const;
    RequestStatus requestStatus(const QList<ObjectType>& types) const;

    // The switch set, and every registered type asked; written back when `remember`.
    void setAccess(HealthAccess access, bool remember);
    // The prompt's answer for these types.
    void recordAnswer(HealthAccess access, const QList<ObjectType>& types);
    void markAsked(const QList<ObjectType>& types);

private:
    void writeBack();  // under the lock

    mutable QMutex mutex_;
    std::optional<HealthAccess> access_;
    QSet<QString> asked_;
    std::optional<AccessGrants> grants_;
    std::optional<DefaultsStore> defaults_;
};

}  // namespace healthstore
