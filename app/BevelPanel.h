// TBevelPanel: a panel painted in the window colour with a one-pixel lowered
// bevel, as the preview's frame.
#pragma once

#include <QWidget>

class TBevelPanel : public QWidget {
    Q_OBJECT
public:
    explicit TBevelPanel(QWidget* Parent = nullptr);

protected:
    void paintEvent(QPaintEvent* Event) override;
};
