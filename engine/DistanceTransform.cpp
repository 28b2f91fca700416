#include "engine/DistanceTransform.h"

#include <algorithm>

namespace {

bool IsTarget(uint8_t Coverage, TDistanceTarget Target) {
    return (Coverage >= InsideThreshold) == (Target == dtToInside);
}

} // namespace

std::vector<uint32_t> SquaredDistances(TConstRasterView Coverage, TDistanceTarget Target,
                                       int32_t Reach) {
    const int32_t Width = Coverage.Width, Height = Coverage.Height;
    std::vector<uint32_t> Result(size_t(std::max(Width, 0)) * size_t(std::max(Height, 0)));
    if (Width <= 0 || Height <= 0)
        return Result;
    // Vertical distances are capped at Cap = Reach + 1: a pixel whose nearest
    // target lies farther up or down than that is farther than Reach anyway.
    const int64_t Cap = int64_t(std::max(Reach, 0)) + 1;
    const int64_t Limit = Cap * Cap;
    // Beyond the raster every pixel is outside: for the depth of the shape the
    // rows above and below the raster are targets.
    const int64_t Beyond = Target == dtToOutside ? 0 : Cap;

    // Pass 1: per column, the distance to the nearest target above or below,
    // kept for all columns at once so that rows are read in order.
    std::vector<int32_t> Vertical(Result.size());
    std::vector<int32_t> Run(size_t(Width), static_cast<int32_t>(Beyond));
    const int32_t Top = int32_t(Cap);
    for (int32_t Y = 0; Y < Height; ++Y) {
        const uint8_t* Cover = Coverage.Row(Y);
        int32_t* Down = &Vertical[size_t(Y) * Width];
        for (int32_t X = 0; X < Width; ++X) {
            const int32_t Next = IsTarget(Cover[X], Target) ? 0 : std::min(Run[X] + 1, Top);
            Run[X] = Next;
            Down[X] = Next;
        }
    }
    std::fill(Run.begin(), Run.end(), int32_t(Beyond));
    for (int32_t Y = Height - 1; Y >= 0; --Y) {
        int32_t* Down = &Vertical[size_t(Y) * Width];
        for (int32_t X = 0; X < Width; ++X) {
            const int32_t Next = Down[X] == 0 ? 0 : std::min(Run[X] + 1, Top);
            Run[X] = Next;
            Down[X] = std::min(Down[X], Next);
        }
    }

    // Pass 2: per row, the lower envelope of the parabolas (x - u)^2 + g(u)^2.
    // Columns beyond the raster are targets for the depth of the shape: the
    // envelope starts and ends with them.
    std::vector<int64_t> Starts(size_t(Width) + 2);
    std::vector<int64_t> Centres(size_t(Width) + 2);
    std::vector<int64_t> Heights(size_t(Width) + 2);
    for (int32_t Y = 0; Y < Height; ++Y) {
        const int32_t* G = &Vertical[size_t(Y) * Width];
        int32_t Count = 0;
        const auto Push = [&](int64_t U, int64_t SquaredHeight) {
            // Where the new parabola passes below the last one of the envelope.
            while (Count > 0) {
                const int64_t V = Centres[Count - 1], H = Heights[Count - 1];
                const int64_t Fv = (Starts[Count - 1] - V) * (Starts[Count - 1] - V) + H;
                const int64_t Fu =
                    (Starts[Count - 1] - U) * (Starts[Count - 1] - U) + SquaredHeight;
                if (Fv <= Fu)
                    break;
                --Count;
            }
            int64_t Start = 0; // the first column the envelope is read at
            if (Count > 0) {
                const int64_t V = Centres[Count - 1], H = Heights[Count - 1];
                // The first x at which U's parabola is at most V's. In double
                // precision the quotient's ceiling is exact: |Num| < 2^53, and a
                // quotient that is not whole lies at least 1 / Den from one.
                const int64_t Num = U * U - V * V + SquaredHeight - H;
                const int64_t Den = 2 * (U - V);
                const double Quotient = double(Num) / double(Den);
                Start = int64_t(Quotient); // towards zero, then up to the ceiling
                if (double(Start) < Quotient)
                    ++Start;
            }
            Starts[Count] = Start;
            Centres[Count] = U;
            Heights[Count] = SquaredHeight;
            ++Count;
        };
        // Only pixels of the other kind need the envelope (a target is 0 from
        // itself), and only columns nearer than the cap reach them: the row is
        // done in windows around its runs of such pixels, runs less than two
        // caps apart sharing one.
        uint32_t* Out = &Result[size_t(Y) * Width];
        const int32_t Reach2 = 2 * Top;
        for (int32_t X = 0; X < Width;) {
            if (G[X] == 0) {
                Out[X++] = 0;
                continue;
            }
            const int32_t First = X;
            int32_t Last = X;
            for (int32_t Next = X + 1; Next < Width && Next - Last <= Reach2; ++Next)
                if (G[Next] != 0)
                    Last = Next;
            const int32_t From = std::max(First - Top, 0);
            const int32_t To = std::min(Last + Top, Width - 1);
            Count = 0;
            if (Target == dtToOutside && From == 0)
                Push(-1, 0);
            // A column at the cap gives nothing below the limit: it is left out.
            for (int32_t U = From; U <= To; ++U)
                if (G[U] < Cap)
                    Push(U, int64_t(G[U]) * G[U]);
            if (Target == dtToOutside && To == Width - 1)
                Push(Width, 0);
            int32_t K = 0;
            for (X = First; X <= Last; ++X) {
                if (G[X] == 0) {
                    Out[X] = 0;
                    continue;
                }
                if (Count == 0) {
                    Out[X] = uint32_t(Limit);
                    continue;
                }
                while (K + 1 < Count && Starts[K + 1] <= X)
                    ++K;
                const int64_t Dx = X - Centres[K];
                Out[X] = uint32_t(std::min(Dx * Dx + Heights[K], Limit));
            }
        }
    }
    return Result;
}
