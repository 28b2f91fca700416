// What the data dialog learns of a table by reading it through once, off the
// window's thread: how many rows it has, and which row holds the longest
// value of the columns the design's text takes, so that the user can see the
// row most likely not to fit before exporting.
#pragma once

#include <QString>
#include <QStringList>

#include <atomic>

struct TTableScan {
    qint64 Rows = 0;
    qint64 Longest = 0;   // the row, 1 for the first; 0 for an empty table
    qsizetype Length = 0; // its value's length in characters
};

// The {column} placeholders of a design's text, each once.
QStringList TextColumns(const QString& Text);

// Reads the table (its format from its extension); Columns limit which
// values count (all when empty). Stops early, with what it has, when Stop is
// set. Raises EDataError when the table cannot be read.
TTableScan ScanTable(const QString& FileName, const QStringList& Columns,
                     const std::atomic_bool& Stop);
