/*
 * Draws the sidebar's rows and keeps them in step with the window state, the page list and the
 * shared gallery collections. A click only asks the state to show the row's item; the highlight
 * follows when the state reports its new selection. Fixed rows are made once, while collection
 * rows are thrown away and rebuilt when the collections change. Rows and badges paint themselves
 * with colours looked up at paint time, so a change of appearance needs just a repaint, apart from
 * the section headers, whose palette is set.
 */
#include "widget/app/main/mac_sidebar.h"

#include "platform/appearance/system_appearance.h"
#include "widget/app/main/main_screens.h"
#include "widget/app/model/app_model.h"
#include "widget/app/windows/mac_app_state.h"
#include "widget/traykit/library/library_palette.h"
#include "widget/traykit/style/editor_theme.h"
#include "widget/traykit/style/shapes.h"
#include "widget/traykit/style/symbol_paint.h"
#include "widget/traykit/style/text_styles.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace mainview {

namespace {

constexpr int rowHeight = 28;
constexpr double symbolPoints = 15;

}  // namespace

// The number in a grey capsule, trailing a row.
class SidebarBadge final : public QWidget {
public:
    explicit SidebarBadge(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("badge")); }

    // A count of zero hides the badge. The row places the badge by hand, so a new count has to be
    // followed by placeBadge, as its width may differ.
    void setCount(qsizetype count) {
        text_ = QString::number(count);
        setAccessibleName(text_);
        setVisible(count != 0);
        updateGeometry();
        update();
    }
    QString text() const { return text_; }
    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        // Six points of padding on each side of the number, and never narrower than 20. A text 7
        // wide gives 19 and so becomes 20; one 14 wide gives 26.
        return {std::max(metrics.horizontalAdvance(text_) + 12, 20), 18};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink = traykit::EditorTheme{traykit::libraryDark()}.ink();
        QColor fill = ink;
        fill.setAlphaF(0.1);
        painter.fillPath(traykit::capsulePath(QRectF(rect())), fill);
        painter.setPen(ink);
        painter.drawText(rect(), Qt::AlignCenter, text_);
    }

private:
    QString text_;
};

// One row: the symbol in the tint, the title and, for the widgets, the badge.
class SidebarRow final : public QAbstractButton {
public:
    SidebarRow(const QString& title, QString symbol, MacSidebarItem item, QWidget* parent)
        : QAbstractButton(parent), symbol_(std::move(symbol)), item_(std::move(item)) {
        setText(title);
        // Reads the member because the parameter of nearly the same name has already been moved
        // from.
        setObjectName(MacSidebar::rowName(item_));
        setFixedHeight(rowHeight);
        setFont(traykit::textStyleFont(traykit::TextStyle::body));
        setFocusPolicy(Qt::NoFocus);
    }

    const MacSidebarItem& item() const { return item_; }
    bool selected() const { return selected_; }
    void setSelected(bool selected) {
        if (selected_ == selected) return;
        selected_ = selected;
        update();
    }
    // The row owns the badge. The font is set here, before the first count, because the badge's
    // size is measured with it.
    SidebarBadge* addBadge() {
        badge_ = new SidebarBadge(this);
        badge_->setFont(traykit::textStyleFont(traykit::TextStyle::caption, QFont::DemiBold));
        return badge_;
    }

    // Puts the badge 16 in from the row's right edge and centres it vertically. In a row 200 wide
    // and 28 high, a badge of 20 by 18 lands at x 164, y 5. Rows without a badge return at once.
    void placeBadge() {
        if (!badge_) return;
        const QSize size = badge_->sizeHint();
        badge_->setGeometry(width() - 16 - size.width(), (height() - size.height()) / 2, size.width(), size.height());
    }

protected:
    void resizeEvent(QResizeEvent*) override { placeBadge(); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const traykit::EditorTheme theme{traykit::libraryDark()};
        // The highlight is inset by 8 at the sides and 1 above and below, so neighbouring
        // highlights do not touch.
        const QRectF area = QRectF(rect()).adjusted(8, 1, -8, -1);
        if (selected_) painter.fillPath(traykit::roundedPath(area, 6), traykit::EditorTheme::accentPinkAt(0.18));
        traykit::paintSymbol(painter, symbol_, u"regular", symbolPoints, {area.left() + 8 + symbolPoints / 2, area.center().y()},
                             traykit::EditorTheme::accentPink());
        painter.setPen(theme.ink());
        painter.setFont(font());
        // With the area starting at 8 and a symbol of 15, the title begins at 39.
        const double textLeft = area.left() + 8 + symbolPoints + 8;
        // The title stops 4 before a visible badge, or 8 inside the highlight otherwise. In a row
        // 200 wide with the badge at 164 that is 160, and 184 without one.
        const double textRight = badge_ && badge_->isVisible() ? badge_->x() - 4 : area.right() - 8;
        painter.drawText(QRectF(textLeft, area.top(), textRight - textLeft, area.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, int(textRight - textLeft)));
    }

private:
    QString symbol_;
    MacSidebarItem item_;
    bool selected_ = false;
    SidebarBadge* badge_ = nullptr;
};

}  // namespace mainview

using mainview::SidebarBadge;
using mainview::SidebarRow;

namespace {

QLabel* sectionHeader(const QString& text, QWidget* parent) {
    auto* header = new QLabel(text, parent);
    header->setTextFormat(Qt::PlainText);
    header->setFont(traykit::textStyleFont(traykit::TextStyle::caption, QFont::DemiBold));
    // The left margin of 16 equals the rows' inset of 8 plus their padding of 8, so headers line
    // up with the symbols.
    header->setContentsMargins(16, 10, 16, 2);
    return header;
}

}  // namespace

MacSidebar::MacSidebar(MacAppState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("sidebar"));
    setMinimumWidth(minimumColumnWidth);
    setMaximumWidth(maximumColumnWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(0);

    QLabel* library = sectionHeader(tr("Library"), this);
    library->setObjectName(QStringLiteral("sidebar.section.library"));
    layout->addWidget(library);
    widgetsRow_ = addRow(layout, tr("Your Widgets"), QStringLiteral("square.stack.3d.up"), MacSidebarItem::widgets());
    // Kept for showBadge, which needs both the badge and its row and so must not run before this
    // point.
    badge_ = widgetsRow_->addBadge();
    addRow(layout, tr("Special Days"), QStringLiteral("star"), {MacSidebarItem::Kind::specialDays, {}});
    addRow(layout, tr("Connections"), QStringLiteral("link"), {MacSidebarItem::Kind::connections, {}});

    QLabel* gallery = sectionHeader(tr("Gallery"), this);
    gallery->setObjectName(QStringLiteral("sidebar.section.gallery"));
    layout->addWidget(gallery);
    addRow(layout, tr("Discover"), QStringLiteral("sparkles.rectangle.stack"), {MacSidebarItem::Kind::discover, {}});
    // Collection rows get a layout of their own, so rebuilt rows stay below Discover and above the
    // closing stretch.
    gallery_ = new QVBoxLayout;
    gallery_->setSpacing(0);
    layout->addLayout(gallery_);
    layout->addStretch(1);

    rebuildGallery();
    showBadge();
    connect(&state_, &MacAppState::shownSidebarChanged, this, &MacSidebar::showSelection);
    connect(&state_.model(), &AppModel::pagesChanged, this, &MacSidebar::showBadge);
    connect(&GalleryCollections::shared(), &GalleryCollections::changed, this, &MacSidebar::rebuildGallery);
    applyColors();
    connect(&SystemAppearance::shared(), &SystemAppearance::changed, this, &MacSidebar::applyColors);
}

// Gives stable object names by which rows can be found. A collection with the id "travel" becomes
// "sidebar.collection.travel".
QString MacSidebar::rowName(const MacSidebarItem& item) {
    switch (item.kind) {
    case MacSidebarItem::Kind::widgets: return QStringLiteral("sidebar.widgets");
    case MacSidebarItem::Kind::specialDays: return QStringLiteral("sidebar.specialDays");
    case MacSidebarItem::Kind::connections: return QStringLiteral("sidebar.connections");
    case MacSidebarItem::Kind::discover: return QStringLiteral("sidebar.discover");
    case MacSidebarItem::Kind::collection: return QStringLiteral("sidebar.collection.") + item.collectionID;
    }
    return {};
}

// The width is the ideal column width whatever the titles need; the height still comes from the
// layout.
QSize MacSidebar::sizeHint() const { return {idealColumnWidth, QWidget::sizeHint().height()}; }

SidebarRow* MacSidebar::addRow(QVBoxLayout* layout, const QString& title, const QString& symbol,
                               const MacSidebarItem& item) {
    auto* row = new SidebarRow(title, symbol, item, this);
    // Set at creation because rebuilt collection rows appear without a selection change, and the
    // shown collection must keep its highlight.
    row->setSelected(state_.shownSidebar() == item);
    connect(row, &QAbstractButton::clicked, this, [this, row] { state_.show(row->item()); });
    layout->addWidget(row);
    rows_.append(row);
    return row;
}

void MacSidebar::rebuildGallery() {
    for (SidebarRow* row : std::as_const(galleryRows_)) {
        // Taken out of rows_ before deletion, since showSelection walks that list and would
        // otherwise reach a deleted row.
        rows_.removeOne(row);
        delete row;
    }
    galleryRows_.clear();
    for (const GalleryCollection& collection : GalleryCollections::shared().collections())
        galleryRows_.append(addRow(gallery_, collection.title, collection.symbol, MacSidebarItem::collection(collection.id)));
}

void MacSidebar::showSelection() {
    // Compares whole items, so two collections of the same kind are told apart. If the shown item
    // has no row, no row is highlighted.
    for (SidebarRow* row : std::as_const(rows_)) row->setSelected(row->item() == state_.shownSidebar());
}

void MacSidebar::showBadge() {
    badge_->setCount(state_.model().pages().size());
    // The badge is in no layout, so a count going from 9 to 10 would keep the old width without
    // this call.
    widgetsRow_->placeBadge();
}

void MacSidebar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), traykit::libraryDark() ? QColor(0x1E, 0x1D, 0x24) : QColor(0xEC, 0xEB, 0xF0));
}

void MacSidebar::applyColors() {
    QColor secondary = traykit::EditorTheme{traykit::libraryDark()}.ink();
    secondary.setAlphaF(0.55);
    // The section headers are the labels directly under the sidebar; limiting the search to direct
    // children leaves out labels nested deeper.
    for (QLabel* header : findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        QPalette palette = header->palette();
        palette.setColor(QPalette::WindowText, secondary);
        header->setPalette(palette);
    }
    // Rows and the badge look up their colours while painting, so a repaint is enough for them.
    for (QWidget* child : findChildren<QWidget*>()) child->update();
    update();
}
