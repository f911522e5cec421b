/*
 * Lays out the connections screen once, in the constructor: a title and the data source section in
 * a column of limited width, inside a scroll area. Refreshing is left to the helper object, which
 * is given this view to follow.
 */
#include "widget/app/main/mac_connections_view.h"

#include "widget/app/main/data_sources_section.h"
#include "widget/app/model/app_model.h"
#include "widget/traykit/style/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

MacConnectionsView::MacConnectionsView(AppModel& model, QWidget* parent)
    : QWidget(parent),
      section_(new DataSourcesSection(model, std::nullopt, QString::fromLatin1(sectionTitle), std::nullopt,
                                      false)),
      refresh_(new SourcesRefreshOnShow(model, this)) {
    setObjectName(QStringLiteral("connections"));
    setWindowTitle(QStringLiteral("Connections"));

    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("connections.column"));
    column->setMaximumWidth(maximumContentWidth);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(20, 20, 20, 20);
    columnLayout->setSpacing(16);
    auto* title = new QLabel(QStringLiteral("Connections"), column);
    title->setObjectName(QStringLiteral("connections.title"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(traykit::textStyleFont(traykit::TextStyle::largeTitle, QFont::Bold));
    columnLayout->addWidget(title);
    columnLayout->addWidget(section_);
    columnLayout->addStretch(1);

    // The column centred in a frame as wide as the screen.
    auto* frame = new QWidget;
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addStretch(0);
    // The column takes the width first, up to its maximum, and the zero stretches share what is
    // left. In a frame 1000 wide it gets 720, with 140 on each side.
    frameLayout->addWidget(column, 1);
    frameLayout->addStretch(0);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the frame follow the viewport's width, which the centring relies on.
    scroll->setWidgetResizable(true);
    scroll->setWidget(frame);
    scroll->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget, which turns the background fill on for the widget it is given.
    frame->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}
