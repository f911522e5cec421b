// The chats as the rest of the application sees them: one record per chat and the one store
// that lists them, announces changes and deletes a chat by id. The chat library implements it;
// until then there are no chats.
#pragma once

#include "platform/foundation/instant.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

struct Chat {
    QString id;
    // The time of the last change.
    Instant updated;
    // The page the chat saved its widget to.
    std::optional<QString> savedPageID;
    // The page title of its latest widget version, else the start of its first message, else
    // "New widget".
    QString title;
    // How many of its messages carry a widget version.
    int versionCount = 0;

    friend bool operator==(const Chat&, const Chat&) = default;
};

class ChatStore : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~ChatStore() override;

    // Every chat in the store's order.
    virtual QList<Chat> chats() const = 0;
    // Removes the chat with the id from `chats` as one change, then its stored file and draft
    // pages; an id that names no chat changes nothing. Nothing is reported.
    virtual void delete_(const QString& id) = 0;

Q_SIGNALS:
    void chatsChanged();
};
