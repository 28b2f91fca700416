#include "document/Composition.h"

#include "document/DesignLabel.h"
#include "document/PictureCache.h"
#include "document/PictureLayer.h"
#include "engine/EngineErrors.h"
#include "platform/Canvas.h"
#include "platform/Color.h"
#include "platform/pictures/Picture.h"
#include "platform/pictures/PixelBudget.h"

#include <algorithm>
#include <memory>

namespace {

// One layer's pixels and where they stand on the canvas; Clip, when set,
// is the box they are cut at.
struct TPlacedLayer {
    TRgbaImage Pixels;
    TPoint At;
    std::optional<TRect> Clip;
    // Where the layer stands: its box, or what it draws.
    TRect Bounds{};
};

// Where A and B overlap; empty (Right = Left, Bottom = Top) where they do not.
TRect Intersected(const TRect& A, const TRect& B) {
    TRect Result = Rect(std::max(A.Left, B.Left), std::max(A.Top, B.Top),
                        std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom));
    Result.Right = std::max(Result.Right, Result.Left);
    Result.Bottom = std::max(Result.Bottom, Result.Top);
    return Result;
}

// The canvas pixels a layer's pixels cover, cut at its box when it has one.
TRect ShownBox(const TPlacedLayer& Layer) {
    const TRect Whole = Rect(Layer.At.X, Layer.At.Y, Layer.At.X + Layer.Pixels.Width,
                             Layer.At.Y + Layer.Pixels.Height);
    return Intersected(Whole, Layer.Clip.value_or(Whole));
}

// The canvas while layers are stacked: premultiplied channels and alpha, each
// 255 times its byte (65025 is opaque), so that a stack is rounded once, at
// the end. A premultiplied channel never exceeds its alpha, so 16 bits hold
// every value. The stack is worked a row at a time, and in a row only across
// the span its layers reach: the rest of the row is the base (a colour, a
// picture or clear) as it stands, written straight into the picture.
class TStack {
public:
    TStack(TRect Area, const std::vector<TPlacedLayer>& Layers)
        : FArea(Area), FWidth(Area.Right - Area.Left), FLayers(Layers) {
        FCuts.reserve(Layers.size());
        for (const TPlacedLayer& Layer : Layers)
            FCuts.push_back(Intersected(ShownBox(Layer), FArea));
    }

    // An opaque colour under every layer; without one (or a picture) the base is clear.
    void Fill(TColor Color) {
        const TColor Rgb = ColorToRGB(Color);
        FBase = bsColour;
        FColour[0] = uint8_t(Rgb & 0xFF), FColour[1] = uint8_t((Rgb >> 8) & 0xFF),
        FColour[2] = uint8_t((Rgb >> 16) & 0xFF);
    }

    // A 24-bit picture of the whole area, opaque, under every layer.
    void Start(const TBitmap& Picture) {
        FBase = bsPicture;
        FPicture = &Picture;
    }

    void Finish(bool WantAlpha, TExportPicture& Result) {
        Result.HasAlpha = WantAlpha;
        if (WantAlpha) {
            Result.Rgba = TRgbaImage(FWidth, Height());
        } else {
            Result.Opaque.SetPixelFormat(pf24bit);
            Result.Opaque.SetSize(FWidth, Height());
        }
        const int32_t Channels = WantAlpha ? 4 : 3;
        for (int32_t Y = 0; Y < Height(); ++Y) {
            uint8_t* Into = WantAlpha ? Result.Rgba.Row(Y) : Result.Opaque.ScanLine(Y);
            // The span of this row that some layer draws on: outside it
            // the stack holds the base alone.
            int32_t Left = FArea.Right, Right = FArea.Left;
            size_t Drawing = 0, Last = 0;
            for (size_t Index = 0; Index < FLayers.size(); ++Index)
                if (Widen(FLayers[Index], FCuts[Index], Y + FArea.Top, Left, Right))
                    ++Drawing, Last = Index;
            if (Left >= Right) {
                BaseBytes(Y, 0, FWidth, WantAlpha, Into);
                continue;
            }
            const int32_t From = Left - FArea.Left, To = Right - FArea.Left;
            BaseBytes(Y, 0, From, WantAlpha, Into);
            BaseBytes(Y, To, FWidth, WantAlpha, Into + size_t(To) * Channels);
            if (Drawing == 1 && FBase == bsColour && !WantAlpha) {
                OneOverColour(FLayers[Last], Y + FArea.Top, Left, Right, Into + size_t(From) * 3);
                continue;
            }
            StartRow(Y, From, To);
            for (size_t Index = 0; Index < FLayers.size(); ++Index)
                Over(FLayers[Index], FCuts[Index], Y + FArea.Top, Left, Right);
            if (WantAlpha)
                RowToRgba(To - From, Into + size_t(From) * 4);
            else
                RowToOpaque(To - From, Into + size_t(From) * 3);
        }
    }

private:
    enum TBase { bsClear, bsColour, bsPicture };
    static constexpr uint16_t Opaque = 255 * 255;

    int32_t Height() const { return FArea.Bottom - FArea.Top; }

    // Widens Left to Right (canvas columns) to the pixels of Layer in canvas
    // row Y, within Cut, that are not clear; whether there are any.
    static bool Widen(const TPlacedLayer& Layer, const TRect& Cut, int32_t Y, int32_t& Left,
                      int32_t& Right) {
        if (Y < Cut.Top || Y >= Cut.Bottom || Cut.Left >= Cut.Right)
            return false;
        const uint8_t* Alpha = Layer.Pixels.Row(Y - Layer.At.Y) + 3;
        int32_t First = Cut.Left - Layer.At.X, End = Cut.Right - Layer.At.X;
        while (First < End && Alpha[size_t(First) * 4] == 0)
            ++First;
        while (End > First && Alpha[size_t(End - 1) * 4] == 0)
            --End;
        First += Layer.At.X, End += Layer.At.X;
        if (First >= End)
            return false;
        Left = std::min(Left, First), Right = std::max(Right, End);
        return true;
    }

    // A straight-alpha channel over the stack's (255 times its byte), and a
    // stacked channel of an opaque stack as its byte again.
    static uint16_t Blended(uint32_t Channel, uint32_t Alpha, uint32_t Under) {
        return uint16_t(Channel * Alpha + (Under * (255 - Alpha) + 127) / 255);
    }
    static uint8_t OpaqueByte(uint32_t Stacked) {
        return uint8_t(std::min<uint32_t>(255, (Stacked + 127) / 255));
    }

    // The base's own pixels from column From to To of row Y, as the stack
    // would round them: each is its byte again.
    void BaseBytes(int32_t Y, int32_t From, int32_t To, bool WantAlpha, uint8_t* Into) const {
        if (To <= From)
            return;
        const size_t Count = size_t(To - From);
        if (FBase == bsClear) {
            std::fill_n(Into, Count * (WantAlpha ? 4 : 3), uint8_t(0));
        } else if (FBase == bsPicture && !WantAlpha) {
            std::copy_n(FPicture->ScanLine(Y) + size_t(From) * 3, Count * 3, Into);
        } else if (FBase == bsPicture) {
            const uint8_t* Pixel = FPicture->ScanLine(Y) + size_t(From) * 3;
            for (size_t X = 0; X < Count; ++X, Pixel += 3, Into += 4)
                Into[0] = Pixel[2], Into[1] = Pixel[1], Into[2] = Pixel[0], Into[3] = 255;
        } else if (WantAlpha) {
            const uint8_t Pixel[4] = {FColour[0], FColour[1], FColour[2], 255};
            Repeat(Pixel, 4, Count, Into);
        } else {
            const uint8_t Pixel[3] = {FColour[2], FColour[1], FColour[0]};
            Repeat(Pixel, 3, Count, Into);
        }
    }

    // Count pixels of Size bytes each, all Pixel: the first written, then
    // what is written copied onto the rest in doubling blocks.
    static void Repeat(const uint8_t* Pixel, size_t Size, size_t Count, uint8_t* Into) {
        std::copy_n(Pixel, Size, Into);
        const size_t Total = Count * Size;
        for (size_t Done = Size; Done < Total;) {
            const size_t Step = std::min(Done, Total - Done);
            std::copy_n(Into, Step, Into + Done);
            Done += Step;
        }
    }

    // The stack's row holds the base from column From to To (area columns).
    void StartRow(int32_t Y, int32_t From, int32_t To) {
        FRow.resize(size_t(To - From) * 4);
        uint16_t* Into = FRow.data();
        if (FBase == bsClear) {
            std::fill(FRow.begin(), FRow.end(), uint16_t(0));
        } else if (FBase == bsColour) {
            const uint16_t Channel[4] = {uint16_t(FColour[0] * 255u), uint16_t(FColour[1] * 255u),
                                         uint16_t(FColour[2] * 255u), Opaque};
            for (int32_t X = From; X < To; ++X, Into += 4)
                std::copy_n(Channel, 4, Into);
        } else {
            const uint8_t* Pixel = FPicture->ScanLine(Y) + size_t(From) * 3;
            for (int32_t X = From; X < To; ++X, Pixel += 3, Into += 4) {
                Into[0] = uint16_t(Pixel[2] * 255u);
                Into[1] = uint16_t(Pixel[1] * 255u);
                Into[2] = uint16_t(Pixel[0] * 255u);
                Into[3] = Opaque;
            }
        }
    }

    // Straight-alpha pixels of Layer over the row's stack, which holds canvas
    // columns RowLeft to RowRight, in canvas row Y.
    void Over(const TPlacedLayer& Layer, const TRect& Cut, int32_t Y, int32_t RowLeft,
              int32_t RowRight) {
        const int32_t Left = std::max(Cut.Left, RowLeft), Right = std::min(Cut.Right, RowRight);
        if (Y < Cut.Top || Y >= Cut.Bottom || Left >= Right)
            return;
        const uint8_t* From = Layer.Pixels.Row(Y - Layer.At.Y) + size_t(Left - Layer.At.X) * 4;
        uint16_t* Into = FRow.data() + size_t(Left - RowLeft) * 4;
        for (int32_t X = Left; X < Right; ++X, From += 4, Into += 4) {
            const uint32_t Alpha = From[3];
            if (Alpha == 0)
                continue;
            if (Alpha == 255) {
                Into[0] = uint16_t(From[0] * 255u), Into[1] = uint16_t(From[1] * 255u),
                Into[2] = uint16_t(From[2] * 255u);
                Into[3] = Opaque;
                continue;
            }
            for (int C = 0; C < 3; ++C)
                Into[C] = Blended(From[C], Alpha, Into[C]);
            Into[3] = Blended(255, Alpha, Into[3]);
        }
    }

    // Canvas columns Left to Right of row Y where Layer alone draws, over the
    // opaque colour, straight into the picture's bytes: the sums of StartRow,
    // Over and RowToOpaque, a pixel at a time.
    void OneOverColour(const TPlacedLayer& Layer, int32_t Y, int32_t Left, int32_t Right,
                       uint8_t* Into) const {
        const uint32_t Under[3] = {FColour[0] * 255u, FColour[1] * 255u, FColour[2] * 255u};
        const uint8_t Base[3] = {OpaqueByte(Under[2]), OpaqueByte(Under[1]), OpaqueByte(Under[0])};
        const uint8_t* From = Layer.Pixels.Row(Y - Layer.At.Y) + size_t(Left - Layer.At.X) * 4;
        for (int32_t X = Left; X < Right; ++X, From += 4, Into += 3) {
            const uint32_t Alpha = From[3];
            if (Alpha == 0) {
                Into[0] = Base[0], Into[1] = Base[1], Into[2] = Base[2];
            } else if (Alpha == 255) {
                Into[0] = OpaqueByte(From[2] * 255u), Into[1] = OpaqueByte(From[1] * 255u),
                Into[2] = OpaqueByte(From[0] * 255u);
            } else {
                Into[0] = OpaqueByte(Blended(From[2], Alpha, Under[2]));
                Into[1] = OpaqueByte(Blended(From[1], Alpha, Under[1]));
                Into[2] = OpaqueByte(Blended(From[0], Alpha, Under[0]));
            }
        }
    }

    void RowToRgba(int32_t Count, uint8_t* Into) const {
        const uint16_t* From = FRow.data();
        for (int32_t X = 0; X < Count; ++X, From += 4, Into += 4) {
            const uint32_t Alpha = std::min<uint32_t>(From[3], Opaque);
            Into[3] = uint8_t((Alpha + 127) / 255);
            if (Into[3] == 0) {
                Into[0] = Into[1] = Into[2] = 0;
                continue;
            }
            for (int C = 0; C < 3; ++C)
                Into[C] =
                    uint8_t(std::min<uint64_t>(255, (uint64_t(From[C]) * 255 + Alpha / 2) / Alpha));
        }
    }

    void RowToOpaque(int32_t Count, uint8_t* Into) const {
        const uint16_t* From = FRow.data();
        for (int32_t X = 0; X < Count; ++X, From += 4, Into += 3) {
            Into[0] = OpaqueByte(From[2]);
            Into[1] = OpaqueByte(From[1]);
            Into[2] = OpaqueByte(From[0]);
        }
    }

    TRect FArea;
    int32_t FWidth;
    const std::vector<TPlacedLayer>& FLayers;
    std::vector<TRect> FCuts;
    TBase FBase = bsClear;
    uint8_t FColour[3] = {};
    const TBitmap* FPicture = nullptr;
    std::vector<uint16_t> FRow;
};

// A layer's texture, read from its path (or kept from an earlier drawing) when it draws one.
std::shared_ptr<const TPicture> TextureOf(const TDesign& Layer, const UnicodeString& DesignFile) {
    if (!Layer.Texture || Layer.Image.empty())
        return nullptr;
    return KeptTexture(ResolveTexturePath(Layer.Image, DesignFile));
}

std::string LayerName(size_t Index) {
    return "layer " + std::to_string(Index + 1);
}

// Places one layer of the composition on a canvas of Canvas pixels (scaled).
class TLayerPlacer {
public:
    TLayerPlacer(const TRenderSettings& Settings, const UnicodeString& DesignFile,
                 std::vector<std::string>* Clipped, std::vector<std::string>* Shrunk)
        : FSettings(Settings), FScale(std::clamp(Settings.Scale, 1, 8)), FDesignFile(DesignFile),
          FClipped(Clipped), FShrunk(Shrunk) {}

    TPlacedLayer Place(const TDesign& Layer, size_t Index) const {
        return Layer.Kind == 1 ? PlacePicture(Layer) : PlaceText(Layer, Index);
    }

private:
    TPoint AnchorPoint(const TDesign& Layer) const {
        const int32_t Width = FSettings.Width * FScale, Height = FSettings.Height * FScale;
        return TPoint{Layer.X == TDesign::Centred ? Width / 2 : Layer.X * FScale,
                      Layer.Y == TDesign::Centred ? Height / 2 : Layer.Y * FScale};
    }

    TPlacedLayer PlaceText(const TDesign& Original, size_t Index) const {
        TDesign Layer = Original;
        const TSize Limit{Layer.BoxWidth * FScale, Layer.BoxHeight * FScale};
        const auto Fits = [&Limit](TSize Box) {
            return (Limit.cx <= 0 || Box.cx <= Limit.cx) && (Limit.cy <= 0 || Box.cy <= Limit.cy);
        };
        TSize Text = DesignTextBox(Layer, FSettings);
        if (Layer.Shrink && !Fits(Text)) {
            Layer.Size = ShrunkSize(Layer, [&](int32_t Size) {
                TDesign Tried = Layer;
                Tried.Size = Size;
                return Fits(DesignTextBox(Tried, FSettings));
            });
            Text = DesignTextBox(Layer, FSettings);
            if (FShrunk && Layer.Size < Original.Size && Fits(Text))
                FShrunk->push_back(LayerName(Index) + ": the text is drawn at size " +
                                   std::to_string(Layer.Size) + " instead of " +
                                   std::to_string(Original.Size) + " to fit its box");
        }
        if (Text.cx >= TextTooWide || Text.cy >= TextTooWide)
            throw ETextTooLarge();
        const TSize Box{Limit.cx > 0 ? Limit.cx : Text.cx, Limit.cy > 0 ? Limit.cy : Text.cy};
        // The text inside its box: as its lines align across, centred down.
        const int32_t Across = Layer.Align == 1   ? 0
                               : Layer.Align == 2 ? Box.cx - Text.cx
                                                  : (Box.cx - Text.cx) / 2;
        TPoint ArcCentre{Box.cx / 2, Box.cy / 2};
        if (Layer.Anchor == anArcCentre) {
            const TPoint InText = DesignArcCentre(Layer, FSettings);
            ArcCentre = TPoint{Across + InText.X, (Box.cy - Text.cy) / 2 + InText.Y};
        }
        const TPoint Corner = AnchoredAt(Layer.Anchor, AnchorPoint(Layer), Box, ArcCentre);
        const int32_t Pad = DrawingPad(Layer, FScale);
        const auto Texture = TextureOf(Layer, FDesignFile);
        TPlacedLayer Placed{
            DrawTextWithAlpha(Layer, Texture.get(), FSettings, Text, Pad),
            TPoint{Corner.X + Across - Pad, Corner.Y + (Box.cy - Text.cy) / 2 - Pad}, std::nullopt,
            Rect(Corner.X, Corner.Y, Corner.X + Box.cx, Corner.Y + Box.cy)};
        if (!Fits(Text)) {
            Placed.Clip = Rect(Corner.X, Corner.Y, Corner.X + Box.cx, Corner.Y + Box.cy);
            if (FClipped)
                FClipped->push_back(
                    LayerName(Index) + ": the text (" + std::to_string(Text.cx) + "x" +
                    std::to_string(Text.cy) + ") does not fit its box (" + std::to_string(Box.cx) +
                    "x" + std::to_string(Box.cy) + ")" +
                    (Layer.Shrink ? " even at MinSize=" + std::to_string(Layer.MinSize) : "") +
                    "; it is cut at the box");
        }
        return Placed;
    }

    TPlacedLayer PlacePicture(const TDesign& Layer) const {
        TPictureLook Look;
        Look.Width = Layer.PictureWidth > 0 ? Layer.PictureWidth : Layer.BoxWidth;
        Look.Height = Layer.PictureHeight > 0 ? Layer.PictureHeight : Layer.BoxHeight;
        Look.Fit = TPictureFit(std::clamp(Layer.Fit, 0, 2));
        Look.Alpha = Layer.PictureAlpha;
        Look.Shape = TPictureShape(std::clamp(Layer.Shape, 0, 2));
        Look.Radius = Layer.Radius;
        TPlacedLayer Placed{
            *KeptPictureLayer(ResolveTexturePath(Layer.Picture, FDesignFile), Look, FScale),
            {},
            std::nullopt};
        const TSize Size{Placed.Pixels.Width, Placed.Pixels.Height};
        Placed.At =
            AnchoredAt(Layer.Anchor, AnchorPoint(Layer), Size, TPoint{Size.cx / 2, Size.cy / 2});
        Placed.Bounds =
            Rect(Placed.At.X, Placed.At.Y, Placed.At.X + Size.cx, Placed.At.Y + Size.cy);
        return Placed;
    }

    const TRenderSettings& FSettings;
    int32_t FScale;
    const UnicodeString& FDesignFile;
    std::vector<std::string>* FClipped;
    std::vector<std::string>* FShrunk;
};

// The box of every pixel the layers draw, widened by Margin; a point of the
// canvas's centre when they draw none.
TRect DrawnArea(const std::vector<TPlacedLayer>& Layers, TPoint Centre, int32_t Margin) {
    int32_t Left = INT32_MAX, Top = INT32_MAX, Right = INT32_MIN, Bottom = INT32_MIN;
    for (const TPlacedLayer& Layer : Layers)
        for (int32_t Y = 0; Y < Layer.Pixels.Height; ++Y) {
            const uint8_t* Row = Layer.Pixels.Row(Y);
            for (int32_t X = 0; X < Layer.Pixels.Width; ++X)
                if (Row[X * 4 + 3] != 0) {
                    int32_t CanvasX = Layer.At.X + X, CanvasY = Layer.At.Y + Y;
                    if (Layer.Clip && (CanvasX < Layer.Clip->Left || CanvasX >= Layer.Clip->Right ||
                                       CanvasY < Layer.Clip->Top || CanvasY >= Layer.Clip->Bottom))
                        continue;
                    Left = std::min(Left, CanvasX);
                    Right = std::max(Right, CanvasX + 1);
                    Top = std::min(Top, CanvasY);
                    Bottom = std::max(Bottom, CanvasY + 1);
                }
        }
    if (Left > Right)
        Left = Right = Centre.X, Top = Bottom = Centre.Y;
    TRect Area = Rect(Left - Margin, Top - Margin, Right + Margin, Bottom + Margin);
    Area.Right = std::max(Area.Right, Area.Left + 1);
    Area.Bottom = std::max(Area.Bottom, Area.Top + 1);
    return Area;
}

} // namespace

std::vector<UnicodeString> DesignPictures(const TDesign& Design, const UnicodeString& DesignFile) {
    std::vector<UnicodeString> Files;
    const auto Add = [&](const TDesign& Layer) {
        if (Layer.Texture && !Layer.Image.empty())
            Files.push_back(ResolveTexturePath(Layer.Image, DesignFile));
        if (Layer.Kind == 1 && !Layer.Picture.empty())
            Files.push_back(ResolveTexturePath(Layer.Picture, DesignFile));
    };
    Add(Design);
    for (const TDesign& Layer : Design.Layers)
        Add(Layer);
    return Files;
}

TPoint AnchoredAt(int32_t Anchor, TPoint At, TSize Size, TPoint ArcCentre) {
    if (Anchor == anArcCentre)
        return TPoint{At.X - ArcCentre.X, At.Y - ArcCentre.Y};
    // Across: 0 left, 1 middle, 2 right; down likewise.
    static const int8_t Across[] = {1, 0, 1, 2, 0, 2, 0, 1, 2};
    static const int8_t Down[] = {1, 0, 0, 0, 1, 1, 2, 2, 2};
    const int32_t Which = Anchor >= 0 && Anchor < 9 ? Anchor : anCentre;
    return TPoint{At.X - Size.cx * Across[Which] / 2, At.Y - Size.cy * Down[Which] / 2};
}

int32_t ShrunkSize(const TDesign& Layer, const std::function<bool(int32_t Size)>& Fits) {
    // The sizes that fit are those up to some size: the largest is found by halves.
    int32_t Low = std::min(Layer.MinSize, Layer.Size), High = Layer.Size;
    if (!Fits(Low))
        return Low;
    while (Low < High) {
        const int32_t Middle = Low + (High - Low + 1) / 2;
        if (Fits(Middle))
            Low = Middle;
        else
            High = Middle - 1;
    }
    return Low;
}

namespace {

// A composition's layers placed on its canvas, before they are stacked.
struct TPlacedComposition {
    std::vector<TPlacedLayer> Layers;
    // For each layer of the design (layer 1 first), its place in Layers, or
    // -1 when it is hidden or is the preview's base picture.
    std::vector<int> Slots;
    // The first layer unplaced is drawn as the preview draws it, the whole
    // canvas at once; placed, or fitted, it is a layer like the others over
    // its background.
    bool AsPreview = false;
    TExportPicture First;
    TRect Area{};
};

void PlaceComposition(const TDesign& Design, const UnicodeString& DesignFile,
                      const TRenderSettings& Settings, bool WantAlpha,
                      std::vector<std::string>* Clipped, std::vector<std::string>* Shrunk,
                      std::vector<TRect>* LayerBoxes, TPlacedComposition& Placed) {
    const int32_t Scale = std::clamp(Settings.Scale, 1, 8);
    const int64_t Width = int64_t(Settings.Width) * Scale,
                  Height = int64_t(Settings.Height) * Scale;
    CheckPixelBudget(Width, Height, "The canvas");
    const bool Fitting = Settings.FitMargin.has_value();
    const TLayerPlacer Placer(Settings, DesignFile, Clipped, Shrunk);

    Placed.AsPreview = !Fitting && !Design.IsPlaced();
    std::vector<TPlacedLayer>& Layers = Placed.Layers;
    // Canvas pixels, whatever the scale; hidden layers stand nowhere.
    const auto Stands = [&LayerBoxes, Scale](const TRect& Scaled) {
        if (LayerBoxes)
            LayerBoxes->push_back(Rect(Scaled.Left / Scale, Scaled.Top / Scale,
                                       (Scaled.Right + Scale - 1) / Scale,
                                       (Scaled.Bottom + Scale - 1) / Scale));
    };
    const auto Place = [&](const TDesign& Layer, size_t Index) {
        Placed.Slots.push_back(int(Layers.size()));
        Layers.push_back(Placer.Place(Layer, Index));
        Stands(Layers.back().Bounds);
    };
    if (LayerBoxes)
        LayerBoxes->clear();
    if (Placed.AsPreview) {
        // Centred as the preview centres its text.
        const TSize Text = DesignTextBox(Design, Settings);
        Stands(Rect(int32_t((Width - Text.cx) / 2), int32_t((Height - Text.cy) / 2),
                    int32_t((Width + Text.cx) / 2), int32_t((Height + Text.cy) / 2)));
        Placed.Slots.push_back(-1);
        const auto Texture = TextureOf(Design, DesignFile);
        TDesign Drawn = Design;
        Drawn.Layers.clear();
        TExportPicture& First = Placed.First;
        if (WantAlpha)
            First.Rgba = DrawWithAlpha(Drawn, Texture.get(), Settings);
        else
            DrawDesign(Drawn, Texture.get(), Settings,
                       [&First](const TBitmap& Shown) { First.Opaque.AssignShared(Shown); });
    } else if (!Design.Hidden) {
        Place(Design, 0);
    } else {
        Placed.Slots.push_back(-1);
        Stands(TRect{});
    }
    for (size_t Index = 0; Index < Design.Layers.size(); ++Index)
        if (!Design.Layers[Index].Hidden) {
            Place(Design.Layers[Index], Index + 1);
        } else {
            Placed.Slots.push_back(-1);
            Stands(TRect{});
        }

    Placed.Area = Fitting ? DrawnArea(Layers, TPoint{int32_t(Width / 2), int32_t(Height / 2)},
                                      std::max(*Settings.FitMargin, 0) * Scale)
                          : Rect(0, 0, int32_t(Width), int32_t(Height));
    CheckPixelBudget(Placed.Area.Right - Placed.Area.Left, Placed.Area.Bottom - Placed.Area.Top,
                     "The composition");
    // Transparent and previewed, the first layer is drawn whole, clear where it draws nothing.
    if (Placed.AsPreview && WantAlpha) {
        Layers.insert(Layers.begin(),
                      TPlacedLayer{std::move(Placed.First.Rgba), TPoint{0, 0}, std::nullopt});
        for (int& Slot : Placed.Slots)
            Slot += Slot >= 0 ? 1 : 0;
    }
}

// What lies under every layer: the preview's picture, the background, or clear.
void StackBase(TStack& Stack, const TPlacedComposition& Placed, const TDesign& Design,
               bool WantAlpha) {
    if (Placed.AsPreview && !WantAlpha)
        Stack.Start(Placed.First.Opaque);
    else if (!Placed.AsPreview && !(WantAlpha && Design.Transparent))
        Stack.Fill(Design.Transparent ? clBtnFace : Design.BackgroundColor);
}

// A layer's pixels as they show: clear outside the box they are cut at.
TRgbaImage CutAtClip(TPlacedLayer& Layer, TPoint& At) {
    At = Layer.At;
    if (!Layer.Clip)
        return std::move(Layer.Pixels);
    const TRect Box = ShownBox(Layer);
    if (Box.Right <= Box.Left || Box.Bottom <= Box.Top)
        return TRgbaImage();
    TRgbaImage Cut(Box.Right - Box.Left, Box.Bottom - Box.Top);
    for (int32_t Y = 0; Y < Cut.Height; ++Y)
        std::copy_n(Layer.Pixels.Row(Box.Top + Y - Layer.At.Y) + size_t(Box.Left - Layer.At.X) * 4,
                    size_t(Cut.Width) * 4, Cut.Row(Y));
    At = TPoint{Box.Left, Box.Top};
    return Cut;
}

} // namespace

void DrawComposition(const TDesign& Design, const UnicodeString& DesignFile,
                     const TRenderSettings& Settings, bool WantAlpha, TExportPicture& Into,
                     std::vector<std::string>* Clipped, std::vector<std::string>* Shrunk,
                     std::vector<TRect>* LayerBoxes) {
    TPlacedComposition Placed;
    PlaceComposition(Design, DesignFile, Settings, WantAlpha, Clipped, Shrunk, LayerBoxes, Placed);
    TStack Stack(Placed.Area, Placed.Layers);
    StackBase(Stack, Placed, Design, WantAlpha);
    Stack.Finish(WantAlpha, Into);
}

bool DrawCompositionParts(const TDesign& Design, const UnicodeString& DesignFile,
                          const TRenderSettings& Settings, bool WantAlpha, size_t Index,
                          TCompositionParts& Parts) {
    if (!CanDrawParts(Design, Settings, Index))
        return false;
    TPlacedComposition Placed;
    PlaceComposition(Design, DesignFile, Settings, WantAlpha, nullptr, nullptr, nullptr, Placed);
    // The layers under it end where it (or, hidden, the next shown one) stands.
    const int Slot = Placed.Slots[Index];
    int Split = int(Placed.Layers.size());
    for (size_t Above = Index; Above < Placed.Slots.size(); ++Above)
        if (Placed.Slots[Above] >= 0) {
            Split = Placed.Slots[Above];
            break;
        }
    std::vector<TPlacedLayer>& Layers = Placed.Layers;
    Parts.Layer = TRgbaImage();
    Parts.LayerAt = TPoint{0, 0};
    if (Slot >= 0)
        Parts.Layer = CutAtClip(Layers[size_t(Slot)], Parts.LayerAt);
    Parts.LayerAt = TPoint{Parts.LayerAt.X - Placed.Area.Left, Parts.LayerAt.Y - Placed.Area.Top};
    const std::vector<TPlacedLayer> Over(
        std::make_move_iterator(Layers.begin() + Split + (Slot >= 0 ? 1 : 0)),
        std::make_move_iterator(Layers.end()));
    Layers.erase(Layers.begin() + Split, Layers.end());
    TStack Below(Placed.Area, Layers);
    StackBase(Below, Placed, Design, WantAlpha);
    Below.Finish(WantAlpha, Parts.Below);
    // Above only across what the layers over it reach on the canvas.
    Parts.Above = TRgbaImage();
    Parts.AboveAt = TPoint{0, 0};
    TRect Reach = Rect(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    for (const TPlacedLayer& Layer : Over) {
        const TRect Cut = ShownBox(Layer);
        if (Cut.Left < Cut.Right && Cut.Top < Cut.Bottom)
            Reach = Rect(std::min(Reach.Left, Cut.Left), std::min(Reach.Top, Cut.Top),
                         std::max(Reach.Right, Cut.Right), std::max(Reach.Bottom, Cut.Bottom));
    }
    Reach = Intersected(Reach, Placed.Area);
    if (Reach.Left < Reach.Right && Reach.Top < Reach.Bottom) {
        TExportPicture Clear;
        TStack(Reach, Over).Finish(true, Clear);
        Parts.Above = std::move(Clear.Rgba);
        Parts.AboveAt = TPoint{Reach.Left - Placed.Area.Left, Reach.Top - Placed.Area.Top};
    }
    return true;
}

bool CanDrawParts(const TDesign& Design, const TRenderSettings& Settings, size_t Index) {
    // Layer 1 unplaced is the preview's whole picture: moved, it is placed
    // and drawn otherwise.
    return !Settings.FitMargin && Index <= Design.Layers.size() && (Index > 0 || Design.IsPlaced());
}
