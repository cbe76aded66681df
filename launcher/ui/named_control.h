#pragma once
// Placing a control of a window's control table: its name there becomes the Qt object name
// (a test finds "按钮_确定保存" by it), and it gets its designed place and size.

#include <QRect>
#include <QString>

class QWidget;

namespace ui {

// Names and places control; gives it back.
template <typename Control>
Control* Place(Control* control, const char* name, QRect place) {
    control->setObjectName(QString::fromUtf8(name));
    control->setGeometry(place);
    return control;
}

// A new control with a caption (a label, button, check box or group box) in parent, named
// and placed.
template <typename Control>
Control* PlaceNew(QWidget* parent, const char* name, const char* caption, QRect place) {
    return Place(new Control(QString::fromUtf8(caption), parent), name, place);
}

}  // namespace ui
