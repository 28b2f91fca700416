/*
 * Offers picture sizes and scales, and turns the choice into command-line options. Each size entry
 * carries its finished option as item data, so Arguments() only collects what is selected and
 * never parses a label. A change in either control emits Changed, after which a listener can ask
 * for Arguments() again.
 */
#include "app/DataSizeChoice.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

namespace {

// The margin around the text when the picture fits it, as Save as Image's.
const QString FitMargin = QStringLiteral("--fit=12");

} // namespace

TDataSizeChoice::TDataSizeChoice(QSize Canvas, QWidget* Parent)
    : QWidget(Parent), FSize(new QComboBox(this)), FScale(new QSpinBox(this)) {
    auto* Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    FSize->setObjectName(QStringLiteral("SizeComboBox"));
    FSize->setToolTip(tr("The pictures' size in pixels"));
    // The renderer draws the design's canvas, or the preview's size, when
    // it is given no size.
    const bool RenderersOwn = Canvas == QSize(592, 163);
    // A canvas of exactly 592 by 163 gets empty data, which Arguments() leaves out. Any other
    // canvas is passed explicitly, so 800 by 200 becomes --size=800x200.
    FSize->addItem(tr("As the canvas, %1 \u00d7 %2").arg(Canvas.width()).arg(Canvas.height()),
                   RenderersOwn
                       ? QString()
                       : QStringLiteral("--size=%1x%2").arg(Canvas.width()).arg(Canvas.height()));
    FSize->addItem(tr("Fit to the text"), FitMargin);
    const struct {
        const char* Size;
        QString Use;
    } Common[] = {{"1200x630", tr("social card")},
                  {"1280x720", tr("thumbnail")},
                  {"1080x1080", tr("square")},
                  {"800x400", tr("badge")}};
    // The multiplication sign goes into the label only; the option keeps the plain x, as in
    // --size=1200x630.
    for (const auto& Size : Common)
        FSize->addItem(QStringLiteral("%1, %2")
                           .arg(QString::fromLatin1(Size.Size), Size.Use)
                           .replace(u'x', QChar(0x00d7)),
                       QStringLiteral("--size=") + QLatin1String(Size.Size));
    Layout->addWidget(FSize, 1);
    auto* Times = new QLabel(tr("S&cale:"), this);
    Times->setBuddy(FScale);
    Layout->addWidget(Times);
    FScale->setObjectName(QStringLiteral("ScaleSpinEdit"));
    FScale->setRange(1, 4);
    FScale->setSuffix(QStringLiteral(" \u00d7"));
    FScale->setToolTip(tr("Draw the pictures this many times larger and sharper, 1 to 4"));
    Layout->addWidget(FScale);
    // Connected after the list is filled, because adding the first item already changes the
    // current index and would emit Changed during construction.
    connect(FSize, &QComboBox::currentIndexChanged, this, &TDataSizeChoice::Changed);
    connect(FScale, &QSpinBox::valueChanged, this, &TDataSizeChoice::Changed);
}

QStringList TDataSizeChoice::Arguments() const {
    QStringList Options;
    if (const QString Size = FSize->currentData().toString(); !Size.isEmpty())
        Options << Size;
    // Scale 1 adds nothing, while 3 adds --scale=3.
    if (FScale->value() > 1)
        Options << QStringLiteral("--scale=%1").arg(FScale->value());
    return Options;
}
