/*
 * Checks when a label rebuilds its buffer and when it merely draws again, by counting both in a
 * label that overrides the two steps. Several tests paint once first, because changes made before
 * the first paint rebuild nothing, then set the rebuild counter to zero and count what a change
 * adds. The last two tests use labels without a parent, for mouse events and for copying parameter
 * objects from one label to another.
 */
#include "ControlFixtures.h"

#include "platform/Exceptions.h"
#include "platform/pictures/Picture.h"

#include <gtest/gtest.h>

namespace {

class Refreshing : public testing::Test {
protected:
    Refreshing() {
        Label.SetParent(&Parent);
        // With automatic sizing off, the 200 by 60 set next stays as it is, and the resize test
        // can rely on it.
        Label.SetAutoSize(false);
        Label.SetBounds(0, 0, 200, 60);
        Label.SetCaption(u"Tessavane");
    }
    // Declared before the label and so destroyed after it, since the label is given its address.
    TSolidParent Parent;
    TCountingLabel Label;
};

} // namespace

TEST_F(Refreshing, NothingIsRebuiltBeforeTheFirstPaintWhichRebuildsOnce) {
    Label.SetColor(clRed);
    Label.Font().SetSize(20);
    Label.Effect().FontEffect().SetBlur(10);
    EXPECT_EQ(Label.Rebuilds, 0);
    EXPECT_FALSE(Label.Ready());
    Label.PaintControl();
    EXPECT_TRUE(Label.Ready());
    EXPECT_EQ(Label.Rebuilds, 1);
    EXPECT_EQ(Label.Draws, 1);
    Label.PaintControl(); // a repaint copies the buffer again
    EXPECT_EQ(Label.Rebuilds, 1);
    EXPECT_EQ(Label.Draws, 2);
}

TEST_F(Refreshing, TheLockTurnsABatchOfChangesIntoOneRebuild) {
    Label.PaintControl();
    // The first paint made the label ready and cost a rebuild of its own, which must not count
    // here.
    Label.Rebuilds = 0;
    Label.LockRefresh();
    Label.SetColor(clYellow);
    Label.Font().SetStyle({fsBold});
    Label.SetCaption(u"Other");
    Label.Effect().FontEffect().SetAlpha(50);
    Label.Effect().SetLayout(tlBottom);
    Label.SetBorder(3);
    Label.SetBounds(0, 0, 220, 70);
    EXPECT_EQ(Label.Rebuilds, 0);
    Label.UnlockRefresh();
    Label.RequestRefresh();
    EXPECT_EQ(Label.Rebuilds, 1);

    Label.LockRefresh();
    Label.LockRefresh();
    Label.UnlockRefresh();
    Label.RequestRefresh();
    EXPECT_EQ(Label.Rebuilds, 1); // still locked once
    // This brings the counter back to zero, yet the count stays at 1: unlocking does not rebuild,
    // nor does it make up for the request refused while locked.
    Label.UnlockRefresh();
    Label.UnlockRefresh(); // one more than locked: the counter goes negative
    EXPECT_EQ(Label.RefreshLock(), -1);
    Label.RequestRefresh();
    EXPECT_EQ(Label.Rebuilds, 1);
    // Locking lifts the counter from -1 to 0, and the next request is served. A request was
    // refused at 1 and at -1, so what matters is that the counter is exactly zero.
    Label.LockRefresh();
    Label.RequestRefresh();
    EXPECT_EQ(Label.Rebuilds, 2);
}

TEST_F(Refreshing, OnlyARealResizeRequestsARebuild) {
    Label.PaintControl();
    Label.Rebuilds = 0;
    Label.SetBounds(0, 0, 200, 60);
    Label.SetBounds(5, 5, 200, 60); // moving is not resizing
    EXPECT_EQ(Label.Rebuilds, 0);
    Label.SetWidth(210);
    EXPECT_EQ(Label.Rebuilds, 1);
}

TEST_F(Refreshing, EqualValuesNotifyNobodyButObjectWritesAlways) {
    Label.PaintControl();
    Label.Rebuilds = 0;
    TLabelParams& Params = Label.Effect();
    Params.SetTransparent(false);
    Params.SetLayout(tlTop);
    Params.SetAlignment(taLeftJustify);
    Params.SetBackGroundMode(bmCenter);
    Params.SetQuality(aqNormal);
    // The back colour is compared with the label's own Color, so handing that colour back changes
    // nothing.
    Params.SetBackColor(Label.Color());
    EXPECT_EQ(Label.Rebuilds, 0);
    Params.SetFontEffect(&Params.FontEffect()); // copies into itself, notifies all the same
    EXPECT_EQ(Label.Rebuilds, 1);
    TPicture Empty;
    // An empty picture replaces an empty one and still costs a rebuild: objects are not compared
    // before they are taken.
    Params.SetBackGround(&Empty);
    EXPECT_EQ(Label.Rebuilds, 2);
    Params.SetQuality(aqHigh);
    EXPECT_EQ(Label.Drawer().Quality(), aqHigh);
    EXPECT_EQ(Label.Rebuilds, 3);
    Params.SetBackColor(clAqua);
    // A back colour set through the parameters counts as the label's own colour, so the label does
    // not follow its parent's.
    EXPECT_FALSE(Label.ParentColor());
    EXPECT_EQ(Label.Rebuilds, 4);
}

TEST_F(Refreshing, APaintDuringDrawingDrawsNothing) {
    Label.PaintWhileDrawing = true;
    Label.PaintControl();
    // One drawing in total: the nested Paint came back without reaching DrawContent, which would
    // have counted it.
    EXPECT_EQ(Label.Draws, 1);
}

TEST_F(Refreshing, AHiddenControlBecomesReadyWithoutDrawing) {
    Label.SetVisible(false);
    Label.PaintControl();
    EXPECT_TRUE(Label.Ready());
    EXPECT_EQ(Label.Rebuilds, 1);
    EXPECT_EQ(Label.Draws, 0);
}

TEST_F(Refreshing, AFailedDrawingDoesNotFreezeThePreview) {
    Label.FailNextDraws = 1;
    EXPECT_THROW(Label.PaintControl(), std::runtime_error);
    Label.PaintControl();
    // The failed drawing is the first of the two. If the mark that holds back nested paints
    // outlived the exception, the second paint would draw nothing and the count would stay at 1.
    EXPECT_EQ(Label.Draws, 2);
}

TEST_F(Refreshing, RequestsDuringLoadingAreDroppedAndLoadedMakesReady) {
    Label.IncludeState(csLoading);
    Label.Loaded(); // the platform's Loaded clears loading, then the control is ready
    EXPECT_TRUE(Label.Ready());
    EXPECT_EQ(Label.Rebuilds, 1);
    // A label that is already ready drops requests too while it is updating, so the new caption
    // causes no rebuild.
    Label.IncludeState(csUpdating);
    Label.SetCaption(u"Later");
    EXPECT_EQ(Label.Rebuilds, 1);
}

TEST(EffectControl, MouseEnterAndLeaveReachTheirEvents) {
    TEffectLabel Label;
    int Entered = 0, Left = 0;
    Label.OnMouseEnter = [&](TControl* Sender) { Entered += Sender == &Label; };
    Label.OnMouseLeave = [&](TControl*) { ++Left; };
    Label.Perform(CM_MOUSEENTER);
    Label.Perform(CM_MOUSELEAVE);
    // A second leave without an enter between them is still reported: the events are passed on one
    // by one, not paired.
    Label.Perform(CM_MOUSELEAVE);
    EXPECT_EQ(Entered, 1);
    EXPECT_EQ(Left, 2);
}

TEST(EffectControl, ParameterObjectsCopyWithinTheirFamilies) {
    TEffectLabel A, B;
    A.Effect().SetLayout(tlBottom);
    A.Effect().SetTransparent(true);
    B.Effect().Assign(&A.Effect());
    EXPECT_EQ(B.Effect().Layout(), tlBottom);
    EXPECT_TRUE(B.Effect().Transparent());
    EXPECT_EQ(B.Effect().Owner(), &B); // still serves its own label

    TTextShadow Shadow; // another settings kind: accepted, nothing changes
    B.Effect().Assign(&Shadow);
    EXPECT_EQ(B.Effect().Layout(), tlBottom);
    EXPECT_THROW(B.Effect().Assign(nullptr), EConvertError);

    A.SetParentColor(false);
    A.DragMode = dmAutomatic;
    // These objects stand for properties of the label they belong to, so assigning them changes B
    // itself, as the two checks below show.
    B.ParentEffect().Assign(&A.ParentEffect());
    B.Drag().Assign(&A.Drag());
    EXPECT_FALSE(B.ParentColor());
    EXPECT_EQ(B.DragMode, dmAutomatic);
    // The same foreign object that the effect parameters accept without effect is refused here
    // with an exception.
    EXPECT_THROW(B.Drag().Assign(&Shadow), EConvertError);
}
