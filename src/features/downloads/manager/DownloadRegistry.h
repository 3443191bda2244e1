#pragma once

// The persisted task list: one JSON array text under the preference
// `download_tasks_registry_v2`, newest first. Saves are coalesced: every change
// made in one run of the event loop gives one write.

#include "features/downloads/manager/DownloadTask.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace downloads {

inline constexpr const char* kDownloadRegistryKey = "download_tasks_registry_v2";
// A stored registry that could not be read is copied under this prefix followed
// by the time in milliseconds, so the next save cannot destroy it.
inline constexpr const char* kDownloadRegistryAsidePrefix = "download_tasks_registry_v2_unreadable_";
// The digest of the text kept aside last, so that the same text is kept once.
// Why a copy was kept aside: a note under this prefix followed by the copy's time.
inline constexpr const char* kDownloadRegistryAsideNotePrefix = "download_tasks_registry_v2_aside_note_";
inline constexpr const char* kDownloadRegistryAsideDigestKey = "download_tasks_registry_v2_aside_digest";

class DownloadRegistry : public QObject {
    Q_OBJECT
public:
    // Gives the task list as it is at the moment of the call (list order).
    using TasksSnapshot = std::function<std::vector<DownloadTask>()>;
    // Replaces the owner's task list by the restored tasks and notifies its listeners.
    using ReplaceTasks = std::function<void(std::vector<DownloadTask>)>;

    DownloadRegistry(TasksSnapshot snapshot, ReplaceTasks replace, QObject* parent = nullptr);

    // Asks for one save of the whole list soon (a deferred call on this object's
    // event loop, before timers and input); returns at once.
    void scheduleRegistrySave();
    // Writes the list now. Failures are logged ("DOWNLOAD PERSIST FAILED: ").
    QFuture<void> saveDownloadRegistry();
    // Reads the stored list; on success hands it to ReplaceTasks. An absent or
    // empty text changes nothing; an unreadable one is logged
    // ("DOWNLOAD RESTORE FAILED: ") and kept aside, and the list stays as it was.
    QFuture<void> restoreDownloadRegistry();
    // The same, with the decoding on a pool thread: this thread only reads the text
    // and, on a later turn of its loop, hands the tasks over. Until then
    // restorePending() holds; the future finishes once the restore has been applied.
    QFuture<void> restoreDownloadRegistryInBackground();
    bool restorePending() const { return pending_ != nullptr; }
    // Waits for a pending background restore and applies it now (at quit, or when a
    // task is needed before the loop gets to it).
    void finishPendingRestore();

    bool saveScheduled() const { return saveScheduled_; }

    // Pure helpers (also used by the tests).
    static QString encodeTasks(const std::vector<DownloadTask>& tasks);
    // An element of the stored array that could not be read: its text and why.
    struct UnreadableElement {
        std::string text;
        QString error;
    };
    // Throws on bad JSON; a text that is no array gives none. Each element is read
    // on its own: one that cannot be read (too deep, a count that is no number) is
    // left out and described in *unreadable, and costs no other task. A later task
    // with an id that an earlier one has gets a new id.
    static std::optional<std::vector<DownloadTask>> decodeTasks(const QString& text,
                                                                std::vector<UnreadableElement>* unreadable = nullptr);
    // The texts of the elements of a JSON array text, without parsing them; none
    // when the text is not one balanced array.
    static std::optional<std::vector<std::string_view>> splitArrayElements(std::string_view text);

private:
    // The stored text, decoded: what a restore applies.
    struct Decoded {
        QString text;
        std::optional<std::vector<DownloadTask>> tasks;  // none: not a list of tasks
        std::vector<UnreadableElement> unreadable;
        std::optional<QString> error;  // bad JSON and the like
    };
    static QString storedText();
    static Decoded decodeStored(const QString& text);
    void applyDecoded(Decoded decoded);
    struct Pending;

    // Keeps text under a key of its own (and a note beside it, when given) before a save can replace it.
    void keepAside(const QString& text, const QString& note = {});

    TasksSnapshot snapshot_;
    ReplaceTasks replace_;
    bool saveScheduled_ = false;
    std::shared_ptr<Pending> pending_;
};

}  // namespace downloads
