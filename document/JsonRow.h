// One row of a JSON table: an object's members as text, read through a SAX
// parser, so that a row costs memory in proportion to its bytes and a row of
// too many members is refused before it is held. A string is its text, a
// number the shortest text that reads back (a whole number as an integer), a
// boolean 1 or 0, null empty, and an array or object its compact JSON.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>

// Reads Bytes as one JSON object of at most MaxMembers members into Fields
// (and its keys, in order, into Keys when given); why it is no row, else nothing.
std::optional<QString> ReadJsonRow(std::string_view Bytes, qsizetype MaxMembers,
                                   QHash<QString, QString>& Fields, QStringList* Keys = nullptr);
