// The main window's texture picture: read when chosen, and when a design
// names it; kept, without reading its file again, while a design shown (a
// layer chosen, a step undone) names the same file, unchanged.
#include "app/MainForms.h"
#include "document/DesignLabel.h"
#include "platform/Exceptions.h"
#include "platform/pictures/Picture.h"
#include "ui_MainForms.h"

#include <QFileInfo>

bool TMainForm::ShowTexture(const QString& FileName) {
    TPicture Loaded;
    const TFileStamp Stamp = TFileStamp::Of(FileName);
    try {
        Loaded.LoadFromFile(FileName.toStdU16String());
    } catch (const Exception& Error) {
        ReportError(QString::fromStdString(Error.Message()));
        return false;
    }
    FUi->Image->setPixmap(QPixmap::fromImage(Loaded.Graphic()->Image()));
    FPreviewLabel->Effect().FontEffect().Texture().Picture().Assign(&Loaded);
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
    const TFileStamp Stamp = TFileStamp::Of(Picture);
    if (!Stamp.IsEmpty() && Stamp == FTextureStamp && TexturePicture() != nullptr)
        return;
    FPreviewLabel->Effect().FontEffect().Texture().Picture().Assign(nullptr);
    FUi->Image->clear();
    FTextureStamp = {};
    if (!Stamp.IsEmpty())
        ShowTexture(Picture);
}
