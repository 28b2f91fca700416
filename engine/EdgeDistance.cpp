#include "engine/EdgeDistance.h"

#include "engine/DistanceTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>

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
// corner that is rounded off, where the nearest edge point lies at the end of
// a side. A sharp corner's piece (Tx beyond 1) is the corner's point with an
// arm along each side, kept apart (TCorner, Ty its index) as they are few.
struct TPiece {
    float X, Y, Tx, Ty;
    float Half = 0.5f; // how far it runs either way
};

// The part of the line through (Px, Py) along (Tx, Ty) that crosses the
// square around (Cx, Cy), as its middle and half its length: the piece of a
// curved edge a pixel sees, which ends where the pixel does rather than half
// a pixel from its middle, so that it never stands out past the curve beside
// it. A line that misses the square keeps a piece a pixel long.
TPiece ChordPiece(double Cx, double Cy, double Px, double Py, double Tx, double Ty) {
    double From = -1e9, To = 1e9;
    const auto Clip = [&](double P, double C, double T) {
        if (std::abs(T) < 1e-12) {
            if (std::abs(P - C) > 0.5)
                From = 1, To = 0;
            return;
        }
        const double A = (C - 0.5 - P) / T, B = (C + 0.5 - P) / T;
        From = std::max(From, std::min(A, B));
        To = std::min(To, std::max(A, B));
    };
    Clip(Px, Cx, Tx);
    Clip(Py, Cy, Ty);
    if (To <= From)
        return TPiece{float(Px), float(Py), float(Tx), float(Ty)};
    const double Middle = (From + To) / 2;
    return TPiece{float(Px + Middle * Tx), float(Py + Middle * Ty), float(Tx), float(Ty),
                  float((To - From) / 2)};
}

struct TCorner {
    float Ax, Ay, Bx, By; // unit arms
};

float CornerDistance2(const TCorner& Corner, float Vx, float Vy) {
    const float Ta = std::clamp(Vx * Corner.Ax + Vy * Corner.Ay, 0.0f, 1.0f);
    const float Tb = std::clamp(Vx * Corner.Bx + Vy * Corner.By, 0.0f, 1.0f);
    const float Dax = Vx - Ta * Corner.Ax, Day = Vy - Ta * Corner.Ay;
    const float Dbx = Vx - Tb * Corner.Bx, Dby = Vy - Tb * Corner.By;
    return std::min(Dax * Dax + Day * Day, Dbx * Dbx + Dby * Dby);
}

// Squared distance from (Px, Py) to a piece; the sweeps' inner step.
inline float Distance2(const TPiece& Piece, const std::vector<TCorner>& Corners, float Px,
                       float Py) {
    const float Vx = Px - Piece.X, Vy = Py - Piece.Y;
    if (Piece.Tx > 1) [[unlikely]]
        return CornerDistance2(Corners[size_t(Piece.Ty)], Vx, Vy);
    const float Along = std::clamp(Vx * Piece.Tx + Vy * Piece.Ty, -Piece.Half, Piece.Half);
    const float Dx = Vx - Along * Piece.Tx, Dy = Vy - Along * Piece.Ty;
    return Dx * Dx + Dy * Dy;
}

// A seed's straight edge: a point on it, and its normal into the shape.
struct TLine {
    double X, Y, Nx, Ny;
    explicit TLine(const TPiece& Piece) : X(Piece.X), Y(Piece.Y), Nx(Piece.Ty), Ny(-Piece.Tx) {}
    // How far (X, Y) lies inside.
    double Depth(double Px, double Py) const { return (Px - X) * Nx + (Py - Y) * Ny; }
};

// The area of the unit square around (Cx, Cy) on the inner side of both
// lines.
double AreaInsideBoth(double Cx, double Cy, const TLine& First, const TLine& Second) {
    std::vector<std::pair<double, double>> Polygon{
        {Cx - 0.5, Cy - 0.5}, {Cx + 0.5, Cy - 0.5}, {Cx + 0.5, Cy + 0.5}, {Cx - 0.5, Cy + 0.5}};
    for (const TLine* Line : {&First, &Second}) {
        std::vector<std::pair<double, double>> Clipped;
        for (size_t I = 0; I < Polygon.size(); ++I) {
            const auto [X0, Y0] = Polygon[I];
            const auto [X1, Y1] = Polygon[(I + 1) % Polygon.size()];
            const double D0 = Line->Depth(X0, Y0), D1 = Line->Depth(X1, Y1);
            if (D0 >= 0)
                Clipped.emplace_back(X0, Y0);
            if ((D0 >= 0) != (D1 >= 0)) {
                const double T = D0 / (D0 - D1);
                Clipped.emplace_back(X0 + T * (X1 - X0), Y0 + T * (Y1 - Y0));
            }
        }
        Polygon = std::move(Clipped);
    }
    double Twice = 0;
    for (size_t I = 0; I < Polygon.size(); ++I) {
        const auto [X0, Y0] = Polygon[I];
        const auto [X1, Y1] = Polygon[(I + 1) % Polygon.size()];
        Twice += X0 * Y1 - X1 * Y0;
    }
    return std::abs(Twice) / 2;
}

// Where a partial seed's coverage tells a corner rather than a straight edge:
// two seeds two pixels away whose straight edges meet at an angle inside its
// square and, as a corner, cover it as much as it is covered. The corner's
// piece then reaches the true corner, where the seed's own straight edge
// would cut it off. None when no corner fits.
std::optional<std::pair<TPiece, TCorner>> CornerPiece(int32_t X, int32_t Y, double Coverage,
                                                      const std::vector<TLine>& Ring) {
    constexpr double MinSine = 0.6;    // the sides meet at 37 degrees or more
    constexpr double Tolerance = 0.08; // a mask's coverage levels: 1/9 at normal quality
    const double Cx = X, Cy = Y;
    double Best = Tolerance;
    std::optional<std::pair<TPiece, TCorner>> Result;
    for (size_t I = 0; I < Ring.size(); ++I)
        for (size_t J = I + 1; J < Ring.size(); ++J) {
            const TLine& A = Ring[I];
            const TLine& B = Ring[J];
            const double Det = A.Nx * B.Ny - A.Ny * B.Nx;
            if (std::abs(Det) < MinSine)
                continue;
            const double Ca = A.Nx * A.X + A.Ny * A.Y, Cb = B.Nx * B.X + B.Ny * B.Y;
            const double Px = (Ca * B.Ny - Cb * A.Ny) / Det, Py = (A.Nx * Cb - B.Nx * Ca) / Det;
            if (std::abs(Px - Cx) > 0.55 || std::abs(Py - Cy) > 0.55)
                continue;
            // Each side's seed lies inside the other's half-plane at a corner
            // that sticks out, outside it at one that cuts in.
            const bool Convex = B.Depth(A.X, A.Y) > 0;
            if (Convex != (A.Depth(B.X, B.Y) > 0))
                continue;
            const double Both = AreaInsideBoth(Cx, Cy, A, B);
            const double Area = Convex ? Both
                                       : EdgeCoverage(-A.Depth(Cx, Cy), A.Nx, A.Ny) +
                                             EdgeCoverage(-B.Depth(Cx, Cy), B.Nx, B.Ny) - Both;
            const double Miss = std::abs(Area - Coverage);
            if (Miss >= Best)
                continue;
            Best = Miss;
            // Each arm runs from the corner towards its side's seed, a pixel long.
            const auto Arm = [&](const TLine& Side) {
                double Tx = -Side.Ny, Ty = Side.Nx;
                if (Tx * (Side.X - Px) + Ty * (Side.Y - Py) < 0) {
                    Tx = -Tx;
                    Ty = -Ty;
                }
                return std::pair{float(Tx), float(Ty)};
            };
            const auto [Ax, Ay] = Arm(A);
            const auto [Bx, By] = Arm(B);
            Result = {TPiece{float(Px), float(Py), 2, 0}, TCorner{Ax, Ay, Bx, By}};
        }
    return Result;
}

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

double EdgeCoverage(double Offset, double Gx, double Gy) {
    const double Length = std::hypot(Gx, Gy);
    Gx = Length > 0 ? std::abs(Gx) / Length : 1;
    Gy = Length > 0 ? std::abs(Gy) / Length : 0;
    if (Gx < Gy)
        std::swap(Gx, Gy);
    const double Reach = 0.5 * (Gx + Gy), Straight = 0.5 * (Gx - Gy);
    if (Offset >= Reach)
        return 0;
    if (Offset <= -Reach)
        return 1;
    // As in EdgeOffset: a corner triangle, the band across, the last triangle.
    if (Offset > Straight)
        return (Reach - Offset) * (Reach - Offset) / (2 * Gx * Gy);
    if (Offset >= -Straight)
        return 0.5 - Offset / Gx;
    return 1 - (Reach + Offset) * (Reach + Offset) / (2 * Gx * Gy);
}

std::vector<float> SignedEdgeDistances(TConstRasterView Coverage, TPoint Origin) {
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
    std::vector<TPiece> Pieces{TPiece{Nowhere, Nowhere, 0, 0}};
    std::vector<size_t> PartialSeeds;
    // Seeds lie along edges only: an eighth of the raster covers text.
    Pieces.reserve(Count / 8 + 1);
    std::vector<int32_t> Owner(Count, 0);
    const size_t W0 = size_t(Width);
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
            const double Ax = X + Origin.X, Ay = Y + Origin.Y;
            Pieces.push_back(ChordPiece(Ax, Ay, Ax + Offset * Nx, Ay + Offset * Ny, -Ny, Nx));
            if (Partial(C))
                PartialSeeds.push_back(I);
            D2[I] = float(Offset * Offset);
        }
    }

    // The gradient of a 3 x 3 neighbourhood turns a few degrees off the edge
    // where it passes near a pixel's corner, and a piece turned off stands
    // out at one end, nearer to some pixels than the edge is. The direction
    // is taken again from the line that best fits the edge points of the
    // partial seeds around, those facing nearly the same way.
    {
        const std::vector<TPiece> First = Pieces;
        for (const size_t I : PartialSeeds) {
            const int32_t X = int32_t(I % size_t(Width)), Y = int32_t(I / size_t(Width));
            const TPiece& Own = First[size_t(Owner[I])];
            double Sx = 0, Sy = 0, Sxx = 0, Syy = 0, Sxy = 0;
            int32_t Count = 0;
            for (int32_t Oy = -1; Oy <= 1; ++Oy)
                for (int32_t Ox = -1; Ox <= 1; ++Ox) {
                    const int32_t Px = X + Ox, Py = Y + Oy;
                    if (Px < 0 || Py < 0 || Px >= Width || Py >= Height ||
                        !Partial(Coverage.Row(Py)[Px]))
                        continue;
                    const TPiece& Other = First[size_t(Owner[size_t(Py) * W0 + size_t(Px)])];
                    if (Other.Tx * Own.Tx + Other.Ty * Own.Ty < 0.9f)
                        continue;
                    const double Ex = Other.X - (X + Origin.X), Ey = Other.Y - (Y + Origin.Y);
                    Sx += Ex;
                    Sy += Ey;
                    Sxx += Ex * Ex;
                    Syy += Ey * Ey;
                    Sxy += Ex * Ey;
                    ++Count;
                }
            if (Count < 3)
                continue;
            const double Cxx = Sxx / Count - (Sx / Count) * (Sx / Count);
            const double Cyy = Syy / Count - (Sy / Count) * (Sy / Count);
            const double Cxy = Sxy / Count - (Sx / Count) * (Sy / Count);
            // The principal axis of the points.
            const double Angle = 0.5 * std::atan2(2 * Cxy, Cxx - Cyy);
            double Tx = std::cos(Angle), Ty = std::sin(Angle);
            if (Tx * Own.Tx + Ty * Own.Ty < 0) {
                Tx = -Tx;
                Ty = -Ty;
            }
            if (Tx * Own.Tx + Ty * Own.Ty < 0.95)
                continue;
            // The normal into the shape is (Ty, -Tx), as the pieces keep it.
            const double Nx = Ty, Ny = -Tx;
            const double Offset = EdgeOffset(Share(Coverage.Row(Y)[X]), Nx, Ny);
            const double Ax = X + Origin.X, Ay = Y + Origin.Y;
            Pieces[size_t(Owner[I])] =
                ChordPiece(Ax, Ay, Ax + Offset * Nx, Ay + Offset * Ny, Tx, Ty);
            D2[I] = float(Offset * Offset);
        }
    }

    // Corners, found from the straight seeds around them; all found before
    // any is placed, so that each is seen from straight edges only.
    std::vector<std::pair<size_t, std::pair<TPiece, TCorner>>> Found;
    std::vector<TLine> Ring;
    for (const size_t I : PartialSeeds) {
        const int32_t X = int32_t(I % size_t(Width)), Y = int32_t(I / size_t(Width));
        const TLine Own(Pieces[size_t(Owner[I])]);
        Ring.clear();
        bool Bent = false;
        for (int32_t Oy = -2; Oy <= 2; ++Oy)
            for (int32_t Ox = -2; Ox <= 2; ++Ox) {
                const int32_t Nx = X + Ox, Ny = Y + Oy;
                if (std::max(std::abs(Ox), std::abs(Oy)) != 2 || Nx < 0 || Ny < 0 || Nx >= Width ||
                    Ny >= Height)
                    continue;
                const int32_t Seed = Owner[size_t(Ny) * size_t(Width) + size_t(Nx)];
                if (Seed == 0)
                    continue;
                const TLine& Line = Ring.emplace_back(Pieces[size_t(Seed)]);
                Bent = Bent || Line.Nx * Own.Nx + Line.Ny * Own.Ny < 0.9;
            }
        if (!Bent)
            continue;
        if (const auto Corner =
                CornerPiece(X + Origin.X, Y + Origin.Y, Share(Coverage.Row(Y)[X]), Ring))
            Found.emplace_back(I, *Corner);
    }
    std::vector<TCorner> Corners;
    for (auto [I, Corner] : Found) {
        Corner.first.Ty = float(Corners.size());
        Corners.push_back(Corner.second);
        Pieces[size_t(Owner[I])] = Corner.first;
        D2[I] = Distance2(Corner.first, Corners, float(int32_t(I % size_t(Width)) + Origin.X),
                          float(int32_t(I / size_t(Width)) + Origin.Y));
    }

    // Each pixel takes the nearest of the pieces its neighbours carry.
    const auto Try = [&](size_t I, int32_t X, int32_t Y, size_t From) {
        const int32_t Piece = Owner[From];
        if (Piece == Owner[I])
            return;
        const float Nearer =
            Distance2(Pieces[size_t(Piece)], Corners, float(X + Origin.X), float(Y + Origin.Y));
        if (Nearer < D2[I]) {
            D2[I] = Nearer;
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
