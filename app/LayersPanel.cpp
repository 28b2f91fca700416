/*
 * Builds the layer list with its buttons and fills it from a TLayerStack. What the user does
 * leaves as signals naming a layer index or a command; the panel alters no layer, so the receiver
 * has to act and call Show again. Filling the list fires the same list signals as the user does,
 * and FShowing holds them back meanwhile. Rows run from the top layer down, and LayerAt turns a
 * row into an index.
 */
#include "app/LayersPanel.h"

#include "app/LayerStack.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

TLayersPanel::TLayersPanel(QWidget* Parent) : QWidget(Parent) {
    setObjectName(QStringLiteral("LayersPanel"));
    auto* Column = new QVBoxLayout(this);
    Column->setContentsMargins(0, 0, 0, 0);
    auto* Title = new QLabel(tr("Layers"), this);
    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("LayerList"));
    FList->setToolTip(tr("The layers, the top one first; the box shows or hides a layer. "
                         "Layer 1, at the bottom, carries the canvas's background"));
    FList->setAccessibleName(tr("Layers"));
    FList->setMinimumHeight(FList->fontMetrics().height() * 5);
    // A long name is cut with an ellipsis; its tooltip says which layer it is.
    FList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FList->setTextElideMode(Qt::ElideRight);
    FList->installEventFilter(this);
    Title->setBuddy(FList);
    Column->addWidget(Title);
    Column->addWidget(FList, 1);

    auto* Buttons = new QGridLayout;
    // Name does double duty: with LayerButton added it is the object name that Button looks up,
    // and alone it is what Command sends. Show and eventFilter ask for buttons by these names, so
    // a renamed one must be changed there too.
    const struct {
        const char* Name;
        QString Text;
        QString Tip;
    } Commands[] = {
        {"AddText", tr("Add Text"), tr("Add a text layer above the selected one")},
        {"AddPicture", tr("Add Picture"), tr("Add a picture layer above the selected one")},
        {"Duplicate", tr("Duplicate"), tr("Add a copy of the selected layer above it")},
        {"Delete", tr("Delete"), tr("Delete the selected layer (Delete in the list)")},
        {"Up", tr("Move Up"), tr("Move the selected layer one up")},
        {"Down", tr("Move Down"), tr("Move the selected layer one down")},
    };
    int At = 0;
    for (const auto& Made : Commands) {
        auto* Button = new QToolButton(this);
        Button->setObjectName(QLatin1String(Made.Name) + QStringLiteral("LayerButton"));
        Button->setText(Made.Text);
        Button->setToolTip(Made.Tip);
        Button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // The buttons share the column's width, whatever it is.
        Button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // Captured by value, as Commands is gone when a click comes.
        const QString Name = QLatin1String(Made.Name);
        connect(Button, &QToolButton::clicked, this, [this, Name] { emit Command(Name); });
        Buttons->addWidget(Button, At / 2, At % 2);
        ++At;
    }
    Column->addLayout(Buttons);

    connect(FList, &QListWidget::currentRowChanged, this, [this](int Row) {
        if (!FShowing && Row >= 0)
            emit Chosen(LayerAt(Row));
    });
    // The list reports changes of an item's text and tooltip here as well, hence the guard; since
    // Show makes the items not editable, the user's own change is the box.
    connect(FList, &QListWidget::itemChanged, this, [this](QListWidgetItem* Item) {
        if (!FShowing)
            emit ShownChanged(LayerAt(FList->row(Item)), Item->checkState() == Qt::Checked);
    });
}

QToolButton* TLayersPanel::Button(const QString& Name) const {
    return findChild<QToolButton*>(Name + QStringLiteral("LayerButton"));
}

int TLayersPanel::LayerAt(int Row) const {
    // Counts on the list having one row per layer, so Show settles the number of rows before it
    // calls this. With 4 rows, row 0 is index 3 and row 3 is index 0.
    return FList->count() - 1 - Row;
}

void TLayersPanel::Show(const TLayerStack& Layers) {
    const QScopedValueRollback Showing(FShowing, true);
    const int Count = Layers.Count();
    // Rows are added and dropped at the end and the rest reused; takeItem hands the item over, so
    // it has to be deleted here.
    while (FList->count() > Count)
        delete FList->takeItem(FList->count() - 1);
    while (FList->count() < Count)
        FList->addItem(QString());
    for (int Row = 0; Row < Count; ++Row) {
        const int Index = LayerAt(Row);
        const TDesign& Layer = Layers.Layer(Index);
        QListWidgetItem* Item = FList->item(Row);
        QString Name = TLayerStack::Name(Layer);
        if (Index == 0 && Count > 1)
            Name = tr("%1 (background)").arg(Name);
        Item->setText(Name);
        Item->setToolTip(Layer.Kind == 1 ? tr("Layer %1: a picture, %2")
                                               .arg(Index + 1)
                                               .arg(QString::fromStdU16String(Layer.Picture))
                                         : tr("Layer %1: a text").arg(Index + 1));
        // Shown after every step of typing: a row is told of a change only
        // when it has one (setting its text or state to what it is tells none).
        const Qt::ItemFlags Flags =
            Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
        if (Item->flags() != Flags)
            Item->setFlags(Flags);
        Item->setCheckState(Layer.Hidden ? Qt::Unchecked : Qt::Checked);
    }
    // LayerAt's sum the other way round: index 3 of 4 is row 0.
    FList->setCurrentRow(Count - 1 - Layers.Selected());
    const int Selected = Layers.Selected();
    Button(QStringLiteral("Delete"))->setEnabled(Selected > 0);
    Button(QStringLiteral("Up"))->setEnabled(Layers.CanMove(Selected, +1));
    Button(QStringLiteral("Down"))->setEnabled(Layers.CanMove(Selected, -1));
    // Layer 1 does not count towards the limit; TLayerStack::Added makes the same test and returns
    // the design unchanged when it is full.
    const bool Room = Count - 1 < TDesign::MaxLayersAbove;
    for (const char* Adding : {"AddText", "AddPicture", "Duplicate"})
        Button(QLatin1String(Adding))->setEnabled(Room);
}

bool TLayersPanel::eventFilter(QObject* Watched, QEvent* Event) {
    // The key asks the button first, so it deletes nothing while layer 1 is selected; the list
    // then gets the key as usual.
    if (Watched == FList && Event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Delete &&
        Button(QStringLiteral("Delete"))->isEnabled()) {
        emit Command(QStringLiteral("Delete"));
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}
