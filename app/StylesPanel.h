// TStylesPanel: the "Styles" area beside the form, one tab per style (stroke,
// outer glow, inner shadow, bevel and emboss), each with its switch, colour
// swatches and spin boxes with sliders, and one for the text's lines (their
// alignment, line and letter spacing and arc). It binds its part of TDesign: the
// window reads it into a design and shows a design in it, and hears of every
// change through Changed, named by the control that made it, for its preview
// and its undo history.
#pragma once

#include <QGroupBox>
#include <QList>

#include <functional>
#include <vector>

struct TDesign;
class QTabWidget;
class TColorSwatch;

class TStylesPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit TStylesPanel(QWidget* Parent = nullptr);

    // The controls take the design's styles; every change is reported.
    void Show(const TDesign& Design);
    // The styles the controls hold, written into Design.
    void Store(TDesign& Design) const;

    // The swatches, for the window's colour picker.
    const QList<TColorSwatch*>& Swatches() const { return FSwatches; }
    QTabWidget* Tabs() const { return FTabs; }
    // Enables or disables the styles' own pages; an added page stays as it is.
    void SetStylesEnabled(bool Enabled);
    // A page of another panel after the styles' own (Title with its
    // mnemonic); its mnemonic takes the focus to the page's focus proxy.
    void AddPage(QWidget* Page, const QString& Title, const QString& Tip);

protected:
    // Alt+1 .. Alt+5 show a tab and go on into it, to its switch or first
    // control; an added page's mnemonic goes on to its focus proxy.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

signals:
    // Source is the control whose value changed.
    void Changed(QObject* Source);

private:
    // Of the styles' own pages, only the one shown asks for height, so that
    // a short page fits where a tall one would be scrolled.
    void FitShownPage();

    QTabWidget* FTabs = nullptr;
    int FOwnPages = 0;
    QList<TColorSwatch*> FSwatches;
    // One entry per control: show a design's value, store the control's.
    std::vector<std::function<void(const TDesign&)>> FShow;
    std::vector<std::function<void(TDesign&)>> FStore;
};
