#pragma once
// This run's hold on the store's files: whether it has read them, whether a save may
// replace them, and the save that follows from both.

#include <QSize>

#include <string>

struct AppState;
struct Settings;
struct Store;

class StoreSession {
public:
    // The session of the state's run: the save writes these settings and this store.
    StoreSession(const AppState& state, const Settings& settings, Store& store)
        : state_(state), settings_(settings), store_(store) {}

    // Whether this run has read the store; until then a save writes no store file.
    bool loaded() const { return loaded_; }
    void markLoaded() { loaded_ = true; }
    // From now on no save of this run writes a store file: some could not be read, or a
    // save that an earlier run left could not be finished. The settings are still saved.
    void keepFiles() { filesKept_ = true; }
    bool filesKept() const { return filesKept_; }

    // Saves the settings, with the main window's outer size, and the store once it was
    // loaded (unless its files are kept). A save that fails is reported with a message, and
    // so are the read-only files that it kept. False when it failed.
    bool Save(QSize outer) const;

    // What a save, backup or restore of an earlier run left over in the state's data and
    // backup folders is finished or thrown away, and the user is told which. What could
    // not be finished or thrown away (a folder that cannot be written, say) stays as it is:
    // for the data folder this run then reads what it holds and writes no store file, so
    // nothing of the user's is lost on top.
    void RecoverLeftOvers();

private:
    const AppState& state_;
    const Settings& settings_;
    Store& store_;
    bool loaded_ = false;
    bool filesKept_ = false;
};
