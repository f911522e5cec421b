// The `health` commands of the `widget-data` tool:
//   health seed FIXTURE   writes the fixture into the shared health store (replacing what the
//                         same fixture wrote before) and prints what it wrote
//   health import FILE... [--activity KEY]
//                         imports GPX and TCX workout files and Gadgetbridge database exports
//                         into the shared health store and
//                         prints a report line per file; KEY ("running", "cycling", "other", …)
//                         for workouts whose file names no activity
//   health link PATH      links a file or folder for the application to import (and import
//                         again when it changes) and imports it now, printing the report
//   health unlink PATH    removes the link; what it imported stays
//   health check MANIFEST [--now ISO] [--tz ZONE] [--locale TAG]
//                         reads the "health" value of the manifest's JSON and prints the coded
//                         options, the problems, the fingerprint and each series' resolved range
//                         with its bucket starts, weeks starting on the locale's first day
#pragma once

#include <QStringList>
#include <QTextStream>

class DefaultsStore;

namespace healthstore {
class HealthStore;
}

// The arguments from "health" on, with the tool's own options removed. Answers the exit code:
// 0 done, 1 the fixture or the store failed, 2 the command line is not understood.
int runHealthCommand(const QStringList& arguments, healthstore::HealthStore& store, QTextStream& out, QTextStream& err);
// `health import`: the arguments from "health" on. 0 every file read (or unchanged), 1 a file or
// the store failed, 2 the command line is not understood.
int runHealthImport(const QStringList& arguments, healthstore::HealthStore& store, QTextStream& out, QTextStream& err);
// `health link|unlink PATH`: the arguments from "health" on, the links kept in `defaults`. 0 done,
// 1 the path, the link or a file failed, 2 the command line is not understood.
int runHealthLink(const QStringList& arguments, healthstore::HealthStore& store, const DefaultsStore& defaults,
                  QTextStream& out, QTextStream& err);
// `health check`: the arguments from "health" on. 0 done, 1 the manifest can't be read, 2 the
// command line is not understood.
int runHealthCheck(const QStringList& arguments, QTextStream& out, QTextStream& err);
