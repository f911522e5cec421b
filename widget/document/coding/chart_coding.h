// JSON form of chart settings, own numbers, own rows and further measurements. Reading is
// tolerant key by key and brings numbers into their ranges; lists are read element by element
// (`ChartLenient`): broken texts, rows and measurements are dropped, broken colours and values
// keep their place as empty slots.
#pragma once

#include "platform/foundation/result.h"
#include "widget/document/model/chart_spec.h"

#include <QJsonObject>
#include <QJsonValue>

namespace document {

// `VisualWidgetDocument.ChartSpec.decode` / `.encode`: fails only when the value is not an
// object; empty settings write as {}.
Result<ChartSpec> decodeChartSpec(const QJsonValue& value);
QJsonObject encodeChartSpec(const ChartSpec& chart);

// Own numbers: names 1 to 4 ("Value" when none), at most 24 rows; a row whose id is empty or
// repeats an earlier row's id gets a fresh id, so every row of a table can be told apart.
Result<ChartOwn> decodeChartOwn(const QJsonValue& value);
QJsonObject encodeChartOwn(const ChartOwn& own);
Result<ChartRow> decodeChartRow(const QJsonValue& value);
QJsonObject encodeChartRow(const ChartRow& row);
Result<ChartAlso> decodeChartAlso(const QJsonValue& value);
QJsonObject encodeChartAlso(const ChartAlso& also);

}  // namespace document
