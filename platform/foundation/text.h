// Text comparison, folding and grapheme helpers. Canonically equivalent texts are equal, and
// hashes are taken over the NFC form.
#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

QString nfc(const QString& text);
QString nfd(const QString& text);

// Exact match first, then equality of the NFC forms.
bool textEquals(const QString& a, const QString& b);
// Hash consistent with textEquals.
size_t textHash(const QString& text, size_t seed = 0);

// Code-point order: NFC forms compared by Unicode scalar values (QString::operator< compares
// UTF-16 units, which orders U+E000..U+FFFF after surrogate pairs). Negative, zero, positive.
int codePointCompare(const QString& a, const QString& b);
inline bool codePointLess(const QString& a, const QString& b) { return codePointCompare(a, b) < 0; }

// The one folding for search and matching keys: full-width and half-width forms made plain,
// NFD, non-spacing marks (Mn) dropped, case folded, white space trimmed, back to NFC. "ß" stays
// "ß".
QString foldText(const QString& text);

// Extended grapheme clusters: what the user sees as characters.
qsizetype graphemeCount(const QString& text);
// The first `count` graphemes (all of the text when it has fewer).
QString graphemePrefix(const QString& text, qsizetype count);

// Whole text is ASCII letters and digits only (true for the empty text).
bool isAsciiAlphanumeric(QStringView text);
