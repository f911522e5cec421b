// Checks of a pasted or hand-edited widget page before it is saved, the page cut out of a
// pasted answer, and a page's title. All work on the page text with plain searches.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace WidgetPages {

// An error means the page cannot draw or its manifest cannot be read; a warning only informs.
struct Issue {
    QString message;
    bool isError = false;

    friend bool operator==(const Issue&, const Issue&) = default;
};

// The text between the first "<title>" and the next "</title>" (any case), trimmed; none when a
// tag is missing or the title is blank.
std::optional<QString> pageTitle(const QString& page);

}  // namespace WidgetPages

// What is wrong with a page or may surprise, in the order of the checks.
QList<WidgetPages::Issue> checkPage(const QString& page);

// The page inside a pasted text: the fenced block when it holds a page, else the text from the
// first doctype (or "<html") through the last "</html>", else the trimmed text.
QString extractPageHTML(const QString& pasted);
