/*
 * Keeps a file of JSON lines telling which outputs were made from which inputs, so that a later
 * run can skip those still up to date. For() picks the file and the constructor opens it, loading
 * the old lines into FKnown under --update. For a picture, KeyOf hashes all that is taken to shape
 * it, Current compares that key and the file's size with the loaded line, and Append records
 * results. FDigests and FFonts spare repeated reading of pictures and font lookups, and FLock
 * guards both while keys are made.
 */
#include "cli/RunManifest.h"

#include "cli/DesignRenderer.h"
#include "document/Composition.h"
#include "document/DesignLabel.h"
#include "platform/Exceptions.h"
#include "platform/files/IniFile.h"
#include "platform/files/SaveFile.h"
#include "platform/text/QtFont.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef TV_VERSION
// Part of every key, so builds that share this fallback are not told apart by version.
#define TV_VERSION "unknown"
#endif

namespace {

QByteArray Hex(const QByteArray& Bytes) {
    return Bytes.toHex();
}

std::string Reason() {
    return std::strerror(errno);
}

// Cleaning the path makes "out/../a.png" and "a.png" the same entry in FKnown.
QString Absolute(const QDir& Base, const QString& FileName) {
    return QDir::cleanPath(Base.absoluteFilePath(FileName));
}

} // namespace

QString TRunManifest::DefaultIn(const QString& Folder) {
    return QDir(Folder.isEmpty() ? QStringLiteral(".") : Folder)
        .filePath(QStringLiteral(".tessavane-manifest.jsonl"));
}

// A named manifest wins. Under --update alone it goes beside the output: "out/a.png" puts it in
// "out", while "-" or no output uses the output folder, or the current one if that is empty. Null
// means no manifest is kept.
std::unique_ptr<TRunManifest> TRunManifest::For(const TRenderOptions& Options) {
    QString FileName = Options.Manifest;
    if (FileName.isEmpty() && Options.Update)
        FileName = DefaultIn(Options.OutputDir.isEmpty() && !Options.Output.isEmpty() &&
                                     Options.Output != QLatin1String("-")
                                 ? QFileInfo(Options.Output).path()
                                 : Options.OutputDir);
    if (FileName.isEmpty())
        return nullptr;
    return std::make_unique<TRunManifest>(FileName, Options.Update);
}

TRunManifest::TRunManifest(const QString& FileName, bool Update)
    : FFileName(FileName), FUpdate(Update), FFolder(QFileInfo(FileName).absolutePath()) {
    const QByteArray Name = QFile::encodeName(FileName);
    // O_APPEND puts each write at the file's end, wherever the reading below or a truncation left
    // the position.
    FHandle = ::open(Name.constData(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (FHandle < 0)
        throw EFCreateError("Cannot create the manifest " + Name.toStdString() + ": " + Reason());
    // Without --update the old lines go, but only once this run has a line
    // of its own: a run that commits nothing leaves the old manifest whole.
    FEmptyFirst = !Update;
    if (!Update)
        return;
    // DontCloseHandle leaves FHandle open when Existing closes; Append and the destructor still
    // need it.
    QFile Existing;
    if (!Existing.open(FHandle, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        throw EFOpenError("Cannot read the manifest " + Name.toStdString());
    const QByteArray Text = Existing.readAll();
    Existing.close();
    // A killed run may have left its last line cut short: it is dropped, so
    // that what this run appends starts on a line of its own.
    const qsizetype Whole = Text.lastIndexOf('\n') + 1;
    // For "a\nbc" Whole is 2 and "bc" is cut off; with no line feed at all it is 0 and the file is
    // emptied.
    if (Whole < Text.size() && ::ftruncate(FHandle, Whole) != 0)
        throw EWriteError("Unable to write to " + Name.toStdString() + ": " + Reason());
    // Later lines override earlier ones for the same output, and a failed one removes it so that
    // it is drawn again. The empty piece after the last line feed does not decode and is skipped.
    for (const QByteArray& Line : QByteArrayView(Text).first(Whole).toByteArray().split('\n'))
        if (const std::optional<TManifestLine> Read = Decoded(Line)) {
            if (Read->Status == QLatin1String("failed"))
                FKnown.remove(Absolute(FFolder, Read->Output));
            else
                FKnown.insert(Absolute(FFolder, Read->Output), TKnown{Read->Key, Read->Bytes});
        }
}

TRunManifest::~TRunManifest() {
    if (FHandle >= 0)
        ::close(FHandle);
}

// The caller must hold FLock. A digest is kept for the whole run, "unreadable" included, so a
// picture changed meanwhile keeps its first one.
QByteArray TRunManifest::FileDigest(const QString& FileName) {
    if (const auto Found = FDigests.constFind(FileName); Found != FDigests.cend())
        return *Found;
    QFile File(FileName);
    QCryptographicHash Hash(QCryptographicHash::Sha256);
    const QByteArray Digest =
        File.open(QIODevice::ReadOnly) && Hash.addData(&File) ? Hex(Hash.result()) : "unreadable";
    FDigests.insert(FileName, Digest);
    return Digest;
}

// The caller must hold FLock. The result starts with the family name, so there is still something
// to hash when no font file is matched.
QByteArray TRunManifest::FontFile(const TDesign& Design) {
    const QString Family = ToQString(Design.Font);
    const QString Asked =
        QStringLiteral("%1 %2 %3").arg(Family).arg(Design.Bold).arg(Design.Italic);
    if (const auto Found = FFonts.constFind(Asked); Found != FFonts.cend())
        return *Found;
    // The file fontconfig picks for the family (as Qt does), known by its
    // path, size and time: a font updated in place draws differently.
    QByteArray Known = Family.toUtf8();
    FcPattern* Pattern = FcPatternCreate();
    FcPatternAddString(Pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Known.constData()));
    FcPatternAddInteger(Pattern, FC_WEIGHT, Design.Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(Pattern, FC_SLANT, Design.Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions must come before FcFontMatch, which expects a pattern completed by the
    // configuration and the defaults.
    FcConfigSubstitute(nullptr, Pattern, FcMatchPattern);
    FcDefaultSubstitute(Pattern);
    FcResult Result = FcResultNoMatch;
    if (FcPattern* Match = FcFontMatch(nullptr, Pattern, &Result)) {
        FcChar8* File = nullptr;
        struct stat Status {};
        // File points into Match, so it is used before Match is destroyed. The time is in
        // nanoseconds: 1 s and 5 ns give 1000000005.
        if (FcPatternGetString(Match, FC_FILE, 0, &File) == FcResultMatch &&
            ::stat(reinterpret_cast<const char*>(File), &Status) == 0)
            Known += QStringLiteral(" %1 %2 %3")
                         .arg(QFile::decodeName(reinterpret_cast<const char*>(File)))
                         .arg(qint64(Status.st_size))
                         .arg(qint64(Status.st_mtim.tv_sec) * 1000000000 + Status.st_mtim.tv_nsec)
                         .toUtf8();
        FcPatternDestroy(Match);
    }
    FcPatternDestroy(Pattern);
    FFonts.insert(Asked, Known);
    return Known;
}

// Equal keys mean the picture need not be drawn again, so any new option that changes the output's
// bytes has to be hashed here too.
QByteArray TRunManifest::KeyOf(const TDesign& Design, const QString& DesignFile,
                               const TRenderOptions& Options, TImageFormat Format) {
    TIniFile Text;
    Design.Write(Text, true);
    const TRenderSettings Settings = TDesignRenderer(Options).Settings(Design);
    QCryptographicHash Hash(QCryptographicHash::Sha256);
    Hash.addData(QByteArrayLiteral("tessavane-render " TV_VERSION "\n"));
    Hash.addData(ToQString(Text.ToText()).toUtf8());
    // An absent margin or WebP quality is hashed as -1, which keeps the number of fields fixed.
    Hash.addData(QStringLiteral("\nsettings %1 %2 %3 %4 %5 %6 %7\n")
                     .arg(Settings.Width)
                     .arg(Settings.Height)
                     .arg(int(Settings.Quality))
                     .arg(Settings.Scale)
                     .arg(Settings.FitMargin ? *Settings.FitMargin : -1)
                     .arg(int(Format))
                     .arg(Options.Encoding.WebpQuality.value_or(-1))
                     .toUtf8());
    {
        // Held during the file reads as well, so that threads do not hash the same picture twice.
        // The mutex is not recursive: FileDigest and FontFile must not lock it themselves.
        const std::lock_guard<std::mutex> Guard(FLock);
        // Pictures count by content, so one merely touched keeps its digest, unlike a font, whose
        // time counts.
        for (const UnicodeString& Picture : DesignPictures(Design, DesignFile.toStdU16String()))
            Hash.addData("texture " + FileDigest(ToQString(Picture)));
        Hash.addData("\nfont " + FontFile(Design));
    }
    return Hex(Hash.result());
}

// Without --update FKnown is empty and this is false. Lines appended during the run are not added
// to it.
bool TRunManifest::Current(const QString& Output, const QByteArray& Key) const {
    const auto Found = FKnown.constFind(Absolute(QDir(), Output));
    if (Found == FKnown.cend() || Found->Key != Key)
        return false;
    // A deleted or shortened output is drawn again, but one altered at the same size passes, as
    // its content is not hashed here.
    struct stat Status {};
    return ::stat(QFile::encodeName(Output).constData(), &Status) == 0 && S_ISREG(Status.st_mode) &&
           int64_t(Status.st_size) == Found->Bytes;
}

// Takes no lock: calls must not overlap, since they share FEmptyFirst and the offset used to undo
// a partial write.
void TRunManifest::Append(const std::vector<TManifestLine>& Lines) {
    for (TManifestLine Line : Lines) {
        // Outputs are named from the manifest's folder, so that the folder can move.
        if (Line.Output != QLatin1String("-"))
            Line.Output = FFolder.relativeFilePath(Absolute(QDir(), Line.Output));
        // One write a line, appended whole: a run killed between two leaves
        // whole lines, and one killed inside a write at most a torn last one.
        const QByteArray Text = Encoded(Line) + '\n';
        if (FEmptyFirst && ::ftruncate(FHandle, 0) != 0)
            throw EWriteError(WriteFailureText(FFileName.toStdU16String(), errno));
        FEmptyFirst = false;
        // Measured after the emptying, so it is 0 for a fresh manifest. If a write fails 30 bytes
        // past offset 120, the file is cut back to 120.
        const off_t Before = ::lseek(FHandle, 0, SEEK_END);
        try {
            WriteAll(FHandle, std::string_view(Text.constData(), size_t(Text.size())));
        } catch (const std::system_error& Error) {
            // A line written in part is taken back, so the next one starts whole.
            if (Before >= 0)
                (void)::ftruncate(FHandle, Before);
            // The code comes from the exception because ftruncate may have changed errno.
            throw EWriteError(WriteFailureText(FFileName.toStdU16String(), Error.code().value()));
        }
    }
}

QByteArray TRunManifest::Encoded(const TManifestLine& Line) {
    QJsonObject Object{{QStringLiteral("key"), QString::fromLatin1(Line.Key)}};
    // Rows count from 1, so 0 marks a picture that came from a design and not from a table.
    if (Line.Row > 0)
        Object.insert(QStringLiteral("row"), qint64(Line.Row));
    else
        Object.insert(QStringLiteral("design"), Line.Design);
    Object.insert(QStringLiteral("output"), Line.Output);
    Object.insert(QStringLiteral("bytes"), qint64(Line.Bytes));
    Object.insert(QStringLiteral("sha256"), QString::fromLatin1(Line.Sha256));
    Object.insert(QStringLiteral("status"), Line.Status);
    // Compact output holds no line breaks, which the one-record-a-line reading relies on.
    return QJsonDocument(Object).toJson(QJsonDocument::Compact);
}

std::optional<TManifestLine> TRunManifest::Decoded(const QByteArray& Text) {
    QJsonParseError Error{};
    const QJsonDocument Document = QJsonDocument::fromJson(Text, &Error);
    if (Error.error != QJsonParseError::NoError || !Document.isObject())
        return std::nullopt;
    const QJsonObject Object = Document.object();
    TManifestLine Line;
    Line.Key = Object.value(QStringLiteral("key")).toString().toLatin1();
    Line.Row = Object.value(QStringLiteral("row")).toInteger();
    Line.Design = Object.value(QStringLiteral("design")).toString();
    Line.Output = Object.value(QStringLiteral("output")).toString();
    // A missing size becomes -1, which no file has, so Current() rejects the entry.
    Line.Bytes = Object.value(QStringLiteral("bytes")).toInteger(-1);
    Line.Sha256 = Object.value(QStringLiteral("sha256")).toString().toLatin1();
    Line.Status = Object.value(QStringLiteral("status")).toString();
    // Without an output or a key the line could not be looked up or compared, so it is ignored
    // like broken JSON.
    if (Line.Output.isEmpty() || Line.Key.isEmpty())
        return std::nullopt;
    return Line;
}
