#include "document/PictureResampler.h"

#include <QImage>

#include <algorithm>
#include <deque>

namespace {

// Rounds weights that sum to Total into weights that sum to ResampleOne and
// appends them without the zero weights at either end. Their running sums
// are rounded, not each weight, so that however many there are, none is
// negative and the error never adds up.
void AppendWeights(TResampleAxis& Axis, int64_t First, const std::vector<int64_t>& Raw,
                   int64_t Total) {
    std::vector<int32_t> Rounded(Raw.size());
    int64_t Running = 0, Before = 0;
    for (size_t K = 0; K < Raw.size(); ++K) {
        Running += Raw[K];
        const int64_t Now = (Running * ResampleOne + Total / 2) / Total;
        Rounded[K] = int32_t(Now - Before);
        Before = Now;
    }
    size_t Begin = 0, End = Rounded.size();
    while (Begin + 1 < End && Rounded[Begin] == 0)
        ++Begin;
    while (End - 1 > Begin && Rounded[End - 1] == 0)
        --End;
    Axis.First.push_back(int32_t(First + int64_t(Begin)));
    Axis.Weights.insert(Axis.Weights.end(), Rounded.begin() + int64_t(Begin),
                        Rounded.begin() + int64_t(End));
    Axis.Start.push_back(int32_t(Axis.Weights.size()));
}

// How a source's 32-bit pixels hold their alpha.
enum TSourceAlpha { saStraight, saPremultiplied, saOpaque };

// One source row as premultiplied work: red, green and blue times alpha and
// alpha times 255, for Count pixels from column First.
void ConvertRow(const QImage& Image, TSourceAlpha Kind, int32_t Y, int32_t First, int32_t Count,
                uint32_t* Out) {
    const auto* Pixel = reinterpret_cast<const uint32_t*>(Image.constScanLine(Y)) + First;
    for (int32_t X = 0; X < Count; ++X, ++Pixel, Out += 4) {
        const uint32_t P = *Pixel;
        const uint32_t A = Kind == saOpaque ? 255 : P >> 24;
        const uint32_t Factor = Kind == saStraight ? A : 255;
        Out[0] = ((P >> 16) & 255) * Factor;
        Out[1] = ((P >> 8) & 255) * Factor;
        Out[2] = (P & 255) * Factor;
        Out[3] = A * 255;
    }
}

} // namespace

TResampleAxis ResampleAxis(int64_t Source, int64_t Drawn, int64_t From, int64_t To) {
    TResampleAxis Axis;
    Axis.Start.push_back(0);
    std::vector<int64_t> Raw;
    for (int64_t I = From; I < To; ++I) {
        Raw.clear();
        if (Drawn < Source) {
            // In units of 1 / Drawn: the drawn pixel spans [I S, (I + 1) S),
            // source pixel K spans [K D, (K + 1) D).
            const int64_t Begin = I * Source, End = (I + 1) * Source;
            const int64_t First = Begin / Drawn, Last = (End - 1) / Drawn;
            for (int64_t K = First; K <= Last; ++K)
                Raw.push_back(std::min(End, (K + 1) * Drawn) - std::max(Begin, K * Drawn));
            AppendWeights(Axis, First, Raw, Source);
            continue;
        }
        // The drawn pixel's centre in source pixels, in units of 1 / (2 D),
        // measured from the first source pixel's centre.
        const int64_t Centre = (2 * I + 1) * Source - Drawn;
        int64_t Left = Centre > 0 ? Centre / (2 * Drawn) : 0;
        int64_t Fraction = Centre > 0 ? Centre % (2 * Drawn) : 0;
        if (Left >= Source - 1)
            Left = Source - 1, Fraction = 0;
        Raw = {2 * Drawn - Fraction, Fraction};
        AppendWeights(Axis, Left, Raw, 2 * Drawn);
    }
    return Axis;
}

void ResamplePremultiplied(const QImage& Source, const TResampleAxis& Columns,
                           const TResampleAxis& Rows,
                           const std::function<void(int32_t Row, const uint64_t* Sums)>& Take) {
    if (Columns.Size() == 0 || Rows.Size() == 0)
        return;
    // The formats pictures are read in are taken as they are; a large photo
    // is not copied.
    const QImage::Format Format = Source.format();
    const TSourceAlpha Kind = Format == QImage::Format_ARGB32_Premultiplied ? saPremultiplied
                              : Format == QImage::Format_RGB32              ? saOpaque
                                                                            : saStraight;
    const QImage Image = Kind != saStraight || Format == QImage::Format_ARGB32
                             ? Source
                             : Source.convertToFormat(QImage::Format_ARGB32);
    const int32_t Width = Columns.Size();
    const int32_t FirstColumn = Columns.First.front();
    const int32_t ColumnCount =
        Columns.First.back() + (Columns.Start.back() - Columns.Start[Width - 1]) - FirstColumn;

    std::vector<uint32_t> Converted(size_t(ColumnCount) * 4);
    // The source rows the current drawn row takes, each resampled across;
    // both filters move down the source as the drawn rows do.
    std::deque<std::vector<uint32_t>> Across;
    std::vector<std::vector<uint32_t>> Spare;
    int32_t AcrossFirst = Rows.First.front();
    std::vector<uint64_t> Sums(size_t(Width) * 4);

    for (int32_t R = 0; R < Rows.Size(); ++R) {
        const int32_t First = Rows.First[R];
        const int32_t Taps = Rows.Start[R + 1] - Rows.Start[R];
        while (!Across.empty() && AcrossFirst < First) {
            Spare.push_back(std::move(Across.front()));
            Across.pop_front();
            ++AcrossFirst;
        }
        if (Across.empty())
            AcrossFirst = First;
        while (AcrossFirst + int32_t(Across.size()) < First + Taps) {
            std::vector<uint32_t> Row;
            if (!Spare.empty()) {
                Row = std::move(Spare.back());
                Spare.pop_back();
            }
            Row.resize(size_t(Width) * 4);
            ConvertRow(Image, Kind, AcrossFirst + int32_t(Across.size()), FirstColumn, ColumnCount,
                       Converted.data());
            uint32_t* Out = Row.data();
            for (int32_t C = 0; C < Width; ++C, Out += 4) {
                const uint32_t* In = Converted.data() + size_t(Columns.First[C] - FirstColumn) * 4;
                const int32_t* Weight = Columns.Weights.data() + Columns.Start[C];
                const int32_t* WeightEnd = Columns.Weights.data() + Columns.Start[C + 1];
                uint32_t S0 = 0, S1 = 0, S2 = 0, S3 = 0;
                for (; Weight != WeightEnd; ++Weight, In += 4) {
                    const auto W = uint32_t(*Weight);
                    S0 += W * In[0], S1 += W * In[1], S2 += W * In[2], S3 += W * In[3];
                }
                Out[0] = S0, Out[1] = S1, Out[2] = S2, Out[3] = S3;
            }
            Across.push_back(std::move(Row));
        }

        std::fill(Sums.begin(), Sums.end(), 0);
        for (int32_t T = 0; T < Taps; ++T) {
            const auto W = uint64_t(Rows.Weights[size_t(Rows.Start[R] + T)]);
            const uint32_t* In = Across[size_t(First + T - AcrossFirst)].data();
            uint64_t* Out = Sums.data();
            for (size_t I = 0; I < Sums.size(); ++I)
                Out[I] += W * In[I];
        }
        Take(R, Sums.data());
    }
}
