// TGraphic: a picture's pixels (from a file, or a bitmap), and TIcon.
#pragma once

#include "platform/files/Persistent.h"

#include <cstdint>
#include <functional>
#include <memory>

class QImage;

class TGraphic : public TPersistent {
public:
    TGraphic();
    ~TGraphic() override;

    virtual bool Empty() const;
    virtual int32_t Width() const;
    virtual int32_t Height() const;
    virtual bool IsIcon() const { return false; }

    // A deep copy of the same kind of graphic.
    virtual std::unique_ptr<TGraphic> Clone() const;

    void Assign(const TPersistent* Source) override;
    const char* ClassName() const override { return "TGraphic"; }

    // Called after the pixels changed.
    std::function<void(TGraphic&)> OnChange;

    // The pixels, for the platform's own drawing code.
    const QImage& Image() const { return *FImage; }
    void SetImage(const QImage& Image);

protected:
    void Changed();

    std::unique_ptr<QImage> FImage;
};

// An icon: drawn like any graphic, but flattened onto a background colour
// before it is stretched.
class TIcon : public TGraphic {
public:
    bool IsIcon() const override { return true; }
    std::unique_ptr<TGraphic> Clone() const override;
    const char* ClassName() const override { return "TIcon"; }
};
