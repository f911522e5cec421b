/*
 * Answers from memory whether health data may be read and which types were asked; each public
 * method holds one mutex for its whole length. keepIn fills that memory from the two stores and
 * then holds on to them, so until it has run changes live in memory alone. The recording methods
 * change memory first and then save through writeBack.
 */
#include "platform/healthstore/database/health_grants.h"

#include <QJsonArray>
#include <algorithm>

namespace healthstore {

void HealthGrants::keepIn(AccessGrants grants, DefaultsStore defaults) {
    const QMutexLocker lock(&mutex_);
    access_.reset();
    asked_.clear();
    if (const std::optional<QString> stored = grants.grant(QString::fromLatin1(AccessGrants::healthKind)))
        access_ = fromRawValue<HealthAccess>(*stored);
    if (const std::optional<QJsonArray> types = defaults.array(QString::fromLatin1(askedTypesKey)))
        for (const QJsonValue& type : *types)
            if (type.isString()) asked_.insert(type.toString());
    // Moved into the members last, because the reads above still need both arguments.
    grants_ = std::move(grants);
    defaults_ = std::move(defaults);
}

std::optional<HealthAccess> HealthGrants::access() const {
    const QMutexLocker lock(&mutex_);
    return access_;
}

bool HealthGrants::wasAsked(const QString& type) const {
    const QMutexLocker lock(&mutex_);
    return asked_.contains(type);
}

RequestStatus HealthGrants::requestStatus(const QList<ObjectType>& types) const {
    const QMutexLocker lock(&mutex_);
    // One type not asked yet is enough to ask again; an empty list gives unnecessary.
    for (const ObjectType& type : types)
        if (!asked_.contains(type.identifier)) return RequestStatus::shouldRequest;
    return RequestStatus::unnecessary;
}

void HealthGrants::setAccess(HealthAccess access, bool remember) {
    const QMutexLocker lock(&mutex_);
    access_ = access;
    for (const ObjectType& type : ObjectType::all()) asked_.insert(type.identifier);
    if (remember) writeBack();
}

void HealthGrants::recordAnswer(HealthAccess access, const QList<ObjectType>& types) {
    const QMutexLocker lock(&mutex_);
    access_ = access;
    for (const ObjectType& type : types) asked_.insert(type.identifier);
    writeBack();
}

void HealthGrants::markAsked(const QList<ObjectType>& types) {
    const QMutexLocker lock(&mutex_);
    const qsizetype before = asked_.size();
    for (const ObjectType& type : types) asked_.insert(type.identifier);
    // The set only grows, so an equal size means that nothing new was asked and the write can be
    // skipped.
    if (asked_.size() != before) writeBack();
}

void HealthGrants::writeBack() {
    if (grants_ && access_) grants_->setGrant(QString::fromLatin1(AccessGrants::healthKind), rawValue(*access_));
    if (!defaults_) return;
    QStringList types(asked_.begin(), asked_.end());
    // A QSet has no fixed order; sorting makes the same set give the same stored array.
    std::sort(types.begin(), types.end());
    defaults_->setValue(QString::fromLatin1(askedTypesKey), QJsonArray::fromStringList(types));
}

}  // namespace healthstore
