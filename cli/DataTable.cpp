/*
 * Reads CSV, a JSON array or JSON Lines as a run of rows, each a map from column name to text. The
 * constructor opens the file and does what the format needs first: it parses a JSON array whole or
 * reads a CSV header, and leaves JSON Lines to Next. Next then hands out rows, forward only,
 * drawing CSV and JSON Lines through the buffer and position that ReadByte keeps. A faulty row is
 * still numbered and returned with its Problem set, so the caller can go on, while a file that
 * cannot be used throws EDataError.
 */
#include "cli/DataTable.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 ReadChunk = 1 << 16;

// Null becomes empty text. For the rest, true gives 1, 3.0 gives 3 and 2.50 gives 2.5, while
// arrays and objects are kept as compact JSON.
QString FieldText(const QJsonValue& Value) {
    switch (Value.type()) {
    case QJsonValue::String:
        return Value.toString();
    case QJsonValue::Bool:
        return Value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QJsonValue::Double: {
        // Whole numbers as integers while they are exact ones; the rest as
        // the shortest text that reads back.
        const double Number = Value.toDouble();
        if (std::abs(Number) < 9007199254740992.0 && Number == std::trunc(Number))
            return QString::number(qint64(Number));
        return QString::number(Number, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(Value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(Value.toObject()).toJson(QJsonDocument::Compact));
    default:
        return QString();
    }
}

QHash<QString, QString> FieldsOf(const QJsonObject& Object) {
    QHash<QString, QString> Fields;
    for (auto It = Object.begin(); It != Object.end(); ++It)
        Fields.insert(It.key(), FieldText(It.value()));
    return Fields;
}

QString TooLongProblem() {
    return QStringLiteral("a field is longer than %1 MB").arg(TDataTable::MaxFieldBytes >> 20);
}

} // namespace

// A format named outright wins over the file's suffix, and case does not matter: data.CSV is CSV.
// An unknown name gives nothing, even if the suffix is known.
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

TDataTable::TDataTable(const QString& FileName, TDataFormat Format)
    : FFileName(FileName), FFormat(Format), FFile(FileName) {
    const QFileInfo Info(FileName);
    if (!Info.exists())
        throw EDataError((FileName + QStringLiteral(": no such file")).toStdString());
    if (!Info.isFile())
        throw EDataError((FileName + QStringLiteral(": not a regular file")).toStdString());
    if (!FFile.open(QIODevice::ReadOnly))
        throw EDataError((FileName + QStringLiteral(": ") + FFile.errorString()).toStdString());
    if (Format == dfJson) {
        if (FFile.size() > MaxJsonArrayBytes)
            throw EDataError((FileName + QStringLiteral(": a JSON array is read whole and is at "
                                                        "most %1 MB; write larger tables as JSON "
                                                        "Lines (one object a line)")
                                             .arg(MaxJsonArrayBytes >> 20))
                                 .toStdString());
        QJsonParseError Error;
        const QJsonDocument Document = QJsonDocument::fromJson(FFile.readAll(), &Error);
        if (Document.isNull())
            throw EDataError((FileName + QStringLiteral(": not JSON (%1 at byte %2)")
                                             .arg(Error.errorString())
                                             .arg(Error.offset))
                                 .toStdString());
        if (!Document.isArray())
            throw EDataError(
                (FileName + QStringLiteral(": the JSON is not an array of objects")).toStdString());
        for (const QJsonValue& Value : Document.array()) {
            // An element that is not an object becomes a map with one empty key, which Next turns
            // into a Problem. Keeping its place keeps the later rows' numbers right.
            FObjects.push_back(Value.isObject() ? FieldsOf(Value.toObject())
                                                : QHash<QString, QString>{{QString(), QString()}});
            if (FColumns.isEmpty() && Value.isObject())
                FColumns = Value.toObject().keys();
        }
        return;
    }
    if (Format == dfCsv) {
        // A byte-order mark is no part of the first column's name.
        if (FFile.peek(3) == QByteArray("\xEF\xBB\xBF"))
            FFile.read(3);
        bool TooLong = false;
        if (!NextRecord(FColumns, TooLong))
            throw EDataError((FileName + QStringLiteral(": no header row")).toStdString());
        if (TooLong)
            throw EDataError(
                (FileName + QStringLiteral(": the header row is too long")).toStdString());
    }
}

TDataTable::~TDataTable() = default;

// Gives 0 to 255, or -1 at the end; without the cast to uint8_t a byte of 0xFF could look like the
// end. A refill replaces the buffer, so after a successful call FAt is at least 1 and the caller
// may step back one byte, but no more.
int TDataTable::ReadByte() {
    if (FAt >= FBuffer.size()) {
        FBuffer = FFile.read(ReadChunk);
        FAt = 0;
        if (FBuffer.isEmpty())
            return -1;
    }
    return uint8_t(FBuffer[FAt++]);
}

// Splits on bytes and decodes only at the end of a field: in UTF-8 a comma, quote or line break is
// never part of a longer character, and a character cut by the end of a chunk is joined again in
// Field. A field over the limit sets TooLong, yet reading goes on to the end of the record, so
// that the next call starts at the right place.
bool TDataTable::NextRecord(QStringList& Fields, bool& TooLong) {
    Fields.clear();
    TooLong = false;
    QByteArray Field;
    // Started marks a field that has begun, even if only with a quote. Any marks a record that has
    // some bytes, so that a last line with no line break still counts.
    bool Quoted = false, Started = false, Any = false;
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
            if (!Any)
                return false;
            Fields << QString::fromUtf8(Field);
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
                // A quote that ends the file does not get here, so there is a byte to read and to
                // put back. The field "a""b" gives a"b.
                const int After = ReadByte();
                if (After == '"') {
                    Keep('"');
                    continue;
                }
                --FAt; // put it back: it is in the buffer just read
            }
            Quoted = false;
            continue;
        }
        // A quote opens quoting only as the first byte of a field; in 5"x7 it is plain text.
        if (Byte == '"' && !Started) {
            Quoted = Started = true;
            continue;
        }
        if (Byte == ',') {
            Fields << QString::fromUtf8(Field);
            Field.clear();
            Started = false;
            continue;
        }
        if (Byte == '\r' || Byte == '\n') {
            // CR LF counts as one break, and so does a lone CR; another byte after the CR belongs
            // to the next record and is put back.
            if (Byte == '\r') {
                const int After = ReadByte();
                if (After >= 0 && After != '\n')
                    --FAt;
            }
            // A blank line is no record.
            if (Fields.isEmpty() && Field.isEmpty() && !Started) {
                // Cleared so that blank lines at the end of the file do not give an extra record.
                // A line holding only "" is not blank, because its quote has set Started.
                Any = false;
                continue;
            }
            Fields << QString::fromUtf8(Field);
            return true;
        }
        Started = true;
        Keep(char(Byte));
    }
}

// The line comes without its LF; a CR before it stays, which JSON treats as white space. A last
// line without a line break is still returned.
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
        if (Line.size() >= MaxFieldBytes)
            TooLong = true;
        else
            Line.append(char(Byte));
    }
}

bool TDataTable::Next(TDataRow& Row) {
    // Callers reuse Row, so nothing of the previous one may stay.
    Row = TDataRow{};
    if (FFormat == dfJson) {
        if (FNextObject >= FObjects.size())
            return false;
        Row.Number = ++FNumber;
        Row.Fields = std::move(FObjects[FNextObject++]);
        if (Row.Fields.contains(QString()) && Row.Fields.size() == 1) {
            Row.Fields.clear();
            Row.Problem = QStringLiteral("not a JSON object");
        }
        return true;
    }
    if (FFormat == dfJsonLines) {
        QByteArray Line;
        bool TooLong = false;
        // Blank lines are passed over and not numbered. A line that is too long ends the loop
        // whatever its kept part holds, so it is reported rather than skipped.
        do {
            if (!NextLine(Line, TooLong))
                return false;
        } while (!TooLong && Line.trimmed().isEmpty());
        Row.Number = ++FNumber;
        if (TooLong) {
            Row.Problem = TooLongProblem();
            return true;
        }
        QJsonParseError Error;
        const QJsonDocument Document = QJsonDocument::fromJson(Line, &Error);
        if (!Document.isObject()) {
            Row.Problem =
                QStringLiteral("not a JSON object%1")
                    .arg(Document.isNull() ? QStringLiteral(" (%1)").arg(Error.errorString())
                                           : QString());
            return true;
        }
        Row.Fields = FieldsOf(Document.object());
        // No header names the columns here: they stay empty until an object with keys has been
        // read.
        if (FColumns.isEmpty())
            FColumns = Document.object().keys();
        return true;
    }
    QStringList Fields;
    bool TooLong = false;
    if (!NextRecord(Fields, TooLong))
        return false;
    Row.Number = ++FNumber;
    // The record was read to its end either way, so the next row is unaffected. Under the header
    // a,b the row 1,2,3 gives "3 fields, but the header has 2".
    if (TooLong) {
        Row.Problem = TooLongProblem();
    } else if (Fields.size() != FColumns.size()) {
        Row.Problem = QStringLiteral("%1 fields, but the header has %2")
                          .arg(Fields.size())
                          .arg(FColumns.size());
    } else {
        // If the header names a column twice, the later field replaces the earlier one.
        for (qsizetype I = 0; I < Fields.size(); ++I)
            Row.Fields.insert(FColumns[I], Fields[I]);
    }
    return true;
}
