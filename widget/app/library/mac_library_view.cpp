/*
 * Shows the library screen: a header with a count, a grid of cards and a section about the widgets
 * on the desktop. Changes in the pages, the chats and the AI work are gathered into one queued
 * rebuild(), which takes a new snapshot in shown_ and makingAsked_ and has the grid filled from
 * it. The selection lives in MacAppState: clicks and keys write it there, and its signal brings it
 * back to the cards without a rebuild. While an AI widget is being made the grid has one extra
 * cell in front, so a grid index and an index in shown_ then differ by one.
 */
#include "widget/app/library/mac_library_view.h"

#include "widget/ai/ai_work.h"
#include "widget/ai/chat_store.h"
#include "widget/app/library/adaptive_grid.h"
#include "widget/app/library/card_subtitle.h"
#include "widget/app/library/mac_info_row.h"
#include "widget/app/library/mac_thumbnails.h"
#include "widget/app/library/mac_widget_card.h"
#include "widget/app/main/library_stack.h"
#include "widget/app/main/mac_main_view.h"
#include "widget/app/main/main_screens.h"
#include "widget/app/main/symbol_label.h"
#include "widget/app/model/app_model.h"
#include "widget/app/windows/mac_app_state.h"
#include "widget/pages/widget_content_intent.h"
#include "widget/render/bridge/render_reason.h"
#include "widget/traykit/library/library_backdrop.h"
#include "widget/traykit/library/library_palette.h"
#include "widget/traykit/library/library_symbol.h"
#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/editor_theme.h"
#include "widget/traykit/style/symbol_paint.h"
#include "widget/traykit/style/text_styles.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr double desktopMinColumn = 230;
constexpr double desktopSpacing = 12;
constexpr double desktopRowHeight = 50;

// The empty-desktop hint, adapted to the desktop host of this system.
const char* const desktopHint =
    "Choose Add widget… from the Widgets icon in the system tray or from the Desktop Widgets launcher, then choose "
    "which of your widgets it shows and its size.";

QLabel* plainLabel(const QString& text, const QFont& font, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Fixes the format, since QLabel would otherwise guess and render a widget title that looks
    // like HTML.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    return label;
}

// The secondary colour of whatever palette the label has then.
void setSecondary(QLabel* label) { label->setForegroundRole(QPalette::PlaceholderText); }

// A symbol filled with the accent gradient, hidden from assistive technologies.
class GradientSymbol final : public QWidget {
public:
    GradientSymbol(QString symbol, double points, QWidget* parent)
        : QWidget(parent), symbol_(std::move(symbol)), points_(points) {
        // Leaves room around the glyph: 54 points give 70.2, cut to a square of 70.
        setFixedSize(int(points * 1.3), int(points * 1.3));
        traykit::setAccessibility(this, traykit::accessibilityHidden());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        traykit::paintSymbolFilled(painter, symbol_, u"semibold", points_, QRectF(rect()).center(),
                                   traykit::EditorTheme::accentGradient());
    }

private:
    QString symbol_;
    double points_;
};

// A button that draws nothing of its own around its content.
class PlainButton final : public QAbstractButton {
public:
    // Takes over the content as its child and fits it without margins. It refuses focus so that
    // the keyboard stays with the library view, which handles the arrow keys.
    PlainButton(QWidget* content, QWidget* parent) : QAbstractButton(parent) {
        setFocusPolicy(Qt::NoFocus);
        content->setParent(this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
    }

protected:
    // The base class leaves painting pure virtual, so even a button that draws nothing needs this.
    void paintEvent(QPaintEvent*) override {}
};

// The pointer is copied into the coroutine's own frame, so the render doesn't depend on the row
// that started it. The model has to outlive the render.
QCoro::Task<void> renderManually(AppModel* model) { co_await model->render(RenderReason::manual); }

}  // namespace

DesktopWidgetRow::DesktopWidgetRow(const QString& title, const QString& sizeName, QWidget* parent)
    : QAbstractButton(parent), title_(title), sizeName_(sizeName) {
    setObjectName(QStringLiteral("desktopRow"));
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QStringLiteral("Show this widget"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    row->addWidget(new traykit::LibrarySymbol(QStringLiteral("macwindow"), true, this), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleLabel = plainLabel(title, traykit::textStyleFont(traykit::TextStyle::callout, QFont::DemiBold), this);
    titleLabel->setObjectName(QStringLiteral("desktopRow.title"));
    auto* sizeLabel = plainLabel(sizeName, traykit::textStyleFont(traykit::TextStyle::caption), this);
    sizeLabel->setObjectName(QStringLiteral("desktopRow.size"));
    setSecondary(sizeLabel);
    texts->addWidget(titleLabel);
    texts->addWidget(sizeLabel);
    row->addLayout(texts, 1);
    // A press on the texts has to land on the row itself, since the row is what reports the click.
    for (QLabel* label : {titleLabel, sizeLabel}) label->setAttribute(Qt::WA_TransparentForMouseEvents);
    traykit::repaintOnAppearanceChange(this);
}

// The same 230 by 50 that rebuildDesktop gives its grid as smallest column and row height.
QSize DesktopWidgetRow::sizeHint() const { return {int(desktopMinColumn), int(desktopRowHeight)}; }

void DesktopWidgetRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 12, 12);
    // The base class isn't asked to paint, so the change from 0.6 to 0.9 is what shows that the
    // row is pressed.
    painter.fillPath(shape, traykit::withOpacityOf(palette().color(QPalette::Window), isDown() ? 0.9 : 0.6));
}

// Builds the fixed parts first, then connects the signals, then fills the screen. The first
// rebuild() has to come last, as it uses count_, grid_ and column_ without checking them.
MacLibraryView::MacLibraryView(MacAppState& state, QString search, MacMainActions actions, OpenWindow openWindow,
                               MacThumbnails& thumbnails, QWidget* parent)
    : QWidget(parent),
      state_(state),
      search_(std::move(search)),
      actions_(std::move(actions)),
      openWindow_(std::move(openWindow)),
      thumbnails_(thumbnails) {
    setObjectName(QStringLiteral("MacLibraryView"));
    setFocusPolicy(Qt::StrongFocus);
    // Made before the scroll area because Qt stacks later siblings on top. The parent owns it, so
    // no pointer is kept.
    new traykit::LibraryBackdrop(this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("library.scroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that came and went would change the width left for the grid, and with it the number of
    // columns.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll_);

    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(28, 24, 28, 24);
    column_->setSpacing(34);
    column_->setAlignment(Qt::AlignTop);

    // Window managers show no subtitle: the title and the count head the screen.
    auto* header = new QVBoxLayout;
    header->setSpacing(2);
    title_ = plainLabel(QStringLiteral("Your Widgets"), traykit::textStyleFont(traykit::TextStyle::largeTitle, QFont::Bold),
                        content);
    title_->setObjectName(QStringLiteral("library.title"));
    count_ = plainLabel({}, traykit::textStyleFont(traykit::TextStyle::subheadline), content);
    count_->setObjectName(QStringLiteral("library.count"));
    setSecondary(count_);
    header->addWidget(title_);
    header->addWidget(count_);
    column_->addLayout(header);

    grid_ = new library::AdaptiveGrid({library::minimumColumn, library::maximumColumn, library::columnSpacing,
                                       library::rowSpacing, library::cellHeight, library::cardMargins()},
                                      content);
    grid_->setObjectName(QStringLiteral("library.grid"));
    // The count comes from the grid as laid out, so up and down step by the rows the user sees.
    connect(grid_, &library::AdaptiveGrid::columnsChanged, this, [this](int columns) { columns_ = columns; });
    column_->addWidget(grid_);
    // Hands the content, made without a parent, to the scroll area, which owns it from here on.
    scroll_->setWidget(content);

    AppModel& model = state_.model();
    // Several signals in a row lead to one rebuild, on a later turn of the event loop. The delay
    // also keeps cards from being replaced inside the click handler that caused the signal. With
    // this as the timer's context, nothing runs once the view is gone.
    const auto queue = [this] {
        if (rebuildQueued_) return;
        rebuildQueued_ = true;
        QTimer::singleShot(0, this, [this] { rebuild(); });
    };
    connect(&model, &AppModel::pagesChanged, this, queue);
    connect(&model, &AppModel::installedChanged, this, queue);
    connect(&model, &AppModel::renderErrorChanged, this, &MacLibraryView::rebuildDesktop);
    connect(&model, &AppModel::deleteErrorChanged, this, &MacLibraryView::rebuildDesktop);
    // There may be no chat store; the library then follows the pages alone.
    if (ChatStore* chats = state_.chats()) connect(chats, &ChatStore::chatsChanged, this, queue);
    // Running work decides both whether the making card is there and which cards are marked as
    // changing.
    connect(&AIWork::shared(), &AIWork::runningChanged, this, queue);
    connect(&state_, &MacAppState::selectedWidgetChanged, this, &MacLibraryView::refreshSelection);
    rebuild();
}

MacLibraryView::~MacLibraryView() = default;

void MacLibraryView::install(OpenWindow openWindow) {
    // The maker keeps openWindow and copies it into each screen, so it can run more than once. It
    // needs args.state to be set, while args.view may be null.
    MainScreens::setMaker(QString::fromLatin1(MainScreens::libraryView),
                          [openWindow = std::move(openWindow)](const MainScreenArgs& args) -> QWidget* {
                              auto* screen = new MacLibraryView(*args.state, args.search, args.actions, openWindow,
                                                                MacThumbnails::shared());
                              // The constructor got the search text of this moment; later edits
                              // arrive by the signal, and the connection ends with either side.
                              if (args.view)
                                  connect(args.view, &MacMainView::searchChanged, screen, &MacLibraryView::setSearch);
                              return screen;
                          });
}

// Computes the list afresh. Code that works with positions has to use the snapshot in shown_
// instead, since the cards were made from that one.
QList<LibraryWidget> MacLibraryView::shownWidgets() const {
    return library::shownWidgets(libraryWidgets(state_.model(), state_.chats()), search_);
}

void MacLibraryView::setSearch(const QString& search) {
    // A repeated text is ignored, which spares making the cards again. A new one rebuilds at once,
    // without the queue.
    if (search_ == search) return;
    search_ = search;
    rebuild();
}

QMessageBox* MacLibraryView::deleteDialog() const { return dialog_.data(); }

bool MacLibraryView::makingRunning() const {
    const std::shared_ptr<NewWidgetModel> job = AIWork::shared().makingJob();
    return job && job->isRunning();
}

QWidget* MacLibraryView::entryArea() const {
    // isHidden() tells what rebuild() decided; isVisible() would also be false while the window
    // itself isn't on screen. With the grid hidden, rebuild() has made either noResults_ or
    // welcome_.
    if (!grid_->isHidden()) return grid_;
    return noResults_ ? noResults_ : welcome_;
}

void MacLibraryView::rebuild() {
    // Cleared first, so a change signalled during this rebuild can queue the next one.
    rebuildQueued_ = false;
    shown_ = shownWidgets();
    makingAsked_.reset();
    // A set value also means that a job is running, so a job without a prompt is stored as an
    // empty string, not as no value.
    if (makingRunning()) makingAsked_ = AIWork::shared().makingJob()->asked().value_or(QString());
    // Counts the entries that match the search; the making card is left out.
    count_->setText(library::countText(shown_.size()));

    // Deleting a widget takes it out of column_ at once, so the replacement below never stands
    // beside the old one.
    delete noResults_;
    noResults_ = nullptr;
    delete welcome_;
    welcome_ = nullptr;
    // A running job keeps the grid even when the search matches nothing: it then holds the making
    // card alone, and no empty state appears.
    const bool showGrid = !shown_.isEmpty() || makingAsked_;
    grid_->setVisible(showGrid);
    const qsizetype lead = makingAsked_ ? 1 : 0;
    // With 3 entries and a running job the grid gets 4 cells: cell 0 is the making card and cell 1
    // shows shown_[0].
    grid_->setCells(showGrid ? shown_.size() + lead : 0, [this](qsizetype index) { return makeCard(index); });
    if (!showGrid && !search_.isEmpty()) {
        noResults_ = new QWidget;
        noResults_->setObjectName(QStringLiteral("library.noResults"));
        auto* layout = new QVBoxLayout(noResults_);
        layout->setContentsMargins(0, 60, 0, 0);
        QWidget* view = mainview::emptyContentView(
            QStringLiteral("No Results for \u201C") + search_ + QStringLiteral("\u201D"), QStringLiteral("magnifyingglass"),
            noResults_);
        layout->addWidget(view);
        auto* hint = plainLabel(QStringLiteral("Check the spelling or try a new search."),
                                traykit::textStyleFont(traykit::TextStyle::body), noResults_);
        setSecondary(hint);
        layout->addWidget(hint, 0, Qt::AlignHCenter);
        // Placed right after the grid, which keeps it above the desktop section at the column's
        // end.
        column_->insertWidget(column_->indexOf(grid_) + 1, noResults_);
    } else if (!showGrid) {
        welcome_ = welcomeState();
        column_->insertWidget(column_->indexOf(grid_) + 1, welcome_);
    }
    rebuildDesktop();
}

// Makes the widget for one grid cell. The index counts cells, so the making card's place is
// subtracted before looking into shown_.
QWidget* MacLibraryView::makeCard(qsizetype index) {
    if (makingAsked_ && index == 0) {
        auto* button = new PlainButton(new AIMakingCard(*makingAsked_), nullptr);
        button->setObjectName(QStringLiteral("library.making"));
        // A click runs the same action as the welcome state's "New Widget with AI".
        connect(button, &QAbstractButton::clicked, this, [this] {
            if (actions_.newWithAI) actions_.newWithAI();
        });
        return button;
    }
    const LibraryWidget& widget = shown_.at(index - (makingAsked_ ? 1 : 0));
    // The callbacks keep the item, not its index, because a rebuild replaces shown_ and can move
    // entries.
    const LibraryItem item = widget.id();
    MacWidgetCard::Actions actions;
    actions.select = [this, item] {
        select(item);
        // Brings the keyboard to the view, so that the arrow keys and Delete act on the card just
        // clicked.
        setFocus(Qt::MouseFocusReason);
    };
    actions.open = [this, item] { open(item); };
    bool changing = false;
    if (const auto* page = std::get_if<LibraryWidget::Page>(&widget.entry)) {
        changing = AIWork::shared().running().changing.contains(page->page.id);
        // The edit action stays empty for a chat and for a page whose file holds no editor
        // document. The facts are cached, so rebuilding the grid doesn't read an unchanged file
        // again.
        if (library::pageFileFacts(page->page).editable)
            actions.edit = [this, pageID = page->page.id] {
                if (openWindow_) openWindow_(EditorWindowTarget{pageID, std::nullopt});
            };
    }
    // Keeps a copy of the whole entry, since the dialog needs its title and the deletion its page
    // or chat.
    actions.delete_ = [this, widget] { setDeleting(widget); };
    // Sets the selection as it is now; later changes reach the card through refreshSelection.
    auto* card = new MacWidgetCard(widget, state_.model(), state_.selectedWidget() == item, changing, std::move(actions),
                                   thumbnails_);
    card->setObjectName(QStringLiteral("card.") + item.id);
    return card;
}

void MacLibraryView::refreshSelection() {
    const qsizetype lead = makingAsked_ ? 1 : 0;
    // Updates the cards in place. The cast passes over a cell that holds no MacWidgetCard.
    for (qsizetype i = 0; i < shown_.size(); ++i)
        if (auto* card = qobject_cast<MacWidgetCard*>(grid_->cell(i + lead)))
            card->setSelected(state_.selectedWidget() == shown_[i].id());
}

// Builds the screen for a library without entries or search text. It has no parent yet; rebuild()
// gives it one by inserting it into column_.
QWidget* MacLibraryView::welcomeState() {
    auto* welcome = new QWidget;
    welcome->setObjectName(QStringLiteral("library.welcome"));
    auto* layout = new QVBoxLayout(welcome);
    layout->setContentsMargins(0, 70, 0, 20);
    layout->setSpacing(22);

    // The symbol sits 4 points above the texts.
    auto* top = new QVBoxLayout;
    top->setSpacing(4);
    top->addWidget(new GradientSymbol(QStringLiteral("square.stack.3d.up.fill"), 54, welcome), 0, Qt::AlignHCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    top->addLayout(texts);
    auto* heading = plainLabel(QStringLiteral("Make your first widget"),
                               traykit::textStyleFont(traykit::TextStyle::largeTitle, QFont::Bold), welcome);
    heading->setObjectName(QStringLiteral("welcome.title"));
    traykit::setAccessibility(heading, traykit::accessible(heading->text(), traykit::AccessibilityTrait::heading));
    auto* description = plainLabel(QCoreApplication::translate("Localizable",
                                                               "Design it yourself, describe it to the AI, or build one "
                                                               "with the zindle.\nYour widgets show here, ready for "
                                                               "your desktop."),
                                   traykit::textStyleFont(traykit::TextStyle::title3), welcome);
    description->setObjectName(QStringLiteral("welcome.description"));
    description->setAlignment(Qt::AlignHCenter);
    setSecondary(description);
    texts->addWidget(heading, 0, Qt::AlignHCenter);
    texts->addWidget(description, 0, Qt::AlignHCenter);
    layout->addLayout(top);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    // One line for each button, in the order shown. The actions are copied, so an entry can be
    // empty when the owner supplied none.
    const struct {
        const char* name;
        const char* title;
        const char* symbol;
        std::function<void()> run;
        bool prominent;
    } choices[] = {
        {"welcome.newWidget", "New Widget", "paintbrush", actions_.newWidget, true},
        {"welcome.newWithAI", "New Widget with AI", "sparkles", actions_.newWithAI, false},
        {"welcome.zindle", "Build with the Zindle", "wand.and.stars", actions_.zindle, false},
    };
    for (const auto& choice : choices) {
        auto* button = new QPushButton(welcome);
        button->setObjectName(QString::fromLatin1(choice.name));
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumHeight(44);
        if (choice.prominent) {
            QPalette palette = button->palette();
            palette.setColor(QPalette::Button, traykit::EditorTheme::accentPink());
            palette.setColor(QPalette::ButtonText, Qt::white);
            button->setPalette(palette);
        }
        applySymbolLabel(*button, choice.title, QString::fromLatin1(choice.symbol));
        QFont font = button->font();
        font.setPointSizeF(traykit::textStylePoints(traykit::TextStyle::body) + 1);
        button->setFont(font);
        // Copies the action out of the local table, which is gone by the time of a click.
        connect(button, &QPushButton::clicked, this, [run = choice.run] {
            if (run) run();
        });
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);

    auto* gallery = new QPushButton(QStringLiteral("Or choose a design in the Gallery"), welcome);
    gallery->setObjectName(QStringLiteral("welcome.gallery"));
    gallery->setFlat(true);
    gallery->setCursor(Qt::PointingHandCursor);
    gallery->setFocusPolicy(Qt::NoFocus);
    QPalette link = gallery->palette();
    link.setColor(QPalette::ButtonText, link.color(QPalette::Link));
    gallery->setPalette(link);
    // Goes through the shared state, where the three buttons above call the actions handed to the
    // view.
    connect(gallery, &QPushButton::clicked, this,
            [this] { state_.show(MacSidebarItem{MacSidebarItem::Kind::discover, {}}); });
    layout->addWidget(gallery, 0, Qt::AlignHCenter);
    return welcome;
}

// Replaces the section about the desktop: placed widgets or a hint, then the errors. An error
// change calls this alone, leaving the cards untouched.
void MacLibraryView::rebuildDesktop() {
    delete desktop_;
    // Cleared before the early return, which would otherwise leave a dangling pointer for the next
    // call to delete.
    desktop_ = nullptr;
    // A search hides the whole section, errors included; emptying the search brings it back
    // through rebuild().
    if (!search_.isEmpty()) return;
    AppModel& model = state_.model();
    desktop_ = new QWidget;
    desktop_->setObjectName(QStringLiteral("library.desktop"));
    auto* layout = new QVBoxLayout(desktop_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* heading = plainLabel(QStringLiteral("On your desktop"),
                               traykit::textStyleFont(traykit::TextStyle::title3, QFont::Bold), desktop_);
    heading->setObjectName(QStringLiteral("desktop.title"));
    traykit::setAccessibility(heading, traykit::accessible(heading->text(), traykit::AccessibilityTrait::heading));
    layout->addWidget(heading);

    const QList<RenderJob> installed = model.installed();
    if (!installed.isEmpty()) {
        // Infinity lifts the limit on column width that the cards have at 380.
        auto* rows = new library::AdaptiveGrid({desktopMinColumn, std::numeric_limits<double>::infinity(),
                                                desktopSpacing, desktopSpacing, desktopRowHeight, {}},
                                               desktop_);
        rows->setObjectName(QStringLiteral("desktop.rows"));
        // The maker holds its own copy of the list, so its indices stay right when the model's
        // list changes.
        rows->setCells(installed.size(), [this, installed](qsizetype index) -> QWidget* {
            const RenderJob& job = installed.at(index);
            auto* row = new DesktopWidgetRow(WidgetContent::title(job.target.pageID, job.target.variant),
                                             library::sizeName(job.family));
            const QString key = job.target.description();
            // Sets only the path; unlike open(), it leaves the selection alone.
            connect(row, &QAbstractButton::clicked, this,
                    [this, key] { state_.setLibraryPath({LibraryItem::page(key)}); });
            return row;
        });
        layout->addWidget(rows);
    } else {
        auto* hint = new MacInfoRow(QStringLiteral("macwindow.on.rectangle"), QStringLiteral("Add a widget to your desktop"),
                                    QString::fromUtf8(desktopHint), std::nullopt, {}, desktop_);
        hint->setObjectName(QStringLiteral("desktop.hint"));
        layout->addWidget(hint);
    }
    if (model.renderError()) {
        // QCoro starts the task at once and lets it run on after the returned handle is dropped. A
        // change of the error comes back through renderErrorChanged.
        auto* error = new MacInfoRow(QStringLiteral("exclamationmark.triangle"),
                                     QStringLiteral("Couldn't refresh your desktop widgets."), std::nullopt,
                                     QStringLiteral("Try Again"), [&model] { (void)renderManually(&model); }, desktop_);
        error->setObjectName(QStringLiteral("desktop.renderError"));
        layout->addWidget(error);
    }
    if (model.deleteError()) {
        auto* error = new MacInfoRow(QStringLiteral("exclamationmark.triangle"), *model.deleteError(), std::nullopt,
                                     QStringLiteral("OK"), [&model] { model.clearDeleteError(); }, desktop_);
        error->setObjectName(QStringLiteral("desktop.deleteError"));
        layout->addWidget(error);
    }
    column_->addWidget(desktop_);
}

void MacLibraryView::select(const LibraryItem& item) { state_.setSelectedWidget(item); }

// Selects the item as well as opening it, so the selection matches the entry that was opened last.
void MacLibraryView::open(const LibraryItem& item) {
    state_.setSelectedWidget(item);
    state_.setLibraryPath({item});
}

void MacLibraryView::move(library::Move move) {
    // Stays empty when nothing is selected or the search hides the selected entry; the move then
    // lands on the first card.
    std::optional<qsizetype> selected;
    if (const std::optional<LibraryItem>& item = state_.selectedWidget())
        for (qsizetype i = 0; i < shown_.size(); ++i)
            if (shown_[i].id() == *item) {
                selected = i;
                break;
            }
    // The making card shifts start and target alike, so a step of columns_ still ends in the same
    // column.
    const std::optional<qsizetype> next = library::moved(selected, shown_.size(), move, columns_);
    if (!next) return;
    // The cards follow through selectedWidgetChanged, so nothing is marked here.
    state_.setSelectedWidget(shown_[*next].id());
    // Keep the new selection in view.
    const qsizetype cell = *next + (makingAsked_ ? 1 : 0);
    const QRectF rect = grid_->cellRect(cell);
    // cellRect is relative to the grid, so the grid's position is added to get content
    // coordinates. Half the height as margin around the centre brings in the whole card: centre
    // 400 and height 200 ask for 300 to 500.
    scroll_->ensureVisible(int(rect.center().x()) + grid_->x(), int(rect.center().y()) + grid_->y(), 0,
                           int(rect.height() / 2));
}

void MacLibraryView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (const std::optional<LibraryItem> item = state_.selectedWidget()) state_.setLibraryPath({*item});
        event->accept();
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace: {
        // Looked up in shown_, so an entry hidden by the search can't be deleted from the
        // keyboard. With nothing found, setDeleting only closes a dialog that is still open.
        std::optional<LibraryWidget> found;
        if (const std::optional<LibraryItem>& item = state_.selectedWidget())
            for (const LibraryWidget& widget : std::as_const(shown_))
                if (widget.id() == *item) found = widget;
        setDeleting(found);
        event->accept();
        return;
    }
    case Qt::Key_Left: move(library::Move::left); break;
    case Qt::Key_Right: move(library::Move::right); break;
    case Qt::Key_Up: move(library::Move::up); break;
    case Qt::Key_Down: move(library::Move::down); break;
    case Qt::Key_Escape: state_.setSelectedWidget(std::nullopt); break;
    // Returns before the accept below, so that a key not used here can go on to the parent widget.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void MacLibraryView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Lets the keys work as soon as the screen appears, without a click first.
    setFocus(Qt::OtherFocusReason);
}

// Asks before deleting an entry, with one dialog at a time; no entry just closes the open one. The
// call returns at once and the answer arrives by signal.
void MacLibraryView::setDeleting(const std::optional<LibraryWidget>& widget) {
    if (dialog_) {
        // Closing emits finished. Were it still connected, the handler would clear dialog_ and the
        // next line would go through a null pointer.
        dialog_->disconnect(this);
        dialog_->close();
        dialog_->deleteLater();
        dialog_ = nullptr;
    }
    deleting_ = widget;
    if (!widget) return;

    // Stays 0 for a chat, which gives the message without a widget count.
    qsizetype placed = 0;
    if (const auto* page = std::get_if<LibraryWidget::Page>(&widget->entry))
        placed = state_.model().installedShowing(page->page.id).size();
    auto* box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("library.deleteDialog"));
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    const QString title = library::deleteTitle(library::title(*widget));
    box->setWindowTitle(title);
    box->setText(title);
    box->setInformativeText(library::deleteMessage(placed));
    QPushButton* remove = box->addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("delete"));
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    // Return and Escape both lead to Cancel, so deleting takes a deliberate choice.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    // The entry is copied because shown_ can be rebuilt while the dialog is open.
    connect(remove, &QPushButton::clicked, this, [this, entry = *widget] { deleteEntry(entry); });
    connect(box, &QMessageBox::finished, this, [this, box] {
        // Only the current dialog may reset the state; a replaced one must not clear what belongs
        // to its successor.
        if (dialog_ != box) return;
        dialog_ = nullptr;
        deleting_.reset();
        // Deferred, because the box is still emitting this signal.
        box->deleteLater();
    });
    dialog_ = box;
    box->open();
}

// Carries out a confirmed deletion. A chat goes straight from the store; a page goes through the
// model, followed by the chats whose savedPageID names it.
void MacLibraryView::deleteEntry(const LibraryWidget& widget) {
    const LibraryItem item = widget.id();
    ChatStore* chats = state_.chats();
    if (const auto* chat = std::get_if<Chat>(&widget.entry)) {
        if (chats) chats->delete_(chat->id);
    } else {
        AppModel& model = state_.model();
        const WidgetPage& page = std::get<LibraryWidget::Page>(widget.entry).page;
        const bool deleted = model.deletePage(page);
        const QList<WidgetPage> pages = model.pages();
        // Checks the list after the call, because the result of deletePage alone doesn't decide
        // whether the chats go too.
        const bool listed =
            std::any_of(pages.begin(), pages.end(), [&](const WidgetPage& kept) { return kept.id == page.id; });
        // Chats go only with a page the store reports deleted.
        if (deleted && !listed && chats)
            for (const Chat& saved : chats->chats())
                if (saved.savedPageID == page.id) chats->delete_(saved.id);
    }
    // Clears the selection only if it was this entry, so one made on another card meanwhile stays.
    if (state_.selectedWidget() == item) state_.setSelectedWidget(std::nullopt);
}
