// The sub-pixel distances against shapes known exactly (a disc, a square,
// each at several samplings) and against the exact integer transform on
// masks of every kind.
#include "AnalyticShapes.h"

#include "engine/DistanceTransform.h"
#include "engine/EdgeDistance.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct TDistanceCase {
    TAnalyticShape Shape;
    int32_t Samples;  // per side of a pixel in the mask
    double Tolerance; // largest error within 20 pixels of the edge
    double Mean;      // mean error there
};

class EdgeDistanceOfAnalyticShapes : public testing::TestWithParam<TDistanceCase> {};

} // namespace

TEST_P(EdgeDistanceOfAnalyticShapes, FollowTheTrueEdgeWithinAFractionOfAPixel) {
    const TDistanceCase& Case = GetParam();
    const TByteRaster Mask = SampledShape(Case.Shape, 80, 72, Case.Samples);
    const std::vector<float> S = SignedEdgeDistances(Mask.View());
    double Worst = 0, Sum = 0;
    int32_t Count = 0;
    for (int32_t Y = 0; Y < Mask.Height; ++Y)
        for (int32_t X = 0; X < Mask.Width; ++X) {
            const double True = Case.Shape.Distance(X, Y);
            if (std::abs(True) > 20)
                continue;
            const double Error = std::abs(S[size_t(Y) * Mask.Width + X] - True);
            Worst = std::max(Worst, Error);
            Sum += Error;
            ++Count;
            ASSERT_LE(Error, Case.Tolerance) << Case.Shape.Name << " at " << X << "," << Y;
        }
    EXPECT_LE(Sum / Count, Case.Mean) << Case.Shape.Name;
    RecordProperty("WorstError", std::to_string(Worst));
    RecordProperty("MeanError", std::to_string(Sum / Count));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, EdgeDistanceOfAnalyticShapes,
    // Each piece of edge turned as the gradient alone turns it, the
    // large disc's mean would be 0.018.
    testing::Values(TDistanceCase{AnalyticDisc(40.3, 35.8, 21.6), 16, 0.1, 0.008},
                    TDistanceCase{AnalyticDisc(40.3, 35.8, 21.6), 4, 0.25, 0.036},
                    TDistanceCase{AnalyticDisc(39.5, 36.5, 4.2), 16, 0.15, 0.016},
                    TDistanceCase{AnalyticSquare(40.3, 35.8, 30.4), 16, 0.2, 0.017},
                    TDistanceCase{AnalyticSquare(40.3, 35.8, 30.4), 4, 0.25, 0.06},
                    TDistanceCase{AnalyticSquare(40.5, 36.5, 30.0), 1, 0.01, 0.001}),
    [](const auto& Info) { return Info.param.Shape.Name + std::to_string(Info.index); });

TEST(EdgeDistance, AnEdgeAcrossThePixelAtItsCoverage) {
    EXPECT_DOUBLE_EQ(EdgeOffset(0.25, 1, 0), 0.25);
    EXPECT_DOUBLE_EQ(EdgeOffset(0.75, 0, -3), -0.25);
    EXPECT_DOUBLE_EQ(EdgeOffset(0.5, 1, 1), 0.0);
    // At 45 degrees a coverage of 1/8 is a corner cut off by a line 1/2 from the
    // corner along each side: its centre lies sqrt(2)/2 - sqrt(2)/4 from it.
    EXPECT_NEAR(EdgeOffset(0.125, 1, 1), std::sqrt(2.0) / 4, 1e-12);
    EXPECT_NEAR(EdgeOffset(0.875, -1, 1), -std::sqrt(2.0) / 4, 1e-12);
    EXPECT_DOUBLE_EQ(EdgeOffset(0.3, 0, 0), 0.2); // no direction: as if straight
    // The converse gives the coverage back at every angle, and reaches half a
    // diagonal at 45 degrees.
    for (const double Angle : {0.0, 0.3, 0.7854, 1.2, 2.0, 4.0})
        for (const double Coverage : {0.0, 0.02, 0.2, 0.5, 0.81, 0.99, 1.0})
            EXPECT_NEAR(EdgeCoverage(EdgeOffset(Coverage, std::cos(Angle), std::sin(Angle)),
                                     std::cos(Angle), std::sin(Angle)),
                        Coverage, 1e-9)
                << Angle << " " << Coverage;
    EXPECT_NEAR(EdgeCoverage(0.70, 1, 1), (std::sqrt(0.5) - 0.7) * (std::sqrt(0.5) - 0.7), 1e-15);
    EXPECT_EQ(EdgeCoverage(0.71, 1, 1), 0.0);
    EXPECT_EQ(EdgeCoverage(-0.5, 0, 0), 1.0);
}

TEST(EdgeDistance, WithinAPixelOfTheExactTransformOnEveryMask) {
    std::mt19937 Random(5);
    std::vector<TByteRaster> Masks;
    TByteRaster Noise(23, 17);
    for (uint8_t& Byte : Noise.Bytes)
        Byte = uint8_t(Random());
    Masks.push_back(Noise);
    TByteRaster Full(6, 5);
    std::fill(Full.Bytes.begin(), Full.Bytes.end(), 255);
    Masks.push_back(Full);
    Masks.push_back(SampledShape(AnalyticDisc(12.2, 9.7, 6.3), 25, 21, 4));
    Masks.push_back(SampledShape(AnalyticSquare(10, 10, 9), 21, 21, 1));
    for (const TByteRaster& Mask : Masks) {
        const std::vector<float> S = SignedEdgeDistances(Mask.View());
        const std::vector<uint32_t> ToInside = SquaredDistances(Mask.View(), dtToInside, 100);
        const std::vector<uint32_t> ToOutside = SquaredDistances(Mask.View(), dtToOutside, 100);
        for (size_t I = 0; I < S.size(); ++I) {
            // Centre to centre, the edge lies between the two pixels.
            const bool Inside = Mask.Bytes[I] >= InsideThreshold;
            const double Exact = Inside ? -(std::sqrt(double(ToOutside[I])) - 0.5)
                                        : std::sqrt(double(ToInside[I])) - 0.5;
            ASSERT_EQ(S[I] < 0, Inside) << I;
            ASSERT_NEAR(S[I], Exact, 1.0) << Mask.Width << "x" << Mask.Height << " at " << I;
        }
    }
    // Nothing covered: no edge anywhere.
    const TByteRaster Empty(4, 3);
    for (const float D : SignedEdgeDistances(Empty.View()))
        EXPECT_EQ(D, NoEdge);
}
