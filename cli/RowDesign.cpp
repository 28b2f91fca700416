#include "cli/RowDesign.h"

#include "document/DesignKeys.h"
#include "document/TextLines.h"

#include <QStringList>

namespace {

// The key a column sets: any of the design file's but the text's (which takes
// placeholders) and Image (the texture stays the design's).
const TDesignKey* KeyOfColumn(const QString& Column) {
    const TDesignKey* Key = FindDesignKeyAnywhere(Column.toStdU16String());
    if (Key == nullptr || Key->Type == ktLines || Key->Type == ktCount ||
        Key->String == &TDesign::Image)
        return nullptr;
    return Key;
}

} // namespace

QString FillPlaceholders(const QString& Pattern,
                         const std::function<std::optional<QString>(const QString&)>& Value) {
    QString Result;
    for (qsizetype I = 0; I < Pattern.size(); ++I) {
        const QChar C = Pattern[I];
        if ((C == u'{' || C == u'}') && I + 1 < Pattern.size() && Pattern[I + 1] == C) {
            Result += C;
            ++I;
            continue;
        }
        if (C == u'}')
            throw ERowError(
                QStringLiteral("a '}' without its '{' in \"%1\"").arg(Pattern).toStdString());
        if (C != u'{') {
            Result += C;
            continue;
        }
        const qsizetype End = Pattern.indexOf(u'}', I + 1);
        if (End < 0)
            throw ERowError(
                QStringLiteral("a '{' without its '}' in \"%1\"").arg(Pattern).toStdString());
        const QString Name = Pattern.mid(I + 1, End - I - 1);
        const std::optional<QString> Found = Value(Name);
        if (!Found)
            throw ERowError(QStringLiteral("no column \"%1\" for {%1}").arg(Name).toStdString());
        Result += *Found;
        I = End;
    }
    return Result;
}

bool IsDesignKey(const QString& Column) {
    return KeyOfColumn(Column) != nullptr;
}

QStringList CheckColumns(const QStringList& Columns, const QString& Uses) {
    QStringList Notes;
    std::vector<UnicodeString> Keys;
    for (const TDesignKey& Key : DesignKeys())
        if (KeyOfColumn(QString::fromStdU16String(Key.Name)))
            Keys.push_back(Key.Name);
    for (const QString& Column : Columns) {
        if (IsDesignKey(Column) || Uses.contains(u'{' + Column + u'}'))
            continue;
        const UnicodeString Near = NearestName(Column.toStdU16String(), Keys);
        if (!Near.empty())
            Notes << QStringLiteral("column \"%1\" is neither a design key nor used as {%1}; did "
                                    "you mean %2?")
                         .arg(Column, QString::fromStdU16String(Near));
    }
    return Notes;
}

TDesign DesignForRow(const TDesign& Base, const TDataRow& Row,
                     const std::optional<QStringList>& Allowed, QStringList* Notes) {
    if (Row.Problem)
        throw ERowError(Row.Problem->toStdString());
    TDesign Design = Base;
    QString Text = FillPlaceholders(QString::fromStdU16String(Base.Text),
                                    [&](const QString& Name) -> std::optional<QString> {
                                        const auto Found = Row.Fields.constFind(Name);
                                        if (Found == Row.Fields.cend())
                                            return std::nullopt;
                                        return *Found;
                                    });
    // A value's line breaks start new lines of the text.
    Design.Text = WithLineFeeds(Text.toStdU16String());
    if (const size_t Lines = LineCount(Design.Text); Lines > MaxTextLines)
        throw ERowError(QStringLiteral("the text has %1 lines; a design holds at most %2")
                            .arg(Lines)
                            .arg(MaxTextLines)
                            .toStdString());
    // Each value read as the design file's would be: one that is not of its
    // key's type fails the row, never becomes black or the default.
    for (auto It = Row.Fields.cbegin(); It != Row.Fields.cend(); ++It) {
        // An empty cell leaves the key as the design has it.
        // Under --row-keys, a column of another key is a plain one.
        const TDesignKey* Key = KeyOfColumn(It.key());
        if (Key == nullptr || It.value().trimmed().isEmpty() ||
            (Allowed && !Allowed->contains(It.key().toLower())))
            continue;
        const TValueReading Reading =
            ReadKeyValue(*Key, It.value().trimmed().toStdU16String(), Design);
        if (Reading.Kind == TValueReading::vrInvalid)
            throw ERowError(Reading.Problem);
        if (Reading.Kind == TValueReading::vrLimited && Notes)
            *Notes << QString::fromStdString(Reading.Said());
    }
    return Design;
}

QString SafeFileName(const QString& Name, bool& Changed) {
    QString Safe = Name;
    Changed = false;
    for (QChar& C : Safe)
        if (C == u'/' || C == u'\\' || C.unicode() < 0x20 || C.unicode() == 0x7F) {
            C = u'_';
            Changed = true;
        }
    if (Safe.startsWith(u'.')) {
        Safe[0] = u'_';
        Changed = true;
    }
    return Safe;
}
