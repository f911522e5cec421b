/*
 * Asks the user for access to a kind of data and gives the answer to the store that wanted it.
 * install plugs one small adapter into each store; an adapter names its kind, waits for ask and
 * translates the result into the store's own type. The result has three states: true for allowed,
 * false for refused, and empty when no answer was given. Nothing here records the answer.
 */
#include "widget/app/settings/access_prompt.h"

#include "WidgetDataWeather/device_location.h"
#include "platform/defaults/access_grants.h"
#include "platform/eventstore/event_store.h"
#include "platform/foundation/shared_result.h"
#include "platform/healthstore/database/health_store.h"
#include "platform/photolibrary/library/photo_library.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace AccessPrompt {

namespace {

// The active window, else a shown one; none when nothing is on screen.
QWidget* promptParent() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    // Minimized windows, popups and tooltips are passed over: a dialog attached to one would be
    // hidden or would vanish with it.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isWindow() && window->isVisible() && !window->isMinimized() &&
            !(window->windowFlags() & Qt::Popup) && window->windowType() != Qt::ToolTip)
            return window;
    return nullptr;
}

QCoro::Task<EventStoreAccess> askForEvents(EventStoreEntityType type) {
    const QString kind = QString::fromLatin1(type == EventStoreEntityType::event ? AccessGrants::calendarKind
                                                                                  : AccessGrants::remindersKind);
    QCoro::Task<std::optional<bool>> asking = ask(kind);
    const std::optional<bool> answer = co_await asking;
    // No answer must not turn into a refusal, so it is reported as notDetermined, apart from
    // denied.
    if (!answer) co_return EventStoreAccess::notDetermined;
    co_return *answer ? EventStoreAccess::fullAccess : EventStoreAccess::denied;
}

QCoro::Task<std::optional<bool>> askForLocation() { return ask(QString::fromLatin1(AccessGrants::locationKind)); }

QCoro::Task<std::optional<bool>> askForPhotos() { return ask(QString::fromLatin1(AccessGrants::photosKind)); }

// The requested object types are ignored: one question covers all health data, and one answer
// stands for every type.
QCoro::Task<std::optional<healthstore::HealthAccess>> askForHealth(QList<healthstore::ObjectType>) {
    QCoro::Task<std::optional<bool>> asking = ask(QString::fromLatin1(AccessGrants::healthKind));
    const std::optional<bool> answer = co_await asking;
    if (!answer) co_return std::nullopt;
    co_return *answer ? healthstore::HealthAccess::authorized : healthstore::HealthAccess::denied;
}

}  // namespace

// The last branch is the photo wording and also catches any kind not listed above, so a new kind
// needs its own branch.
QString question(const QString& kind) {
    QString what;
    if (kind == QLatin1String(AccessGrants::calendarKind))
        what = QStringLiteral("your calendars");
    else if (kind == QLatin1String(AccessGrants::remindersKind))
        what = QStringLiteral("your reminders");
    else if (kind == QLatin1String(AccessGrants::locationKind))
        what = QStringLiteral("this computer's location");
    else if (kind == QLatin1String(AccessGrants::healthKind))
        what = QStringLiteral("your health data");
    else
        what = QStringLiteral("your pictures");
    return QStringLiteral("Allow Widget Zindle to read %1?").arg(what);
}

QString explanation() {
    return QStringLiteral("Widgets that show this data read it. You can change this in Settings \u203A Data Access.");
}

// Shows the question as a dialog and suspends until it is answered. With no window to attach to it
// returns empty at once, without showing anything.
QCoro::Task<std::optional<bool>> ask(QString kind) {
    QWidget* parent = promptParent();
    if (!parent) co_return std::nullopt;

    QPointer<QMessageBox> box = new QMessageBox(parent);
    box->setObjectName(QLatin1String(objectName));
    box->setWindowModality(Qt::WindowModal);
    // Deleting the box on close is what makes destroyed fire, and with it the wait below end, when
    // no button was pressed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Question);
    box->setWindowTitle(QStringLiteral("Widget Zindle"));
    box->setTextFormat(Qt::PlainText);
    box->setText(question(kind));
    box->setInformativeText(explanation());
    QPushButton* allow = box->addButton(QStringLiteral("Allow"), QMessageBox::AcceptRole);
    allow->setObjectName(QLatin1String(allowName));
    QPushButton* deny = box->addButton(QStringLiteral("Don't Allow"), QMessageBox::RejectRole);
    deny->setObjectName(QLatin1String(denyName));
    box->setDefaultButton(allow);
    // The Escape key presses this button, so it gives a real refusal, false, and not an empty
    // answer.
    box->setEscapeButton(deny);

    // The answer comes with the button; a box closed with its window gives none.
    const SharedResult<std::optional<bool>> answer;
    // buttonClicked arrives before the box is deleted, so the choice is delivered ahead of the
    // empty value sent on destruction. Both callbacks hold their own copy of the shared result.
    QObject::connect(box, &QMessageBox::buttonClicked, box,
                     [answer, allow](QAbstractButton* button) { answer.fulfil(button == allow); });
    QObject::connect(box, &QObject::destroyed, [answer] { answer.fulfil(std::nullopt); });
    // open returns at once, so the event loop keeps running while this coroutine waits. The box
    // may be deleted by the time it resumes and is not used again.
    box->open();
    co_return co_await answer.value();
}

// Takes the stores as arguments, so prompts can be attached to other instances than the shared
// ones. Each store calls its prompt later, when it needs an answer.
void install(EventStore& events, DeviceLocation& location, healthstore::HealthStore& health, PhotoLibrary& photos) {
    events.setAccessPrompt(askForEvents);
    location.setAccessPrompt(askForLocation);
    health.setAccessPrompt(askForHealth);
    photos.setAccessPrompt(askForPhotos);
}

void install() {
    install(EventStore::shared(), *DeviceLocation::shared(), healthstore::HealthStore::shared(), PhotoLibrary::shared());
}

}  // namespace AccessPrompt
