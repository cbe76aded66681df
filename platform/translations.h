#pragma once
// Qt's own translations, so that the standard buttons of message boxes and dialogs ("Yes",
// "No", "OK") speak the language of the programs' own texts.

class QCoreApplication;
class QLocale;
class QTranslator;

namespace platform {

// Loads into translator Qt's translation (qtbase) for a user whose system locale is
// system. Returns false when no translation file could be read.
bool LoadQtTranslation(QTranslator& translator, const QLocale& system);

// Installs on app Qt's translation for the system locale. Returns false when the
// translation files are missing; the standard buttons then stay in English.
bool InstallQtTranslations(QCoreApplication& app);

}  // namespace platform
