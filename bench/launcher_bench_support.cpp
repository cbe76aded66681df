/*
 * Builds what the whole-launcher benchmarks share. RealFileItem writes one real file, folder or
 * icon per number and returns an item pointing at it; WriteProgramFolder writes a store's data
 * files. PrepareLauncherProcess must run before the QApplication exists, since it sets the
 * environment Qt reads; ShowLoadedLauncher then opens the real main window and pumps events until
 * its store is loaded.
 */
#include "launcher_bench_support.h"

#include "launcher/app/main_window.h"
#include "launcher/core/app_state.h"
#include "launcher/core/store_files.h"
#include "platform/clock.h"

#include <QApplication>
#include <QElapsedTimer>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

namespace {

// An .ico file of one 32 x 32 PNG image.
QByteArray iconFileBytes() {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(QColor(30, 120, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The fixed header bytes come first, then the PNG's size and 22 are appended as 32-bit values,
    // low byte first; 14 + 2 × 4 = 22, so the PNG starts at byte 22 of the file.
    QByteArray file("\0\0\1\0\1\0\40\40\0\0\1\0\40\0", 14);
    for (const quint32 value : {static_cast<quint32>(png.size()), 22u})
        for (int shift = 0; shift < 32; shift += 8)
            file.append(static_cast<char>((value >> shift) & 0xFF));
    return file + png;
}

}  // namespace

void WriteBenchFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

LaunchItem RealFileItem(const QString& folder, int n) {
    const QString base = folder + QString("/file%1").arg(n);
    // The kind cycles with n: n = 7 gives 7 % 5 = 2, an executable file7.sh started with -v; n = 9
    // gives an icon file.
    switch (n % 5) {
        case 0:
            WriteBenchFile(base + ".txt", "notes\n");
            return {"", (base + ".txt").toStdString(), "", "", "", -1};
        case 1:
            WriteBenchFile(base + ".pdf", "%PDF-1.4\n");
            return {"", (base + ".pdf").toStdString(), "", "", "", -1};
        case 2:
            WriteBenchFile(base + ".sh", "#!/bin/sh\necho\n");
            QFile::setPermissions(base + ".sh",
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            return {"", (base + ".sh").toStdString(), "-v", "", "", -1};
        case 3:
            QDir().mkpath(base);
            return {"", base.toStdString(), "", "", "", -1};
        default:
            WriteBenchFile(base + ".ico", iconFileBytes());
            return {"", (base + ".ico").toStdString(), "", "", "", 0};
    }
}

void PrepareLauncherProcess(const QString& folder) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QDir().mkpath(folder + "/runtime");
    QFile::setPermissions(folder + "/runtime",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", (folder + "/runtime").toLocal8Bit());
}

void WriteProgramFolder(const QString& folder, Store store) {
    QDir().mkpath(folder + "/program/data");
    for (const DataFile& file : StoreFiles(store, ""))
        if (file.Name != kSettingsFileName)
            WriteBenchFile(folder + "/program/data/" + QString::fromStdString(file.Name),
                           QByteArray::fromStdString(file.Bytes));
}

std::unique_ptr<MainWindow> ShowLoadedLauncher(LauncherModel& model, const QString& folder) {
    SetProgramFolderForTesting((folder + "/program/").toStdString());
    // Static, so the capture-free lambda handed to the clock can still read it after this returns;
    // each call restarts it.
    static QElapsedTimer clock;
    clock.start();
    // Ticks are milliseconds since that start, cut to 32 bits; the pause callback does nothing, so
    // each pause returns at once.
    platform::SetClockForTesting(
        {[] { return static_cast<std::uint32_t>(clock.elapsed()); }, [](int) {}});
    auto window = std::make_unique<MainWindow>(model);
    window->show();
    // Polls events, at most 10 ms per pass, until the store is loaded and the window enabled; if
    // that never happens, this never returns.
    while (!(window->storeLoaded() && window->isEnabled()))
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return window;
}
