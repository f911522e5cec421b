// An alert with a message, an optional text field and named buttons; Esc cancels. Buttons are
// named `id` + "." + their key; the field `id` + ".field".
#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <optional>

class QLineEdit;
class QPushButton;

namespace traykit {

class TrayAlert final : public QDialog {
    Q_OBJECT
public:
    struct Button {
        QString key;
        QString title;
        // The button Esc and closing the alert press.
        bool cancel = false;
        bool destructive = false;
    };

    TrayAlert(const QString& id, const QString& title, const QString& message, std::optional<QString> fieldText,
              QList<Button> buttons, QWidget* parent = nullptr);

    // The key of the button that ended the alert; empty while it is open.
    QString chosen() const { return chosen_; }
    // The field's text (empty without a field).
    QString fieldText() const;
    QLineEdit* field() const { return field_; }
    QPushButton* button(const QString& key) const;

Q_SIGNALS:
    void chose(const QString& key, const QString& fieldText);

protected:
    void reject() override;

private:
    void finish(const QString& key);

    QList<Button> buttons_;
    QList<QPushButton*> pushButtons_;
    QLineEdit* field_ = nullptr;
    QString chosen_;
};

}  // namespace traykit
