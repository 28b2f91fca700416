/*
 * Loads one design from a path or from standard input and passes on, as warnings, whatever the
 * reading noted. Both routes gather their notes in one list, which becomes text only after the
 * design has been read, so a read that throws adds no warnings. Standard input can be consumed
 * only once, so its bytes sit in a function-level static shared by later callers. FontWarning
 * works apart from this, on a finished design and Qt's font database.
 */
#include "cli/DesignInput.h"

#include "platform/Exceptions.h"
#include "platform/files/IniFile.h"
#include "platform/files/TextEncoding.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

#include <cstdio>

bool IsStandardInput(const QString& Name) {
    return Name == QLatin1String("-");
}

const QByteArray& StandardInputBytes(qint64 MaxBytes) {
    // The static is filled by the first call that succeeds, under that call's limit; later calls
    // get the stored bytes whatever MaxBytes they pass.
    static const QByteArray Bytes = [MaxBytes] {
        QByteArray Read;
        char Buffer[65536];
        size_t Got = 0;
        while ((Got = std::fread(Buffer, 1, sizeof Buffer, stdin)) > 0) {
            Read.append(Buffer, qsizetype(Got));
            // Testing after each block bounds memory to the limit plus one 64 KiB block. Input of
            // exactly MaxBytes is accepted.
            if (Read.size() > MaxBytes)
                throw EFOpenError("standard input holds more than " + std::to_string(MaxBytes) +
                                  " bytes");
        }
        return Read;
    }();
    return Bytes;
}

TDesign ReadDesignInput(const QString& File, QStringList& Warnings) {
    std::vector<TDesignNote> Notes;
    TDesign Design;
    QString Name = File;
    if (IsStandardInput(File)) {
        Name = QStringLiteral("standard input");
        const QByteArray& Bytes = StandardInputBytes(TIniFile::MaxFileBytes);
        TIniFile Ini;
        Ini.LoadFromText(DecodeSettingsText(std::string_view(Bytes.constData(), Bytes.size())));
        if (!TDesign::HoldsDesign(Ini))
            throw EInvalidDesign("standard input is not a Tessavane design");
        Design = TDesign::ReadComposition(Ini, "standard input", &Notes);
    } else {
        Design = TDesign::LoadComposition(File.toStdU16String(), &Notes);
    }
    for (const TDesignNote& Note : Notes)
        Warnings << QString::fromStdString(NamedNote(Name.toStdString(), Note));
    return Design;
}

QString StrictStop(qsizetype Warnings) {
    return QStringLiteral("--strict: %1 warning%2; nothing written")
        .arg(Warnings)
        .arg(Warnings == 1 ? "" : "s");
}

namespace {

// The families fontconfig's own configuration replaces by a font of the same
// widths, which draw the design as it was made.
bool MetricCompatible(const QString& Family, const QString& Drawn) {
    // Requested family on the left, drawn family on the right, both in lower case because only the
    // arguments are lowered before comparing. The pairs work one way.
    static const char* const Pairs[][2] = {{"arial", "liberation sans"},
                                           {"helvetica", "liberation sans"},
                                           {"arial narrow", "liberation sans narrow"},
                                           {"times new roman", "liberation serif"},
                                           {"times", "liberation serif"},
                                           {"courier new", "liberation mono"},
                                           {"courier", "liberation mono"}};
    for (const auto& Pair : Pairs)
        if (Family.toLower() == QLatin1String(Pair[0]) && Drawn.toLower() == QLatin1String(Pair[1]))
            return true;
    return false;
}

} // namespace

std::optional<QString> FontWarning(const TDesign& Design) {
    const QString Family = QString::fromStdU16String(Design.Font);
    if (Family.isEmpty() || QFontDatabase::hasFamily(Family))
        return std::nullopt;
    // QFontInfo tells which font was really matched, where QFont would just repeat the family
    // asked for.
    const QString Drawn = QFontInfo(QFont(Family)).family();
    if (Drawn.compare(Family, Qt::CaseInsensitive) == 0 || MetricCompatible(Family, Drawn))
        return std::nullopt;
    return QStringLiteral("font \"%1\" is not installed; \"%2\" is drawn instead")
        .arg(Family, Drawn);
}
