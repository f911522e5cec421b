// Finds the web links in a free text, in the order they stand: links with a scheme
// ("https://…", "mailto:…"), "www." hosts and bare host names followed by a path, the last two
// read as "http://…". Trailing punctuation that ends a sentence is not part of a link.
#pragma once

#include <QList>
#include <QString>

struct FoundLink {
    // The absolute URL text, as written (with "http://" in front for links written without a
    // scheme); case is kept.
    QString url;
    // As written, case kept; empty for none.
    QString scheme;
    // As written, case kept; empty when the URL has none.
    QString host;

    friend bool operator==(const FoundLink&, const FoundLink&) = default;
};

QList<FoundLink> findLinks(const QString& text);
