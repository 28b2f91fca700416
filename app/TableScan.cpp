/*
 * Finds the columns a text names, then reads a table row by row, keeping just a running count and
 * the longest value so far.
 */
#include "app/TableScan.h"

#include "document/DataTable.h"

#include <QRegularExpression>

QStringList TextColumns(const QString& Text) {
    // "{a} {b} {a}" gives a and b in order of first use; "{}" names nothing.
    static const QRegularExpression Placeholder(QStringLiteral("\\{([^{}]+)\\}"));
    QStringList Columns;
    for (const QRegularExpressionMatch& Match : Placeholder.globalMatch(Text))
        if (!Columns.contains(Match.captured(1)))
            Columns << Match.captured(1);
    return Columns;
}

TTableScan ScanTable(const QString& FileName, const QStringList& Columns,
                     const std::atomic_bool& Stop) {
    const auto Format = TDataTable::FormatOf(FileName);
    if (!Format)
        throw EDataError(QStringLiteral("%1: the extension names no table format (.csv, .json, "
                                        ".jsonl)")
                             .arg(FileName)
                             .toStdString());
    TDataTable Table(FileName, *Format);
    TTableScan Scan;
    TDataRow Row;
    // Stop is checked before each row, so a row once read is counted in full.
    while (!Stop && Table.Next(Row)) {
        ++Scan.Rows;
        // The first value that counts is taken even if empty; later ones must be strictly longer,
        // so lengths 3, 5, 5 in rows 1 to 3 give row 2.
        for (auto Field = Row.Fields.cbegin(); Field != Row.Fields.cend(); ++Field)
            if ((Columns.isEmpty() || Columns.contains(Field.key())) &&
                (Scan.Longest == 0 || Field.value().size() > Scan.Length)) {
                Scan.Longest = Row.Number;
                Scan.Length = Field.value().size();
            }
    }
    return Scan;
}
