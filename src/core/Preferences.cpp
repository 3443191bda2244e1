/*
 * Keeps the preferences as one JSON object in memory, read from the file on first access and
 * written back whole on a change. Lookups and writes call ensureLoaded() first, which turns to
 * salvage() when the file does not parse to an object. A write builds a changed copy, saves it and
 * only then makes it the current state, so memory does not run ahead of the file. The process-wide
 * store is created on first use, in the folder set by useFolder() or else the profile folder.
 */
#include "core/Preferences.h"

#include "core/JsonLimits.h"
#include "core/Log.h"
#include "core/PreferencesSalvage.h"
#include "core/ProfileFolder.h"

#include <nlohmann/json.hpp>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <string_view>
#include <utility>

using nlohmann::json;

struct Preferences::Impl {
    QString path;
    json values = json::object();
    bool loaded = false;
    bool failWrites = false;
    QString quarantined;
    std::optional<PreferencesDamage> damage;

    void ensureLoaded() {
        if (loaded) return;
        // Set before the read: a missing or unreadable file counts as loaded with no values and is
        // not tried again.
        loaded = true;
        QFile file(path);
        if (!file.exists()) return;
        if (!file.open(QIODevice::ReadOnly)) {
            logLine(QStringLiteral("PREFERENCES READ FAILED: ") + file.errorString());
            return;
        }
        const QByteArray bytes = file.readAll();
        file.close();
        // A value nested beyond the common limit is treated as damaged: kept, it
        // would exhaust the stack at the next write.
        json parsed = parseJsonLimitedOrDiscarded(std::string_view(bytes.constData(), size_t(bytes.size())));
        // Valid JSON with another top level, such as [1,2], goes to salvage() too, since the
        // lookups rely on values being an object.
        if (!parsed.is_discarded() && parsed.is_object()) {
            values = std::move(parsed);
            return;
        }
        salvage(bytes);
    }

    // One damaged value costs that key alone; a broken frame costs what follows
    // the break. The file as it was is kept aside for inspection, the readable
    // rest written back at once, so the damage is met (and told) once.
    void salvage(const QByteArray& bytes) {
        SalvagedPreferences salvaged = salvagePreferences(std::string_view(bytes.constData(), size_t(bytes.size())));
        PreferencesDamage found;
        found.lostKeys = salvaged.lostKeys;
        found.frameBroken = salvaged.frameBroken;
        found.nothingRecovered = salvaged.values.empty();
        damage = found;
        // The time in milliseconds keeps a later damaged file from meeting an earlier copy's name;
        // QFile's rename and copy do not overwrite an existing file.
        quarantined = path + QStringLiteral(".corrupt-") + QString::number(QDateTime::currentMSecsSinceEpoch());
        // With nothing to write back the file itself is moved away; otherwise it is copied, so the
        // original stays in place until save() replaces it.
        if (found.nothingRecovered) {
            QFile::rename(path, quarantined);
        } else if (!QFile::copy(path, quarantined)) {
            logLine(QStringLiteral("PREFERENCES READ FAILED: the damaged file could not be kept aside"));
        }
        logLine(QStringLiteral("PREFERENCES CORRUPT: moved aside to ") + quarantined);
        if (!found.lostKeys.isEmpty())
            logLine(QStringLiteral("PREFERENCES VALUES RESET: ") + found.lostKeys.join(QStringLiteral(", ")));
        values = std::move(salvaged.values);
        // The salvaged values are already in memory, so they serve this run even if this write
        // fails; the next start then salvages the file again.
        if (!found.nothingRecovered) save(values);
    }

    bool save(const json& next) {
        if (failWrites) return false;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            logLine(QStringLiteral("PREFERENCES WRITE FAILED: ") + file.errorString());
            return false;
        }
        // Set while the temporary file is still empty; the rename in commit() carries the mode
        // over to the preference file.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const std::string text = next.dump();
        // A short write is a failure too: returning without a successful commit() discards the
        // temporary file and the old one stays.
        if (file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.commit()) {
            logLine(QStringLiteral("PREFERENCES WRITE FAILED: ") + file.errorString());
            return false;
        }
        return true;
    }
};

namespace {
std::unique_ptr<Preferences>& sharedStore() {
    static std::unique_ptr<Preferences> store;
    return store;
}
QString& sharedFolder() {
    static QString folder;
    return folder;
}
}  // namespace

QString Preferences::folder() {
    const QString folder = sharedFolder();
    return folder.isEmpty() ? profileFolder() : folder;
}

Preferences& Preferences::instance() {
    auto& store = sharedStore();
    if (!store) store = std::make_unique<Preferences>(folder() + QStringLiteral("/preferences.json"));
    return *store;
}

void Preferences::useFolder(const QString& folder) {
    sharedFolder() = folder;
    // Destroys the current store, so a reference taken from instance() earlier must not be used
    // after this; the next instance() call builds the new one.
    sharedStore().reset();
}

Preferences::Preferences(const QString& filePath) : d(std::make_unique<Impl>()) { d->path = filePath; }
Preferences::~Preferences() = default;

std::optional<QString> Preferences::getString(const QString& key) const {
    d->ensureLoaded();
    auto it = d->values.find(key.toStdString());
    if (it == d->values.end() || !it->is_string()) return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

std::optional<qint64> Preferences::getInt(const QString& key) const {
    d->ensureLoaded();
    auto it = d->values.find(key.toStdString());
    // A stored 2.0 is a real, not an integer, and reads as absent here.
    if (it == d->values.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<qint64>();
}

std::optional<double> Preferences::getDouble(const QString& key) const {
    d->ensureLoaded();
    auto it = d->values.find(key.toStdString());
    // The JSON writer puts 1.0 down as 1.0, so a whole real is still a real after a restart; a
    // value stored by setInt() reads as absent.
    if (it == d->values.end() || !it->is_number_float()) return std::nullopt;
    return it->get<double>();
}

bool Preferences::contains(const QString& key) const {
    d->ensureLoaded();
    return d->values.contains(key.toStdString());
}

std::optional<QString> Preferences::getJsonText(const QString& key) const {
    d->ensureLoaded();
    auto it = d->values.find(key.toStdString());
    if (it == d->values.end()) return std::nullopt;
    // A text comes back as JSON, with its quotes and escapes, unlike from getString().
    return QString::fromStdString(it->dump());
}

bool Preferences::writeValue(const QString& key, const json& value) {
    d->ensureLoaded();
    // The change is made on a copy, so a failed save leaves the values in memory as they were.
    json next = d->values;
    // Null stands for removal, which is how remove() uses this.
    if (value.is_null())
        next.erase(key.toStdString());
    else
        next[key.toStdString()] = value;
    if (!d->save(next)) return false;
    d->values = std::move(next);
    return true;
}

bool Preferences::setString(const QString& key, const QString& value) { return writeValue(key, value.toStdString()); }
bool Preferences::setInt(const QString& key, qint64 value) { return writeValue(key, json(value)); }
bool Preferences::setDouble(const QString& key, double value) { return writeValue(key, json(value)); }

bool Preferences::remove(const QString& key) {
    d->ensureLoaded();
    // An absent key counts as removed, without a write that could fail.
    if (!d->values.contains(key.toStdString())) return true;
    return writeValue(key, json());
}

QString Preferences::filePath() const { return d->path; }

int Preferences::removeStaleTemporaries() {
    const QFileInfo file(d->path);
    // QSaveFile names its temporary after the file with six random letters or
    // digits; a moved-aside ".corrupt-" file is kept for inspection.
    const QRegularExpression temporary(QStringLiteral("^") + QRegularExpression::escape(file.fileName()) +
                                       QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    int removed = 0;
    const QDir dir = file.absoluteDir();
    for (const QString& name : dir.entryList({file.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden)) {
        // The name filter also lets preferences.json.corrupt-17 through; the pattern takes only
        // names like preferences.json.aB3x9Z.
        if (!temporary.match(name).hasMatch()) continue;
        if (QFile::remove(dir.filePath(name))) ++removed;
    }
    if (removed > 0) logLine(QStringLiteral("PREFERENCES TEMPORARIES REMOVED: ") + QString::number(removed));
    return removed;
}
QString Preferences::quarantinedPath() const {
    d->ensureLoaded();
    return d->quarantined;
}
std::optional<PreferencesDamage> Preferences::takeDamage() {
    d->ensureLoaded();
    // The exchange empties the stored damage, so a second call answers nothing.
    return std::exchange(d->damage, std::nullopt);
}
void Preferences::setFailWrites(bool fail) { d->failWrites = fail; }
