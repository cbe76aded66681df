#pragma once
// A small button that shows one colour; a click opens the colour dialog, and a colour
// chosen there replaces the shown one.

#include <QColor>
#include <QPushButton>

namespace ui {

class ColourPicker : public QPushButton {
    Q_OBJECT
public:
    explicit ColourPicker(QWidget* parent = nullptr);

    QColor colour() const { return colour_; }
    // Shows colour; colourChanged follows when it differs from the shown one.
    void setColour(const QColor& colour);

signals:
    void colourChanged(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void choose();

    QColor colour_ = Qt::black;
};

}  // namespace ui
