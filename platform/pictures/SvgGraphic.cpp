/*
 * Draws a stored SVG text again at any size: Render tests the clip's pixel count against the
 * guard's limit, lets Qt's SVG reader scale and clip, and raises through one helper if the cost,
 * the decoding or the resulting size is wrong.
 */
#include "platform/pictures/SvgGraphic.h"

#include "platform/Exceptions.h"
#include "platform/pictures/SvgGuard.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

TSvgGraphic::TSvgGraphic(QString Name, QByteArray Svg, int Elements)
    : FName(std::move(Name)), FSvg(std::move(Svg)), FElements(Elements) {}

std::unique_ptr<TGraphic> TSvgGraphic::Clone() const {
    auto Copy = std::make_unique<TSvgGraphic>(FName, FSvg, FElements);
    // The constructor takes no raster, so the copy is given this one's here.
    Copy->SetImage(*FImage);
    return Copy;
}

QImage TSvgGraphic::Render(QSize Scaled, QRect Clip) const {
    const auto Refuse = [this](const QString& Reason) {
        throw EInvalidGraphic(
            QStringLiteral("Cannot draw picture \"%1\": %2").arg(FName, Reason).toStdString());
    };
    // The cost counts the pixels drawn, which the clip bounds.
    if (const QString Problem = SvgCostProblem(FElements, Clip.width(), Clip.height());
        !Problem.isEmpty())
        Refuse(Problem);
    QByteArray Bytes = FSvg;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer, "svg");
    Reader.setAutoDetectImageFormat(false);
    Reader.setScaledSize(Scaled);
    Reader.setScaledClipRect(Clip);
    QImage Image = Reader.read();
    // A returned image is exactly the clip's size.
    if (Image.isNull() || Image.size() != Clip.size())
        Refuse(Reader.errorString());
    return Image;
}
