/*
 * Checks Assign between TFont and TBrush objects: a brush takes colour and style from another
 * brush, while an unrelated class or a null source raises EConvertError.
 */
#include "platform/Brush.h"
#include "platform/Exceptions.h"
#include "platform/text/Font.h"

#include <gtest/gtest.h>

TEST(Persistent, CopyFromAnUnrelatedClassFailsNamingBothClasses) {
    TFont Font;
    TBrush Brush;
    try {
        Font.Assign(&Brush);
        FAIL() << "no error";
    } catch (const EConvertError& E) {
        EXPECT_STREQ(E.what(), "Cannot assign a TBrush to a TFont");
    }
}

TEST(Persistent, CopyFromNullNamesNil) {
    TBrush Brush;
    try {
        Brush.Assign(nullptr);
        FAIL() << "no error";
    } catch (const EConvertError& E) {
        // A null source has no class to name, so the message puts nil in its place.
        EXPECT_STREQ(E.what(), "Cannot assign a nil to a TBrush");
    }
}

TEST(Persistent, BrushCopiesColourAndStyle) {
    TBrush Source;
    Source.SetColor(clRed);
    Source.SetStyle(bsClear);
    TBrush Copy;
    Copy.Assign(&Source);
    EXPECT_EQ(Copy.Color(), clRed);
    EXPECT_EQ(Copy.Style(), bsClear);
}
