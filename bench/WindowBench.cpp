// A change typed into the window on a design that takes a while to draw (600
// characters, texture, gradient, shadow and all four styles): what the window's
// own thread spends on it, how long until the canvas shows it, and what one
// drawing costs, which the window's thread once spent on every change; and one
// drawing of a 1200x630 composition of three layers as the window holds it,
// and how many pictures a second the canvas shows while a layer of it is
// dragged.
#include "app/CanvasView.h"
#include "app/LayerStack.h"
#include "app/MainForms.h"
#include "app/PreviewDrawer.h"
#include "app/TextLinesEdit.h"
#include "platform/pictures/Picture.h"
#include "ui_MainForms.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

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

// A social card: a title and a subtitle over a 64x64 logo, as a file keeps
// it (the window reads it into layers when it opens it).
TDesign SocialCard(const QString& LogoFile) {
    TDesign Design;
    Design.Text = u"Layers on a canvas of their own";
    Design.Size = 40;
    Design.Shadow = true;
    Design.UnknownKeys = {{u"canvas", u"Width", u"1200"},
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
    return Design;
}

QString SaveLogo(const QTemporaryDir& Folder) {
    QImage Logo(64, 64, QImage::Format_ARGB32);
    Logo.fill(qRgba(40, 90, 200, 200));
    const QString LogoFile = Folder.filePath(QStringLiteral("logo.png"));
    Logo.save(LogoFile);
    return LogoFile;
}

void BM_OneDrawingOfAComposition(benchmark::State& State) {
    QTemporaryDir Folder;
    TPreviewDrawer::TRequest Request;
    TLayerStack Layers;
    Layers.Hold(SocialCard(SaveLogo(Folder)));
    Request.Design = Layers.Whole(); // as the window holds it: in layers
    Request.Settings.Width = 1200;
    Request.Settings.Height = 630;
    Request.Settings.Scale = int(State.range(0));
    for (auto _ : State)
        benchmark::DoNotOptimize(TPreviewDrawer::Draw(Request));
}
BENCHMARK(BM_OneDrawingOfAComposition)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// What a drag of the subtitle draws when it begins: the rest of the card
// below and above it, and its own pixels, at scale 1 and 2.
void BM_PartsOfAComposition(benchmark::State& State) {
    QTemporaryDir Folder;
    TPreviewDrawer::TRequest Request;
    TLayerStack Layers;
    Layers.Hold(SocialCard(SaveLogo(Folder)));
    Request.Design = Layers.Whole();
    Request.Settings.Width = 1200;
    Request.Settings.Height = 630;
    Request.Settings.Scale = int(State.range(0));
    for (auto _ : State)
        benchmark::DoNotOptimize(TPreviewDrawer::DrawParts(Request, 1));
}
BENCHMARK(BM_PartsOfAComposition)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Counts the paints of a widget: the frames that reach the screen.
class TPaintCounter : public QObject {
public:
    explicit TPaintCounter(QWidget* Watched) : QObject(Watched) {
        Watched->installEventFilter(this);
    }
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* Event) override {
        Paints += Event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// The subtitle dragged about the social card by a pointer moving every 8 ms
// for two seconds: the pictures the canvas shows in a second, and how many
// times a second it paints them (at the screen's scale: run with
// QT_SCALE_FACTOR=2 for 2x), with the canvas fitted to the view (argument 0)
// or at 100 % (1); and the wait from the drag's first move to its first
// picture.
void BM_DragFramesPerSecond(benchmark::State& State) {
    QTemporaryDir Folder;
    TMainForm Form;
    Form.ReportError = [](const QString&) {};
    Form.resize(1600, 1000);
    Form.show();
    Form.ApplyDesign(SocialCard(SaveLogo(Folder)));
    Settle(Form);
    if (State.range(0) == 1)
        Form.Canvas().ActualSize();
    Form.SelectLayer(1);
    Settle(Form);
    for (auto _ : State) {
        int Shown = 0, Moves = 0;
        double FirstShown = 0;
        QElapsedTimer Clock;
        const QMetaObject::Connection Counting =
            QObject::connect(&Form.Canvas(), &TCanvasView::PictureShown, [&] {
                if (++Shown == 1)
                    FirstShown = double(Clock.nsecsElapsed()) / 1e6;
            });
        auto* Painted = new TPaintCounter(Form.Canvas().viewport());
        QTimer Pointer;
        Pointer.setInterval(8);
        QObject::connect(&Pointer, &QTimer::timeout, [&] {
            ++Moves;
            Form.MoveLayer(Moves % 300, (Moves / 3) % 100, false);
        });
        Clock.start();
        Pointer.start();
        QEventLoop Loop;
        QTimer::singleShot(2000, &Loop, &QEventLoop::quit);
        Loop.exec();
        Pointer.stop();
        const double Seconds = double(Clock.nsecsElapsed()) / 1e9;
        QObject::disconnect(Counting);
        Form.MoveLayer(0, 0, true);
        Settle(Form);
        State.counters["frames_per_second"] = Shown / Seconds;
        State.counters["painted_per_second"] = Painted->Paints / Seconds;
        State.counters["first_frame_ms"] = FirstShown;
        delete Painted;
        State.counters["moves_per_second"] = Moves / Seconds;
        State.counters["scale"] = Form.Canvas().devicePixelRatioF();
        State.counters["zoom"] = Form.Canvas().Zoom();
    }
}
BENCHMARK(BM_DragFramesPerSecond)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace
