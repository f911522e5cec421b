// The `fields` command of the `widget-data` tool:
//   fields        prints each family of the data field catalog with its count, in catalog order
//   fields ID     prints the field's page entry and what it needs at its first range
#pragma once

#include <QStringList>
#include <QTextStream>

// The arguments from "fields" on. Answers the exit code: 0 done, 1 an unknown field id, 2 the
// command line is not understood.
int runFieldsCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);
