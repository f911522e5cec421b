// Test pages around the page runtime helpers: the field entries of fixtures/fields.json served
// through the catalog interface, and a page that runs the assembled script inside a function,
// as compiled pages do.
#pragma once

#include "widget/catalog/field_page_entries.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

class FixtureFieldCatalog : public catalog::FieldPageEntries {
public:
    FixtureFieldCatalog();
    std::optional<QString> pageEntry(const QString& fieldID) const override;
    // A known field needs the source its id begins with.
    std::optional<VisualDataNeeds> fieldNeeds(const QString& fieldID,
                                              std::optional<document::DataRange> range) const override;
    QStringList ids() const { return entries_.keys(); }

private:
    QHash<QString, QString> entries_;
};

// The text of a file under tests/widget/pages/fixtures.
QByteArray fixtureBytes(const QString& name);

// A page that runs the helpers with the fixture fields (all of them unless given), then the
// setup script at the top level, with the body's markup.
QByteArray runtimePage(const QString& setup = {}, const QString& body = {});
QByteArray runtimePage(const QStringList& fieldIDs, const QString& setup, const QString& body);
