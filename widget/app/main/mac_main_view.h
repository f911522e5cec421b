// The whole content of the main window: a toolbar with the search field and the buttons that
// start a new widget, then a split view of the sidebar and the screen its selection names. It
// carries out the menus' requests and takes a dropped widget file. It keeps only the search text,
// the gallery's data session and whether a drop hovers over it.
#pragma once

#include "widget/app/main/mac_main_actions.h"

#include <QString>
#include <QWidget>

#include <memory>

class GalleryDataSession;
class MacAppState;
class MacSidebar;
class QLineEdit;
class QStackedWidget;
class QWidget;

namespace mainview {
class DropOverlay;
class Toolbar;
}  // namespace mainview

class MacMainView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumWidth = 900;
    static constexpr int minimumHeight = 680;
    static constexpr int specialDaysWidth = 720;

    MacMainView(MacAppState& state, MacMainActions actions, QWidget* parent = nullptr);
    ~MacMainView() override;

    MacAppState& state() const { return state_; }
    const MacMainActions& actions() const { return actions_; }
    const QString& search() const { return search_; }
    GalleryDataSession& galleryData() const { return *galleryData_; }
    bool dropping() const { return dropping_; }

    MacSidebar* sidebar() const { return sidebar_; }
    QLineEdit* searchField() const;
    // The screen of the current selection.
    QWidget* detail() const;
    QWidget* dropOverlay() const;

    // The search field's prompt for the current selection.
    QString searchPrompt() const;

Q_SIGNALS:
    void searchChanged(const QString& search);
    void droppingChanged(bool dropping);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void selectionChanged();
    void showDetail();
    void carryOutRequest();
    void setDropping(bool dropping);

    MacAppState& state_;
    MacMainActions actions_;
    QString search_;
    std::unique_ptr<GalleryDataSession> galleryData_;
    bool dropping_ = false;

    mainview::Toolbar* toolbar_;
    MacSidebar* sidebar_;
    QStackedWidget* detail_;
    mainview::DropOverlay* overlay_;
};
