/*
 * Builds the subtitle of a library card. subtitle() branches on the entry's kind: a chat is
 * formatted straight from its fields, while a page first needs the facts from its file and then
 * the hub, which turns source keys into titles. Those facts come from a cache shared by the whole
 * process, so drawing a card again costs no file read; pageSourceKeys goes past that cache and
 * reads the file on each call.
 */
#include "widget/app/library/card_subtitle.h"

#include "WidgetDataKit/any_data_source.h"
#include "WidgetDataKit/data_hub.h"
#include "platform/foundation/locale_text.h"
#include "platform/foundation/result.h"
#include "platform/foundation/shared_container.h"
#include "widget/ai/chat_store.h"
#include "widget/app/model/app_model.h"
#include "widget/app/model/library_entries.h"
#include "widget/document/model/visual_widget_document.h"
#include "widget/pages/page_reading.h"
#include "widget/pages/widget_manifest.h"

#include <QHash>

namespace library {

namespace {

QString relative(Instant date, Instant now) { return localizedRelativeDateText(date, now, currentLocaleTag()); }

}  // namespace

QString chatSubtitle(const Chat& chat, Instant now) {
    const int count = chat.versionCount;
    return QString::number(count) + QStringLiteral(" version") + (count == 1 ? QString() : QStringLiteral("s")) +
           QStringLiteral(" · ") + relative(chat.updated, now);
}

PageFileFacts readPageFile(const WidgetPage& page) {
    PageFileFacts facts;
    // A failed read returns the defaults, and pageFileFacts keeps that answer too until the page's
    // save time changes.
    const Result<QByteArray> bytes = readFile(page.fileURL);
    if (!bytes) return facts;
    const QString text = QString::fromUtf8(*bytes);
    if (const std::optional<WidgetPage::Manifest> manifest = WidgetPage::Manifest::read(text))
        facts.sources = manifest->sources;
    // Looked for apart from the manifest, so a page can be editable without naming sources.
    facts.editable = pages::readFromPage(text).has_value();
    return facts;
}

PageFileFacts pageFileFacts(const WidgetPage& page) {
    static QHash<QString, PageFileFacts> kept;
    // Seventeen significant digits tell any two doubles apart, so a new save time gives a new key
    // and a fresh read. The hash has no lock: keep calls on one thread.
    const QString key = page.fileURL + QLatin1Char('|') + QString::number(page.updated.secondsSince1970, 'g', 17);
    const auto found = kept.constFind(key);
    if (found != kept.constEnd()) return *found;
    return *kept.insert(key, readPageFile(page));
}

QStringList pageSourceKeys(const WidgetPage& page, const WidgetDataHub& hub) {
    // An empty list in the manifest stays empty; only a missing one falls back to the hub's keys.
    return readPageFile(page).sources.value_or(hub.keys());
}

QString pageSubtitle(const WidgetPage& page, const QStringList& sourceKeys, const WidgetDataHub& hub,
                     qsizetype desktopCount, Instant now) {
    QStringList titles;
    for (const QString& key : sourceKeys) {
        // A key the hub doesn't know is shown as it is, not dropped.
        const std::optional<AnyWidgetDataSource> source = hub.source(key);
        titles.append(source ? source->descriptor().title : key);
    }
    QStringList parts;
    if (const QString sources = titles.join(QStringLiteral(", ")); !sources.isEmpty()) parts.append(sources);
    if (desktopCount > 0)
        parts.append(QStringLiteral("on ") + QString::number(desktopCount) + QStringLiteral(" desktop widget") +
                     (desktopCount == 1 ? QString() : QStringLiteral("s")));
    // The age is only a fallback: a page with no titles on 2 desktop widgets reads "on 2 desktop
    // widgets", without it.
    if (parts.isEmpty()) return QStringLiteral("Edited ") + relative(page.updated, now);
    return parts.join(QStringLiteral(" · "));
}

QString subtitle(const LibraryWidget& widget, const AppModel& model, const WidgetDataHub& hub, Instant now) {
    if (const auto* chat = std::get_if<Chat>(&widget.entry)) return chatSubtitle(*chat, now);
    const WidgetPage& page = std::get<LibraryWidget::Page>(widget.entry).page;
    return pageSubtitle(page, pageFileFacts(page).sources.value_or(hub.keys()), hub, model.installedShowing(page.id).size(), now);
}

}  // namespace library
