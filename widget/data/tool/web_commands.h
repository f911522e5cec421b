// The tool's web commands, for reviewers of paths and date texts:
//   web path PATH [FILE]                   JSON from FILE or `input`: the path's text, its coded
//                                          form and the display text of the value it reaches
//   web date TEXT [--now ISO] [--tz ZONE]  the day or date-time the text names
//   web fields FILE                        the fields inferred from the rows of the answer in
//                                          FILE: key, name, kind and "seconds" when set
//   web key set|has|delete SERVICE         the service's API key in the keyring: set reads it
//                                          from standard input, has prints "yes" or "no"
//   web requests FILE                      the web requests a manifest accepts, each name with
//                                          its fingerprint, then the messages
//   web tree --schema FILE --answer FILE [--list] [--choice IDENTITY=first|every|N]...
//                                          the response tree: each node's id, summary and path
//                                          label, indented by depth
//   web fetch --service FILE --endpoint ID [--values JSON] [--key TEXT] [--repeat N]
//                                          fetches through the shared client, N times, and
//                                          prints each raw answer, value and partial error
//   web catalog [--json]                   each built-in service id with its endpoint count, or
//                                          the built-in catalog's JSON ("catalogs/web.json")
//   web startup TEXT                       the slug a pasted startup link or slug names, or "none"
#pragma once

#include <QStringList>

class QIODevice;
class QTextStream;

// The arguments after "web". Answers the exit code: 0 done, 1 the JSON could not be read,
// 2 the command line is not understood.
int runWebCommand(const QStringList& arguments, QIODevice& input, QTextStream& out, QTextStream& err);
