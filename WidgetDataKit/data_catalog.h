// The reference documentation of W.data written from a configured hub: a markdown document with
// an overview table and one section per source (its payload as TypeScript, manifest options,
// actions, notes, host requirements and a sample), the TypeScript declaration of the whole
// object, and the filling of hand-written templates with these parts.
#pragma once

#include "WidgetDataKit/data_hub.h"
#include "WidgetDataKit/widget_data_context.h"
#include "platform/foundation/result.h"

#include <QMap>
#include <QString>
#include <optional>

class WidgetDataCatalog {
public:
    WidgetDataCatalog(WidgetDataHub hub, WidgetDataContext sampleContext);

    const WidgetDataHub& hub() const { return hub_; }
    const WidgetDataContext& sampleContext() const { return sampleContext_; }

    // A fixed sample context, so the same hub always gives the same text: 2026-01-15 13:40 UTC,
    // Gregorian calendar in UTC with Monday first, locale en-US.
    static const WidgetDataContext& referenceContext();

    // The command line that writes the markdown document, quoted in its header.
    static QString catalogCommand();

    QString typeScript() const;
    QString overview() const;
    QString reference() const;
    QString markdown() const;

    // Fills the template's marker lines with the overview, the reference and included files.
    // Relative include paths are read from `directory`, or from the current directory when it
    // is none; fails with the read error of an included file.
    Result<QString> render(const QString& templateText, const std::optional<QString>& directory = std::nullopt) const;

    // Source key -> the JSON text of its sample entry: keys sorted, "/" unescaped, every array
    // cut to its first maxArrayItems elements when given.
    QMap<QString, QString> sampleJSON(bool pretty, std::optional<int> maxArrayItems) const;

private:
    WidgetDataHub hub_;
    WidgetDataContext sampleContext_;
};
