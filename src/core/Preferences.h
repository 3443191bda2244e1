#pragma once

#include "core/PreferencesResetNotice.h"

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <QString>

// The client's key-value preference store: typed values (text, integer, real)
// that survive restarts. Backed by one JSON object file written atomically
// (write to a temporary file, then rename), mode 0600. A damaged file is kept
// aside and salvaged key by key: an unreadable value costs that key alone, a
// broken frame what follows the break; what was lost is reported once
// (takeDamage). A failed write leaves the previous file untouched and answers false.
//
// All access happens on the main thread.
class Preferences {
public:
    // The process-wide store. Its folder is the user's config folder, or the
    // folder named by KAVORO_PREFS_DIR.
    static Preferences& instance();
    // Points the process-wide store at another folder (tests); drops what was
    // loaded so the next access reads that folder.
    static void useFolder(const QString& folder);
    // The profile folder the process-wide store lives in.
    static QString folder();

    explicit Preferences(const QString& filePath);
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // A value of another type than asked for reads as absent.
    std::optional<QString> getString(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;
    std::optional<double> getDouble(const QString& key) const;
    bool contains(const QString& key) const;
    // The stored value as JSON text, whatever its type (a value that a reader of
    // another type finds absent can still be kept or read).
    std::optional<QString> getJsonText(const QString& key) const;

    // Each write is saved before it returns; false when the file could not be written
    // (the value in memory then stays as it was).
    bool setString(const QString& key, const QString& value);
    bool setInt(const QString& key, qint64 value);
    bool setDouble(const QString& key, double value);
    bool remove(const QString& key);

    QString filePath() const;
    // Removes what an atomic write cut short by a kill left beside the file
    // (its temporary "<file>.XXXXXX"); answers how many were removed. Only the
    // profile's one running copy calls it: another copy's write may be under way.
    int removeStaleTemporaries();
    // Where a corrupt file was moved at load, empty when none was.
    QString quarantinedPath() const;
    // What a damaged file cost at load, answered once (absent afterwards and
    // when the file was sound).
    std::optional<PreferencesDamage> takeDamage();
    // Makes every following write fail (tests of the callers' failure paths).
    void setFailWrites(bool fail);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    bool writeValue(const QString& key, const nlohmann::json& value);
};
