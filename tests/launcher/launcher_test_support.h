#pragma once
// What launcher tests share: temporary folders (a program folder with its "data" folder
// and a runtime folder of its own, so that tests never share a lock or a data file), a
// settings file, a model of its own, and waiting for the window system.

#include "launcher/app/launcher_model.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <string>

struct LauncherTestFolders {
    QTemporaryDir root;

    LauncherTestFolders() {
        QDir(root.path()).mkpath("program/data");
        QDir(root.path()).mkpath("runtime");
        // A runtime folder serves only when it is closed to other users.
        QFile::setPermissions(runtimePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner);
        ::setenv("XDG_RUNTIME_DIR", runtimePath().toLocal8Bit().constData(), 1);
    }
    QString programPath() const { return root.path() + "/program/"; }
    QString dataPath() const { return programPath() + "data/"; }
    QString runtimePath() const { return root.path() + "/runtime"; }
    QString settingsPath() const { return dataPath() + "set.data"; }

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
    }
    static QByteArray readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// A settings file in code page 936 with the given window size, as the launcher writes it.
inline QByteArray settingsWithSize(int width, int height) {
    return QByteArray("[data]\r\nAuthor=OlvadiII\r\nDiaphaneity=0\r\nWidth=") +
           QByteArray::number(width) + "\r\nHeight=" + QByteArray::number(height) +
           "\r\nCtrl=0\r\nAlt=0\r\nShift=0\r\nKey=0\r\nClassFont=\xcb\xce\xcc\xe5\r\n"
           "ClassFontBold=0\r\nClassFontColor=0\r\nClassBgColor=33023\r\n"
           "ItemFont=\xcb\xce\xcc\xe5\r\nItemFontBold=0\r\nItemFontColor=0\r\n";
}

// Settings of a launcher whose hotkey is Ctrl+Alt with the key.
inline QByteArray settingsWithCtrlAltHotkey(int key) {
    return settingsWithSize(600, 340).replace(
        "Ctrl=0\r\nAlt=0\r\nShift=0\r\nKey=0",
        "Ctrl=1\r\nAlt=1\r\nShift=0\r\nKey=" + QByteArray::number(key));
}

// A model of its own in its own folders for each window a test makes.
struct LauncherUnderTest {
    LauncherTestFolders folders;
    LauncherModel model;

    AppState& state() { return model.state; }
    Settings& settings() { return model.settings; }

    explicit LauncherUnderTest(const QByteArray& settingsFile = QByteArray()) {
        SetProgramFolderForTesting(folders.programPath().toStdString());
        if (!settingsFile.isNull())
            LauncherTestFolders::writeFile(folders.settingsPath(), settingsFile);
    }
};

// Handles events until condition holds, for at most the given time; gives the condition.
inline bool waitFor(const std::function<bool()>& condition, int milliseconds = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// Acts on the next modal dialog of type Dialog once it shows, from inside its own event loop,
// as a user would; the call that opened the dialog returns once act has ended it. A dialog
// that does not show within 5 s is never acted on.
template <typename Dialog>
void whenModalShows(std::function<void(Dialog*)> act) {
    auto* poll = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(poll, &QTimer::timeout, [poll, clock, act = std::move(act)] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog && clock->elapsed() < 5000)
            return;
        poll->stop();
        poll->deleteLater();
        delete clock;
        if (dialog)
            act(dialog);
    });
    poll->start(10);
}
