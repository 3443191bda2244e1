#include "features/downloads/manager/DownloadRegistry.h"

#include "core/JsonLimits.h"
#include "core/Log.h"
#include "core/Preferences.h"

#include <nlohmann/json.hpp>
#include <QCryptographicHash>
#include <QDateTime>
#include <QPromise>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

namespace downloads {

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

std::optional<std::vector<std::string_view>> DownloadRegistry::splitArrayElements(std::string_view text) {
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    if (i == text.size() || text[i] != '[') return std::nullopt;
    ++i;
    std::vector<std::string_view> out;
    size_t depth = 0;
    size_t start = i;
    JsonStringTracker strings;
    auto pushElement = [&](size_t end) {
        size_t b = start, e = end;
        while (b < e && isBlank(text[b])) ++b;
        while (e > b && isBlank(text[e - 1])) --e;
        if (b == e) return false;
        out.push_back(text.substr(b, e - b));
        return true;
    };
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (strings.consume(c)) continue;
        switch (c) {
        case '[':
        case '{': ++depth; break;
        case ']':
        case '}':
            if (depth == 0) {
                if (c != ']') return std::nullopt;
                // "[]" holds no element; anything else before the end is the last one.
                if (!pushElement(i) && !out.empty()) return std::nullopt;
                for (++i; i < text.size(); ++i)
                    if (!isBlank(text[i])) return std::nullopt;
                return out;
            }
            --depth;
            break;
        case ',':
            if (depth == 0) {
                if (!pushElement(i)) return std::nullopt;
                start = i + 1;
            }
            break;
        default: break;
        }
    }
    return std::nullopt;
}

std::optional<std::vector<DownloadTask>> DownloadRegistry::decodeTasks(const QString& text,
                                                                       std::vector<UnreadableElement>* unreadable) {
    const std::string utf8 = text.toStdString();
    const auto elements = splitArrayElements(utf8);
    if (!elements) {
        // Not one array: bad JSON throws; any other value is no list of tasks.
        if (!parseJsonLimited(utf8).is_array()) return std::nullopt;
        throw std::runtime_error("unreadable array");
    }
    std::vector<DownloadTask> out;
    out.reserve(elements->size());
    QSet<QString> ids;
    ids.reserve(qsizetype(elements->size()));
    for (const std::string_view element : *elements) {
        try {
            // One bad element costs only itself.
            const nlohmann::json el = parseJsonLimited(element);
            if (!el.is_object()) continue;
            DownloadTask t = downloadTaskFromJson(el);
            if (t.id.isEmpty()) continue;
            if (ids.contains(t.id)) {
                // Two tasks under one id: an action on one would reach the other.
                const QString base = QString::number(QDateTime::currentMSecsSinceEpoch()) + u'_';
                qsizetype n = qsizetype(out.size());
                while (ids.contains(base + QString::number(n))) ++n;
                t.id = base + QString::number(n);
            }
            ids.insert(t.id);
            out.push_back(std::move(t));
        } catch (const std::exception& e) {
            if (unreadable) unreadable->push_back({std::string(element), QString::fromUtf8(e.what())});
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

void DownloadRegistry::keepAside(const QString& text, const QString& note) {
    // The same unreadable text comes back at every start until a save replaces it: kept once.
    auto& prefs = Preferences::instance();
    const QString digestKey = QString::fromLatin1(kDownloadRegistryAsideDigestKey);
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
    if (prefs.getString(digestKey).value_or(QString()) == digest) return;
    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    if (!prefs.setString(QString::fromLatin1(kDownloadRegistryAsidePrefix) + stamp, text)) {
        logLine(QStringLiteral("DOWNLOAD RESTORE FAILED: the unreadable registry could not be kept aside"));
        return;
    }
    if (!note.isEmpty()) prefs.setString(QString::fromLatin1(kDownloadRegistryAsideNotePrefix) + stamp, note);
    prefs.setString(digestKey, digest);
}

QString DownloadRegistry::storedText() {
    auto& prefs = Preferences::instance();
    const QString key = QString::fromLatin1(kDownloadRegistryKey);
    // The registry is a text; an array stored as a value of its own is read the same way.
    return prefs.getString(key).value_or(prefs.getJsonText(key).value_or(QString()));
}

DownloadRegistry::Decoded DownloadRegistry::decodeStored(const QString& text) {
    Decoded d;
    d.text = text;
    try {
        d.tasks = decodeTasks(text, &d.unreadable);
    } catch (const std::exception& e) {
        d.error = QString::fromUtf8(e.what());
    }
    return d;
}

void DownloadRegistry::applyDecoded(Decoded d) {
    if (d.error) {
        logLine(QStringLiteral("DOWNLOAD RESTORE FAILED: ") + *d.error);
        keepAside(d.text);
        return;
    }
    if (!d.tasks) {
        logLine(
            QStringLiteral("DOWNLOAD RESTORE FAILED: the stored registry is not a list of tasks; it is kept aside"));
        keepAside(d.text);
        return;
    }
    if (!d.unreadable.empty()) {
        // Only the elements that could not be read, as a JSON array (one that is no
        // JSON at all as a text in it); why, in a note of its own.
        QStringList kept, notes;
        for (const auto& u : d.unreadable) {
            kept.append(nlohmann::json::accept(u.text) ? QString::fromStdString(u.text)
                                                       : QString::fromStdString(nlohmann::json(u.text).dump()));
            notes.append(u.error);
        }
        logLine(QStringLiteral("DOWNLOAD RESTORE FAILED: ") + QString::number(d.unreadable.size()) +
                QStringLiteral(" unreadable task(s) left out and kept aside: ") + notes.join(QStringLiteral("; ")));
        keepAside(u'[' + kept.join(u',') + u']', notes.join(u'\n'));
    }
    if (replace_) replace_(std::move(*d.tasks));
}

QFuture<void> DownloadRegistry::restoreDownloadRegistry() {
    if (pending_) {
        finishPendingRestore();
        return readyFuture();
    }
    QString text;
    try {
        text = storedText();
    } catch (const std::exception& e) {
        logLine(QStringLiteral("DOWNLOAD RESTORE FAILED: ") + QString::fromUtf8(e.what()));
        return readyFuture();
    }
    if (!text.isEmpty()) applyDecoded(decodeStored(text));
    return readyFuture();
}

struct DownloadRegistry::Pending {
    QFuture<Decoded> decoding;
    QPromise<void> applied;
};

QFuture<void> DownloadRegistry::restoreDownloadRegistryInBackground() {
    if (pending_) return pending_->applied.future();
    QString text;
    try {
        text = storedText();
    } catch (const std::exception& e) {
        logLine(QStringLiteral("DOWNLOAD RESTORE FAILED: ") + QString::fromUtf8(e.what()));
        return readyFuture();
    }
    if (text.isEmpty()) return readyFuture();
    auto pending = std::make_shared<Pending>();
    pending->applied.start();
    pending->decoding = QtConcurrent::run([text] { return decodeStored(text); });
    pending_ = pending;
    // Handed over on this object's thread; a registry that is gone by then takes nothing.
    pending->decoding.then(this, [this, pending](QFuture<Decoded> decoded) {
        if (pending_ != pending) return;  // applied already, by finishPendingRestore
        pending_.reset();
        applyDecoded(decoded.takeResult());  // moved, not copied: the list may be long
        pending->applied.finish();
    });
    return pending->applied.future();
}

void DownloadRegistry::finishPendingRestore() {
    if (!pending_) return;
    const std::shared_ptr<Pending> pending = std::move(pending_);
    pending_.reset();
    pending->decoding.waitForFinished();
    applyDecoded(pending->decoding.takeResult());
    pending->applied.finish();
}

}  // namespace downloads
