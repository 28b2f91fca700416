// TDataTable: the rows of a table of data, read one at a time so that a table
// of any length costs the memory of one row: CSV (RFC 4180: a header row,
// fields in double quotes holding commas, quotes as "" and line breaks; UTF-8
// with or without a byte-order mark), a JSON array of objects, or JSON Lines
// (one object a line).
#pragma once

#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

enum TDataFormat : uint8_t { dfCsv, dfJson, dfJsonLines };

// A table that cannot be read at all; the message names the file.
class EDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TDataRow {
    int64_t Number = 0; // 1 for the first row of data
    QHash<QString, QString> Fields;
    // Why the row cannot be used (a ragged CSV row, a field too long, a JSON
    // line that is no object), without the row's number; its fields are then
    // empty.
    std::optional<QString> Problem;
};

class TDataTable {
public:
    // A field longer than this is refused with its row: tables hold names and
    // numbers, not documents.
    static constexpr qsizetype MaxFieldBytes = 10 << 20;
    // A JSON array is read whole, so it is held to this size; JSON Lines and
    // CSV have no limit.
    static constexpr qint64 MaxJsonArrayBytes = 64 << 20;

    // The format named ("csv", "json", "jsonl"), or else the file's extension
    // (.csv; .json; .jsonl or .ndjson); nothing when neither says.
    static std::optional<TDataFormat> FormatOf(const QString& FileName, const QString& Named = {});

    // Opens the table and reads a CSV file's header; raises EDataError.
    TDataTable(const QString& FileName, TDataFormat Format);
    ~TDataTable();

    // The columns: the CSV header, or the keys of a JSON table as first seen.
    const QStringList& Columns() const { return FColumns; }
    // The next row, or false at the end; raises EDataError when the file
    // cannot be read on (a CSV quote left open at the end, a broken JSON array).
    bool Next(TDataRow& Row);

private:
    // One CSV record's fields, or false at the end of the file.
    bool NextRecord(QStringList& Fields, bool& TooLong);
    bool NextLine(QByteArray& Line, bool& TooLong);
    int ReadByte();

    QString FFileName;
    TDataFormat FFormat;
    QFile FFile;
    QStringList FColumns;
    int64_t FNumber = 0;
    // The read buffer.
    QByteArray FBuffer;
    qsizetype FAt = 0;
    // A JSON array, parsed whole.
    std::vector<QHash<QString, QString>> FObjects;
    size_t FNextObject = 0;
};
