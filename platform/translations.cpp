#include "platform/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace platform {

bool LoadQtTranslation(QTranslator& translator, const QLocale& system) {
    // The programs' own texts are Chinese whatever the locale: a Chinese locale keeps its
    // own Qt translation when there is one, every other locale gets simplified Chinese,
    // so that no dialog mixes two languages.
    const QString directory = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (system.language() == QLocale::Chinese && translator.load(system, "qtbase", "_", directory))
        return true;
    return translator.load(QLocale(QLocale::Chinese, QLocale::China), "qtbase", "_", directory);
}

bool InstallQtTranslations(QCoreApplication& app) {
    auto translator = std::make_unique<QTranslator>(&app);
    if (!LoadQtTranslation(*translator, QLocale::system()))
        return false;
    return QCoreApplication::installTranslator(translator.release());
}

}  // namespace platform
