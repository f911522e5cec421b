// The Updates pane: the installed version, "Check for Updates…" (enabled while the updater can
// check) and the two automatic switches, bound to a `MacUpdates`.
#pragma once

#include <QWidget>

class MacUpdates;
class QCheckBox;
class QLabel;
class QPushButton;

class MacUpdatesSettings final : public QWidget {
    Q_OBJECT

public:
    static constexpr char footer[] =
        "Updates come from their download page or your system's package manager. Your widgets and settings stay as "
        "they are.";

    explicit MacUpdatesSettings(MacUpdates& updates, QWidget* parent = nullptr);

    // The application's version, "?" when it has none.
    static QString versionText();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    MacUpdates& updates_;
    QLabel* version_;
    QPushButton* check_;
    QCheckBox* checksAutomatically_;
    QCheckBox* downloadsAutomatically_;
};
