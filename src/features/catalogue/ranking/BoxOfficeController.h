#pragma once

#include "core/LatestRequest.h"
#include "features/catalogue/ranking/RankingModels.h"

#include <QObject>

namespace catalogue {

class MediaService;

// The box-office page's state: one load when created; a newer load replaces one in flight.
class BoxOfficeController : public QObject {
    Q_OBJECT
public:
    explicit BoxOfficeController(MediaService* media, QObject* parent = nullptr);
    const QList<BoxOfficeItem>& items() const { return items_; }
    bool loading() const { return loading_; }
    bool error() const { return error_; }
    void loadBoxOffice();

Q_SIGNALS:
    void changed();

private:
    MediaService* media_;
    QList<BoxOfficeItem> items_;
    bool loading_ = true;
    bool error_ = false;
    LatestRequest loads_;
};

}  // namespace catalogue
