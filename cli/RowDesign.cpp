#include "cli/RowDesign.h"

#include "cli/StyleOverrides.h"
#include "document/TextLines.h"
#include "platform/files/IniFile.h"
#include "platform/text/QtFont.h"

#include <QHash>
#include <QStringList>

namespace {

// Each key of the design file, by its lower-case name, with its section.
const QHash<QString, QString>& DesignKeys() {
    static const QHash<QString, QString> Keys = [] {
        TIniFile Ini;
        TDesign{}.Write(Ini);
        QHash<QString, QString> Found;
        QString Section;
        for (const QString& Line : ToQString(Ini.ToText()).split(u'\n')) {
            if (Line.startsWith(u'[') && Line.endsWith(u']')) {
                Section = Line.mid(1, Line.size() - 2);
                continue;
            }
            const qsizetype Equals = Line.indexOf(u'=');
            if (Equals <= 0)
                continue;
            const QString Key = Line.left(Equals);
            if (Key != QLatin1String("Text") && Key != QLatin1String("Image") &&
                Key != QLatin1String("Lines"))
                Found.insert(Key.toLower(), Section + u'\n' + Key);
        }
        return Found;
    }();
    return Keys;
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
    return DesignKeys().contains(Column.toLower());
}

TDesign DesignForRow(const TDesign& Base, const TDataRow& Row,
                     const std::optional<QStringList>& Allowed) {
    const auto Sets = [&Allowed](const QString& Column) {
        return IsDesignKey(Column) && (!Allowed || Allowed->contains(Column.toLower()));
    };
    if (Row.Problem)
        throw ERowError(Row.Problem->toStdString());
    TDesign Design = Base;
    QString Text =
        FillPlaceholders(ToQString(Base.Text), [&](const QString& Name) -> std::optional<QString> {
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
    bool SetsAny = false;
    for (auto It = Row.Fields.cbegin(); It != Row.Fields.cend() && !SetsAny; ++It)
        SetsAny = Sets(It.key());
    if (!SetsAny)
        return Design;
    TIniFile Ini;
    Design.Write(Ini);
    for (auto It = Row.Fields.cbegin(); It != Row.Fields.cend(); ++It) {
        const auto Key = DesignKeys().constFind(It.key().toLower());
        if (Key == DesignKeys().cend() || !Sets(It.key()))
            continue;
        const QStringList Place = Key->split(u'\n');
        QString Value = It.value().trimmed();
        // A colour may be given as the command line takes one: white, #RRGGBB.
        if (Place[1].endsWith(QLatin1String("Color")))
            if (const std::optional<TColor> Color = ParseColorArgument(Value))
                Value = QString::number(*Color);
        Ini.WriteString(Place[0].toStdU16String(), Place[1].toStdU16String(),
                        Value.toStdU16String());
    }
    TDesign Read = TDesign::Read(Ini);
    Read.Image = Design.Image;
    return Read;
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
