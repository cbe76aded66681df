#include "launcher/ui/services.h"
#include "launcher_test_support.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

void typeText(QWidget* target, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
    }
}

// The launcher disables its main window while another of its windows is open (the load's
// progress window, the editors): such a window must stay enabled and take input, whether
// the owner was disabled before it opened or after, and it goes with its owner.
TEST(WindowServices, AWindowOpenedWhileItsOwnerIsDisabledTakesInput) {
    auto* owner = new QWidget;
    owner->show();
    owner->setEnabled(false);
    auto* window = new QWidget;
    auto* edit = new QLineEdit(window);
    (new QVBoxLayout(window))->addWidget(edit);
    const QPointer<QWidget> opened(window);

    ui::OpenWindow(window, owner);
    owner->setEnabled(true);
    owner->setEnabled(false);

    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isEnabled());
    typeText(edit, "ok");
    EXPECT_EQ(edit->text(), "ok");

    delete owner;
    EXPECT_TRUE(opened.isNull());
}

}  // namespace
