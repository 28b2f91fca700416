/*
 * Turns picture bytes into a graphic that a TPicture owns, and tells its listener when that
 * graphic is replaced or edited. Both loaders end in Decode, which names the format from the
 * content, runs the checks that need no decoder, then lets one Qt handler read the size and the
 * pixels. Failures there go through Refuse, which throws, and the held graphic is replaced only in
 * Take, the last step. Messages Qt logs meanwhile are gathered per thread to explain a failure.
 */
#include "platform/pictures/Picture.h"

#include "platform/Exceptions.h"
#include "platform/files/SaveFile.h"
#include "platform/pictures/DecoderReason.h"
#include "platform/pictures/JpegScans.h"
#include "platform/pictures/PictureFormat.h"
#include "platform/pictures/SvgGraphic.h"
#include "platform/pictures/SvgGuard.h"
#include "platform/text/QtFont.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QStringList>

namespace {

// Pictures larger than this on disk are refused before they are read.
constexpr qint64 MaxPictureBytes = qint64(256) << 20;

[[noreturn]] void Refuse(const QString& FileName, const QString& Reason) {
    throw EInvalidGraphic(
        QStringLiteral("Cannot read picture \"%1\": %2").arg(FileName, Reason).toStdString());
}

// What Qt's decoders say while one picture is read on this thread; their
// reason is more use to a user than "Unable to read image data".
thread_local QStringList* DecoderNotes = nullptr;
// Shared by all threads and set once, when the first TDecoderNotes installs the collector.
QtMessageHandler PreviousHandler = nullptr;

// Sees the messages of the whole process. The thread-local pointer separates them: a thread that
// is decoding keeps its messages as notes and does not pass them on, while other threads' messages
// go to the handler that was there before.
void CollectDecoderNotes(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
    if (DecoderNotes != nullptr) {
        DecoderNotes->append(Text);
        return;
    }
    if (PreviousHandler != nullptr)
        PreviousHandler(Type, Context, Text);
}

// Collects this thread's messages for as long as it lives, so it must exist before the reader is
// first asked anything. One at a time per thread: the destructor resets the pointer to null, not
// to an earlier collector.
class TDecoderNotes {
public:
    TDecoderNotes() {
        // The static makes the installation happen once. A second one would get
        // CollectDecoderNotes back as the previous handler, which would then call itself without
        // end.
        static const bool Installed = [] {
            PreviousHandler = qInstallMessageHandler(CollectDecoderNotes);
            return true;
        }();
        (void)Installed;
        DecoderNotes = &FNotes;
    }
    ~TDecoderNotes() { DecoderNotes = nullptr; }
    // A copy would leave DecoderNotes pointing at the other object's list.
    TDecoderNotes(const TDecoderNotes&) = delete;
    TDecoderNotes& operator=(const TDecoderNotes&) = delete;
    // The decoder's last note, without the library's prefix; else Fallback.
    QString Reason(const QString& Fallback) const {
        for (auto Note = FNotes.crbegin(); Note != FNotes.crend(); ++Note) {
            QString Text = Note->trimmed();
            if (Text.isEmpty())
                continue;
            // "libpng error: IDAT: CRC error" becomes "IDAT: CRC error": only the text up to the
            // first colon and blank goes, and only when it starts with "lib".
            if (const qsizetype Colon = Text.indexOf(QLatin1String(": "));
                Colon > 0 && Text.left(Colon).startsWith(QLatin1String("lib")))
                Text = Text.mid(Colon + 2);
            return Text;
        }
        return Fallback;
    }

private:
    QStringList FNotes;
};

} // namespace

TPicture::TPicture() = default;

TPicture::~TPicture() = default;

void TPicture::Changed() {
    if (OnChange)
        OnChange(*this);
}

void TPicture::Take(std::unique_ptr<TGraphic> Graphic) {
    // The new graphic is stored and hooked up before Changed runs, so a listener already sees it.
    // Later edits of the graphic itself reach the same listener through the hook. Null is
    // announced too.
    FGraphic = std::move(Graphic);
    if (FGraphic)
        FGraphic->OnChange = [this](TGraphic&) { Changed(); };
    Changed();
}

void TPicture::SetGraphic(const TGraphic* Value) {
    // The clone is made before Take drops the old graphic, so passing this picture's own graphic
    // works.
    Take(Value != nullptr ? Value->Clone() : nullptr);
}

void TPicture::Assign(const TPersistent* Source) {
    if (Source == nullptr) {
        Take(nullptr);
        return;
    }
    if (const auto* Picture = dynamic_cast<const TPicture*>(Source)) {
        // Assigning a picture to itself does nothing and announces nothing.
        if (Picture != this)
            SetGraphic(Picture->Graphic());
        return;
    }
    if (const auto* Graphic = dynamic_cast<const TGraphic*>(Source)) {
        SetGraphic(Graphic);
        return;
    }
    TPersistent::Assign(Source);
}

void TPicture::LoadFromFile(const UnicodeString& FileName) {
    const QString Name = ToQString(FileName);
    std::string Bytes;
    try {
        Bytes = ReadWholeFile(FileName, MaxPictureBytes);
    } catch (const EFOpenError& Error) {
        // Callers get EInvalidGraphic for a file that cannot be opened too, with the original
        // reason in it.
        Refuse(Name, QString::fromStdString(Error.Reason()));
    }
    // The array only borrows the bytes, so the string has to live until Decode returns.
    Decode(Name, QByteArray::fromRawData(Bytes.data(), qsizetype(Bytes.size())));
}

void TPicture::LoadFromData(const UnicodeString& Name, std::string_view Data) {
    if (qint64(Data.size()) > MaxPictureBytes)
        Refuse(ToQString(Name),
               QStringLiteral("the file is larger than %1 MB").arg(MaxPictureBytes >> 20));
    Decode(ToQString(Name), QByteArray::fromRawData(Data.data(), qsizetype(Data.size())));
}

void TPicture::Decode(const QString& Name, QByteArray Bytes) {
    const TPictureFormat Format = PictureFormatOf(Bytes);
    if (Format == pfMetafile)
        Refuse(Name, QStringLiteral("Windows metafiles (WMF, EMF) are not supported"));
    if (Format == pfUnknown)
        Refuse(
            Name,
            QStringLiteral(
                "it is not a picture in a supported format (BMP, ICO, PNG, GIF, JPEG, WebP, SVG)"));
    if (Format == pfSvgz) {
        QString Reason;
        // From here on Bytes is the plain SVG text, so both SVG formats share the checks and the
        // handler below.
        Bytes = InflateSvgz(Bytes, Reason);
        if (!Reason.isEmpty())
            Refuse(Name, Reason);
    }
    // The count stops one past the limit, at 1001, which is enough for this comparison.
    if (Format == pfJpeg && JpegScanCount(Bytes) > MaxJpegScans)
        Refuse(Name, QStringLiteral("the JPEG has more than %1 scans").arg(MaxJpegScans));
    const bool Svg = Format == pfSvg || Format == pfSvgz;
    int Elements = 0;
    if (Svg)
        if (const QString Problem = SvgProblem(Bytes, Elements); !Problem.isEmpty())
            Refuse(Name, Problem);

    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::ReadOnly);
    // Only the handler of the format the content names: no other decoder is tried.
    QImageReader Reader(&Buffer, QtFormatName(Format));
    Reader.setAutoDetectImageFormat(false);
    const TDecoderNotes Notes;
    if (!Reader.canRead())
        Refuse(Name, Notes.Reason(QStringLiteral("it is not a picture in a supported format")));
    // The size is asked for before the pixels are read, so an oversized picture is refused without
    // decoding it.
    const QSize Size = Reader.size();
    // Qt gives its limit in megabytes, and 0 means none. At 256, a picture of 8192 x 8192 at four
    // bytes a pixel just fits, and one more column is refused.
    const qint64 Limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (Size.isValid() && Limit > 0 && qint64(Size.width()) * Size.height() * 4 > Limit)
        Refuse(Name, QStringLiteral("the picture is too large (%1 x %2 pixels)")
                         .arg(Size.width())
                         .arg(Size.height()));
    // Must wait until here, as the cost depends on both the element count from SvgProblem and the
    // size from the reader.
    if (Svg)
        if (const QString Problem = SvgCostProblem(Elements, Size.width(), Size.height());
            !Problem.isEmpty())
            Refuse(Name, Problem);

    QImage Image = Reader.read();
    if (Image.isNull()) {
        // The most specific reason wins: the PNG or GIF check, then the decoder's last note, then
        // the reader's general error text.
        QString Reason;
        if (Format == pfPng)
            Reason = PngDecodeProblem(Bytes);
        else if (Format == pfGif)
            Reason = GifDecodeProblem(Bytes);
        Refuse(Name, Reason.isEmpty() ? Notes.Reason(Reader.errorString()) : Reason);
    }

    std::unique_ptr<TGraphic> Graphic;
    if (Format == pfIcon)
        Graphic = std::make_unique<TIcon>();
    else if (Svg)
        // Kept (copied: the bytes may be borrowed) so that it can be drawn
        // again at the size it is shown.
        Graphic = std::make_unique<TSvgGraphic>(Name, QByteArray(Bytes.constData(), Bytes.size()),
                                                Elements);
    else
        Graphic = std::make_unique<TGraphic>();
    // Set before Take hooks up OnChange, so a load is announced once.
    Graphic->SetImage(Image);
    Take(std::move(Graphic));
}
