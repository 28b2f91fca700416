// A row of a data table made into a design and a file name: "{column}"
// placeholders in the design's text and in the name pattern take the row's
// values ("{{" and "}}" are literal braces), and a column named after a key of
// the design file (TextColor, Size, Bold, StrokeWidth ...) sets that key for
// the row, read as the file's own value would be; layerK.KEY sets layer K's
// (layer3.Image its picture, found from the table's folder), and every
// layer's text takes placeholders.
#pragma once

#include "document/DataTable.h"
#include "document/Design.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

// A row that cannot be made into a design or a name; the message says what
// is wrong, and whoever reports it names the row.
class ERowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Pattern with each {name} replaced by Value(name); a name Value does not
// know raises ERowError naming it.
QString FillPlaceholders(const QString& Pattern,
                         const std::function<std::optional<QString>(const QString&)>& Value);

// The keys a column may set: every key of the design file but Text (which
// takes placeholders) and Image (the texture stays the design's).
bool IsDesignKey(const QString& Column);

// A note for each column that sets no key and fills no {column} of Uses (the
// design's text and the name pattern) but is close to a key's name: most
// likely a key misspelt.
QStringList CheckColumns(const QStringList& Columns, const QString& Uses);

// The design Base with the row's values; only the keys in Allowed (lower
// case) are set when it is given, other columns being plain ones. A value
// that is not of its key's type, or a layer the design lacks, raises
// ERowError; one out of its range is limited, and said in Notes. A relative
// picture path in a column is taken from TableFolder.
TDesign DesignForRow(const TDesign& Base, const TDataRow& Row,
                     const std::optional<QStringList>& Allowed = std::nullopt,
                     QStringList* Notes = nullptr, const QString& TableFolder = {});

// A file name that stays in its folder: path separators and control
// characters become "_", as does a leading dot. Changed tells whether it did.
QString SafeFileName(const QString& Name, bool& Changed);
