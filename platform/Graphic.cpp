/*
 * Keeps the pixels in a QImage that is allocated from construction on, so an empty graphic is a
 * null image, not a null pointer. Clone and Assign both go through SetImage, which ends by calling
 * OnChange.
 */
#include "platform/Graphic.h"

#include <QImage>

TGraphic::TGraphic() : FImage(std::make_unique<QImage>()) {}

TGraphic::~TGraphic() = default;

bool TGraphic::Empty() const {
    return FImage->isNull();
}

int32_t TGraphic::Width() const {
    return FImage->width();
}

int32_t TGraphic::Height() const {
    return FImage->height();
}

std::unique_ptr<TGraphic> TGraphic::Clone() const {
    auto Copy = std::make_unique<TGraphic>();
    Copy->SetImage(*FImage);
    return Copy;
}

// Overridden so that the copy still answers true to IsIcon. OnChange is not copied.
std::unique_ptr<TGraphic> TIcon::Clone() const {
    auto Copy = std::make_unique<TIcon>();
    Copy->SetImage(*FImage);
    return Copy;
}

void TGraphic::SetImage(const QImage& Image) {
    *FImage = Image;
    Changed();
}

void TGraphic::Changed() {
    if (OnChange)
        OnChange(*this);
}

void TGraphic::Assign(const TPersistent* Source) {
    if (const auto* Graphic = dynamic_cast<const TGraphic*>(Source)) {
        SetImage(Graphic->Image());
        return;
    }
    TPersistent::Assign(Source);
}
