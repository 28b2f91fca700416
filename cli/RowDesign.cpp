#include "cli/RowDesign.h"

#include "document/DesignKeys.h"
#include "document/TextLines.h"
#include "platform/files/IniFile.h"

#include <QDir>
#include <QStringList>

namespace {

// The key a column sets and the layer it sets it in: any of the design
// file's but the text's (which takes placeholders) and the texture's Image
// (the texture stays the design's); layerK.KEY sets layer K's, its
// placement's first (layer3.Image is the picture of layer 3).
struct TColumnKey {
    const TDesignKey* Key = nullptr;
    int32_t Layer = 1;
};
TColumnKey KeyOfColumn(const QString& Column) {
    const qsizetype Dot = Column.indexOf(u'.');
    TColumnKey Found;
    if (Dot < 0) {
        Found.Key = FindDesignKeyAnywhere(Column.toStdU16String());
    } else {
        const TLayerSection Layer = LayerSectionOf(Column.left(Dot).toStdU16String());
        if (Layer.Layer == 0 || !SameText(Layer.Section, u"layer1"))
            return {};
        Found.Layer = Layer.Layer;
        Found.Key = FindLayerKey(Column.mid(Dot + 1).toStdU16String());
    }
    if (Found.Key == nullptr || Found.Key->Type == ktLines || Found.Key->Type == ktCount ||
        Found.Key->String == &TDesign::Image || Found.Key->Scope == ksFile)
        return {};
    return Found;
}

// The text of every layer with the row's values in its placeholders.
void FillTexts(TDesign& Design, const TDataRow& Row) {
    const auto Value = [&](const QString& Name) -> std::optional<QString> {
        const auto Found = Row.Fields.constFind(Name);
        if (Found == Row.Fields.cend())
            return std::nullopt;
        return *Found;
    };
    const auto Fill = [&](TDesign& Layer) {
        // A value's line breaks start new lines of the text.
        Layer.Text = WithLineFeeds(
            FillPlaceholders(QString::fromStdU16String(Layer.Text), Value).toStdU16String());
        if (const size_t Lines = LineCount(Layer.Text); Lines > MaxTextLines)
            throw ERowError(QStringLiteral("the text has %1 lines; a design holds at most %2")
                                .arg(Lines)
                                .arg(MaxTextLines)
                                .toStdString());
    };
    Fill(Design);
    for (TDesign& Layer : Design.Layers)
        Fill(Layer);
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
    return KeyOfColumn(Column).Key != nullptr;
}

QStringList CheckColumns(const QStringList& Columns, const QString& Uses) {
    QStringList Notes;
    std::vector<UnicodeString> Keys;
    for (const TDesignKey& Key : DesignKeys())
        if (IsDesignKey(QString::fromStdU16String(Key.Name)))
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
                     const std::optional<QStringList>& Allowed, QStringList* Notes,
                     const QString& TableFolder) {
    if (Row.Problem)
        throw ERowError(Row.Problem->toStdString());
    TDesign Design = Base;
    FillTexts(Design, Row);
    // Each value read as the design file's would be: one that is not of its
    // key's type fails the row, never becomes black or the default.
    for (auto It = Row.Fields.cbegin(); It != Row.Fields.cend(); ++It) {
        // An empty cell leaves the key as the design has it.
        // Under --row-keys, a column of another key is a plain one.
        const TColumnKey Column = KeyOfColumn(It.key());
        if (Column.Key == nullptr || It.value().trimmed().isEmpty() ||
            (Allowed && !Allowed->contains(It.key().toLower())))
            continue;
        if (size_t(Column.Layer - 1) > Design.Layers.size())
            throw ERowError(QStringLiteral("column \"%1\": the design has no layer %2")
                                .arg(It.key())
                                .arg(Column.Layer)
                                .toStdString());
        TDesign& Layer = Column.Layer == 1 ? Design : Design.Layers[size_t(Column.Layer - 2)];
        QString Value = It.value().trimmed();
        // A row's picture is found from the table's folder.
        if (Column.Key->String == &TDesign::Picture && !TableFolder.isEmpty())
            Value = QDir(TableFolder).absoluteFilePath(Value);
        const TValueReading Reading = ReadKeyValue(*Column.Key, Value.toStdU16String(), Layer);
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
