#pragma once

#include <QString>
#include <QWidget>

class QPushButton;

namespace player {

// The sheet offered once a link is resolved: download with the preferred
// downloader, or copy the address. It closes with "download" or "copy".
class DownloadActionsSheet : public QWidget {
    Q_OBJECT
public:
    DownloadActionsSheet(const QString& downloaderName, QWidget* parent = nullptr);

    static QString downloadChoice() { return QStringLiteral("download"); }
    static QString copyChoice() { return QStringLiteral("copy"); }

    QPushButton* downloadButton() const { return download_; }
    QPushButton* copyButton() const { return copy_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* download_;
    QPushButton* copy_;
};

}  // namespace player
