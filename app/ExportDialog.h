// TExportDialog: how large an exported picture is: the preview's size (as
// before), a width and height, or fitted to the text with a margin; and a
// scale of 1x to 4x that draws the same design that many times larger.
#pragma once

#include <QDialog>

#include <optional>

class QButtonGroup;
class QComboBox;
class QRadioButton;
class QSpinBox;

struct TExportChoice {
    enum TSizing { esPreview, esCustom, esFit };
    TSizing Sizing = esPreview;
    int Width = 592;
    int Height = 163;
    int Margin = 8;
    int Scale = 1;
    friend bool operator==(const TExportChoice&, const TExportChoice&) = default;
};

class TExportDialog : public QDialog {
    Q_OBJECT
public:
    // PreviewSize is what "the preview's size" means now.
    TExportDialog(const TExportChoice& Choice, QSize PreviewSize, QWidget* Parent = nullptr);

    TExportChoice Choice() const;
    // The picture's size in pixels, or nothing when it depends on the text.
    std::optional<QSize> PictureSize() const;

private:
    void Update();

    QSize FPreviewSize;
    QRadioButton* FPreview;
    QRadioButton* FCustom;
    QRadioButton* FFit;
    QSpinBox* FWidth;
    QSpinBox* FHeight;
    QSpinBox* FMargin;
    QComboBox* FScale;
    class QLabel* FResult;
};
