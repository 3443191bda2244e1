#include "features/downloads/manager/DownloadRegistry.h"

#include "core/JsonLimits.h"
#include "core/Log.h"
#include "core/Preferences.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QPromise>
#include <nlohmann/json.hpp>

namespace {
QFuture<void> readyFuture() {
    QPromise<void> p;
    p.start();
    p.finish();
    return p.future();
}
}  // namespace

DownloadRegistry::DownloadRegistry(TasksSnapshot snapshot, ReplaceTasks replace, QObject* parent)
    : QObject(parent), snapshot_(std::move(snapshot)), replace_(std::move(replace)) {}

void DownloadRegistry::scheduleRegistrySave() {
    if (saveScheduled_) return;
    saveScheduled_ = true;
    // A posted call runs once the current synchronous work is done, before timers.
    QMetaObject::invokeMethod(
        this,
        [this] {
            saveScheduled_ = false;
            saveDownloadRegistry();
        },
        Qt::QueuedConnection);
}

QString DownloadRegistry::encodeTasks(const std::vector<DownloadTask>& tasks) {
    nlohmann::ordered_json arr = nlohmann::ordered_json::array();
    for (const auto& t : tasks) arr.push_back(downloadTaskToJson(t));
    return QString::fromStdString(arr.dump());
}

std::optional<std::vector<DownloadTask>> DownloadRegistry::decodeTasks(const QString& text, QStringList* unreadable) {
    const nlohmann::json doc = parseJsonLimited(text.toStdString());  // throws on bad or too deep JSON
    if (!doc.is_array()) return std::nullopt;
    std::vector<DownloadTask> out;
    for (const auto& el : doc) {
        if (!el.is_object()) continue;
        try {
            DownloadTask t = downloadTaskFromJson(el);
            if (!t.id.isEmpty()) out.push_back(std::move(t));
        } catch (const std::exception& e) {
            // One bad task costs only itself.
            if (unreadable) unreadable->append(QString::fromStdString(el.dump()) + QStringLiteral(" (") +
                                               QString::fromUtf8(e.what()) + u')');
        }
    }
    return out;
}

QFuture<void> DownloadRegistry::saveDownloadRegistry() {
    try {
        const QString text = encodeTasks(snapshot_ ? snapshot_() : std::vector<DownloadTask>{});
        if (!Preferences::instance().setString(QString::fromLatin1(kDownloadRegistryKey), text))
            logLine(QStringLiteral("DOWNLOAD PERSIST FAILED: the preference store could not be written"));
    } catch (const std::exception& e) {
        logLine(QStringLiteral("DOWNLOAD PERSIST FAILED: ") + QString::fromUtf8(e.what()));
    }
    return readyFuture();
}

void DownloadRegistry::keepAside(const QString& text) {
    // The same unreadable text comes back at every start until a save replaces it: kept once.
    auto& prefs = Preferences::instance();
    const QString digestKey = QString::fromLatin1(kDownloadRegistryAsideDigestKey);
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
    if (prefs.getString(digestKey).value_or(QString()) == digest) return;
    const QString key = QString::fromLatin1(kDownloadRegistryAsidePrefix) +
                        QString::number(QDateTime::currentMSecsSinceEpoch());
    if (prefs.setString(key, text))
        prefs.setString(digestKey, digest);
    else
        logLine(QStringLiteral("DOWNLOAD RESTORE FAILED: the unreadable registry could not be kept aside"));
}

QFuture<void> DownloadRegistry::restoreDownloadRegistry() {
    QString text;
    QStringList unreadable;
    std::optional<std::vector<DownloadTask>> tasks;
    try {
        text = Preferences::instance().getString(QString::fromLatin1(kDownloadRegistryKey)).value_or(QString());
        if (text.isEmpty()) return readyFuture();
        tasks = decodeTasks(text, &unreadable);
    } catch (const std::exception& e) {
        logLine(QStringLiteral("DOWNLOAD RESTORE FAILED: ") + QString::fromUtf8(e.what()));
        keepAside(text);
        return readyFuture();
    }
    if (!tasks) {
        keepAside(text);
        return readyFuture();
    }
    if (!unreadable.isEmpty()) {
        logLine(QStringLiteral("DOWNLOAD RESTORE FAILED: ") + QString::number(unreadable.size()) +
                QStringLiteral(" unreadable task(s) left out: ") + unreadable.join(QStringLiteral(", ")));
        // Only the elements that could not be read; the next save leaves them out.
        keepAside(u'[' + unreadable.join(u',') + u']');
    }
    if (replace_) replace_(std::move(*tasks));
    return readyFuture();
}
