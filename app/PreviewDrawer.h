// TPreviewDrawer: draws the preview away from the window's thread, so that no
// change waits for the engine. Two workers draw through the export's path,
// each request from the start of the random sequence, as the renderer draws a
// design. Requests made while both draw replace one another, so the newest is
// drawn next; while one worker is still busy with a picture that a newer
// request made stale, the other starts on the newest at once, so the last
// change waits for one drawing, not two. A picture finished after a newer
// request was made is shown only when it is newer than the one shown (a
// dragged layer moves while the pointer moves); once the drawer settles, the
// preview shows the design the controls hold, never an older one.
#pragma once

#include "document/Design.h"
#include "document/DesignRendering.h"
#include "document/ImageExport.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QStringList>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

class TPicture;

class TPreviewDrawer : public QObject {
    Q_OBJECT
public:
    struct TRequest {
        TDesign Design;
        // A copy of the texture picture the window shows, or null.
        std::shared_ptr<const TPicture> Texture;
        // The canvas's size and quality, at the screen's scale.
        TRenderSettings Settings;
    };

    // A composition drawn apart around one layer, in device pixels (the
    // images' device pixel ratio 1, to be composed as they are; Scale the
    // scale they were drawn at): Below the canvas with the layers under
    // it, Layer the layer's own pixels standing at LayerAt, Above the layers
    // over it, across what they reach, standing at AboveAt (null when none).
    // Layer and Above are premultiplied, and so is Below for a transparent
    // design.
    struct TParts {
        QImage Below;
        QImage Layer;
        QPoint LayerAt;
        QImage Above;
        QPoint AboveAt;
        int Scale = 1;
    };

    explicit TPreviewDrawer(QObject* Parent = nullptr);
    ~TPreviewDrawer() override;

    // Draws Request on the worker once the picture it draws now is done.
    void Request(TRequest Request);
    // Draws the parts of Request around layer Index beside the pictures,
    // the newest such request replacing an older one not yet started; says
    // PartsDrawn with the serial returned.
    uint64_t RequestParts(TRequest Request, int Index);
    // Pictures requested so far and not yet shown are never shown: what the
    // canvas shows next is a later request's (or none's).
    void SkipPending() { FShown = FRequested; }
    // Whether the newest request has been answered (Drawn or Failed).
    bool Settled() const { return FAnswered == FRequested; }
    // How many requests were made; tests count them.
    uint64_t Requests() const { return FRequested; }

    // The picture a request gives, drawn on the calling thread: with straight
    // alpha for a transparent design, its device pixel ratio the scale. A
    // composition is drawn whole, every layer kept with the design; what a
    // layer's box cut is said in Clipped ("layer 2: ..."). Raises the
    // engine's errors.
    // Boxes gets where each layer of a composition stands, in canvas pixels
    // (layer 1 first); none for a design that is no composition.
    static QImage Draw(const TRequest& Request, QStringList* Clipped = nullptr,
                       QList<QRect>* Boxes = nullptr);
    // The same drawing as an export takes it: WantAlpha keeps transparency.
    // Request's parts around layer Index, drawn on the calling thread; none
    // when the layer cannot be drawn apart (a design that is no composition,
    // layer 1 unplaced). Raises the engine's errors.
    static bool CanDrawParts(const TRequest& Request, int Index);
    static std::optional<TParts> DrawParts(const TRequest& Request, int Index);
    static void DrawPicture(const TRequest& Request, bool WantAlpha, TExportPicture& Drawn,
                            QStringList* Clipped = nullptr, QList<QRect>* Boxes = nullptr);

signals:
    // Just before Drawn: where the newest picture's layers stand.
    void LayersPlaced(const QList<QRect>& Boxes);
    // A picture newer than the one shown (the newest request's last), and
    // the layers' texts cut at their boxes.
    void Drawn(const QImage& Picture, const QStringList& Clipped);
    // The parts of request Serial, or none when they could not be drawn.
    void PartsDrawn(uint64_t Serial, const std::optional<TParts>& Parts);
    // Why the newest request could not be drawn.
    void Failed(const QString& Problem);
    // After either: the newest request has been answered.
    void Answered();

private:
    void Work();
    void Answer(uint64_t Serial, const QImage& Picture, const QStringList& Clipped,
                const QList<QRect>& Boxes, const QString& Problem);

    std::mutex FMutex;
    std::condition_variable FWake;
    std::optional<TRequest> FPending;                      // guarded by FMutex
    uint64_t FPendingSerial = 0;                           // guarded by FMutex
    std::optional<std::pair<TRequest, int>> FPendingParts; // guarded by FMutex
    uint64_t FPartsSerial = 0;                             // guarded by FMutex
    bool FStop = false;                                    // guarded by FMutex
    uint64_t FRequested = 0;                               // the window's thread only
    uint64_t FAnswered = 0;                                // the window's thread only
    uint64_t FShown = 0;                                   // the window's thread only
    std::vector<std::thread> FWorkers;
};
