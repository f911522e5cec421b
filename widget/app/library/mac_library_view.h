// "Your Widgets": the library screen at the root of the main window's library page. It shows the
// library entries that match the search as cards in an adaptive grid (the making card first while
// a new widget is made with AI), else the no-results view or the welcome state, then the desktop
// section with the placed widgets, the empty-desktop hint and the render and delete errors. It
// keeps the selection of the window state moving with the keyboard and deletes after a
// window-modal confirmation.
#pragma once

#include "widget/app/library/library_rules.h"
#include "widget/app/main/mac_main_actions.h"
#include "widget/app/model/editor_window_target.h"
#include "widget/app/model/library_entries.h"

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class MacAppState;
class MacThumbnails;
class QLabel;
class QMessageBox;
class QScrollArea;
class QVBoxLayout;

namespace library {
class AdaptiveGrid;
}

// A desktop widget's row: a compact "macwindow" tile, the widget's title and its size name.
class DesktopWidgetRow final : public QAbstractButton {
    Q_OBJECT

public:
    DesktopWidgetRow(const QString& title, const QString& sizeName, QWidget* parent = nullptr);

    QString title() const { return title_; }
    QString sizeName() const { return sizeName_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    QString sizeName_;
};

class MacLibraryView final : public QWidget {
    Q_OBJECT

public:
    using OpenWindow = std::function<void(const EditorWindowTarget& target)>;

    // The screen over the state with the search text when made; `openWindow` opens editor windows.
    MacLibraryView(MacAppState& state, QString search, MacMainActions actions, OpenWindow openWindow,
                   MacThumbnails& thumbnails, QWidget* parent = nullptr);
    ~MacLibraryView() override;

    // Registers the screen as the main window's "MacLibraryView", over the shared thumbnails.
    static void install(OpenWindow openWindow);

    // The entries the grid, the count and the keyboard work on.
    QList<LibraryWidget> shownWidgets() const;
    const QString& search() const { return search_; }
    void setSearch(const QString& search);
    int columns() const { return columns_; }
    const std::optional<LibraryWidget>& deleting() const { return deleting_; }
    // The confirmation while one is up.
    QMessageBox* deleteDialog() const;
    // Shows the confirmation for the entry; none closes it.
    void setDeleting(const std::optional<LibraryWidget>& widget);

    library::AdaptiveGrid* grid() const { return grid_; }
    QScrollArea* scrollArea() const { return scroll_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* countLabel() const { return count_; }
    // The entry area now shown: the grid, the no-results view or the welcome state.
    QWidget* entryArea() const;
    // None while the search text is not empty.
    QWidget* desktopSection() const { return desktop_; }

    // What "Delete" does: removes the entry (a page with the chats saved to it once the store
    // no longer lists it) and clears the selection when it named the entry.
    void deleteEntry(const LibraryWidget& widget);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void rebuildDesktop();
    void refreshSelection();
    void select(const LibraryItem& item);
    void open(const LibraryItem& item);
    void move(library::Move move);
    QWidget* makeCard(qsizetype index);
    bool makingRunning() const;
    QWidget* welcomeState();

    MacAppState& state_;
    QString search_;
    MacMainActions actions_;
    OpenWindow openWindow_;
    MacThumbnails& thumbnails_;
    std::optional<LibraryWidget> deleting_;
    QPointer<QMessageBox> dialog_;
    int columns_ = 3;
    // What the grid shows: the making card's ask when it leads, then the entries.
    std::optional<QString> makingAsked_;
    QList<LibraryWidget> shown_;

    QScrollArea* scroll_;
    QVBoxLayout* column_;
    QLabel* title_;
    QLabel* count_;
    library::AdaptiveGrid* grid_;
    QWidget* noResults_ = nullptr;
    QWidget* welcome_ = nullptr;
    QWidget* desktop_ = nullptr;
    bool rebuildQueued_ = false;
};
