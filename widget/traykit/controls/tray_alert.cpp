/*
 * Builds a dialog from a title, a message, an optional field and a list of buttons, and reports
 * which button ended it. Clicks and, if there is a cancel button, Esc and closing go through
 * `finish`, which records the key, emits `chose` and then closes. `buttons_` and `pushButtons_`
 * run in parallel, so an index in one is valid in the other.
 */
#include "widget/traykit/controls/tray_alert.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace traykit {

TrayAlert::TrayAlert(const QString& id, const QString& title, const QString& message, std::optional<QString> fieldText,
                     QList<Button> buttons, QWidget* parent)
    : QDialog(parent), buttons_(std::move(buttons)) {
    setObjectName(id);
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(title);
    heading->setTextFormat(Qt::PlainText);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    if (!message.isEmpty()) {
        auto* text = new QLabel(message);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        layout->addWidget(text);
    }
    if (fieldText) {
        field_ = new QLineEdit(*fieldText);
        field_->setObjectName(id + QStringLiteral(".field"));
        layout->addWidget(field_);
    }
    auto* row = new QDialogButtonBox;
    for (const Button& button : buttons_) {
        auto* push = new QPushButton(button.title);
        push->setObjectName(id + QLatin1Char('.') + button.key);
        // Push buttons in a QDialog are auto-default unless told otherwise; this stops focus alone
        // from making one the button that Enter presses.
        push->setAutoDefault(false);
        row->addButton(push, button.cancel ? QDialogButtonBox::RejectRole
                                           : button.destructive ? QDialogButtonBox::DestructiveRole
                                                                : QDialogButtonBox::AcceptRole);
        connect(push, &QPushButton::clicked, this, [this, key = button.key] { finish(key); });
        pushButtons_ << push;
    }
    layout->addWidget(row);
}

QString TrayAlert::fieldText() const { return field_ ? field_->text() : QString(); }

QPushButton* TrayAlert::button(const QString& key) const {
    for (qsizetype i = 0; i < buttons_.size(); ++i)
        if (buttons_[i].key == key) return pushButtons_[i];
    return nullptr;
}

// Without a cancel button the dialog closes with `chosen_` unchanged and no `chose` signal.
void TrayAlert::reject() {
    for (const Button& button : buttons_)
        if (button.cancel) return finish(button.key);
    QDialog::reject();
}

// Listeners hear the key before the dialog is closed. A destructive button ends in `accept`, like
// any other that is not a cancel button.
void TrayAlert::finish(const QString& key) {
    chosen_ = key;
    Q_EMIT chose(key, fieldText());
    bool cancel = false;
    for (const Button& button : buttons_)
        if (button.key == key) cancel = button.cancel;
    // The base class version is named because this class's own `reject` would call `finish` again
    // without end.
    if (cancel)
        QDialog::reject();
    else
        accept();
}

}  // namespace traykit
