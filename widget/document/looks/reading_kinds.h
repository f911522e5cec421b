// What kind of value a binding reads, numbers read out of texts, and the condition the editor
// proposes for a binding. The field tables belong to the catalogs of later libraries; they
// answer through `ReadingCatalogs`.
#pragma once

#include "widget/document/model/binding.h"
#include "widget/document/model/look.h"
#include "widget/document/model/reading.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace document {

// An item field of a list source, as far as readings look at it.
struct ItemFieldFacts {
    QString id;
    QString group;
    // Raw text of the item field's kind: "text", "color", "icon", "progress" or "image".
    QString kind;
    QString example;
};

// A field of the data catalog, as far as readings look at it.
struct DataFieldFacts {
    // The field's condition kind: timeOfDay for "time.time", weekday for the weekday fields,
    // text for a field without a value script, number otherwise.
    ReadingKind conditionKind = ReadingKind::number;
    QString example;
    // Present for a field with Health details: the metric's sample value.
    std::optional<double> healthSample;
    // Raw texts of the ranges the field offers; empty when it offers none.
    QStringList ranges;
};

// The tables readings consult, filled by the list, field and web catalogs.
class ReadingCatalogs {
public:
    virtual ~ReadingCatalogs() = default;
    // The item field with that id among the item fields of every list source.
    virtual std::optional<ItemFieldFacts> itemField(const QString& id) const = 0;
    // The data catalog's field with that id.
    virtual std::optional<DataFieldFacts> dataField(const QString& id) const = 0;
    // The raw kind ("number", "date", "text", ...) of the answer field that the pick's field
    // key names among the answer fields of its request's service; none when not found.
    virtual std::optional<QString> answerFieldKind(const WebPick& pick) const = 0;
};

// `VisualItemField.readsNumber`.
bool itemFieldReadsNumber(const ItemFieldFacts& field);

// `VisualWidgetDocument.DataBinding.readingKind`.
ReadingKind readingKind(const DataBinding& binding, const ReadingCatalogs& catalogs);

// The first number written in a text ("8,412 steps" is 8412 in "en-US", "3,5 km" is 3.5 in
// "de-DE"); none when the text holds no readable number.
std::optional<double> readNumber(const QString& text, const QLocale& locale);

// `VisualWidgetDocument.DataBinding.sampleNumber`.
std::optional<double> sampleNumber(const DataBinding& binding, const ReadingCatalogs& catalogs);

// The next of 1, 2, 5 times a power of ten above a value: 7342 gives 10000, 0.3 gives 0.5; 1 for
// zero, negative and non-finite values.
double nextStepAbove(double value);

// `VisualWidgetDocument.Condition.suggested`: the default condition of a binding for its
// current reading; texts without a number are read in the given locale.
Condition suggestedCondition(const DataBinding& binding, const std::optional<Reading>& reading,
                             const ReadingCatalogs& catalogs, const QLocale& locale = QLocale());

// The text with its first letter lower-cased, unless it starts with two capitals ("UV index")
// or is one capital letter.
QString leadingLowercased(const QString& text);

}  // namespace document
