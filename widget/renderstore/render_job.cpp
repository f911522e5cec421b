/*
 * Builds the texts by which a widget target and its size are named (label, file stem, defaults
 * key) and uses the key to load and save the page state.
 */
#include "widget/renderstore/render_job.h"

#include "platform/defaults/defaults_store.h"

#include <QHashFunctions>
#include <QStringList>

QString WidgetTarget::description() const {
    return variant ? pageID + QLatin1Char('~') + *variant : pageID;
}

WidgetTarget WidgetTarget::parse(const QString& text) {
    const qsizetype tilde = text.indexOf(QLatin1Char('~'));
    QStringList pieces;
    if (tilde < 0) {
        pieces << text;
    } else {
        pieces << text.left(tilde) << text.mid(tilde + 1);
    }
    // "~" alone leaves no pieces at all, so both reads below need their size checks.
    pieces.removeAll(QString());
    WidgetTarget target;
    if (!pieces.isEmpty()) target.pageID = pieces[0];
    if (pieces.size() > 1) target.variant = pieces[1];
    return target;
}

size_t qHash(const WidgetTarget& target, size_t seed) {
    // A missing variant and an empty one compare unequal, so the hash takes in whether there is
    // one.
    seed = qHashMulti(seed, target.pageID, target.variant.has_value());
    if (target.variant) seed = qHashMulti(seed, *target.variant);
    return seed;
}

QString RenderJob::label() const {
    return target.description() + QLatin1Char('/') + rawValue(family);
}

QString RenderJob::fileStem() const {
    return target.variant.value_or(QStringLiteral("page")) + QLatin1Char('-') + rawValue(family);
}

// The "~" or "#" right after the page id lets cleanup remove keys by prefix: "pageState.P#" and
// "pageState.P~" match no key of page "P2".
QString RenderJob::stateKey() const {
    QString key = QStringLiteral("pageState.") + target.pageID;
    if (target.variant) key += QLatin1Char('~') + *target.variant;
    return key + QLatin1Char('#') + rawValue(family);
}

QString RenderJob::loadState() const {
    return DefaultsStore::shared().string(stateKey()).value_or(QStringLiteral("{}"));
}

void RenderJob::saveState(const QString& state) const { DefaultsStore::shared().setValue(stateKey(), state); }

size_t qHash(const RenderJob& job, size_t seed) { return qHash(job.family, qHash(job.target, seed)); }
