// The main window's sidebar: the "Library" rows (your widgets with the number of saved pages,
// special days, connections) and the "Gallery" rows (discover, then one per gallery collection).
// Its one selection is the window state's `shownSidebar`; choosing a row shows that item.
#pragma once

#include <QList>
#include <QWidget>

class MacAppState;
class QVBoxLayout;
struct MacSidebarItem;

namespace mainview {
class SidebarBadge;
class SidebarRow;
}  // namespace mainview

class MacSidebar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumColumnWidth = 210;
    static constexpr int idealColumnWidth = 236;
    static constexpr int maximumColumnWidth = 320;

    explicit MacSidebar(MacAppState& state, QWidget* parent = nullptr);

    // The row's object name: "sidebar.widgets", …, "sidebar.collection.<id>".
    static QString rowName(const MacSidebarItem& item);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildGallery();
    void showSelection();
    void showBadge();
    void applyColors();
    mainview::SidebarRow* addRow(QVBoxLayout* layout, const QString& title, const QString& symbol,
                                 const MacSidebarItem& item);

    MacAppState& state_;
    QList<mainview::SidebarRow*> rows_;
    mainview::SidebarRow* widgetsRow_ = nullptr;
    mainview::SidebarBadge* badge_ = nullptr;
    QVBoxLayout* gallery_;
    QList<mainview::SidebarRow*> galleryRows_;
};
