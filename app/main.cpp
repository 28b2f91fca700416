// Tessavane: until the main window is built, a small window that shows the
// engine's start-up preview and says what is coming.
#include "engine/TextEngine.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// "Tessavane" in Arial 33, black on white, centred in a 592 x 163 preview.
QImage RenderStartupPreview() {
    TBitmap Preview;
    Preview.SetPixelFormat(pf24bit);
    Preview.SetSize(592, 163);
    TCanvas& Canvas = Preview.Canvas();
    Canvas.Brush().SetColor(clWhite);
    Canvas.FillRect(Rect(0, 0, 592, 163));
    Canvas.Font().SetName(u"Arial");
    Canvas.Font().SetSize(33);
    Canvas.Font().SetColor(clBlack);

    TTextDrawer Drawer(&Canvas);
    const UnicodeString Text = u"Tessavane";
    const TSize Extent = Drawer.TextExtent(Text);
    Drawer.Mask().Render(Text);
    Drawer.Blend().BlendColor((592 - Extent.cx) / 2, (163 - Extent.cy) / 2, clBlack, 100,
                              Drawer.Mask());
    return Preview.Image().copy();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication App(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessavane"));

    QWidget Window;
    Window.setWindowTitle(QStringLiteral("Tessavane"));
    auto* Layout = new QVBoxLayout(&Window);
    auto* Preview = new QLabel(&Window);
    Preview->setPixmap(QPixmap::fromImage(RenderStartupPreview()));
    Layout->addWidget(Preview);
    Layout->addWidget(new QLabel(
        QStringLiteral("The text engine works; the main window with its controls is on its way."),
        &Window));
    Window.show();
    return App.exec();
}
