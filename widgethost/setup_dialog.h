// The set-up of one widget: its content, from the configuration intent's suggestions, its size
// and its Home Screen spot, from the intent's spot choices. Every query is asynchronous.
#pragma once

#include "widget/renderstore/home_screen_grid.h"
#include "widget/renderstore/render_job.h"

#include <QDBusConnection>
#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QListWidget;

class SetupDialog : public QDialog {
    Q_OBJECT
public:
    struct Choice {
        WidgetTarget content;
        HTMLWidgetSize size = HTMLWidgetSize::small;
        HomeScreenSpot spot;
    };

    // Starts with the widget's current values when it has them.
    SetupDialog(const QDBusConnection& bus, const std::optional<WidgetTarget>& content, HTMLWidgetSize size,
                const std::optional<HomeScreenSpot>& spot, QWidget* parent = nullptr);

    // The chosen values; none until a content is chosen.
    std::optional<Choice> choice() const;

    void focusSize();

Q_SIGNALS:
    // The suggestions (or the failure to get them) have arrived.
    void contentListed();

private:
    void listContent();
    void listSpots();
    void updateButtons();

    QDBusConnection bus_;
    std::optional<WidgetTarget> initialContent_;
    std::optional<HomeScreenSpot> initialSpot_;
    QListWidget* content_ = nullptr;
    QComboBox* size_ = nullptr;
    QComboBox* spot_ = nullptr;
    QLabel* status_ = nullptr;
    QWidget* okButton_ = nullptr;
    int spotRequest_ = 0;
};
