// API keys over a store of the test's own whose answers the test sets: trimming, the refused
// keys, missing items apart from failures, one notification per change and none after a failure,
// and the has-key set through save, delete, refresh and a posted change.
#include "WidgetDataWeb/requests/credential_store.h"
#include "WidgetDataWeb/requests/web_credentials.h"
#include "platform/foundation/notification_bus.h"
#include "tests/WidgetDataWeb/requests/memory_credential_store.h"
#include "tests/support/run_task.h"

#include <QMap>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using web::CredentialError;
using web::CredentialStore;
using web::WebCredentials;

// The fixture keeps its own hold on the store that the credentials under test use, so a test can
// plant items, set a failing status or count reads from outside. gtest builds a new fixture for
// each test, so the store starts empty and the notice count at 0.
class WebCredentialsTest : public ::testing::Test {
protected:
    // store_ must stay declared before credentials_: members are built in that order, and
    // credentials_ is given the finished store_.
    WebCredentialsTest() : store_(std::make_shared<MemoryCredentialStore>()), credentials_(store_) {
        NotificationBus::instance().observe(QString::fromLatin1(WebCredentials::changed), &observer_,
                                            [this](const QVariantMap& info) {
                                                ++notices_;
                                                // A notice says only that something changed, not
                                                // which service, so its info has to be empty.
                                                EXPECT_TRUE(info.isEmpty());
                                            });
    }
    std::optional<QString> key(const QString& service) { return runTask(credentials_.key(service)); }
    std::expected<void, CredentialError> save(const QString& key, const QString& service) {
        return runTask(credentials_.save(key, service));
    }
    std::expected<void, CredentialError> remove(const QString& service) { return runTask(credentials_.delete_(service)); }
    // Looks into the store's map directly instead of through key(), so a test sees the exact bytes
    // written. Gives an empty array when nothing is stored.
    QByteArray stored(const QString& service) const { return store_->items.value({QStringLiteral("WidgetZindle.WebAPI"), service}); }

    std::shared_ptr<MemoryCredentialStore> store_;
    WebCredentials credentials_;
    QObject observer_;
    int notices_ = 0;
};

TEST_F(WebCredentialsTest, ASavedKeyIsTrimmedStoredUnderItsServiceAndAnnouncedOnce) {
    ASSERT_TRUE(save(QStringLiteral(" key\n"), QStringLiteral("trustmrr")));
    EXPECT_EQ(stored(QStringLiteral("trustmrr")), QByteArray("key"));
    EXPECT_EQ(key(QStringLiteral("trustmrr")), QStringLiteral("key"));
    EXPECT_EQ(notices_, 1);

    ASSERT_TRUE(save(QStringLiteral("\u00a0n\u00e9w\t"), QStringLiteral("trustmrr")));  // saving again replaces the bytes
    EXPECT_EQ(stored(QStringLiteral("trustmrr")), QStringLiteral("n\u00e9w").toUtf8());
    EXPECT_EQ(notices_, 2);
}

TEST_F(WebCredentialsTest, EmptyKeysAndKeysWithLineBreaksOrNulInsideAreRefused) {
    // The first three are empty once trimmed. The others have their line break or NUL between
    // other characters, where trimming cannot reach it.
    for (const QString& refused : {QString(), QStringLiteral("   "), QStringLiteral("\n\t "), QStringLiteral("a\r\nX-Other: b"),
                                   QStringLiteral("a\nb"), QStringLiteral("a") + QChar(0) + QStringLiteral("b")}) {
        const auto saved = save(refused, QStringLiteral("svc"));
        ASSERT_FALSE(saved.has_value());
        EXPECT_EQ(saved.error().status, -50);
        EXPECT_EQ(saved.error().description(), QStringLiteral("Couldn\u2019t update the API key in the keyring (-50)."));
    }
    // A refused key leaves no trace: nothing is stored, announced or added to the has-key set.
    EXPECT_TRUE(store_->items.isEmpty());
    EXPECT_EQ(notices_, 0);
    EXPECT_FALSE(credentials_.hasKey(QStringLiteral("svc")));
}

TEST_F(WebCredentialsTest, StoreFailuresCarryTheirStatusAndPostNothing) {
    store_->writeStatus = 7;
    const auto saved = save(QStringLiteral("key"), QStringLiteral("svc"));
    ASSERT_FALSE(saved.has_value());
    // The store's own number comes through unchanged, unlike the -50 used for refused keys.
    EXPECT_EQ(saved.error(), CredentialError{7});
    EXPECT_EQ(saved.error().description(), QStringLiteral("Couldn\u2019t update the API key in the keyring (7)."));
    EXPECT_EQ(saved.error().toError().message, saved.error().description());

    // With writes working again the save succeeds, so the delete below has a real key to fail on.
    store_->writeStatus.reset();
    ASSERT_TRUE(save(QStringLiteral("key"), QStringLiteral("svc")));
    store_->removeStatus = 5;
    const auto removed = remove(QStringLiteral("svc"));
    ASSERT_FALSE(removed.has_value());
    EXPECT_EQ(removed.error().status, 5);
    // The one notice is from the successful save; the failed save and the failed delete add none.
    // The key also still counts as present, because it was not removed.
    EXPECT_EQ(notices_, 1);
    EXPECT_TRUE(credentials_.hasKey(QStringLiteral("svc")));
}

TEST_F(WebCredentialsTest, ReadsThatFailOrAreNotTextGiveNone) {
    // Planted directly because 0xff and 0xfe never occur in UTF-8, so saving a QString could not
    // produce these bytes.
    store_->items.insert({QStringLiteral("WidgetZindle.WebAPI"), QStringLiteral("bad")}, QByteArray("\xff\xfe"));
    EXPECT_EQ(key(QStringLiteral("bad")), std::nullopt);
    EXPECT_EQ(key(QStringLiteral("missing")), std::nullopt);
    ASSERT_TRUE(save(QStringLiteral("key"), QStringLiteral("svc")));
    // The key is there this time and only the read fails; the caller gets the same nullopt as for
    // a missing item.
    store_->readStatus = 7;
    EXPECT_EQ(key(QStringLiteral("svc")), std::nullopt);
}

TEST_F(WebCredentialsTest, DeletingAnnouncesOnlyARemovedKeyAndKeepsOtherServices) {
    ASSERT_TRUE(save(QStringLiteral("one"), QStringLiteral("first")));
    ASSERT_TRUE(save(QStringLiteral("two"), QStringLiteral("second")));
    // Two saves give the base count, so the 3 below stands for the one real deletion.
    ASSERT_EQ(notices_, 2);

    ASSERT_TRUE(remove(QStringLiteral("first")));
    EXPECT_EQ(notices_, 3);
    EXPECT_EQ(key(QStringLiteral("first")), std::nullopt);
    EXPECT_EQ(key(QStringLiteral("second")), QStringLiteral("two"));

    ASSERT_TRUE(remove(QStringLiteral("first")));  // not there: neither an error nor a change
    ASSERT_TRUE(remove(QStringLiteral("never")));
    EXPECT_EQ(notices_, 3);
}

TEST_F(WebCredentialsTest, TheHasKeySetFollowsSavesDeletesRefreshesAndPostedChanges) {
    const QString svc = QStringLiteral("svc");
    EXPECT_FALSE(credentials_.hasKey(svc));
    ASSERT_TRUE(save(QStringLiteral("key"), svc));
    EXPECT_TRUE(credentials_.hasKey(svc));
    ASSERT_TRUE(remove(svc));
    EXPECT_FALSE(credentials_.hasKey(svc));

    // Another writer (the same store, another process) adds a key: refresh reads it.
    store_->items.insert({QStringLiteral("WidgetZindle.WebAPI"), svc}, QByteArray("theirs"));
    runTask(credentials_.refresh({svc, QStringLiteral("other")}));
    EXPECT_TRUE(credentials_.hasKey(svc));
    // Asking about a service that has no item is not an error; it just stays out of the set.
    EXPECT_FALSE(credentials_.hasKey(QStringLiteral("other")));

    // A failed read leaves the entry as it was.
    store_->readStatus = 7;
    runTask(credentials_.refresh({svc}));
    EXPECT_TRUE(credentials_.hasKey(svc));
    store_->readStatus.reset();

    // A posted change re-reads every service asked about.
    store_->items.clear();
    // Taken before the post, so that only reads caused by the change are counted.
    const int readsBefore = store_->reads;
    NotificationBus::instance().post(QString::fromLatin1(WebCredentials::changed));
    // hasKey answers at once from the remembered set, and the re-read may finish after post
    // returns, so the test keeps the event loop running until the entry drops.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !credentials_.hasKey(svc); }, 20000));
    // Two services were asked about, svc and "other", so at least two reads are due.
    EXPECT_GE(store_->reads - readsBefore, 2);
}

}  // namespace
