// TDataTable: the rows of a table of data, read one at a time so that a table
// of any length costs the memory of one row: CSV (RFC 4180: a header row,
// fields in double quotes holding commas, quotes as "" and line breaks; UTF-8
// with or without a byte-order mark), a JSON array of objects (split into its
// elements as it is read, never parsed whole), or JSON Lines (one object a
// line).
#pragma once

#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>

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
    // element that is no object), without the row's number; its fields are
    // then empty.
    std::optional<QString> Problem;
};

class TDataTable {
public:
    // A field longer than this is refused with its row: tables hold names and
    // numbers, not documents.
    static constexpr qsizetype MaxFieldBytes = 10 << 20;
    // And a row longer than this, all its fields together.
    static constexpr qsizetype MaxRowBytes = 20 << 20;
    // A header of more columns is refused, and a row of more fields.
    static constexpr qsizetype MaxColumns = 4096;

    // The format named ("csv", "json", "jsonl"), or else the file's extension
    // (.csv; .json; .jsonl or .ndjson); nothing when neither says.
    static std::optional<TDataFormat> FormatOf(const QString& FileName, const QString& Named = {});

    // Opens the table and reads a CSV file's header; raises EDataError. With
    // a Handle, reads that open file from its start instead (a snapshot's),
    // FileName naming it in messages.
    TDataTable(const QString& FileName, TDataFormat Format, int Handle = -1);
    ~TDataTable();

    // The columns: the CSV header, or the keys of a JSON table as first seen.
    const QStringList& Columns() const { return FColumns; }
    // The next row, or false at the end; raises EDataError when the file
    // cannot be read on (a CSV quote left open at the end, a broken JSON array).
    bool Next(TDataRow& Row);

private:
    // One CSV record's fields (at most MaxColumns of them, Count saying how
    // many it has), or false at the end of the file; Problem says why the
    // record cannot be used, when it cannot.
    bool NextRecord(QStringList& Fields, qsizetype& Count, std::optional<QString>& Problem);
    bool NextLine(QByteArray& Line, bool& TooLong);
    // The next element of a JSON array, or false after its last.
    bool NextElement(QByteArray& Element, bool& TooLong);
    int SkipSpace();
    int ReadByte();
    [[noreturn]] void Broken(const QString& Reason) const;

    QString FFileName;
    TDataFormat FFormat;
    QFile FFile;
    QStringList FColumns;
    int64_t FNumber = 0;
    // The read buffer.
    QByteArray FBuffer;
    qsizetype FAt = 0;
    // A JSON array: past an element, past its end.
    bool FAfterElement = false;
    bool FEnded = false;
};
