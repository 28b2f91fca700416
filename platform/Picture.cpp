/*
 * Owns at most one graphic and reports each change of it through OnChange. Assign, SetGraphic and
 * LoadFromFile all end in Take, which installs the new graphic and hooks its change event. Loading
 * refuses a file by throwing before Take is reached, so the graphic held until then stays in
 * place.
 */
#include "platform/Picture.h"

#include "platform/Exceptions.h"
#include "platform/QtFont.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace {

[[noreturn]] void Refuse(const QString& FileName, const QString& Reason) {
    throw EInvalidGraphic(
        QStringLiteral("Cannot read picture \"%1\": %2").arg(FileName, Reason).toStdString());
}

bool IsMetafile(const QString& FileName) {
    const QString Suffix = QFileInfo(FileName).suffix().toLower();
    return Suffix == QLatin1String("wmf") || Suffix == QLatin1String("emf");
}

} // namespace

TPicture::TPicture() = default;

TPicture::~TPicture() = default;

void TPicture::Changed() {
    if (OnChange)
        OnChange(*this);
}

// Takes ownership and frees the previous graphic. Null empties the picture and is still reported
// as a change.
void TPicture::Take(std::unique_ptr<TGraphic> Graphic) {
    FGraphic = std::move(Graphic);
    if (FGraphic)
        FGraphic->OnChange = [this](TGraphic&) { Changed(); };
    Changed();
}

void TPicture::SetGraphic(const TGraphic* Value) {
    // The clone is finished before Take frees the old graphic, so Value may be the graphic this
    // picture already holds.
    Take(Value != nullptr ? Value->Clone() : nullptr);
}

void TPicture::Assign(const TPersistent* Source) {
    if (Source == nullptr) {
        Take(nullptr);
        return;
    }
    if (const auto* Picture = dynamic_cast<const TPicture*>(Source)) {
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
    const QFileInfo Info(Name);
    if (!Info.exists())
        Refuse(Name, QStringLiteral("the file does not exist"));
    if (!Info.isFile())
        Refuse(Name, QStringLiteral("it is not a file"));
    if (IsMetafile(Name))
        Refuse(Name, QStringLiteral("Windows metafiles (WMF, EMF) are not supported"));

    QImageReader Reader(Name);
    const QByteArray Format = Reader.format(); // asking canRead() forgets it
    if (!Reader.canRead())
        Refuse(Name, Reader.error() == QImageReader::FileNotFoundError
                         ? QStringLiteral("the file cannot be opened")
                         : QStringLiteral("it is not a picture in a supported format"));
    const QSize Size = Reader.size();
    const qint64 Limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    // Tested on the size the reader reports, before any pixels are decoded, at 4 bytes a pixel.
    // With a limit of 256 MB, 10000 x 10000 pixels need 400,000,000 bytes against 268,435,456 and
    // are refused. A limit of 0 means none.
    if (Size.isValid() && Limit > 0 && qint64(Size.width()) * Size.height() * 4 > Limit)
        Refuse(Name, QStringLiteral("the picture is too large (%1 x %2 pixels)")
                         .arg(Size.width())
                         .arg(Size.height()));

    QImage Image = Reader.read();
    if (Image.isNull())
        Refuse(Name, Reader.errorString());

    std::unique_ptr<TGraphic> Graphic;
    if (Format == "ico" || Format == "cur")
        Graphic = std::make_unique<TIcon>();
    else
        Graphic = std::make_unique<TGraphic>();
    // Set before Take attaches its handler, so loading reports one change, not two.
    Graphic->SetImage(Image);
    Take(std::move(Graphic));
}
