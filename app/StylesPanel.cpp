/*
 * Builds the tabs of style controls and ties each control to a field of TDesign through a pointer
 * to member. TPageBuilder makes one row at a time and adds two functions to the panel's lists, one
 * that sets the control from a design and one that writes it back; Show and Store just run through
 * these lists. Check boxes, spin boxes, combo boxes and alignment buttons report a change through
 * the panel's Changed signal, handing over the control, which carries the name of its undo step as
 * a property. Pages added with AddPage share the tabs but not the lists.
 */
#include "app/StylesPanel.h"

#include "app/ColorSwatch.h"
#include "app/TabMark.h"
#include "document/Design.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Merge ids of the undo steps, apart from the form's own.
int NextMergeId = 1000;

// Names a control for its undo step ("Change Stroke Width") and its tooltip.
void Describe(QWidget* Control, const QString& Name, const QString& Step, const QString& Tip) {
    Control->setObjectName(Name);
    Control->setProperty("undoStep", Step);
    Control->setToolTip(Tip);
}

// Builds one tab's rows: a caption and its control, a spin box with a slider.
class TPageBuilder {
public:
    TPageBuilder(TStylesPanel& Panel, QTabWidget* Tabs, int TabIndex, QWidget* Page,
                 std::vector<std::function<void(const TDesign&)>>& Show,
                 std::vector<std::function<void(TDesign&)>>& Store, QList<TColorSwatch*>& Swatches)
        : FPanel(Panel), FTabs(Tabs), FTabIndex(TabIndex), FGrid(new QGridLayout(Page)),
          FShow(Show), FStore(Store), FSwatches(Swatches) {
        // Captions, controls and sliders take columns 0, 1 and 2; the stretch gives the sliders
        // the spare width.
        FGrid->setColumnStretch(2, 1);
    }
    // An empty row below the last one takes the spare height and keeps the others together at the
    // top: Stroke fills rows 0 to 4, and row 5 stretches. This runs when the builder's block in
    // the constructor ends, so a page's rows must all be added before that.
    ~TPageBuilder() { FGrid->setRowStretch(FRow, 1); }

    void Switch(bool TDesign::*Field, const QString& Name, const QString& Text,
                const QString& Tip) {
        auto* Box = new QCheckBox(Text);
        Describe(Box, Name, Text, Tip);
        // The tab of a style that is on says so, seen from any tab.
        QObject::connect(Box, &QCheckBox::toggled, FTabs,
                         [Tabs = FTabs, Index = FTabIndex](bool On) { MarkTab(*Tabs, Index, On); });
        FGrid->addWidget(Box, FRow++, 0, 1, 3);
        // The slots hold copies of the pointers, not the builder, which is gone by the time a box
        // is clicked. This one is connected after the tab's mark, so the mark is up to date when
        // Changed is emitted.
        QObject::connect(Box, &QCheckBox::toggled, &FPanel,
                         [Panel = &FPanel, Box] { emit Panel->Changed(Box); });
        // Setting a box to another state emits toggled just as a click does, so filling the panel
        // from a design marks the tab and emits Changed too.
        FShow.push_back([Box, Field](const TDesign& Design) { Box->setChecked(Design.*Field); });
        FStore.push_back([Box, Field](TDesign& Design) { Design.*Field = Box->isChecked(); });
    }

    void Colour(TColor TDesign::*Field, const QString& Name, const QString& Caption,
                const QString& Step, const QString& Tip) {
        auto* Swatch = new TColorSwatch;
        Swatch->setFixedSize(20, 20);
        Describe(Swatch, Name, Step, Tip);
        AddRow(Caption, Swatch);
        // A swatch is not connected to Changed here, unlike the other controls; it is entered in
        // the panel's list of swatches instead.
        FSwatches << Swatch;
        FShow.push_back(
            [Swatch, Field](const TDesign& Design) { Swatch->SetColor(Design.*Field); });
        FStore.push_back([Swatch, Field](TDesign& Design) { Design.*Field = Swatch->Color(); });
    }

    void Number(int32_t TDesign::*Field, const QString& Name, const QString& Caption,
                const QString& Step, int Low, int High, const QString& Suffix, const QString& Tip) {
        auto* Spin = new QSpinBox;
        Spin->setRange(Low, High);
        Spin->setSuffix(Suffix);
        Describe(Spin, Name, Step, Tip);
        // Each spin box gets a number of its own, from 1001 on, so that the steps of different
        // values can be told apart. The spin box alone carries it, as Changed is not emitted with
        // the slider.
        Spin->setProperty("undoMerge", ++NextMergeId);
        auto* Slider = new QSlider(Qt::Horizontal);
        Slider->setObjectName(Name + QStringLiteral("Slider"));
        // The range must equal the spin box's: a narrower slider would clamp the value it is given
        // and could send the clamped one back.
        Slider->setRange(Low, High);
        Slider->setToolTip(Tip);
        Slider->setFocusPolicy(Qt::NoFocus); // the spin box takes the keys
        // The two drive each other without circling, as setValue with the value already held emits
        // nothing. A slider moved to 12 sets the spin box to 12, whose call back to the slider
        // changes nothing; Changed is then emitted once, for the spin box, when both agree.
        QObject::connect(Slider, &QSlider::valueChanged, Spin, &QSpinBox::setValue);
        QObject::connect(Spin, &QSpinBox::valueChanged, Slider, &QSlider::setValue);
        QObject::connect(Spin, &QSpinBox::valueChanged, &FPanel,
                         [Panel = &FPanel, Spin] { emit Panel->Changed(Spin); });
        AddRow(Caption, Spin, Slider);
        // The spin box clamps to its range, so a stroke width of 100 in a design is shown as 64,
        // and Store writes 64 back.
        FShow.push_back([Spin, Field](const TDesign& Design) { Spin->setValue(Design.*Field); });
        FStore.push_back([Spin, Field](TDesign& Design) { Design.*Field = Spin->value(); });
    }

    void Choice(int32_t TDesign::*Field, const QString& Name, const QString& Caption,
                const QString& Step, const QStringList& Items, const QString& Tip) {
        auto* List = new QComboBox;
        // The items go in before the connection is made: the first one added becomes the current
        // one, which would emit Changed while the panel is still being built.
        List->addItems(Items);
        Describe(List, Name, Step, Tip);
        QObject::connect(List, &QComboBox::currentIndexChanged, &FPanel,
                         [Panel = &FPanel, List] { emit Panel->Changed(List); });
        AddRow(Caption, List);
        // The field holds the item's index, so the order of Items is part of what a design means:
        // Inside is 2 in StrokePosition. A new item belongs at the end, or the designs already
        // saved would change.
        FShow.push_back(
            [List, Field](const TDesign& Design) { List->setCurrentIndex(Design.*Field); });
        FStore.push_back([List, Field](TDesign& Design) { Design.*Field = List->currentIndex(); });
    }

    // Three buttons side by side, one of them down: the lines' alignment.
    void Alignment(int32_t TDesign::*Field, const QString& Name, const QString& Caption,
                   const QString& Step, const QString& Tip) {
        auto* Row = new QWidget;
        auto* Buttons = new QHBoxLayout(Row);
        Buttons->setContentsMargins(0, 0, 0, 0);
        Buttons->setSpacing(2);
        auto* Group = new QButtonGroup(Row);
        Group->setObjectName(Name);
        // A button's place in this table is its id in the group and the value in the design: 0
        // centre, 1 left, 2 right.
        const struct {
            const char* Icon;
            QString Text;
            QString Tip;
        } Sides[] = {
            {"format-justify-center", QObject::tr("Centre"), QObject::tr("Centre the lines")},
            {"format-justify-left", QObject::tr("Left"),
             QObject::tr("Align the lines to the left")},
            {"format-justify-right", QObject::tr("Right"),
             QObject::tr("Align the lines to the right")}};
        for (int Id = 0; Id < 3; ++Id) {
            auto* Button = new QToolButton;
            Button->setText(Sides[Id].Text);
            Button->setIcon(QIcon::fromTheme(QLatin1String(Sides[Id].Icon)));
            Button->setToolButtonStyle(Button->icon().isNull() ? Qt::ToolButtonTextOnly
                                                               : Qt::ToolButtonTextBesideIcon);
            Button->setCheckable(true);
            Button->setAutoRaise(false);
            Button->setFocusPolicy(Qt::StrongFocus);
            Describe(Button, Name + QString::number(Id), Step, Sides[Id].Tip + u'\n' + Tip);
            Group->addButton(Button, Id);
            Buttons->addWidget(Button);
        }
        QObject::connect(Group, &QButtonGroup::idToggled, &FPanel,
                         [Panel = &FPanel, Group](int Id, bool Checked) {
                             // Going from centre to right toggles two buttons, 0 off and 2 on;
                             // just the one going down is reported, so one click is one change.
                             if (Checked)
                                 emit Panel->Changed(Group->button(Id));
                         });
        AddRow(Caption, Row);
        FShow.push_back([Group, Field](const TDesign& Design) {
            // A value without a button, such as 3, leaves the buttons as they are.
            if (QAbstractButton* Button = Group->button(Design.*Field))
                Button->setChecked(true);
        });
        // checkedId is -1 while no button is down; that is stored as 0, centre.
        FStore.push_back(
            [Group, Field](TDesign& Design) { Design.*Field = std::max(Group->checkedId(), 0); });
    }

private:
    void AddRow(const QString& Caption, QWidget* Control, QWidget* Beside = nullptr) {
        auto* Label = new QLabel(Caption);
        Label->setBuddy(Control);
        FGrid->addWidget(Label, FRow, 0);
        // A control with nothing beside it spans columns 1 and 2; with a slider it keeps to column
        // 1. AlignLeft leaves it at its own width instead of stretching it over its cells.
        FGrid->addWidget(Control, FRow, 1, 1, Beside != nullptr ? 1 : 2, Qt::AlignLeft);
        if (Beside != nullptr)
            FGrid->addWidget(Beside, FRow, 2);
        ++FRow;
    }

    TStylesPanel& FPanel;
    QTabWidget* FTabs;
    int FTabIndex;
    QGridLayout* FGrid;
    std::vector<std::function<void(const TDesign&)>>& FShow;
    std::vector<std::function<void(TDesign&)>>& FStore;
    QList<TColorSwatch*>& FSwatches;
    int FRow = 0;
};

} // namespace

TStylesPanel::TStylesPanel(QWidget* Parent) : QGroupBox(tr("Styles"), Parent) {
    setObjectName(QStringLiteral("StylesGroupBox"));
    auto* Layout = new QVBoxLayout(this);
    FTabs = new QTabWidget;
    FTabs->setObjectName(QStringLiteral("StylesTabs"));
    FTabs->setUsesScrollButtons(false); // every style in sight
    Layout->addWidget(FTabs);
    const QString Px = tr(" px"), Percent = tr(" %"), Degrees = tr("\u00b0");
    // Adds a tab and returns the builder for its rows. The builder is constructed directly in the
    // caller's variable, without a copy, so its destructor runs once, after the rows are in, and
    // not here with none.
    const auto Page = [this](const QString& Title) {
        auto* Tab = new QWidget;
        const int Index = FTabs->addTab(Tab, Title);
        return TPageBuilder(*this, FTabs, Index, Tab, FShow, FStore, FSwatches);
    };
    {
        // Each tab's rows stand in a block of their own, as the end of the block finishes the
        // page's layout. The digit after the ampersand is the tab's mnemonic.
        TPageBuilder Rows = Page(tr("&1 Stroke"));
        Rows.Switch(&TDesign::Stroke, QStringLiteral("StrokeCheckBox"), tr("Stroke"),
                    tr("Draw a band of colour along the letters' edge"));
        Rows.Colour(&TDesign::StrokeColor, QStringLiteral("StrokeColorShape"), tr("Colour:"),
                    tr("Stroke Colour"), tr("The stroke's colour: click or press Space"));
        Rows.Number(&TDesign::StrokeWidth, QStringLiteral("StrokeWidthSpinEdit"), tr("Width:"),
                    tr("Stroke Width"), 1, 64, Px, tr("The band's width, 1 to 64 pixels"));
        Rows.Choice(&TDesign::StrokePosition, QStringLiteral("StrokePositionComboBox"),
                    tr("Position:"), tr("Stroke Position"),
                    {tr("Outside"), tr("Centre"), tr("Inside")},
                    tr("Where the band lies: outside the letters, on their edge or inside"));
        Rows.Number(&TDesign::StrokeAlpha, QStringLiteral("StrokeAlphaSpinEdit"), tr("Alpha:"),
                    tr("Stroke Alpha"), 0, 100, Percent, tr("Opacity of the stroke, 0 to 100"));
    }
    {
        TPageBuilder Rows = Page(tr("&2 Glow"));
        Rows.Switch(&TDesign::Glow, QStringLiteral("GlowCheckBox"), tr("Outer glow"),
                    tr("Draw a soft glow around the letters"));
        Rows.Colour(&TDesign::GlowColor, QStringLiteral("GlowColorShape"), tr("Colour:"),
                    tr("Glow Colour"), tr("The glow's colour: click or press Space"));
        Rows.Number(&TDesign::GlowSize, QStringLiteral("GlowSizeSpinEdit"), tr("Size:"),
                    tr("Glow Size"), 0, 100, Px,
                    tr("How far the glow reaches from the letters, 0 to 100 pixels"));
        Rows.Number(&TDesign::GlowSpread, QStringLiteral("GlowSpreadSpinEdit"), tr("Spread:"),
                    tr("Glow Spread"), 0, 100, Percent,
                    tr("How much of the size is solid before the glow fades, 0 to 100 %"));
        Rows.Number(&TDesign::GlowAlpha, QStringLiteral("GlowAlphaSpinEdit"), tr("Alpha:"),
                    tr("Glow Alpha"), 0, 100, Percent, tr("Opacity of the glow, 0 to 100"));
    }
    {
        TPageBuilder Rows = Page(tr("&3 Inner Shadow"));
        Rows.Switch(&TDesign::InnerShadow, QStringLiteral("InnerShadowCheckBox"),
                    tr("Inner shadow"),
                    tr("Shade the letters inside, as if cut out of the background"));
        Rows.Colour(&TDesign::InnerShadowColor, QStringLiteral("InnerShadowColorShape"),
                    tr("Colour:"), tr("Inner Shadow Colour"),
                    tr("The inner shadow's colour: click or press Space"));
        Rows.Number(&TDesign::InnerShadowSize, QStringLiteral("InnerShadowSizeSpinEdit"),
                    tr("Size:"), tr("Inner Shadow Size"), 0, 100, Px,
                    tr("Softness of the inner shadow, 0 (sharp) to 100 pixels"));
        Rows.Number(&TDesign::InnerShadowAlpha, QStringLiteral("InnerShadowAlphaSpinEdit"),
                    tr("Alpha:"), tr("Inner Shadow Alpha"), 0, 100, Percent,
                    tr("Opacity of the inner shadow, 0 to 100"));
        Rows.Number(&TDesign::InnerShadowOffsetX, QStringLiteral("InnerShadowOffsetXSpinEdit"),
                    tr("Offset X:"), tr("Inner Shadow Offset X"), -100, 100, Px,
                    tr("Inner shadow offset to the right, -100 to 100 pixels"));
        Rows.Number(&TDesign::InnerShadowOffsetY, QStringLiteral("InnerShadowOffsetYSpinEdit"),
                    tr("Offset Y:"), tr("Inner Shadow Offset Y"), -100, 100, Px,
                    tr("Inner shadow offset downwards, -100 to 100 pixels"));
    }
    {
        TPageBuilder Rows = Page(tr("&4 Bevel"));
        Rows.Switch(&TDesign::Bevel, QStringLiteral("BevelCheckBox"), tr("Bevel and emboss"),
                    tr("Light the letters' edges as a relief"));
        // The design counts these styles from 0, inner bevel, to 3, pillow emboss, in the order
        // given here.
        Rows.Choice(&TDesign::BevelStyle, QStringLiteral("BevelStyleComboBox"), tr("Style:"),
                    tr("Bevel Style"),
                    {tr("Inner Bevel"), tr("Emboss"), tr("Outer Bevel"), tr("Pillow Emboss")},
                    tr("Inner bevel: the letters' edges are raised; emboss: the background "
                       "around them rises too; outer bevel: the letters stand on a raised "
                       "edge of the background; pillow emboss: their edges are sunk into it"));
        Rows.Choice(&TDesign::BevelTechnique, QStringLiteral("BevelTechniqueComboBox"),
                    tr("Technique:"), tr("Bevel Technique"), {tr("Smooth"), tr("Chisel Hard")},
                    tr("Smooth: a soft rounded relief; chisel hard: flat facets with sharp "
                       "ridges"));
        Rows.Number(&TDesign::BevelSize, QStringLiteral("BevelSizeSpinEdit"), tr("Size:"),
                    tr("Bevel Size"), 1, 64, Px, tr("Width of the relief, 1 to 64 pixels"));
        Rows.Number(&TDesign::BevelDepth, QStringLiteral("BevelDepthSpinEdit"), tr("Depth:"),
                    tr("Bevel Depth"), 1, 1000, Percent,
                    tr("Steepness of the relief, 1 to 1000 %"));
        Rows.Number(&TDesign::BevelAngle, QStringLiteral("BevelAngleSpinEdit"), tr("Angle:"),
                    tr("Bevel Angle"), 0, 360, Degrees,
                    tr("Where the light comes from, 0 to 360 degrees; 120 is the upper left"));
        Rows.Number(&TDesign::BevelAltitude, QStringLiteral("BevelAltitudeSpinEdit"),
                    tr("Altitude:"), tr("Bevel Altitude"), 0, 90, Degrees,
                    tr("How high the light stands, 0 (grazing) to 90 degrees (straight above)"));
        Rows.Colour(&TDesign::HighlightColor, QStringLiteral("HighlightColorShape"),
                    tr("Highlight:"), tr("Highlight Colour"),
                    tr("The colour of the lit edges: click or press Space"));
        Rows.Number(&TDesign::HighlightAlpha, QStringLiteral("HighlightAlphaSpinEdit"),
                    tr("Highlight alpha:"), tr("Highlight Alpha"), 0, 100, Percent,
                    tr("Opacity of the highlight, 0 to 100"));
        Rows.Colour(&TDesign::ShadeColor, QStringLiteral("ShadeColorShape"), tr("Shade:"),
                    tr("Shade Colour"),
                    tr("The colour of the edges facing away: click or press Space"));
        Rows.Number(&TDesign::ShadeAlpha, QStringLiteral("ShadeAlphaSpinEdit"), tr("Shade alpha:"),
                    tr("Shade Alpha"), 0, 100, Percent, tr("Opacity of the shade, 0 to 100"));
    }
    {
        // This page has no switch, so no row of it marks the tab, and the tab's shortcut puts the
        // focus on an alignment button instead.
        TPageBuilder Rows = Page(tr("&5 Lines"));
        Rows.Alignment(&TDesign::Align, QStringLiteral("AlignButton"), tr("Align:"),
                       tr("Change Alignment"),
                       tr("How lines of different lengths line up with each other"));
        Rows.Number(&TDesign::LineSpacing, QStringLiteral("LineSpacingSpinEdit"),
                    tr("Line spacing:"), tr("Line Spacing"), 50, 300, Percent,
                    tr("Distance between the lines' baselines, 50 to 300 % of the font's "
                       "height; Enter in the text starts a new line"));
        Rows.Number(&TDesign::LetterSpacing, QStringLiteral("LetterSpacingSpinEdit"),
                    tr("Letter spacing:"), tr("Letter Spacing"), -50, 200, Percent,
                    tr("Extra space after each character, -50 to 200 % of the font size"));
        Rows.Number(&TDesign::Arc, QStringLiteral("ArcSpinEdit"), tr("Arc:"), tr("Arc"), -360, 360,
                    Degrees,
                    tr("Bend the lines on an arc spanning this angle: positive bulges up, "
                       "negative down, 0 keeps them straight"));
        Rows.Choice(&TDesign::Quality, QStringLiteral("QualityComboBox"), tr("Edges:"),
                    tr("Edge Quality"), {tr("Standard"), tr("Best")},
                    tr("Best: the letters' edges fully anti-aliased, and solid text exactly its "
                       "colour, in the window and in every export"));
    }
    // Counted before AddPage can be called: the tabs below this index are the panel's own, and as
    // AddPage appends, that stays true.
    FOwnPages = FTabs->count();
    ReserveTabMarks(*FTabs);
    // The rows are all registered by now, so this takes the controls from their widgets' initial
    // values to those of a new design.
    Show(TDesign{});
    FTabs->tabBar()->installEventFilter(this);
    connect(FTabs, &QTabWidget::currentChanged, this, &TStylesPanel::FitShownPage);
    // The signal was connected after the first tab had become the current one, so the first fit is
    // made by hand.
    FitShownPage();
}

// The tab widget asks for the height of its tallest page, and a page whose vertical policy is
// Ignored counts as having none. With only the shown one of the panel's own pages at Preferred,
// the five rows of Stroke do not ask for the height of Bevel's eleven. The horizontal policy is
// left alone, so the hidden pages still count for the width and it does not jump from tab to tab.
void TStylesPanel::FitShownPage() {
    // An added page asks for its height from any tab, so that the room laid
    // out for the styles holds it whenever it is opened.
    for (int Index = 0; Index < FOwnPages; ++Index) {
        QWidget* Page = FTabs->widget(Index);
        QSizePolicy Policy = Page->sizePolicy();
        Policy.setVerticalPolicy(Page == FTabs->currentWidget() ? QSizePolicy::Preferred
                                                                : QSizePolicy::Ignored);
        Page->setSizePolicy(Policy);
    }
}

bool TStylesPanel::eventFilter(QObject* Watched, QEvent* Event) {
    // The tab bar takes its mnemonic first; the focus follows once it has.
    if (Watched == FTabs->tabBar() && Event->type() == QEvent::Shortcut)
        QTimer::singleShot(0, this, [this] {
            QWidget* Page = FTabs->currentWidget();
            QWidget* First = Page->findChild<QCheckBox*>();
            if (First == nullptr) // a page without a switch: its first control
                First = Page->findChild<QToolButton*>();
            // A page with neither kind of control can name its first one by making it the page's
            // focus proxy.
            if (First == nullptr)
                First = Page->focusProxy();
            if (First != nullptr)
                First->setFocus(Qt::ShortcutFocusReason);
        });
    // The event is watched, not taken, so the tab bar still gets its shortcut.
    return QGroupBox::eventFilter(Watched, Event);
}

void TStylesPanel::SetStylesEnabled(bool Enabled) {
    // The pages are disabled one by one, not the tab widget, so the tabs can still be changed and
    // the added pages stay usable.
    for (int Index = 0; Index < FOwnPages; ++Index)
        FTabs->widget(Index)->setEnabled(Enabled);
}

void TStylesPanel::AddPage(QWidget* Page, const QString& Title, const QString& Tip) {
    // The page goes behind the panel's own, and the tab widget becomes its parent. It takes no
    // part in Show, Store or SetStylesEnabled, so its owner has to fill and read it.
    const int Index = FTabs->addTab(Page, Title);
    FTabs->setTabToolTip(Index, Tip);
}

void TStylesPanel::Show(const TDesign& Design) {
    // The controls are set one after another in the order of their rows, and one that changes can
    // emit Changed at once; until the loop ends, the later ones still hold the former design.
    for (const auto& ShowOne : FShow)
        ShowOne(Design);
}

// Fields without a row here keep their values, so pass in the design to be updated, not a new one.
void TStylesPanel::Store(TDesign& Design) const {
    for (const auto& StoreOne : FStore)
        StoreOne(Design);
}
