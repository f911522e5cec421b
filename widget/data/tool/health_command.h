// The `health` commands of the `widget-data` tool:
//   health seed FIXTURE   writes the fixture into the shared health store (replacing what the
//                         same fixture wrote before) and prints what it wrote
#pragma once

#include <QStringList>
#include <QTextStream>

namespace healthstore {
class HealthStore;
}

// The arguments from "health" on, with the tool's own options removed. Answers the exit code:
// 0 done, 1 the fixture or the store failed, 2 the command line is not understood.
int runHealthCommand(const QStringList& arguments, healthstore::HealthStore& store, QTextStream& out, QTextStream& err);
