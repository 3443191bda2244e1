/*
 * Persists the download task list as one JSON string in the preference store and reads it back.
 * Saving pulls the current list through the snapshot callback, encodes it and writes it under one
 * key; restoring decodes that string and hands the tasks to the replace callback. Text that can't
 * be decoded is copied under a second, time-stamped key first, so the next save over the main key
 * doesn't destroy it.
 */
#include "services/download/manager/DownloadRegistry.h"

#include "core/Log.h"
#include "core/Preferences.h"

#include <QDateTime>
#include <QPromise>
#include <nlohmann/json.hpp>

namespace {
// The work here is synchronous, so callers get an already finished future. It says nothing about
// success: the failure paths return it too.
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
    // Merges a burst of requests: of ten calls in one event-loop turn, the first posts the save
    // and the other nine return here.
    if (saveScheduled_) return;
    saveScheduled_ = true;
    // A posted call runs once the current synchronous work is done, before timers.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before saving, so a request made during the save posts a new one instead of
            // being dropped.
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

// Malformed JSON throws, while valid JSON that isn't an array gives nullopt. Bad elements are
// skipped singly: `[5, {...}]` still yields the second entry if its id isn't empty.
std::optional<std::vector<DownloadTask>> DownloadRegistry::decodeTasks(const QString& text) {
    const nlohmann::json doc = nlohmann::json::parse(text.toStdString());  // throws on bad JSON
    if (!doc.is_array()) return std::nullopt;
    std::vector<DownloadTask> out;
    for (const auto& el : doc) {
        if (!el.is_object()) continue;
        DownloadTask t = downloadTaskFromJson(el);
        if (!t.id.isEmpty()) out.push_back(std::move(t));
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
    const QString key = QString::fromLatin1(kDownloadRegistryAsidePrefix) +
                        QString::number(QDateTime::currentMSecsSinceEpoch());
    if (!Preferences::instance().setString(key, text))
        logLine(QStringLiteral("DOWNLOAD RESTORE FAILED: the unreadable registry could not be kept aside"));
}

QFuture<void> DownloadRegistry::restoreDownloadRegistry() {
    // Declared outside the try block so the handler can still keep the raw text aside.
    QString text;
    std::optional<std::vector<DownloadTask>> tasks;
    try {
        text = Preferences::instance().getString(QString::fromLatin1(kDownloadRegistryKey)).value_or(QString());
        if (text.isEmpty()) return readyFuture();
        tasks = decodeTasks(text);
    } catch (const std::exception& e) {
        logLine(QStringLiteral("DOWNLOAD RESTORE FAILED: ") + QString::fromUtf8(e.what()));
        keepAside(text);
        return readyFuture();
    }
    if (!tasks) {
        keepAside(text);
        return readyFuture();
    }
    // A stored `[]` gets this far and replaces the current tasks with an empty list, unlike a
    // missing or empty value.
    if (replace_) replace_(std::move(*tasks));
    return readyFuture();
}
