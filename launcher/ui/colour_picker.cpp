/*
 * A button that shows its colour as an inset swatch; a click opens the colour dialog, and every
 * change goes through setColour, which stores, repaints and signals.
 */
#include "launcher/ui/colour_picker.h"

#include <QColorDialog>
#include <QPainter>

namespace ui {

ColourPicker::ColourPicker(QWidget* parent) : QPushButton(parent) {
    connect(this, &QPushButton::clicked, this, &ColourPicker::choose);
}

void ColourPicker::setColour(const QColor& colour) {
    if (colour == colour_)
        return;
    colour_ = colour;
    update();
    emit colourChanged(colour_);
}

void ColourPicker::choose() {
    const QColor chosen = QColorDialog::getColor(colour_, window(), QString::fromUtf8("颜色"));
    // A cancelled dialog gives an invalid colour, which keeps the current one.
    if (chosen.isValid())
        setColour(chosen);
}

void ColourPicker::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Shadow));
    painter.setBrush(colour_);
    painter.drawRect(rect().adjusted(4, 4, -5, -5));
}

}  // namespace ui
