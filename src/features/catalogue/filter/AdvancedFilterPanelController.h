#pragma once

#include "core/LatestRequest.h"

#include <optional>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

namespace catalogue {

class CategoryDataRepository;

// The advanced filter form's state: its lists from the filter data, the
// media-type and subtitle / dub toggles, one choice per dropdown and the
// director's name. Apply builds the filter's thirteen query pairs.
class AdvancedFilterPanelController : public QObject {
    Q_OBJECT
public:
    using Pairs = QList<QPair<QString, QString>>;

    // The toggles and the dropdown choices, in the form's order.
    static QStringList toggleNames();  // "سریال", "انیمه", "فیلم", "زیرنویس", "دوبله"
    static QStringList
    selectionKeys();  // "ژانر", "رده سنی", "کشور", "از سال", "تا سال", "زبان", "امتیاز", "ترتیب نمایش", "وضعیت پخش"
    static QStringList imdbOptions();  // "بالای 8" .. "بالای 5"
    static QStringList orderOptions();  // "جدیدترین", "محبوب‌ترین"
    // What a dropdown offers when its list is empty; it stands for no value.
    static QString unknownOption() { return QStringLiteral("نامشخص"); }

    // Loads at once.
    explicit AdvancedFilterPanelController(CategoryDataRepository* repository, QObject* parent = nullptr);

    bool loading() const { return loading_; }
    bool error() const { return error_; }
    const QStringList& genres() const { return genres_; }
    const QStringList& countries() const { return countries_; }
    const QStringList& ages() const { return ages_; }
    const QStringList& years() const { return years_; }
    const QStringList& languages() const { return languages_; }
    const QStringList& statuses() const { return statuses_; }
    // The options of a selection key: its list, the fixed options, or "نامشخص" alone.
    QStringList optionsFor(const QString& selectionKey) const;

    bool toggle(const QString& name) const;
    std::optional<QString> selection(const QString& key) const;
    const QString& director() const { return director_; }

    void loadPanelFilterData(bool force = false);
    void flip(const QString& toggleName);
    void select(const QString& key, const QString& option);
    void setDirector(const QString& text) { director_ = text; }
    // Every toggle off, every choice none, the director empty; nothing is sent.
    void reset();
    Pairs buildFilterQuery() const;

Q_SIGNALS:
    void changed();
    // The director field is emptied by a reset.
    void directorCleared();

private:
    QString valueOf(const QString& key) const;

    CategoryDataRepository* repository_;
    bool loading_ = true;
    bool error_ = false;
    QStringList genres_, countries_, ages_, years_, languages_, statuses_;
    QList<QPair<QString, bool>> toggles_;
    QList<QPair<QString, std::optional<QString>>> selections_;
    QString director_;
    LatestRequest loads_;
};

}  // namespace catalogue
