/*
 * Lets the user pick content, size and spot for one widget, filling two of the three lists from
 * answers over the bus. The constructor builds the controls and sends both queries; the answers
 * arrive later through the event loop. Each list item carries its value as item data, which
 * choice() parses back, so the shown titles are never read. The spots depend on the size and are
 * asked for again whenever it changes.
 */
#include "widgethost/setup_dialog.h"

#include "platform/foundation/peer_ids.h"
#include "platform/intents/widget_intents.h"
#include "widgethost/host_logging.h"

#include <QComboBox>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QDBusMessage intentsCall(const QString& method) {
    return QDBusMessage::createMethodCall(QLatin1String(WidgetIntents::busName), QLatin1String(WidgetIntents::objectPath),
                                          QLatin1String(WidgetIntents::interfaceName), method);
}

QString sizeTitle(HTMLWidgetSize size) {
    switch (size) {
    case HTMLWidgetSize::small:
        return QObject::tr("Small");
    case HTMLWidgetSize::medium:
        return QObject::tr("Medium");
    case HTMLWidgetSize::large:
        return QObject::tr("Large");
    case HTMLWidgetSize::extraLarge:
        return QObject::tr("Extra Large");
    case HTMLWidgetSize::extraLargePortrait:
        return QObject::tr("Extra Large Portrait");
    }
    return {};
}

}  // namespace

SetupDialog::SetupDialog(const QDBusConnection& bus, const std::optional<WidgetTarget>& content, HTMLWidgetSize size,
                         const std::optional<HomeScreenSpot>& spot, QWidget* parent)
    : QDialog(parent), bus_(bus), initialContent_(content), initialSpot_(spot) {
    // Qt must know the intent types before a reply holding them can be decoded, so this precedes
    // the queries.
    registerWidgetIntentTypes();
    setWindowTitle(tr("Widget"));
    content_ = new QListWidget(this);
    content_->setObjectName(QStringLiteral("host.setup.content"));
    size_ = new QComboBox(this);
    size_->setObjectName(QStringLiteral("host.setup.size"));
    for (const HTMLWidgetSize offered : desktopSizes()) size_->addItem(sizeTitle(offered), rawValue(offered));
    // findData gives -1 for a size that isn't offered; the first size is then selected.
    size_->setCurrentIndex(std::max(0, size_->findData(rawValue(size))));
    spot_ = new QComboBox(this);
    spot_->setObjectName(QStringLiteral("host.setup.spot"));
    status_ = new QLabel(this);
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okButton_ = buttons->button(QDialogButtonBox::Ok);
    okButton_->setObjectName(QStringLiteral("host.setup.done"));

    auto* form = new QFormLayout;
    form->addRow(tr("Size"), size_);
    form->addRow(QLatin1String(WidgetIntents::spotParameterTitle), spot_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QLatin1String(WidgetIntents::contentParameterTitle), this));
    layout->addWidget(content_);
    layout->addLayout(form);
    layout->addWidget(status_);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(content_, &QListWidget::currentRowChanged, this, &SetupDialog::updateButtons);
    // Connected only after the sizes are filled in and selected, as both steps change the index
    // and would each send a query of their own.
    connect(size_, &QComboBox::currentIndexChanged, this, &SetupDialog::listSpots);
    // The list is still empty, so this disables OK until content arrives.
    updateButtons();
    listContent();
    listSpots();
}

void SetupDialog::focusSize() { size_->setFocus(); }

// Content and size are required: if either is missing or doesn't parse, there is no choice. A spot
// that doesn't parse gives a default one instead, so a failed spot query doesn't block the set-up.
std::optional<SetupDialog::Choice> SetupDialog::choice() const {
    const QListWidgetItem* item = content_->currentItem();
    if (!item) return std::nullopt;
    const WidgetTarget target = WidgetTarget::parse(item->data(Qt::UserRole).toString());
    if (!isValidTarget(target.pageID, target.variant)) return std::nullopt;
    const auto size = fromRawValue<HTMLWidgetSize>(size_->currentData().toString());
    if (!size) return std::nullopt;
    const auto spot = HomeScreenSpot::parse(spot_->currentData().toString());
    return Choice{target, *size, spot.value_or(HomeScreenSpot{})};
}

void SetupDialog::listContent() {
    // The watcher is a child of the dialog, which is also the connection's context, so an answer
    // that comes after the dialog is gone reaches nobody.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(intentsCall(QStringLiteral("WidgetContentSuggested"))), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<QList<WidgetContentEntity>> reply = *finished;
        if (reply.isError()) {
            qCWarning(lcWidgetHost).noquote() << "content suggestions failed:" << reply.error().name();
            // The list stays empty on this path, so OK stays disabled and only Cancel is left.
            status_->setText(tr("The app didn't answer, so no content can be chosen. Open the app and try again."));
            Q_EMIT contentListed();
            return;
        }
        content_->clear();
        for (const WidgetContentEntity& entity : reply.value()) {
            const WidgetTarget target = WidgetTarget::parse(entity.id);
            // Suggestions whose id gives no valid target are dropped here, since choice() would
            // refuse them after the user had picked one.
            if (!isValidTarget(target.pageID, target.variant)) continue;
            const QString text = entity.subtitle && !entity.subtitle->isEmpty()
                                     ? entity.title + QStringLiteral(" — ") + *entity.subtitle
                                     : entity.title;
            auto* item = new QListWidgetItem(text, content_);
            // Stores the target's own description rather than the id as received; choice() parses
            // this text back into a target.
            item->setData(Qt::UserRole, target.description());
            if (initialContent_ && *initialContent_ == target) content_->setCurrentItem(item);
        }
        // Reached with no current item when the dialog had no starting content or the suggestions
        // don't include it. The first row is then taken, which makes OK available at once.
        if (!content_->currentItem() && content_->count() > 0) content_->setCurrentRow(0);
        status_->setText(content_->count() == 0 ? tr("There is no saved widget to show yet.") : QString());
        updateButtons();
        Q_EMIT contentListed();
    });
}

void SetupDialog::listSpots() {
    const QString size = size_->currentData().toString();
    QDBusMessage call = intentsCall(QStringLiteral("WidgetSpotChoices"));
    call << size;
    // Numbers the query so that only the latest answer counts. If the size changes twice after the
    // constructor's query 1, queries 2 and 3 are out; the answer to 2 finds spotRequest_ at 3 and
    // is dropped, whichever comes first.
    const int request = ++spotRequest_;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, request](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        if (request != spotRequest_) return;
        const QDBusPendingReply<QList<WidgetSpotEntity>> reply = *finished;
        // Cleared before the error check, so spots of the previous size don't remain when the
        // query for the new one fails.
        spot_->clear();
        if (reply.isError()) return;
        for (const WidgetSpotEntity& spot : reply.value()) {
            const auto parsed = HomeScreenSpot::parse(spot.id);
            if (!parsed) continue;
            spot_->addItem(spot.title, parsed->id());
            // The starting spot is selected again after each size change if it is offered;
            // otherwise the combo box stays on the first spot added.
            if (initialSpot_ && *initialSpot_ == *parsed) spot_->setCurrentIndex(spot_->count() - 1);
        }
    });
}

void SetupDialog::updateButtons() { okButton_->setEnabled(content_->currentItem() != nullptr); }
