// The main window's texture picture: read when chosen, and when a design
// names it. The picture last read is kept with its file's stamp, so that a
// design shown again (a layer chosen, a step undone) that names the same
// file, unchanged, takes it without reading the file again.
#include "app/MainForms.h"
#include "document/DesignLabel.h"
#include "platform/Exceptions.h"
#include "platform/pictures/Picture.h"
#include "ui_MainForms.h"

#include <QFileInfo>

bool TMainForm::ShowTexture(const QString& FileName) {
    auto Loaded = std::make_unique<TPicture>();
    const TFileStamp Stamp = TFileStamp::Of(FileName);
    try {
        Loaded->LoadFromFile(FileName.toStdU16String());
    } catch (const Exception& Error) {
        ReportError(QString::fromStdString(Error.Message()));
        return false;
    }
    FUi->Image->setPixmap(QPixmap::fromImage(Loaded->Graphic()->Image()));
    FPreviewLabel->Effect().FontEffect().Texture().Picture().Assign(Loaded.get());
    FTextureRead = std::move(Loaded);
    FTextureStamp = Stamp;
    return true;
}

void TMainForm::ShowDesignTexture(const TDesign& Design, const QString& DesignFile) {
    // The design's path is kept whole, so a save elsewhere still finds the
    // picture.
    QString Picture =
        QString::fromStdU16String(ResolveTexturePath(Design.Image, DesignFile.toStdU16String()));
    if (!Picture.isEmpty())
        Picture = QFileInfo(Picture).absoluteFilePath();
    FUi->Image->setToolTip(Picture);
    TPicture& Shown = FPreviewLabel->Effect().FontEffect().Texture().Picture();
    const TFileStamp Stamp = TFileStamp::Of(Picture);
    if (!Stamp.IsEmpty() && Stamp == FTextureStamp && FTextureRead != nullptr) {
        // Only the picture last read is ever shown: one there is this one.
        if (Shown.Graphic() == nullptr) {
            FUi->Image->setPixmap(QPixmap::fromImage(FTextureRead->Graphic()->Image()));
            Shown.Assign(FTextureRead.get());
        }
        return;
    }
    Shown.Assign(nullptr);
    FUi->Image->clear();
    if (!Stamp.IsEmpty())
        ShowTexture(Picture);
}
