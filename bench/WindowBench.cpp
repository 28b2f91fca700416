// A change typed into the window on a design that takes a while to draw (600
// characters, texture, gradient, shadow and all four styles): what the window's
// own thread spends on it, how long until the canvas shows it, and what one
// drawing costs, which the window's thread once spent on every change; and one
// drawing of a 1200x630 composition of three layers as the window holds it.
#include "app/CanvasView.h"
#include "app/MainForms.h"
#include "app/PreviewDrawer.h"
#include "app/TextLinesEdit.h"
#include "platform/pictures/Picture.h"
#include "ui_MainForms.h"

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

TDesign HeavyDesign() {
    TDesign Design;
    QString Text;
    while (Text.size() < 600)
        Text += QStringLiteral("Marble Hall ");
    Design.Text = Text.left(600).toStdU16String();
    Design.Texture = true;
    Design.Image = QStringLiteral(TV_SOURCE_DIR "/examples/marble.png").toStdU16String();
    Design.Style = 1;
    Design.Gradual = Design.Shadow = true;
    Design.Stroke = Design.Glow = Design.InnerShadow = Design.Bevel = true;
    return Design;
}

// Waits until the canvas shows the newest change.
void Settle(TMainForm& Form) {
    if (Form.Drawer().Settled())
        return;
    QEventLoop Loop;
    QObject::connect(&Form.Drawer(), &TPreviewDrawer::Answered, &Loop, &QEventLoop::quit);
    Loop.exec();
}

struct TWindow {
    TWindow() {
        Form.ReportError = [](const QString&) {};
        Form.show();
        Form.ApplyDesign(HeavyDesign());
        Settle(Form);
    }
    // One key typed at the end of the text, as the window receives it.
    void Type() {
        Form.Controls().TextEdit->setText(Form.Controls().TextEdit->text() +
                                          QChar(u'a' + (++Keys % 26)));
    }
    TMainForm Form;
    int Keys = 0;
};

void BM_TypedKeyOnTheWindowsThread(benchmark::State& State) {
    TWindow Window;
    for (auto _ : State)
        Window.Type();
    Settle(Window.Form); // the workers stop before the window goes
}
BENCHMARK(BM_TypedKeyOnTheWindowsThread)->Unit(benchmark::kMillisecond);

void BM_TypedKeyUntilShown(benchmark::State& State) {
    TWindow Window;
    for (auto _ : State) {
        Window.Type();
        Settle(Window.Form);
    }
}
BENCHMARK(BM_TypedKeyUntilShown)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OneDrawingOfTheCanvas(benchmark::State& State) {
    TWindow Window;
    TPreviewDrawer::TRequest Request;
    Request.Design = Window.Form.DesignFromControls();
    auto Texture = std::make_shared<TPicture>();
    Texture->LoadFromFile(Request.Design.Image);
    Request.Texture = Texture;
    Request.Settings.Scale =
        std::clamp(int(std::ceil(Window.Form.Canvas().devicePixelRatioF() - 0.01)), 1, 4);
    for (auto _ : State)
        benchmark::DoNotOptimize(TPreviewDrawer::Draw(Request));
}
BENCHMARK(BM_OneDrawingOfTheCanvas)->Unit(benchmark::kMillisecond);

// A social card: a title and a subtitle over a 64x64 logo; the layers above
// the first kept as the window keeps them, read anew at every drawing.
void BM_OneDrawingOfAComposition(benchmark::State& State) {
    QTemporaryDir Folder;
    QImage Logo(64, 64, QImage::Format_ARGB32);
    Logo.fill(qRgba(40, 90, 200, 200));
    const QString LogoFile = Folder.filePath(QStringLiteral("logo.png"));
    Logo.save(LogoFile);
    TPreviewDrawer::TRequest Request;
    Request.Design.Text = u"Layers on a canvas of their own";
    Request.Design.Size = 40;
    Request.Design.Shadow = true;
    Request.Design.UnknownKeys = {{u"canvas", u"Width", u"1200"},
                                  {u"canvas", u"Height", u"630"},
                                  {u"layers", u"Count", u"2"},
                                  {u"layer1", u"Anchor", u"top"},
                                  {u"layer1", u"Y", u"120"},
                                  {u"layer2", u"Kind", u"text"},
                                  {u"layer2", u"Y", u"400"},
                                  {u"layer2.text", u"Text", u"Three layers, one drawing"},
                                  {u"layer2.font", u"Size", u"24"},
                                  {u"layer3", u"Kind", u"picture"},
                                  {u"layer3", u"Image", LogoFile.toStdU16String()},
                                  {u"layer3", u"Anchor", u"top-left"},
                                  {u"layer3", u"X", u"40"},
                                  {u"layer3", u"Y", u"40"}};
    Request.Settings.Width = 1200;
    Request.Settings.Height = 630;
    for (auto _ : State)
        benchmark::DoNotOptimize(TPreviewDrawer::Draw(Request));
}
BENCHMARK(BM_OneDrawingOfAComposition)->Unit(benchmark::kMillisecond);

} // namespace
