/*
 * Lays out the version, the check button and the two automatic switches, and keeps them in step
 * with a MacUpdates that holds the real values. A toggle is written to the wrapper only when it
 * differs from what the wrapper reports; the wrapper's signal then leads back to refresh, which
 * rereads everything. refresh also runs at construction and each time the pane is shown.
 */
#include "widget/app/settings/mac_updates_settings.h"

#include "widget/app/settings/mac_updates.h"
#include "widget/traykit/style/text_styles.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QFrame* makeSection(const char* name) {
    auto* section = new QFrame;
    section->setObjectName(QLatin1String(name));
    section->setFrameShape(QFrame::StyledPanel);
    return section;
}

}  // namespace

// The controls start without a parent and get one as their frames' layouts and then this pane's
// layout take them in; a control left out of the layouts would have no owner. The wrapper is held
// by reference and must outlive the pane.
MacUpdatesSettings::MacUpdatesSettings(MacUpdates& updates, QWidget* parent)
    : QWidget(parent), updates_(updates), version_(new QLabel), check_(new QPushButton(QStringLiteral("Check for Updates\u2026"))),
      checksAutomatically_(new QCheckBox(QStringLiteral("Check for updates automatically"))),
      downloadsAutomatically_(new QCheckBox(QStringLiteral("Download and install updates automatically"))) {
    setObjectName(QStringLiteral("updates"));
    version_->setObjectName(QStringLiteral("updates.version"));
    // Keeps a version string that looks like markup from being rendered as rich text.
    version_->setTextFormat(Qt::PlainText);
    check_->setObjectName(QStringLiteral("updates.check"));
    checksAutomatically_->setObjectName(QStringLiteral("updates.checksAutomatically"));
    downloadsAutomatically_->setObjectName(QStringLiteral("updates.downloadsAutomatically"));

    QFrame* first = makeSection("updates.section.version");
    auto* firstLayout = new QFormLayout(first);
    firstLayout->addRow(QStringLiteral("Version"), version_);
    auto* checkRow = new QHBoxLayout;
    checkRow->addWidget(check_);
    checkRow->addStretch(1);
    firstLayout->addRow(checkRow);

    QFrame* second = makeSection("updates.section.automatic");
    auto* secondLayout = new QVBoxLayout(second);
    secondLayout->addWidget(checksAutomatically_);
    secondLayout->addWidget(downloadsAutomatically_);
    auto* footnote = new QLabel(QString::fromLatin1(footer));
    footnote->setObjectName(QStringLiteral("updates.footer"));
    footnote->setWordWrap(true);
    footnote->setFont(traykit::textStyleFont(traykit::TextStyle::footnote));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    layout->addWidget(first);
    layout->addSpacing(8);
    layout->addWidget(second);
    layout->addWidget(footnote);
    layout->addStretch(1);

    connect(check_, &QPushButton::clicked, &updates_, &MacUpdates::checkForUpdates);
    connect(checksAutomatically_, &QCheckBox::toggled, this, [this](bool on) {
        // Stops a loop, since setChecked in refresh emits toggled too. If the wrapper says false
        // and the user ticks the box, true is written and the signal runs refresh, which finds the
        // box already right. If the updater kept false, refresh unticks the box; that toggle
        // matches the wrapper and nothing more is written.
        if (on != updates_.checksAutomatically()) updates_.setChecksAutomatically(on);
    });
    connect(downloadsAutomatically_, &QCheckBox::toggled, this, [this](bool on) {
        // Needed although refresh disables this box: setChecked still emits toggled on a disabled
        // one.
        if (on != updates_.downloadsAutomatically()) updates_.setDownloadsAutomatically(on);
    });
    connect(&updates_, &MacUpdates::canCheckChanged, this, &MacUpdatesSettings::refresh);
    connect(&updates_, &MacUpdates::checksAutomaticallyChanged, this, &MacUpdatesSettings::refresh);
    connect(&updates_, &MacUpdates::downloadsAutomaticallyChanged, this, &MacUpdatesSettings::refresh);
    refresh();
}

QString MacUpdatesSettings::versionText() {
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("?") : version;
}

// The updater can also be changed through the wrapper's controller(), which sends none of the
// switch signals, so the values are reread on every show.
void MacUpdatesSettings::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

void MacUpdatesSettings::refresh() {
    version_->setText(versionText());
    check_->setEnabled(updates_.canCheck());
    const bool checks = updates_.checksAutomatically();
    checksAutomatically_->setChecked(checks);
    downloadsAutomatically_->setChecked(updates_.downloadsAutomatically());
    // This build installs nothing, so the download switch never turns on.
    downloadsAutomatically_->setEnabled(false);
}
