// The commands of the `widget-data` tool, apart from the program so that they run on any hub:
//   catalog           writes the reference document of W.data
//   render TEMPLATE   writes the template with its markers filled; included files are read
//                     relative to the template's folder
//   load KEY          loads one source now and writes its entry of W.data
//   sample KEY        writes one source's sample entry
#pragma once

#include "WidgetDataKit/data_hub.h"

#include <QStringList>
#include <QTextStream>

// The arguments after the program name. Answers the exit code: 0 done, 1 a file could not be
// read, 2 the command line is not understood.
int runWidgetDataTool(const QStringList& arguments, const WidgetDataHub& hub, QTextStream& out, QTextStream& err);
