// The main window's presets gallery, the styles' last tab: in sight at once on
// a small screen, where a gallery under the styles would be scrolled out of
// it. It applies a preset through the design the controls hold, as every
// control's change does, and follows the design's text and font for its
// thumbnails.
#include "app/DesignDocument.h"
#include "app/MainForms.h"
#include "app/PresetsPanel.h"
#include "app/StylesPanel.h"
#include "app/WindowStatus.h"
#include "ui_MainForms.h"

void TMainForm::CreatePresets() {
    FPresets = new TPresetsPanel(this);
    FStyles->AddPage(FPresets, tr("&6 Presets"),
                     tr("Style presets: one click gives the selected text a whole look"));
    // A preset is a text layer's look: it is taken from and given to the
    // selected layer, the rest of the composition as it stands.
    FPresets->Current = [this] {
        return TLayerStack::LayerOf(DesignFromControls(), FLayers.Selected());
    };
    FPresets->Apply = [this](const TDesign& Layer, const QString& Step) {
        if (FLayers.SelectedIsPicture()) {
            if (FStatus != nullptr)
                FStatus->Say(tr("A preset gives a text its look: select a text layer first."));
            return;
        }
        TDesign Whole = DesignFromControls();
        TLayerStack::LayerOf(Whole, FLayers.Selected()) = Layer;
        ApplyDesign(Whole, FDocument->FileName(), Step);
    };
    FPresets->ReportError = [this](const QString& Message) { ReportError(Message); };
    FPresets->Say = [this](const QString& Note) {
        if (FStatus != nullptr)
            FStatus->Say(Note);
    };
}

TPresetsPanel& TMainForm::Presets() const {
    return *FPresets;
}
