// The `library` command of the `widget-data` tool:
//   library --pictures DIR [--index FILE]   scans DIR with full access for this run (the index
//                                           in a temporary file unless given) and prints one
//                                           JSON line per picture, then how many files it opened
#pragma once

#include <QStringList>
#include <QTextStream>

// The arguments from "library" on. Answers the exit code: 0 done, 1 the folder or the index
// failed, 2 the command line is not understood.
int runLibraryCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);
