// A keyed choice drawn as pills in a sunken capsule track; the chosen pill carries a raised
// capsule that glides to a newly chosen pill. Up to five pills of at most 44 characters share
// the width; more, or longer, scroll sideways and open with the chosen pill centred.
#pragma once

#include "widget/traykit/style/editor_theme.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QScrollArea;

namespace traykit {

class PillTrack;

struct PillItem {
    QString key;
    QString title;
};

class TrayPills final : public QWidget {
    Q_OBJECT
public:
    enum class Form { sharing, scrolling };

    // Each pill is named `id` + ".pill." + its key.
    TrayPills(QList<PillItem> items, const QString& selection, const QString& id, EditorTheme theme,
              QWidget* parent = nullptr);

    // Scrolling for more than five items or more than 44 characters in all titles.
    static Form formFor(const QList<PillItem>& items);
    Form form() const { return form_; }

    QString selection() const { return selection_; }
    // Shows another choice (selection feedback when it differs); calls nothing back.
    void setSelection(const QString& key);
    // Called with the key of every pill the user chooses, the chosen one again included.
    void setOnSelect(std::function<void(const QString&)> onSelect) { onSelect_ = std::move(onSelect); }

    QAbstractButton* pill(const QString& key) const;
    // The scroll area of the scrolling form; null in the sharing form.
    QScrollArea* scrollArea() const { return scrollArea_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(const QString& key);
    void centreSelectionOnce();

    QList<PillItem> items_;
    QString selection_;
    EditorTheme theme_;
    Form form_;
    PillTrack* track_;
    QScrollArea* scrollArea_ = nullptr;
    bool initialScrollPending_;
    std::function<void(const QString&)> onSelect_;
};

}  // namespace traykit
