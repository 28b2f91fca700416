#include "engine/EdgeDistance.h"

#include "engine/DistanceTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double Full = FullLevel;

double Share(uint8_t Coverage) {
    return std::min(double(Coverage), Full) / Full;
}

// Where a pixel with no edge point yet points: so far away that any true
// edge point is nearer, so the sweeps need no test for it.
constexpr float Nowhere = -1e6f;
constexpr float NowhereD2 = 1e11f;

// A seed's piece of edge: the straight edge across its square, by its point
// nearest the centre (X, Y) and its direction (Tx, Ty), running half a pixel
// either way. A piece rather than a point keeps the distance right beyond a
// corner, where the nearest edge point lies at the end of a side.
struct TPiece {
    float X, Y, Tx, Ty;
};

} // namespace

double EdgeOffset(double Coverage, double Gx, double Gy) {
    const double Length = std::hypot(Gx, Gy);
    if (Length == 0)
        return 0.5 - Coverage;
    Gx = std::abs(Gx) / Length;
    Gy = std::abs(Gy) / Length;
    if (Gx < Gy)
        std::swap(Gx, Gy);
    if (Gy == 0)
        return 0.5 - Coverage;
    // The edge cuts a triangle off a corner, then crosses the square, then
    // leaves a triangle uncovered.
    const double Corner = 0.5 * Gy / Gx;
    if (Coverage < Corner)
        return 0.5 * (Gx + Gy) - std::sqrt(2 * Gx * Gy * Coverage);
    if (Coverage < 1 - Corner)
        return (0.5 - Coverage) * Gx;
    return -0.5 * (Gx + Gy) + std::sqrt(2 * Gx * Gy * (1 - Coverage));
}

std::vector<float> SignedEdgeDistances(TConstRasterView Coverage) {
    const int32_t Width = Coverage.Width, Height = Coverage.Height;
    if (Width <= 0 || Height <= 0)
        return {};
    const size_t Count = size_t(Width) * size_t(Height);
    const auto At = [&](int32_t X, int32_t Y) -> uint8_t {
        return X < 0 || Y < 0 || X >= Width || Y >= Height ? 0 : Coverage.Row(Y)[X];
    };
    const auto Inside = [](uint8_t C) { return C >= InsideThreshold; };
    const auto Partial = [](uint8_t C) { return C > 0 && C < FullLevel; };

    // Piece 0 lies nowhere, so every pixel has one and the sweeps need no test.
    std::vector<TPiece> Pieces{TPiece{Nowhere, Nowhere, 0.0f, 0.0f}};
    // Seeds lie along edges only: an eighth of the raster covers text.
    Pieces.reserve(Count / 8 + 1);
    std::vector<int32_t> Owner(Count, 0);
    std::vector<float> D2(Count, std::numeric_limits<float>::max());
    for (int32_t Y = 0; Y < Height; ++Y) {
        const uint8_t* Row = Coverage.Row(Y);
        const uint8_t* Above = Coverage.Row(std::max(Y - 1, 0));
        const uint8_t* Below = Coverage.Row(std::min(Y + 1, Height - 1));
        for (int32_t X = 0; X < Width; ++X) {
            const uint8_t C = Row[X];
            // Most pixels lie among their own kind: away from the raster's
            // border that is seen from the rows at once.
            if (X > 0 && X + 1 < Width && Y > 0 && Y + 1 < Height) {
                const bool Side = Inside(C);
                bool Same = true;
                for (int32_t K = -1; K <= 1; ++K)
                    Same = Same && Inside(Above[X + K]) == Side && Inside(Below[X + K]) == Side;
                if (Same && Inside(Row[X - 1]) == Side && Inside(Row[X + 1]) == Side)
                    continue;
            }
            // A seed has a neighbour of the other kind; a saturated pixel only
            // when that neighbour is saturated too, as a partial one between
            // them tells where the edge is.
            bool Seed = false;
            int32_t FaceX = 0, FaceY = 0; // towards a saturated neighbour of the other kind
            const int32_t Dx[4] = {-1, 1, 0, 0}, Dy[4] = {0, 0, -1, 1};
            for (int K = 0; K < 4 && !Seed; ++K) {
                const uint8_t N = At(X + Dx[K], Y + Dy[K]);
                Seed = Inside(N) != Inside(C) && (Partial(C) || !Partial(N));
                FaceX = Dx[K];
                FaceY = Dy[K];
            }
            // A partial pixel at a corner may touch the other kind only
            // diagonally; without it the corner would be cut short.
            for (int32_t Oy = -1; Oy <= 1 && !Seed && Partial(C); ++Oy)
                for (int32_t Ox = -1; Ox <= 1 && !Seed; Ox += 2)
                    Seed = Inside(At(X + Ox, Y + Oy)) != Inside(C);
            if (!Seed)
                continue;
            double Offset = Inside(C) ? -0.5 : 0.5, Nx = Inside(C) ? -FaceX : FaceX,
                   Ny = Inside(C) ? -FaceY : FaceY;
            if (Partial(C)) {
                // The gradient points into the shape (Sobel, with the weights
                // that make it isotropic).
                const double R2 = std::numbers::sqrt2;
                const auto S = [&](int32_t Ox, int32_t Oy) { return Share(At(X + Ox, Y + Oy)); };
                const double Gx =
                    S(1, -1) + R2 * S(1, 0) + S(1, 1) - S(-1, -1) - R2 * S(-1, 0) - S(-1, 1);
                const double Gy =
                    S(-1, 1) + R2 * S(0, 1) + S(1, 1) - S(-1, -1) - R2 * S(0, -1) - S(1, -1);
                Offset = EdgeOffset(Share(C), Gx, Gy);
                const double Length = std::hypot(Gx, Gy);
                Nx = Length > 0 ? Gx / Length : 0;
                Ny = Length > 0 ? Gy / Length : 0;
            }
            const size_t I = size_t(Y) * Width + X;
            Owner[I] = int32_t(Pieces.size());
            Pieces.push_back(
                TPiece{float(X + Offset * Nx), float(Y + Offset * Ny), float(-Ny), float(Nx)});
            D2[I] = float(Offset * Offset);
        }
    }

    // Each pixel takes the nearest of the pieces its neighbours carry.
    const auto Try = [&](size_t I, int32_t X, int32_t Y, size_t From) {
        const int32_t Piece = Owner[From];
        if (Piece == Owner[I])
            return;
        const TPiece& P = Pieces[size_t(Piece)];
        float Dx = float(X) - P.X, Dy = float(Y) - P.Y;
        const float Along = std::clamp(Dx * P.Tx + Dy * P.Ty, -0.5f, 0.5f);
        Dx -= Along * P.Tx;
        Dy -= Along * P.Ty;
        const float Distance2 = Dx * Dx + Dy * Dy;
        if (Distance2 < D2[I]) {
            D2[I] = Distance2;
            Owner[I] = Piece;
        }
    };
    const size_t W = size_t(Width);
    for (int32_t Y = 0; Y < Height; ++Y) {
        const size_t Row = size_t(Y) * W;
        if (Y > 0)
            for (int32_t X = 0; X < Width; ++X) {
                const size_t I = Row + X;
                if (X > 0)
                    Try(I, X, Y, I - W - 1);
                Try(I, X, Y, I - W);
                if (X + 1 < Width)
                    Try(I, X, Y, I - W + 1);
            }
        for (int32_t X = 1; X < Width; ++X)
            Try(Row + X, X, Y, Row + X - 1);
        for (int32_t X = Width - 2; X >= 0; --X)
            Try(Row + X, X, Y, Row + X + 1);
    }
    for (int32_t Y = Height - 1; Y >= 0; --Y) {
        const size_t Row = size_t(Y) * W;
        if (Y + 1 < Height)
            for (int32_t X = 0; X < Width; ++X) {
                const size_t I = Row + X;
                if (X > 0)
                    Try(I, X, Y, I + W - 1);
                Try(I, X, Y, I + W);
                if (X + 1 < Width)
                    Try(I, X, Y, I + W + 1);
            }
        for (int32_t X = Width - 2; X >= 0; --X)
            Try(Row + X, X, Y, Row + X + 1);
        for (int32_t X = 1; X < Width; ++X)
            Try(Row + X, X, Y, Row + X - 1);
    }

    // The squared distances become the signed ones in place.
    for (int32_t Y = 0; Y < Height; ++Y) {
        const uint8_t* Row = Coverage.Row(Y);
        float* Out = &D2[size_t(Y) * W];
        for (int32_t X = 0; X < Width; ++X) {
            const float D = Out[X] >= NowhereD2 ? NoEdge : std::sqrt(Out[X]);
            Out[X] = Inside(Row[X]) ? -D : D;
        }
    }
    return D2;
}
