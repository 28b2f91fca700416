/*
 * Turns one JSON object into a flat table of texts from parser events, without building a document
 * tree. TRowReader tracks the nesting depth: at 0 only an object may open, at 1 each member
 * becomes a field, and anything deeper is rebuilt in FNested until its outermost bracket closes. A
 * handler that returns false stops the parse. ReadJsonRow then empties the caller's containers, so
 * a refused row leaves no partial fields.
 */
#include "document/JsonRow.h"

#include <QLocale>

#include <nlohmann/json.hpp>

#include <cmath>
#include <vector>

namespace {

using TJson = nlohmann::json;

QString NumberText(double Number) {
    // Whole numbers as integers while they are exact ones; the rest as the
    // shortest text that reads back.
    if (std::abs(Number) < 9007199254740992.0 && Number == std::trunc(Number))
        return QString::number(qint64(Number));
    return QString::number(Number, 'g', QLocale::FloatingPointShortest);
}

// The SAX handler: members of the row's object become fields; a value inside
// one is written out as compact JSON.
class TRowReader {
public:
    TRowReader(qsizetype MaxMembers, QHash<QString, QString>& Fields, QStringList* Keys)
        : FMaxMembers(MaxMembers), FFields(Fields), FKeys(Keys) {}

    std::optional<QString> Problem;

    bool null() { return Value(QString(), "null"); }
    bool boolean(bool Set) {
        return Value(Set ? QStringLiteral("1") : QStringLiteral("0"), Set ? "true" : "false");
    }
    bool number_integer(TJson::number_integer_t Number) {
        return Value(QString::number(Number), std::to_string(Number));
    }
    bool number_unsigned(TJson::number_unsigned_t Number) {
        return Value(QString::number(Number), std::to_string(Number));
    }
    bool number_float(TJson::number_float_t Number, const TJson::string_t& Written) {
        // A member of the row gets the normalised number, but inside a nested value the source
        // text is kept: 1.50 becomes 1.5 as a field and stays 1.50 in an array.
        return Value(NumberText(Number), Written);
    }
    bool string(TJson::string_t& Text) {
        // dump adds the quotes and escapes that the nested JSON needs; the field itself gets the
        // bare text.
        return Value(QString::fromStdString(Text), TJson(Text).dump());
    }
    bool binary(TJson::binary_t&) { return false; }
    bool start_object(std::size_t) { return Open('{'); }
    bool end_object() { return Close('}'); }
    bool start_array(std::size_t) {
        if (FDepth == 0)
            return NoObject();
        return Open('[');
    }
    bool end_array() { return Close(']'); }
    bool key(TJson::string_t& Key) {
        if (FDepth == 1) {
            // Counted as keys arrive, so a repeated key counts again. With a limit of 2, the third
            // key stops the parse before its value is read.
            if (++FMembers > FMaxMembers) {
                Problem = QStringLiteral("more than %1 fields").arg(FMaxMembers);
                return false;
            }
            FKey = QString::fromStdString(Key);
            return true;
        }
        Separate();
        FNested += TJson(Key).dump();
        FNested += ':';
        FAfterKey = true;
        return true;
    }
    bool parse_error(std::size_t Position, const std::string&, const nlohmann::detail::exception&) {
        Problem = QStringLiteral("not a JSON object (a syntax error at byte %1)").arg(Position);
        return false;
    }

private:
    bool NoObject() {
        Problem = QStringLiteral("not a JSON object");
        return false;
    }
    // A comma before a value or key that follows another in a nested value.
    void Separate() {
        // A value right after its key takes no comma, and neither does the first item of a
        // container. For {"b":1,"c":[2,3]} commas come only before "c" and before 3. Needs a
        // nested container open, as FFirst must not be empty.
        if (FAfterKey)
            FAfterKey = false;
        else if (!FFirst.back())
            FNested += ',';
        FFirst.back() = false;
    }
    bool Value(const QString& Text, const std::string& Json) {
        if (FDepth == 0)
            return NoObject();
        if (FDepth == 1) {
            Field(Text);
            return true;
        }
        Separate();
        FNested += Json;
        return true;
    }
    bool Open(char Bracket) {
        // A container inside another is an item of its parent and may need a comma; the row's own
        // members need none.
        if (FDepth >= 2)
            Separate();
        if (FDepth >= 1) {
            if (FDepth == 1)
                FNested.clear();
            FNested += Bracket;
            FFirst.push_back(true);
        }
        ++FDepth;
        return true;
    }
    bool Close(char Bracket) {
        --FDepth;
        if (FDepth >= 1) {
            FNested += Bracket;
            FFirst.pop_back();
            // Back at depth 1 the nested value is complete and becomes the field of the key still
            // held in FKey.
            if (FDepth == 1)
                Field(QString::fromStdString(FNested));
        }
        return true;
    }
    void Field(const QString& Text) {
        // Tested before the insert, so a repeated key is listed once, at its first place, while
        // its last value wins.
        if (FKeys != nullptr && !FFields.contains(FKey))
            FKeys->append(FKey);
        FFields.insert(FKey, Text);
    }

    qsizetype FMaxMembers;
    QHash<QString, QString>& FFields;
    QStringList* FKeys;
    int FDepth = 0;
    qsizetype FMembers = 0;
    QString FKey;
    std::string FNested;
    // One entry for each open nested container, true until its first item is written.
    std::vector<bool> FFirst;
    bool FAfterKey = false;
};

} // namespace

std::optional<QString> ReadJsonRow(std::string_view Bytes, qsizetype MaxMembers,
                                   QHash<QString, QString>& Fields, QStringList* Keys) {
    TRowReader Reader(MaxMembers, Fields, Keys);
    if (!TJson::sax_parse(Bytes.begin(), Bytes.end(), &Reader) && !Reader.Problem)
        Reader.Problem = QStringLiteral("not a JSON object");
    if (Reader.Problem) {
        Fields.clear();
        if (Keys != nullptr)
            Keys->clear();
    }
    return Reader.Problem;
}
