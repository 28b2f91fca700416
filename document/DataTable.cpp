/*
 * Splits a CSV file, a JSON array or JSON Lines into numbered rows, one for each successful call
 * of Next. The constructor leaves the reader at the first row of data: past the header of a CSV
 * file, past the opening bracket of an array. Next then has NextRecord, NextElement or NextLine
 * cut out one row, all drawing on ReadByte and its buffer, FBuffer and FAt. Trouble within one row
 * goes into its Problem and reading goes on; a file that cannot be split into rows raises
 * EDataError.
 */
#include "document/DataTable.h"

#include "document/JsonRow.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr qint64 ReadChunk = 1 << 16;

QString TooLongProblem() {
    return QStringLiteral("a field is longer than %1 MB").arg(TDataTable::MaxFieldBytes >> 20);
}

QString RowTooLongProblem() {
    return QStringLiteral("the row is longer than %1 MB").arg(TDataTable::MaxRowBytes >> 20);
}

} // namespace

// A name given wins over the extension even when it is unknown: Named "tsv" with a.csv gives
// nothing, not dfCsv. The last extension counts, so a.csv.json is JSON.
std::optional<TDataFormat> TDataTable::FormatOf(const QString& FileName, const QString& Named) {
    const QString Name = (Named.isEmpty() ? QFileInfo(FileName).suffix() : Named).toLower();
    if (Name == QLatin1String("csv"))
        return dfCsv;
    if (Name == QLatin1String("json"))
        return dfJson;
    if (Name == QLatin1String("jsonl") || Name == QLatin1String("ndjson"))
        return dfJsonLines;
    return std::nullopt;
}

TDataTable::TDataTable(const QString& FileName, TDataFormat Format, int Handle)
    : FFileName(FileName), FFormat(Format), FFile(FileName) {
    if (Handle >= 0) {
        // A descriptor of its own, read from the start; the file closes it.
        const int Own = ::dup(Handle);
        // dup shares the file offset with Handle, so this seek and the reads that follow move the
        // caller's position too.
        if (Own < 0 || ::lseek(Own, 0, SEEK_SET) != 0 ||
            !FFile.open(Own, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            // Taken before close, which may itself change errno.
            const QString Reason = QString::fromLocal8Bit(std::strerror(errno));
            if (Own >= 0 && !FFile.isOpen())
                ::close(Own);
            throw EDataError((FileName + QStringLiteral(": ") + Reason).toStdString());
        }
    } else {
        const QFileInfo Info(FileName);
        if (!Info.exists())
            throw EDataError((FileName + QStringLiteral(": no such file")).toStdString());
        if (!Info.isFile())
            throw EDataError((FileName + QStringLiteral(": not a regular file")).toStdString());
        if (!FFile.open(QIODevice::ReadOnly))
            throw EDataError((FileName + QStringLiteral(": ") + FFile.errorString()).toStdString());
    }
    if (Format == dfJson) {
        // Peeking at FFile directly works only while FBuffer is still empty, so this has to come
        // before the first ReadByte.
        if (FFile.peek(3) == QByteArray("\xEF\xBB\xBF"))
            FFile.read(3);
        if (SkipSpace() != '[')
            throw EDataError(
                (FileName + QStringLiteral(": the JSON is not an array of objects")).toStdString());
        return;
    }
    if (Format == dfCsv) {
        // A byte-order mark is no part of the first column's name.
        if (FFile.peek(3) == QByteArray("\xEF\xBB\xBF"))
            FFile.read(3);
        qsizetype Count = 0;
        std::optional<QString> Problem;
        // The header is read like any other record but without raising FNumber, so the first row
        // of data is number 1.
        if (!NextRecord(FColumns, Count, Problem))
            throw EDataError((FileName + QStringLiteral(": no header row")).toStdString());
        if (Count > MaxColumns)
            throw EDataError((FileName + QStringLiteral(": the header has %1 columns; a table has "
                                                        "at most %2")
                                             .arg(Count)
                                             .arg(MaxColumns))
                                 .toStdString());
        if (Problem)
            throw EDataError(
                (FileName + QStringLiteral(": the header row is too long")).toStdString());
    }
}

TDataTable::~TDataTable() = default;

// The cast keeps byte 0xFF at 255, apart from the -1 that means the end. After a byte is returned,
// FAt may be stepped back by one to put it back, but no further, since a refill replaces the
// buffer.
int TDataTable::ReadByte() {
    if (FAt >= FBuffer.size()) {
        FBuffer = FFile.read(ReadChunk);
        FAt = 0;
        if (FBuffer.isEmpty())
            return -1;
    }
    return uint8_t(FBuffer[FAt++]);
}

// Quoted holds between the quotes of a field, Started once the current field has a byte or an
// opening quote, Any once there is something to return at the end of the file. A row over a limit
// is still read to its line break, so that the next call begins at the next row.
bool TDataTable::NextRecord(QStringList& Fields, qsizetype& Count,
                            std::optional<QString>& Problem) {
    Fields.clear();
    Count = 0;
    Problem.reset();
    bool TooLong = false;
    qsizetype RowBytes = 0;
    QByteArray Field;
    bool Quoted = false, Started = false, Any = false;
    // A field ends: it is kept while the row is within its limits, and
    // counted whatever its length, so that a row of millions of commas costs
    // no more than one of a few.
    const auto EndField = [&] {
        ++Count;
        RowBytes += Field.size();
        // TooLong is not reset between fields, so one field over its limit marks the whole row,
        // and this reason goes before the row's length.
        if (TooLong)
            Problem = TooLongProblem();
        else if (RowBytes > MaxRowBytes)
            Problem = RowTooLongProblem();
        if (!Problem && Count <= MaxColumns)
            Fields << QString::fromUtf8(Field);
        Field.clear();
    };
    const auto Keep = [&](char Byte) {
        if (Field.size() >= MaxFieldBytes)
            TooLong = true;
        else
            Field.append(Byte);
    };
    for (;;) {
        // A run of ordinary bytes in the buffer is taken at once: inside
        // quotes up to the next quote, outside up to a comma or line break
        // (a quote that opens a field is left to the byte-wise path below).
        if (FAt < FBuffer.size() && (Quoted || Started || FBuffer[FAt] != '"')) {
            const char* Data = FBuffer.constData();
            const qsizetype End = FBuffer.size();
            qsizetype Stop = FAt;
            if (Quoted)
                while (Stop < End && Data[Stop] != '"')
                    ++Stop;
            else
                while (Stop < End && Data[Stop] != ',' && Data[Stop] != '\r' && Data[Stop] != '\n')
                    ++Stop;
            if (Stop > FAt) {
                // With room for 10 bytes and a run of 25, 10 are appended and 15 dropped, but FAt
                // still moves past all 25.
                const qsizetype Room = std::max<qsizetype>(MaxFieldBytes - Field.size(), 0);
                if (Stop - FAt > Room)
                    TooLong = true;
                Field.append(Data + FAt, std::min(Stop - FAt, Room));
                FAt = Stop;
                Any = true;
                Started = true;
                continue;
            }
        }
        const int Byte = ReadByte();
        if (Byte < 0) {
            if (Quoted)
                throw EDataError((FFileName + QStringLiteral(": a quoted field of row %1 is not "
                                                             "closed at the end of the file")
                                                  .arg(FNumber + 1))
                                     .toStdString());
            // A file ending in a line break has no further record, while one ending in "a," still
            // gives two fields, the last one empty.
            if (!Any)
                return false;
            EndField();
            return true;
        }
        Any = true;
        if (Quoted) {
            if (Byte != '"') {
                Keep(char(Byte));
                continue;
            }
            // A doubled quote is one quote; a single one closes the field.
            if (FAt < FBuffer.size() || !FFile.atEnd()) {
                // Reads ahead only when a byte is left, since stepping FAt back after the end
                // would make it negative. The two quotes may lie in different chunks.
                const int After = ReadByte();
                if (After == '"') {
                    Keep('"');
                    continue;
                }
                --FAt; // put it back: it is in the buffer just read
            }
            // Started stays set, so text after the closing quote joins the field: "ab"cd gives
            // abcd.
            Quoted = false;
            continue;
        }
        if (Byte == '"' && !Started) {
            Quoted = Started = true;
            continue;
        }
        if (Byte == ',') {
            EndField();
            Started = false;
            continue;
        }
        if (Byte == '\r' || Byte == '\n') {
            if (Byte == '\r') {
                const int After = ReadByte();
                if (After >= 0 && After != '\n')
                    --FAt;
            }
            // A blank line is no record.
            if (Count == 0 && Field.isEmpty() && !Started) {
                // Clearing Any keeps blank lines at the end of the file from making a record. A
                // line holding just "" has Started set and makes one empty field.
                Any = false;
                continue;
            }
            EndField();
            return true;
        }
        Started = true;
        Keep(char(Byte));
    }
}

// Bytes past MaxRowBytes are dropped but still read, so the next call starts on the next line. A
// last line without a line feed counts too.
bool TDataTable::NextLine(QByteArray& Line, bool& TooLong) {
    Line.clear();
    TooLong = false;
    bool Any = false;
    for (;;) {
        const int Byte = ReadByte();
        if (Byte < 0)
            return Any;
        Any = true;
        if (Byte == '\n')
            return true;
        if (Line.size() >= MaxRowBytes)
            TooLong = true;
        else
            Line.append(char(Byte));
    }
}

int TDataTable::SkipSpace() {
    int Byte = ReadByte();
    while (Byte == ' ' || Byte == '\t' || Byte == '\n' || Byte == '\r')
        Byte = ReadByte();
    return Byte;
}

void TDataTable::Broken(const QString& Reason) const {
    throw EDataError(
        (FFileName + QStringLiteral(": not a JSON array (%1)").arg(Reason)).toStdString());
}

// FAfterElement stays set from the first element on, so a comma or the closing bracket must come
// before whatever follows. An element over MaxRowBytes is still scanned to its end, which keeps
// the reader in step with the array.
bool TDataTable::NextElement(QByteArray& Element, bool& TooLong) {
    Element.clear();
    TooLong = false;
    if (FEnded)
        return false;
    int Byte = SkipSpace();
    if (Byte == ']') {
        // FNumber == 0 lets an empty array end before any element has been read.
        if (FAfterElement || FNumber == 0) {
            FEnded = true;
            if (SkipSpace() >= 0)
                Broken(QStringLiteral("text after its end"));
            return false;
        }
    } else if (FAfterElement) {
        if (Byte != ',')
            Broken(Byte < 0 ? QStringLiteral("not closed at the end of the file")
                            : QStringLiteral("no comma after element %1").arg(FNumber));
        Byte = SkipSpace();
        if (Byte == ']')
            Broken(QStringLiteral("a comma before its end"));
    }
    if (Byte < 0)
        Broken(QStringLiteral("not closed at the end of the file"));
    FAfterElement = true;
    // One value, found by its brackets and strings alone; its parser judges
    // the rest. A scalar ends before a comma, bracket or space.
    const bool Scalar = Byte != '{' && Byte != '[' && Byte != '"';
    int Depth = 0;
    bool InString = false, Escaped = false;
    for (;; Byte = ReadByte()) {
        if (Byte < 0)
            Broken(QStringLiteral("not closed at the end of the file"));
        // The first byte is taken even if it is a delimiter, so the loop moves on: in [1,,2] the
        // second element becomes ",2" and is left to ReadJsonRow.
        if (Scalar &&
            (Byte == ',' || Byte == ']' || Byte == '}' || Byte == ' ' || Byte == '\t' ||
             Byte == '\n' || Byte == '\r') &&
            !Element.isEmpty()) {
            --FAt; // put it back: it came from the buffer
            return true;
        }
        if (Element.size() < MaxRowBytes)
            Element.append(char(Byte));
        else
            TooLong = true;
        if (InString) {
            if (Escaped)
                Escaped = false;
            else if (Byte == '\\')
                Escaped = true;
            else if (Byte == '"')
                InString = false;
        } else if (Byte == '"') {
            InString = true;
        } else if (Byte == '{' || Byte == '[') {
            ++Depth;
        } else if (Byte == '}' || Byte == ']') {
            --Depth;
        }
        // Depth counts both kinds of bracket alike: over {"a":[1]} it goes 1, 2, 1, 0, and the
        // last brace ends the element. A string ends at its closing quote with Depth still 0.
        if (!Scalar && !InString && Depth <= 0)
            return true;
    }
}

// Number counts the rows returned, those with a problem included, and not the lines of the file:
// blank lines are passed over without a number.
bool TDataTable::Next(TDataRow& Row) {
    Row = TDataRow{};
    if (FFormat == dfJson || FFormat == dfJsonLines) {
        QByteArray Bytes;
        bool TooLong = false;
        if (FFormat == dfJson) {
            if (!NextElement(Bytes, TooLong))
                return false;
        } else {
            do {
                if (!NextLine(Bytes, TooLong))
                    return false;
            } while (!TooLong && Bytes.trimmed().isEmpty());
        }
        Row.Number = ++FNumber;
        // A row that was cut is not parsed. FColumns is handed over just while it is empty, so
        // once a row has filled it, later rows leave it alone.
        if (TooLong)
            Row.Problem = RowTooLongProblem();
        else
            Row.Problem =
                ReadJsonRow(std::string_view(Bytes.constData(), size_t(Bytes.size())), MaxColumns,
                            Row.Fields, FColumns.isEmpty() ? &FColumns : nullptr);
        return true;
    }
    QStringList Fields;
    qsizetype Count = 0;
    if (!NextRecord(Fields, Count, Row.Problem))
        return false;
    Row.Number = ++FNumber;
    // This also catches a row of more than MaxColumns fields, as the header has no more than that.
    // A row that passes has as many Fields as FColumns, which the indexing below relies on.
    if (!Row.Problem && Count != FColumns.size())
        Row.Problem =
            QStringLiteral("%1 fields, but the header has %2").arg(Count).arg(FColumns.size());
    if (!Row.Problem)
        for (qsizetype I = 0; I < Fields.size(); ++I)
            Row.Fields.insert(FColumns[I], Fields[I]);
    return true;
}
