// TLayersPanel: the composition's layers in a list, as the layers panels of
// drawing programs show them: the top layer first, layer 1 (which carries the
// canvas's background) last; each row named by its text's first line or its
// picture's file name, with a box that shows or hides the layer. Under the
// list, the commands: add a text or a picture layer, duplicate, delete, and
// move the selected layer up or down.
#pragma once

#include <QWidget>

class QListWidget;
class QToolButton;
class TLayerStack;

class TLayersPanel : public QWidget {
    Q_OBJECT
public:
    explicit TLayersPanel(QWidget* Parent = nullptr);

    // Shows the layers and the selection; nothing is reported.
    void Show(const TLayerStack& Layers);
    QListWidget& List() const { return *FList; }
    // The command buttons, by name: "AddText", "AddPicture", "Duplicate",
    // "Delete", "Up", "Down".
    QToolButton* Button(const QString& Name) const;

signals:
    // The user chose layer Index (0 is layer 1).
    void Chosen(int Index);
    void ShownChanged(int Index, bool Shown);
    void Command(const QString& Name);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The layer a row stands for: the list is the stack upside down.
    int LayerAt(int Row) const;

    QListWidget* FList;
    bool FShowing = false;
};
