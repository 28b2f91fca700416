// The presets gallery in the window: a tab of its own beside the styles, whole
// in sight on a small screen; a click applies a preset as one undo step, a saved look appears in
// the gallery, presets are imported and exported as files, and a bad file changes nothing. The
// user's presets folder is a temporary one (XDG_DATA_HOME) for each test.
#include "WindowFixtures.h"

#include "app/DesignDocument.h"
#include "app/DisplayColor.h"
#include "app/PresetsPanel.h"
#include "document/StylePreset.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// Gives each test a presets folder of its own before the window is made.
struct TPresetHome {
    TPresetHome() { qputenv("XDG_DATA_HOME", QFile::encodeName(Home.path())); }
    ~TPresetHome() { qunsetenv("XDG_DATA_HOME"); }
    QTemporaryDir Home;
};

class WindowPresets : private TPresetHome, public WindowFiles {
protected:
    WindowPresets() {
        Presets().ReportError = [this](const QString& Message) { Errors << Message; };
        Presets().Confirm = [this](const QString&) { return Confirming; };
    }
    TPresetsPanel& Presets() { return Form.Presets(); }
    QTabWidget& Tabs() { return *Form.findChild<QTabWidget*>(QStringLiteral("StylesTabs")); }
    // Shows the window with the gallery's tab open, as a user sees it.
    void Show() {
        MainWindow::Show();
        Tabs().setCurrentWidget(&Presets());
        Settle();
    }
    QPushButton* Button(const char* Name) {
        return Presets().findChild<QPushButton*>(QLatin1String(Name));
    }
    // Clicks preset Name's thumbnail, as a user does.
    void Click(const char* Name) {
        const int Index = Presets().IndexOf(QLatin1String(Name));
        ASSERT_GE(Index, 0) << Name;
        QListWidget& List = *Presets().List();
        List.scrollToItem(List.item(Index));
        QTest::mouseClick(List.viewport(), Qt::LeftButton, {},
                          List.visualItemRect(List.item(Index)).center());
        Settle();
    }
    void WaitForThumbnails() {
        QSignalSpy Drawn(&Presets(), &TPresetsPanel::ThumbnailsDrawn);
        while (!Presets().ThumbnailsSettled())
            ASSERT_TRUE(Drawn.wait(60000)) << "the thumbnails were never drawn";
    }
    QString UserFolder() const { return UserPresetsFolder(); }
    bool Confirming = true;
};

} // namespace

TEST_F(WindowPresets, Alt6OpensTheGalleryWholeInSightOnA1280By720Screen) {
    // The room a maximised window has on a 1280 x 720 screen.
    Form.resize(1280, 696);
    MainWindow::Show();
    Form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    const auto InSight = [this](QWidget* Part) {
        const QRect Where(Part->mapTo(&Form, QPoint(0, 0)), Part->size());
        return Form.rect().contains(Where) && Part->visibleRegion().boundingRect() == Part->rect();
    };
    EXPECT_TRUE(InSight(Tabs().tabBar()));
    EXPECT_FALSE(Presets().isVisible());

    QTest::keyClick(&Form, Qt::Key_6, Qt::AltModifier);
    QApplication::processEvents(); // the focus follows the tab
    EXPECT_EQ(Tabs().currentWidget(), &Presets());
    EXPECT_TRUE(Presets().List()->hasFocus());
    // No scrolling to find it: the styles' column stands still, every button
    // shows, and so do two rows of thumbnails, whole, at a useful size.
    auto* Scroller = Form.findChild<QScrollArea*>(QStringLiteral("StylesScroller"));
    ASSERT_NE(Scroller, nullptr);
    EXPECT_EQ(Scroller->verticalScrollBar()->maximum(), 0);
    for (const char* Name :
         {"SavePresetButton", "ImportPresetButton", "ExportPresetButton", "DeletePresetButton"})
        EXPECT_TRUE(InSight(Button(Name))) << Name;
    QListWidget& List = *Presets().List();
    ASSERT_TRUE(InSight(&List));
    int Whole = 0;
    for (int Row = 0; Row < List.count(); ++Row)
        Whole += List.viewport()->rect().contains(List.visualItemRect(List.item(Row)));
    EXPECT_GE(Whole, 6);
    EXPECT_GE(List.iconSize().width(), 120);

    // Enter on a preset applies it; the other tabs' pages come back as they were.
    WaitForThumbnails();
    List.setCurrentRow(Presets().IndexOf(QStringLiteral("Neon")));
    QTest::keyClick(&List, Qt::Key_Return);
    Settle();
    EXPECT_TRUE(Form.DesignFromControls().Glow);
    EXPECT_EQ(Form.Document().UndoStack().undoText(), QStringLiteral("Apply Preset Neon"));
    QTest::keyClick(&Form, Qt::Key_4, Qt::AltModifier);
    // The page's height goes up through the layouts one posted event at a time.
    for (int Round = 0; Round < 20 && Scroller->verticalScrollBar()->maximum() == 0; ++Round)
        QApplication::processEvents();
    EXPECT_EQ(Tabs().currentIndex(), 3);
    EXPECT_GT(Scroller->verticalScrollBar()->maximum(), 0); // the bevel's page is tall
}

TEST_F(WindowPresets, AClickAppliesThePresetAsOneNamedUndoStep) {
    Show();
    Ui.TextEdit->setText(QStringLiteral("Keep me"));
    Settle();
    const TDesign Before = Form.DesignFromControls();
    QUndoStack& Undo = Form.Document().UndoStack();
    const int Steps = Undo.count();
    Click("Neon");
    const TDesign After = Form.DesignFromControls();
    TDesign Expected = Before;
    Presets().PresetAt(Presets().IndexOf(QStringLiteral("Neon"))).ApplyTo(Expected);
    EXPECT_EQ(After, Expected);
    EXPECT_TRUE(After.Glow);
    EXPECT_EQ(After.Text, Before.Text);
    EXPECT_EQ(After.Font, Before.Font);
    EXPECT_EQ(Undo.count(), Steps + 1);
    EXPECT_EQ(Undo.undoText(), QStringLiteral("Apply Preset Neon"));
    // The canvas shows it as the renderer draws it.
    TRenderSettings Settings;
    Settings.Quality = QualityOf(After);
    EXPECT_EQ(Shown(), TPreviewDrawer::Draw({After, nullptr, Settings}));
    Undo.undo();
    Settle();
    EXPECT_EQ(Form.DesignFromControls(), Before);
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
}

TEST_F(WindowPresets, ThumbnailsShowTheUsersTextAndFollowIt) {
    Show();
    WaitForThumbnails();
    ASSERT_GE(Presets().Count(), 12);
    const QImage Neon = Presets().ThumbnailAt(Presets().IndexOf(QStringLiteral("Neon")));
    const QImage Comic = Presets().ThumbnailAt(Presets().IndexOf(QStringLiteral("Comic")));
    for (int I = 0; I < Presets().Count(); ++I)
        EXPECT_FALSE(Presets().ThumbnailAt(I).isNull()) << I;
    EXPECT_NE(Neon, Comic);
    Ui.TextEdit->setText(QStringLiteral("W\nsecond line"));
    Settle();
    WaitForThumbnails();
    EXPECT_NE(Presets().ThumbnailAt(Presets().IndexOf(QStringLiteral("Neon"))), Neon);
    EXPECT_EQ(TPresetsPanel::ThumbnailBase(Form.DesignFromControls()).Text, u"W");
    TDesign Long;
    Long.Text = u"A rather long first line\nand more";
    EXPECT_EQ(TPresetsPanel::ThumbnailBase(Long).Text, u"A rather l\u2026");

    // On a dark background a dark outline goes on a light one, where it shows;
    // a light text stays on the design's own.
    WriteBytes(Path("dark.tvn"), "[text]\nText=Night\n[color]\nBackgroundColor=#1F2A44\n");
    ASSERT_TRUE(Form.LoadDesign(Path("dark.tvn")));
    Settle();
    WaitForThumbnails();
    const auto Corner = [this](const char* Name) {
        const QImage Thumbnail = Presets().ThumbnailAt(Presets().IndexOf(QLatin1String(Name)));
        return QColor(Thumbnail.pixel(0, 0));
    };
    EXPECT_GT(Corner("Outline Only").lightness(), 128);
    EXPECT_EQ(Corner("Neon"), QColor(0x1F, 0x2A, 0x44));
}

TEST(PresetThumbnail, GoesOnTheDesignsBackgroundWhereItShowsElseOnTheBetterNeutralOne) {
    const QColor Navy(0x1F, 0x2A, 0x44), White(Qt::white);
    // A 24 x 12 thumbnail drawn on no background: a bar of Ink, or only a
    // ring of it (an outline), the rest bare.
    const auto Drawn = [](QColor Ink, bool Ring) {
        QImage Picture(24, 12, QImage::Format_ARGB32_Premultiplied);
        Picture.fill(Qt::transparent);
        QPainter Painter(&Picture);
        if (Ring) {
            Painter.setPen(QPen(Ink, 1));
            Painter.drawRect(4, 2, 15, 7);
        } else {
            Painter.fillRect(4, 2, 16, 8, Ink);
        }
        return Picture;
    };
    const struct {
        const char* Name;
        QImage Picture;
        QColor Background;
        bool Transparent;
        const char* Expected; // "own", "light" or "dark"
    } Cases[] = {
        {"light text on its dark background", Drawn(QColor(0xFF, 0xF0, 0xF8), false), Navy, false,
         "own"},
        {"a dark outline on a dark background", Drawn(Navy, true), Navy, false, "light"},
        {"a dark text on white", Drawn(Navy, false), White, false, "own"},
        {"a white text on white", Drawn(White, false), White, false, "dark"},
        {"a white text, no background", Drawn(White, false), White, true, "dark"},
        {"a dark text, no background", Drawn(Navy, false), Navy, true, "light"},
    };
    for (const auto& Case : Cases) {
        TDesign Base;
        Base.BackgroundColor = FromDisplayColor(Case.Background);
        Base.Transparent = Case.Transparent;
        const QColor Got = TPresetsPanel::ThumbnailBackground(Case.Picture, Base);
        const std::string Expected = Case.Expected;
        if (Expected == "own") {
            EXPECT_EQ(Got, Case.Background) << Case.Name;
        } else {
            EXPECT_NE(Got, Case.Background) << Case.Name;
            EXPECT_EQ(Got.lightness() > 128, Expected == "light")
                << Case.Name << ": " << Got.name().toStdString();
        }
    }
}

TEST_F(WindowPresets, ASavedLookAppearsInTheGalleryAndReadsBackTheSame) {
    Show();
    Click("Gold");
    Ui.ShadowCheckBox->setChecked(false);
    Settle();
    Presets().AskName = [](const QString&) { return QStringLiteral("My Gold"); };
    Button("SavePresetButton")->click();
    const int Index = Presets().IndexOf(QStringLiteral("My Gold"));
    ASSERT_GE(Index, 0);
    EXPECT_TRUE(Presets().IsUserPreset(Index));
    const QString File = QDir(UserFolder()).filePath(QStringLiteral("My Gold.tvnpreset"));
    std::vector<TDesignNote> Notes;
    EXPECT_EQ(TStylePreset::Load(File, &Notes),
              TStylePreset::Capture(QStringLiteral("My Gold"), Form.DesignFromControls()));
    EXPECT_TRUE(Notes.empty());

    // Saving under a name taken asks first; a built-in's name is refused.
    Confirming = false;
    Ui.ShadowCheckBox->setChecked(true);
    Settle();
    EXPECT_FALSE(Presets().SavePreset(QStringLiteral("my gold")));
    EXPECT_FALSE(TStylePreset::Load(File).Look.Shadow);
    EXPECT_FALSE(Presets().SavePreset(QStringLiteral("Neon")));
    EXPECT_EQ(Errors.size(), 1);
    EXPECT_FALSE(QFile::exists(QDir(UserFolder()).filePath(QStringLiteral("Neon.tvnpreset"))));

    // Another click applies it; the user's preset is then deleted.
    Click("Neon");
    Click("My Gold");
    EXPECT_EQ(Form.Document().UndoStack().undoText(), QStringLiteral("Apply Preset My Gold"));
    EXPECT_FALSE(Form.DesignFromControls().Shadow);
    Confirming = true;
    Presets().List()->setCurrentRow(Presets().IndexOf(QStringLiteral("My Gold")));
    ASSERT_TRUE(Button("DeletePresetButton")->isEnabled());
    Button("DeletePresetButton")->click();
    EXPECT_LT(Presets().IndexOf(QStringLiteral("My Gold")), 0);
    EXPECT_FALSE(QFile::exists(File));
    Presets().List()->setCurrentRow(Presets().IndexOf(QStringLiteral("Neon")));
    EXPECT_FALSE(Button("DeletePresetButton")->isEnabled());
}

TEST_F(WindowPresets, PresetsAreSharedAsFilesAndABadFileChangesNothing) {
    Show();
    // Export a built-in; the file is the preset.
    const int Neon = Presets().IndexOf(QStringLiteral("Neon"));
    Presets().List()->setCurrentRow(Neon);
    Presets().AskExportFile = [this](const QString& Suggested) {
        EXPECT_EQ(Suggested, QStringLiteral("Neon.tvnpreset"));
        return Path("shared/Pink Tube");
    };
    ASSERT_TRUE(QDir().mkpath(Path("shared")));
    Button("ExportPresetButton")->click();
    const QString Shared = Path("shared/Pink Tube.tvnpreset");
    EXPECT_EQ(TStylePreset::Load(Shared).Look, Presets().PresetAt(Neon).Look);
    EXPECT_FALSE(Presets().ExportPreset(Neon, Path("no such folder/x.tvnpreset")));
    EXPECT_EQ(Errors.size(), 1);
    Errors.clear();

    // A built-in's own file comes in beside it.
    ASSERT_TRUE(Presets().ExportPreset(Neon, Path("Neon.tvnpreset")));
    ASSERT_TRUE(Presets().ImportPreset(Path("Neon.tvnpreset")));
    EXPECT_GE(Presets().IndexOf(QStringLiteral("Neon (imported)")), 0);
    EXPECT_FALSE(Presets().IsUserPreset(Presets().IndexOf(QStringLiteral("Neon"))));

    // Import it under its file's name: it joins the gallery, and applies.
    Presets().AskImportFile = [&Shared] { return Shared; };
    Button("ImportPresetButton")->click();
    ASSERT_GE(Presets().IndexOf(QStringLiteral("Pink Tube")), 0);
    EXPECT_TRUE(QFile::exists(QDir(UserFolder()).filePath(QStringLiteral("Pink Tube.tvnpreset"))));

    // A preset file dropped on the gallery is imported; a file of another
    // kind is not taken (a design or a picture goes on to the window).
    ASSERT_TRUE(QFile::copy(Shared, Path("Dropped.tvnpreset")));
    const auto Drag = [this](const QString& File) {
        QMimeData Mime;
        Mime.setUrls({QUrl::fromLocalFile(File)});
        QDragEnterEvent Enter(QPoint(5, 5), Qt::CopyAction, &Mime, Qt::LeftButton, Qt::NoModifier);
        Enter.setAccepted(false); // as a drag manager sends it
        QApplication::sendEvent(&Presets(), &Enter);
        if (!Enter.isAccepted())
            return false;
        QDropEvent Drop(QPointF(5, 5), Qt::CopyAction, &Mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Presets(), &Drop);
        return true;
    };
    WriteBytes(Path("notes.txt"), "[glow]\nGlow=1\n");
    EXPECT_FALSE(Drag(Path("notes.txt")));
    EXPECT_TRUE(Drag(Path("Dropped.tvnpreset")));
    EXPECT_GE(Presets().IndexOf(QStringLiteral("Dropped")), 0);

    // A design file, garbage and a missing file are refused, each with its
    // reason, and neither the gallery nor the design changes.
    const TDesign Before = Form.DesignFromControls();
    const int Count = Presets().Count();
    const int Steps = Form.Document().UndoStack().count();
    WriteBytes(Path("design.tvnpreset"), "[text]\nText=Hello\n[font]\nSize=40\n");
    WriteBytes(Path("garbage.tvnpreset"), std::string("\x89PNG\r\n\x1a\n\0\0", 10));
    for (const char* Bad : {"design.tvnpreset", "garbage.tvnpreset", "missing.tvnpreset"})
        EXPECT_FALSE(Presets().ImportPreset(Path(Bad))) << Bad;
    ASSERT_EQ(Errors.size(), 3);
    EXPECT_TRUE(Errors[0].contains(QLatin1String("holds no style preset")))
        << Errors[0].toStdString();
    EXPECT_EQ(Presets().Count(), Count);
    EXPECT_EQ(Form.DesignFromControls(), Before);
    EXPECT_EQ(Form.Document().UndoStack().count(), Steps);
}

TEST_F(WindowPresets, APresetGivesTheSelectedLayerItsLookAndLeavesTheOthers) {
    Show();
    WriteBytes(Path("two.tvn"), "[text]\nText=Below\n[canvas]\nWidth=400\nHeight=200\n"
                                "[layers]\nCount=1\n[layer2]\nKind=text\nY=150\n"
                                "[layer2.text]\nText=Above\n");
    ASSERT_TRUE(Form.LoadDesign(Path("two.tvn"))) << Errors.join('\n').toStdString();
    Settle();
    Form.SelectLayer(1);
    Settle();
    Click("Neon");
    const TDesign& Whole = Form.Document().Current();
    ASSERT_EQ(Whole.Layers.size(), 1u);
    EXPECT_TRUE(Whole.Layers[0].Glow);
    EXPECT_EQ(Whole.Layers[0].Text, u"Above");
    EXPECT_FALSE(Whole.Glow);
    EXPECT_EQ(Whole.Text, u"Below");
    EXPECT_EQ(Form.Layers().Selected(), 1);
    EXPECT_EQ(Form.Document().UndoStack().undoText(), QStringLiteral("Apply Preset Neon"));
}
