#pragma once

#include "core/ContentRef.h"
#include "core/LatestRequest.h"

#include <QObject>
#include <QString>

class AccountStatusService;

namespace catalogue {

class MediaService;

// The title page's state: the title (first the card's, then the server's
// full object), loading and error flags, the account type that decides the
// VIP box, and the selected tab.
class TitleDetailController : public QObject {
    Q_OBJECT
public:
    TitleDetailController(qint64 contentId, ContentRef content, MediaService* media, AccountStatusService* account,
                          QObject* parent = nullptr);

    qint64 contentId() const { return contentId_; }
    const ContentRef& content() const { return content_; }
    bool loading() const { return loading_; }
    bool isLoading() const { return loading(); }
    bool error() const { return error_; }
    bool hasError() const { return error(); }
    const QString& accountType() const { return accountType_; }
    int selectedTab() const { return selectedTab_; }
    bool isFreeAccount() const { return accountType_ == QLatin1String("free"); }

    // The profile first, then the detail; the two never overlap. A later
    // call supersedes an earlier one still running.
    void loadTitleDetail();
    void selectDetailTab(int index);

Q_SIGNALS:
    void changed();

private:
    void fetchDetail();

    qint64 contentId_;
    ContentRef content_;
    MediaService* media_;
    AccountStatusService* account_;
    bool loading_ = true;
    bool error_ = false;
    QString accountType_ = QStringLiteral("free");
    int selectedTab_ = 0;
    LatestRequest loads_;
};

}  // namespace catalogue
