/*
 * Writes the reference of design keys as text, JSON, roff or HTML, and lists the installed fonts.
 * Each key format walks DesignKeys() in table order, so a key added there appears in all of them
 * without a change here. Text and the man page start a heading whenever the section differs from
 * the previous key's, which relies on a section's keys standing together in the table.
 * KeyReference picks the builder, and a format it does not know gets the plain text.
 */
#include "cli/KeyReference.h"

#include "document/DesignKeys.h"

#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString Q(const char16_t* Text) {
    return QString::fromUtf16(Text);
}

QString Q(const std::string& Text) {
    return QString::fromStdString(Text);
}

// The rules every key follows, said once above the table.
const char* const Rules =
    "Sections and keys are matched without regard to case. A missing key takes its default. "
    "Switches read 1/0, true/false, yes/no and on/off. Numbers are whole (decimal, or "
    "hexadecimal as 0x1F or $1F); one outside its range is limited to it. Colours read "
    "#RRGGBB, #RGB, an SVG colour name (navy, tomato) or a whole number with red in the low "
    "byte and blue in the high one (#1F2A44 is 4467231); files are still written with "
    "numbers, so that older readers keep working. Text2 .. Text20 hold the further lines of "
    "the text. A composition stacks layers on a canvas: [canvas] and [layers] are the file's; "
    "[layer1] places the design's own sections, and layer K above it (K from 2) has its "
    "placement in [layerK] and, for a text, its design in the same sections prefixed "
    "([layerK.text], [layerK.font] ...) with the same keys and defaults. These are written "
    "only when set; in --set and in a table's columns they are layerK.SECTION.KEY or "
    "layerK.KEY.";

// Words of Paragraph in lines of at most Width characters.
QString Wrapped(const QString& Paragraph, qsizetype Width) {
    // Fills lines greedily. With Width 10, "one two three four" becomes "one two" and "three
    // four": adding "three" to the first line would need 13 characters, while the second comes to
    // exactly 10. An empty paragraph still gives one line break.
    QString Out, Line;
    for (const QString& Word : Paragraph.split(u' ', Qt::SkipEmptyParts)) {
        // The test for an empty line lets a word longer than Width stand whole on its own line,
        // without a blank line before it.
        if (!Line.isEmpty() && Line.size() + 1 + Word.size() > Width) {
            Out += Line + u'\n';
            Line.clear();
        }
        Line += (Line.isEmpty() ? QString() : QStringLiteral(" ")) + Word;
    }
    return Out + Line + u'\n';
}

QString Text() {
    QString Out = Wrapped(QString::fromLatin1(Rules), 78);
    QString Section;
    for (const TDesignKey& Key : DesignKeys()) {
        if (Q(Key.Section) != Section) {
            Section = Q(Key.Section);
            Out += QStringLiteral("\n[%1]\n").arg(Section);
        }
        const QString Range = Q(KeyRangeText(Key));
        // Each arg call fills the lowest-numbered marker left, so the calls must stay in marker
        // order. The name is padded on the right to 18 characters, and a longer one is not cut.
        // Colours and switches show no range, as the rules above the table describe their values.
        Out += QStringLiteral("  %1  %2%3, default %4\n      %5\n")
                   .arg(Q(Key.Name), -18)
                   .arg(QString::fromLatin1(KeyTypeName(Key.Type)))
                   .arg(Range.isEmpty() || Key.Type == ktColor || Key.Type == ktBool
                            ? QString()
                            : QStringLiteral(" ") + Range)
                   .arg(Q(KeyDefaultText(Key)).isEmpty() ? QStringLiteral("empty")
                                                         : Q(KeyDefaultText(Key)))
                   .arg(QString::fromLatin1(Key.Meaning));
    }
    return Out;
}

QString Json() {
    QJsonArray Keys;
    // A freshly constructed design supplies the defaults, read through the member pointers each
    // key carries, so they follow TDesign's own initial values.
    const TDesign Defaults;
    for (const TDesignKey& Key : DesignKeys()) {
        QJsonObject Entry{{"section", Q(Key.Section)},
                          {"key", Q(Key.Name)},
                          {"type", QString::fromLatin1(KeyTypeName(Key.Type))},
                          {"meaning", QString::fromLatin1(Key.Meaning)}};
        // Bounds and the other optional members are left out where they do not apply, rather than
        // written as null, so a reader of the JSON must test for their presence.
        if (Key.Type == ktWhole || Key.Type == ktChoice || Key.Type == ktCount) {
            Entry["min"] = Key.Low;
            Entry["max"] = Key.High;
        }
        // A composition's keys, written only when set.
        if (Key.Scope != ksLayer)
            Entry["composition"] = true;
        if (Key.Choices)
            Entry["choices"] =
                QJsonArray::fromStringList(QString::fromLatin1(Key.Choices).split(u','));
        if (Key.NoneBeyond)
            Entry["none"] = -1;
        // A default described in words goes before the stored value. Otherwise the JSON type
        // follows the field: a string, a boolean or a number. A key with none of these pointers
        // gets 1.
        if (Key.DefaultMeaning)
            Entry["default"] = QString::fromLatin1(Key.DefaultMeaning);
        else if (Key.String)
            Entry["default"] = QString::fromStdU16String(Defaults.*Key.String);
        else if (Key.Flag)
            Entry["default"] = Defaults.*Key.Flag;
        else if (Key.Number)
            Entry["default"] = Defaults.*Key.Number;
        else
            Entry["default"] = 1;
        Keys.append(Entry);
    }
    return QString::fromUtf8(QJsonDocument(Keys).toJson(QJsonDocument::Indented));
}

QString Escaped(QString Text, bool Man) {
    // Backslashes must be replaced first, because the second step adds backslashes of its own. So
    // a-b becomes a\-b; in the other order it would end as a\e-b.
    if (Man)
        return Text.replace(u'\\', QLatin1String("\\e")).replace(u'-', QLatin1String("\\-"));
    return Text.toHtmlEscaped();
}

// One row of the man page's or the guide's table for each key.
QString Table(bool Man) {
    // Both forms of this notice are comments in their own markup, so it stays in the source and
    // does not show on the rendered page.
    QString Out = Man ? QStringLiteral(".\\\" Written by scripts/update-reference from "
                                       "tessavane-render --keys=man.\n")
                      : QStringLiteral("<!-- Written by scripts/update-reference from "
                                       "tessavane-render --keys=html. -->\n<p>");
    Out += Escaped(QString::fromLatin1(Rules), Man) +
           (Man ? QStringLiteral("\n") : QStringLiteral("</p>\n"));
    if (!Man)
        Out += QStringLiteral("<table class=\"keys\">\n<tr><th>Key</th><th>Type and range</th>"
                              "<th>Default</th><th>Meaning</th></tr>\n");
    QString Section;
    for (const TDesignKey& Key : DesignKeys()) {
        const QString Type = QString::fromLatin1(KeyTypeName(Key.Type)) +
                             (KeyRangeText(Key).empty() || Key.Type == ktColor
                                  ? QString()
                                  : QStringLiteral(", ") + Q(KeyRangeText(Key)));
        const QString Default = Q(KeyDefaultText(Key));
        if (Man) {
            if (Q(Key.Section) != Section) {
                Section = Q(Key.Section);
                Out += QStringLiteral(".SS [%1]\n").arg(Section);
            }
            // One arg call with several strings fills all markers at once, so a percent sign in a
            // meaning is not taken for a marker.
            Out += QStringLiteral(".TP\n.B %1\n%2; default %3.\n%4\n")
                       .arg(Escaped(Q(Key.Name), true), Escaped(Type, true),
                            Default.isEmpty() ? QStringLiteral("empty") : Escaped(Default, true),
                            Escaped(QString::fromLatin1(Key.Meaning), true));
        } else {
            Out += QStringLiteral("<tr><td><code>[%1] %2</code></td><td>%3</td><td>%4</td>"
                                  "<td>%5</td></tr>\n")
                       .arg(Q(Key.Section), Q(Key.Name), Escaped(Type, false),
                            Default.isEmpty() ? QStringLiteral("<i>empty</i>")
                                              : Escaped(Default, false),
                            Escaped(QString::fromLatin1(Key.Meaning), false));
        }
    }
    if (!Man)
        Out += QStringLiteral("</table>\n");
    return Out;
}

} // namespace

QString KeyReference(const QString& Format) {
    if (Format == QLatin1String("json"))
        return Json();
    if (Format == QLatin1String("man") || Format == QLatin1String("html"))
        return Table(Format == QLatin1String("man"));
    return Text();
}

QString FontList(const QString& Format) {
    // A family that several foundries make is listed once, by the name a
    // design gives it ("Nimbus Sans", not "Nimbus Sans [urw]").
    QStringList Families;
    for (QString Family : QFontDatabase::families()) {
        // lastIndexOf gives -1 when there is no foundry, and asking for more than 0 also keeps a
        // name from being cut to nothing.
        if (const qsizetype Foundry = Family.lastIndexOf(QLatin1String(" [")); Foundry > 0)
            Family.truncate(Foundry);
        Families << Family;
    }
    // Duplicates are removed only after the foundries are cut off, since that is what makes the
    // names equal. Sorting ignores case but removal does not, so names that differ only in case
    // both stay.
    Families.sort(Qt::CaseInsensitive);
    Families.removeDuplicates();
    if (Format == QLatin1String("json"))
        return QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(Families)).toJson(QJsonDocument::Indented));
    return Families.join(u'\n') + u'\n';
}
