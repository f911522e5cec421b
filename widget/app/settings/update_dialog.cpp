/*
 * Turns the outcome of an update check into one message box. The outcome's kind picks the icon,
 * the texts and the buttons. The box is opened without blocking, so the caller goes on at once and
 * the box deletes itself when it closes. Only an available version gives the answer a consequence:
 * the download page is passed to the URL opener.
 */
#include "widget/app/settings/update_dialog.h"

#include "platform/updater/update_feed.h"
#include "platform/updater/updater.h"
#include "widget/app/main/url_opener.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

void showUpdateOutcome(const UpdateCheckOutcome& outcome) {
    auto* box = new QMessageBox(QApplication::activeWindow());
    box->setObjectName(QLatin1String(UpdateDialog::objectName));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(box->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    box->setWindowTitle(QStringLiteral("Widget Zindle"));
    // The main text can contain the outcome's version, which is shown literally even if it looks
    // like markup.
    box->setTextFormat(Qt::PlainText);
    switch (outcome.kind) {
    case UpdateCheckOutcome::Kind::upToDate:
        box->setIcon(QMessageBox::Information);
        box->setText(QStringLiteral("Widget Zindle is up to date."));
        box->setInformativeText(QStringLiteral("Version %1 is the newest version.").arg(outcome.version));
        box->addButton(QMessageBox::Ok);
        break;
    case UpdateCheckOutcome::Kind::available: {
        box->setIcon(QMessageBox::Information);
        box->setText(QStringLiteral("Widget Zindle %1 is available.").arg(outcome.version));
        box->setInformativeText(QStringLiteral("Get it from its download page."));
        QPushButton* open = box->addButton(QStringLiteral("Open Download Page"), QMessageBox::AcceptRole);
        open->setObjectName(QLatin1String(UpdateDialog::openPageName));
        QPushButton* later = box->addButton(QStringLiteral("Later"), QMessageBox::RejectRole);
        later->setObjectName(QLatin1String(UpdateDialog::laterName));
        // Enter opens the page; Escape or closing the box counts as "Later".
        box->setDefaultButton(open);
        box->setEscapeButton(later);
        // Copied because outcome is only a reference and the click comes after this function has
        // returned.
        const QUrl page = outcome.page;
        QObject::connect(open, &QPushButton::clicked, box, [page] {
            // A page that fails this test is not opened, and the click then just closes the box.
            if (isDownloadPage(page)) openURL(page);
        });
        break;
    }
    case UpdateCheckOutcome::Kind::packageManaged:
        box->setIcon(QMessageBox::Information);
        box->setText(QStringLiteral("Updates come from your system's package manager."));
        box->setInformativeText(
            QStringLiteral("This copy of Widget Zindle was installed by your distribution. Update it with your "
                           "system's software updates."));
        box->addButton(QMessageBox::Ok);
        break;
    case UpdateCheckOutcome::Kind::failed:
        box->setIcon(QMessageBox::Warning);
        box->setText(QStringLiteral("Couldn't check for updates."));
        box->setInformativeText(outcome.sentence);
        box->addButton(QMessageBox::Ok);
        break;
    }
    box->open();
}
