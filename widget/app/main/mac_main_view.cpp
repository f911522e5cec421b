/*
 * Assembles the main window's content and connects it to the window state. A change of the sidebar
 * selection clears the search and replaces the detail screen, which is built afresh from arguments
 * holding the state, the actions and this view. Requests stored in the state are taken out and
 * passed to the matching action, at once when the view is visible or else after it is shown. Drags
 * toggle the overlay, and a dropped file goes on to the import action.
 */
#include "widget/app/main/mac_main_view.h"

#include "platform/appearance/system_appearance.h"
#include "widget/app/main/drop_overlay.h"
#include "widget/app/main/library_stack.h"
#include "widget/app/main/mac_connections_view.h"
#include "widget/app/main/mac_sidebar.h"
#include "widget/app/main/main_screens.h"
#include "widget/app/main/main_toolbar.h"
#include "widget/app/windows/mac_app_state.h"
#include "widget/traykit/library/library_palette.h"
#include "widget/traykit/style/editor_theme.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using Kind = MacSidebarItem::Kind;

bool isGallery(const MacSidebarItem& item) { return item.kind == Kind::discover || item.kind == Kind::collection; }

// The special days at most 720 points wide, centred, on the appearance's backdrop.
class SpecialDaysFrame final : public QWidget {
public:
    // The width limit is set on the screen and not on the frame, so the backdrop still fills the
    // whole detail area. The layout makes the frame the screen's parent.
    SpecialDaysFrame(QWidget* screen, int maximumWidth) {
        setObjectName(QStringLiteral("specialDays"));
        screen->setMaximumWidth(maximumWidth);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch(0);
        row->addWidget(screen, 1);
        row->addStretch(0);
        connect(&SystemAppearance::shared(), &SystemAppearance::changed, this, [this] { update(); });
    }

    static QColor backdrop(bool dark) { return dark ? QColor(0x0B, 0x0B, 0x10) : QColor(0xF2, 0xF1, 0xF6); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), backdrop(traykit::libraryDark())); }
};

// A loose test for the drag phase: any address passes, whatever its file type, and the name is
// checked after the drop. Bare JSON data passes too, but without an address nothing is imported.
bool carriesWidgetFile(const QMimeData* data) {
    return data && (data->hasUrls() || data->hasFormat(QStringLiteral("application/json")));
}

}  // namespace

MacMainView::MacMainView(MacAppState& state, MacMainActions actions, QWidget* parent)
    : QWidget(parent), state_(state), actions_(std::move(actions)), galleryData_(GalleryDataSession::make()) {
    setObjectName(QStringLiteral("mainView"));
    setMinimumSize(minimumWidth, minimumHeight);
    setAcceptDrops(true);
    QPalette tinted = palette();
    // Child widgets inherit this palette, so selections inside them take the accent as well.
    tinted.setColor(QPalette::Highlight, traykit::EditorTheme::accentPink());
    setPalette(tinted);

    // Made before anything that calls searchField, which reaches through the toolbar.
    toolbar_ = new mainview::Toolbar(actions_, *galleryData_, this);
    sidebar_ = new MacSidebar(state_, this);
    detail_ = new QStackedWidget(this);
    detail_->setObjectName(QStringLiteral("detail"));
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("split"));
    split->setChildrenCollapsible(false);
    split->addWidget(sidebar_);
    split->addWidget(detail_);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    // The sidebar starts at its ideal width and the detail gets the rest of the minimum window
    // width. The stretch factors then give extra width to the detail.
    split->setSizes({MacSidebar::idealColumnWidth, minimumWidth - MacSidebar::idealColumnWidth});

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(toolbar_);
    column->addWidget(split, 1);
    // Created last so that it lies above its siblings. It is in no layout, so its geometry is set
    // by hand on resize and when a drag begins or ends.
    overlay_ = new mainview::DropOverlay(this);

    connect(searchField(), &QLineEdit::textChanged, this, [this](const QString& text) {
        search_ = text;
        Q_EMIT searchChanged(text);
    });
    connect(&state_, &MacAppState::shownSidebarChanged, this, &MacMainView::selectionChanged);
    connect(&state_, &MacAppState::requestChanged, this, [this] {
        // While the view is hidden the request stays in the state, and showEvent picks it up.
        if (isVisible()) carryOutRequest();
    });
    toolbar_->setShowsPicker(isGallery(state_.shownSidebar()));
    searchField()->setPlaceholderText(searchPrompt());
    showDetail();
}

MacMainView::~MacMainView() = default;

QLineEdit* MacMainView::searchField() const { return toolbar_->searchField(); }

QWidget* MacMainView::detail() const { return detail_->currentWidget(); }

QWidget* MacMainView::dropOverlay() const { return overlay_; }

QString MacMainView::searchPrompt() const {
    return isGallery(state_.shownSidebar()) ? tr("Search the Gallery") : tr("Search your widgets");
}

void MacMainView::selectionChanged() {
    // Clearing comes before showDetail because the field's textChanged handler empties search_,
    // which the new screen receives as its starting search.
    searchField()->clear();
    searchField()->setPlaceholderText(searchPrompt());
    toolbar_->setShowsPicker(isGallery(state_.shownSidebar()));
    showDetail();
}

void MacMainView::showDetail() {
    if (QWidget* old = detail_->currentWidget()) {
        detail_->removeWidget(old);
        // Deferred because the selection may be changed by a control inside the old screen, whose
        // handler is then still running.
        old->deleteLater();
    }
    const MacSidebarItem& item = state_.shownSidebar();
    MainScreenArgs args;
    args.state = &state_;
    args.actions = actions_;
    args.view = this;
    args.search = search_;
    QWidget* screen = nullptr;
    // Each case makes a screen without a parent; adding it to the stacked widget below hands over
    // ownership.
    switch (item.kind) {
    case Kind::widgets: screen = new mainview::LibraryStack(args); break;
    case Kind::specialDays:
        screen = new SpecialDaysFrame(
            MainScreens::makeOrPlaceholder(QString::fromLatin1(MainScreens::specialDaysView), args),
            specialDaysWidth);
        break;
    case Kind::connections: screen = new MacConnectionsView(state_.model()); break;
    case Kind::discover:
    case Kind::collection:
        // Both kinds share the gallery screen, and this tells it whether to show Discover or one
        // collection.
        args.gallerySelection = item;
        screen = MainScreens::makeOrPlaceholder(QString::fromLatin1(MainScreens::galleryView), args);
        break;
    }
    detail_->addWidget(screen);
    detail_->setCurrentWidget(screen);
}

void MacMainView::carryOutRequest() {
    const std::optional<MacAppState::Request> request = state_.request();
    if (!request) return;
    // Cleared before the action runs, so the request is carried out once even if the action leads
    // back here. The change signal this may cause finds no request and returns.
    state_.setRequest(std::nullopt);
    switch (*request) {
    case MacAppState::Request::newWithAI:
        if (actions_.newWithAI) actions_.newWithAI();
        break;
    case MacAppState::Request::zindle:
        if (actions_.zindle) actions_.zindle();
        break;
    case MacAppState::Request::importJSON:
        if (actions_.importJSON) actions_.importJSON(std::nullopt);
        break;
    }
}

void MacMainView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A request stored while the window was closed is carried out once it is on screen.
    QTimer::singleShot(0, this, [this] {
        // Checked again because the view may have been hidden before the timer ran. If the request
        // was handled in the meantime, the call does nothing.
        if (isVisible()) carryOutRequest();
    });
}

void MacMainView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    overlay_->setGeometry(rect());
}

void MacMainView::setDropping(bool dropping) {
    // Lets droppingChanged go out for real changes alone, so leaving or dropping twice is
    // harmless.
    if (dropping_ == dropping) return;
    dropping_ = dropping;
    overlay_->setGeometry(rect());
    overlay_->setShown(dropping);
    Q_EMIT droppingChanged(dropping);
}

void MacMainView::dragEnterEvent(QDragEnterEvent* event) {
    if (!carriesWidgetFile(event->mimeData())) return event->ignore();
    event->acceptProposedAction();
    setDropping(true);
}

void MacMainView::dragMoveEvent(QDragMoveEvent* event) {
    if (!carriesWidgetFile(event->mimeData())) return event->ignore();
    event->acceptProposedAction();
}

void MacMainView::dragLeaveEvent(QDragLeaveEvent* event) {
    setDropping(false);
    QWidget::dragLeaveEvent(event);
}

void MacMainView::dropEvent(QDropEvent* event) {
    // A drop ends the drag without a leave event, so the overlay has to be taken down here, even
    // for data that is then ignored.
    setDropping(false);
    const QMimeData* data = event->mimeData();
    if (!carriesWidgetFile(data)) return event->ignore();
    event->acceptProposedAction();
    // Only the first item counts; an item without a file address, or one whose name does not end
    // in ".json" in any case, is dropped silently.
    const QList<QUrl> urls = data->urls();
    if (urls.isEmpty()) return;
    const QUrl url = urls.first();
    // The import waits until the drop handler has returned. The address is copied because the
    // event's data does not outlast the handler, and the timer is dropped if this view is
    // destroyed first.
    QTimer::singleShot(0, this, [this, url] {
        // The suffix is what follows the last dot, so "Clock.JSON" passes and "clock.json.txt"
        // does not.
        if (QFileInfo(url.path()).suffix().toLower() != QLatin1String("json")) return;
        if (actions_.importJSON) actions_.importJSON(url);
    });
}
