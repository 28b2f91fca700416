// TDataSizeChoice: the size and scale of the pictures Export from Data draws,
// as the renderer takes them: the canvas's size (its default), the smallest
// box around the text and its shadow, or a size common on the web; drawn one
// to four times larger and sharper.
#pragma once

#include <QSize>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QSpinBox;

class TDataSizeChoice : public QWidget {
    Q_OBJECT
public:
    // Canvas: the size the window shows the design at.
    explicit TDataSizeChoice(QSize Canvas, QWidget* Parent = nullptr);

    // The renderer's options for the choice (none for the default).
    QStringList Arguments() const;
    QComboBox* SizeList() const { return FSize; }
    QSpinBox* ScaleEdit() const { return FScale; }

signals:
    void Changed();

private:
    QComboBox* FSize;
    QSpinBox* FScale;
};
