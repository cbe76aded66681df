// Qt's own translations: which one a system locale gets, and the standard buttons that
// message boxes and button boxes show once it is installed.

#include "platform/translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLocale>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <QTranslator>

#include <string>

#include <gtest/gtest.h>

#include "platform/message_box.h"

namespace {

// What the user reads on a button: its text without the keyboard accelerator, which
// Chinese translations append in brackets ("是(&Y)").
QString ReadText(const QAbstractButton* button) {
    static const QRegularExpression accelerator(R"(\(&.\)$|&(?=.))");
    return button->text().remove(accelerator);
}

// The texts of all the buttons, sorted and joined by spaces (UTF-8, to read in a failure).
std::string ReadTexts(const QList<QAbstractButton*>& buttons) {
    QStringList texts;
    for (const QAbstractButton* button : buttons)
        texts << ReadText(button);
    texts.sort();
    return texts.join(' ').toStdString();
}

class Translations : public ::testing::Test {
protected:
    // Deleting a translator takes it out of the application again.
    void TearDown() override { qDeleteAll(qApp->findChildren<QTranslator*>()); }
};

TEST(QtTranslation, FollowsOnlyChineseLocales) {
    struct Case {
        const char* locale;
        std::string ok;
    };
    // English, and any other language that Qt translates, would mix with the Chinese texts.
    const Case cases[] = {
        {"C", "确定"},     {"en_US", "确定"}, {"de_DE", "确定"}, {"ja_JP", "确定"},
        {"zh_CN", "确定"}, {"zh_TW", "確定"}, {"zh_HK", "确定"}, {"zh_SG", "确定"},
    };
    for (const Case& c : cases) {
        QTranslator translator;
        ASSERT_TRUE(platform::LoadQtTranslation(translator, QLocale(c.locale))) << c.locale;
        EXPECT_EQ(translator.translate("QPlatformTheme", "OK").toStdString(), c.ok) << c.locale;
    }
}

TEST_F(Translations, MessageBoxesShowChineseButtons) {
    ASSERT_TRUE(platform::InstallQtTranslations(*qApp));
    struct Case {
        int flags;
        std::string texts;
    };
    const Case cases[] = {
        {platform::kMbYesNoQuestion, "否 是"},
        {platform::kMbIconError, "确定"},
        {platform::kMbIconInformation, "确定"},
    };
    for (const Case& c : cases) {
        std::string shown;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = ReadTexts(box->buttons());
                box->reject();
            }
        });
        poll.start(10);
        platform::ShowMessageBox("text", c.flags, "title");
        EXPECT_EQ(shown, c.texts) << c.flags;
    }
}

TEST_F(Translations, ButtonBoxesShowChineseButtons) {
    ASSERT_TRUE(platform::InstallQtTranslations(*qApp));
    QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Ok |
                             QDialogButtonBox::Cancel);
    buttons.show();
    EXPECT_EQ(ReadTexts(buttons.buttons()), "取消 否 是 确定");
}

}  // namespace
