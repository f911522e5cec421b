// Small contributors for compiling pages in tests: a field catalog of a few fields, and list,
// calendar, chart, photo-list and web-request parts that name their needs after the layer.
#pragma once

#include "widget/catalog/field_page_entries.h"
#include "widget/document/model/visual_widget_document.h"
#include "widget/pages/page_compiler.h"

#include <QByteArray>
#include <QString>

// health.stepCount (source health), health.restingHeartRate (a series at last7Days),
// weather.temperature and location.city (their sources), health.profile.age (the profile).
class TestFieldCatalog final : public catalog::FieldPageEntries {
public:
    std::optional<QString> pageEntry(const QString& fieldID) const override;
    std::optional<VisualDataNeeds> fieldNeeds(const QString& fieldID,
                                              std::optional<document::DataRange> range) const override;
};

class TestListParts final : public pages::ListPageParts {
public:
    // A calendar list "ve_list_<id>" and the source "calendar".
    VisualDataNeeds listNeeds(const document::Layer& listLayer) const override;
    QString listPageScript(const QList<document::Layer>& listLayers) const override;
};

class TestCalendarParts final : public pages::CalendarPageParts {
public:
    VisualDataNeeds calendarNeeds(const document::Layer& calendarLayer) const override;
    QString calendarPrelude() const override;
};

class TestChartParts final : public pages::ChartPageParts {
public:
    VisualDataNeeds chartNeeds(const document::Layer& chartLayer) const override;
    QString chartPrelude(const QList<document::Layer>& chartLayers) const override;
};

// Every contributor above, and "/* editor runtime */" as the editor runtime.
struct TestContributors {
    TestFieldCatalog fields;
    TestListParts lists;
    TestCalendarParts calendars;
    TestChartParts charts;

    pages::PageContributors all() const;
};

// A layer with a fixed id.
document::Layer testLayer(document::LayerKind kind, const QString& id);

// The text of a file under tests/widget/pages/fixtures.
QByteArray compilerFixture(const QString& name);
