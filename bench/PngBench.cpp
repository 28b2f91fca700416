// PNG encoding alone, libdeflate against libpng with zlib, at one level, filter
// and chunk size: the preview and the 3000 x 600 banner of bench/compare, opaque
// and with alpha. Arguments: 0 preview, 1 banner (and, on two threads, 0
// opaque, 1 with alpha).
#include "document/Design.h"
#include "document/DesignRendering.h"
#include "platform/writers/ImageWriters.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// The picture once, drawn as the renderer draws it.
const TExportPicture& Drawn(bool Banner, bool Alpha) {
    static TExportPicture Pictures[2][2];
    TExportPicture& Picture = Pictures[Banner][Alpha];
    if (Picture.Opaque.Empty() && Picture.Rgba.Empty()) {
        TDesign Design = TDesign::Load(u"" TV_SOURCE_DIR "/bench/peers/preview.tvn");
        TRenderSettings Settings;
        if (Banner) {
            Design.Text = u"Decorative Text Banner 2026";
            Design.Size = 150;
            Settings.Width = 3000;
            Settings.Height = 600;
        }
        Design.Transparent = Alpha;
        DrawForExport(Design, nullptr, Settings, Alpha, Picture);
    }
    return Picture;
}

template <bool Zlib> void Encode(benchmark::State& State, bool Alpha, int Threads = 1) {
    const TExportPicture& Picture = Drawn(State.range(0) == 1, Alpha);
    for (auto _ : State) {
        const std::string Bytes =
            Alpha ? (Zlib ? EncodePngZlib(Picture.Rgba) : EncodePng(Picture.Rgba, Threads))
                  : (Zlib ? EncodePngZlib(Picture.Opaque) : EncodePng(Picture.Opaque, {}, Threads));
        benchmark::DoNotOptimize(Bytes.data());
        State.counters["bytes"] = double(Bytes.size());
    }
}

void BM_PngLibdeflate(benchmark::State& State) {
    Encode<false>(State, false);
}
// The banner on the two threads a single render gives its encoding here.
void BM_PngLibdeflateTwoThreads(benchmark::State& State) {
    Encode<false>(State, State.range(1) != 0, 2);
}
void BM_PngZlib(benchmark::State& State) {
    Encode<true>(State, false);
}
void BM_PngLibdeflateAlpha(benchmark::State& State) {
    Encode<false>(State, true);
}
void BM_PngZlibAlpha(benchmark::State& State) {
    Encode<true>(State, true);
}
// The floor under any pass over the banner's pixels: reading every byte of
// its rows once (a sum), and copying them to a buffer already in memory.
void BM_BannerPixelsRead(benchmark::State& State) {
    const TBitmap& Pixels = Drawn(true, false).Opaque;
    const size_t RowBytes = size_t(Pixels.Width()) * 3;
    for (auto _ : State) {
        uint64_t Sum = 0;
        for (int32_t Y = 0; Y < Pixels.Height(); ++Y) {
            const uint8_t* Row = Pixels.ScanLine(Y);
            for (size_t X = 0; X < RowBytes; ++X)
                Sum += Row[X];
        }
        benchmark::DoNotOptimize(Sum);
    }
    State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(RowBytes) * Pixels.Height());
}
void BM_BannerPixelsCopy(benchmark::State& State) {
    const TBitmap& Pixels = Drawn(true, false).Opaque;
    const size_t RowBytes = size_t(Pixels.Width()) * 3;
    std::vector<uint8_t> Into(RowBytes * size_t(Pixels.Height()), 1);
    for (auto _ : State) {
        for (int32_t Y = 0; Y < Pixels.Height(); ++Y)
            std::memcpy(Into.data() + size_t(Y) * RowBytes, Pixels.ScanLine(Y), RowBytes);
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(RowBytes) * Pixels.Height());
}
BENCHMARK(BM_BannerPixelsRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BannerPixelsCopy)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_PngLibdeflate)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngLibdeflateTwoThreads)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PngZlib)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngLibdeflateAlpha)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngZlibAlpha)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

} // namespace
