#pragma once

#include "features/player/links/MediaLink.h"

#include <memory>
#include <QFuture>
#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QVariantAnimation;

namespace player {

class DownloadLinksController;
class LinkButton;
class TextClipboard;

// One version of the chosen type and season: a header with the version text,
// and, once opened, a button per file and the size line. A tap on a button
// resolves its link and offers the download sheet.
class LinkVersionCard : public QWidget {
    Q_OBJECT
public:
    LinkVersionCard(const QString& versionText, const QList<MediaLink>& links, DownloadLinksController* controller,
                    std::shared_ptr<TextClipboard> clipboard, QWidget* parent = nullptr);

    const QString& versionText() const { return versionText_; }
    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded, bool animate = true);
    void toggle() { setExpanded(!expanded_); }
    QList<LinkButton*> buttons() const { return buttons_; }
    QLabel* sizeLabel() const { return size_; }
    // Brings the buttons' spinners in line with the controller's pending links.
    void refreshLoading();

    // The resolution, then the sheet; the future ends when the sheet has closed
    // (or at once when nothing is offered).
    QFuture<void> openDownloadActions(const MediaLink& link);
    // Hands the address to the chosen downloader (browser, external manager or built-in).
    void downloadWithPreferredDownloader(const QString& address, const QString& fileName);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void snack(const QString& text);

    QString versionText_;
    QList<MediaLink> links_;
    QPointer<DownloadLinksController> controller_;
    std::shared_ptr<TextClipboard> clipboard_;
    bool expanded_ = false;
    QWidget* details_ = nullptr;
    QLabel* icon_ = nullptr;
    QLabel* size_ = nullptr;
    QList<LinkButton*> buttons_;
    QVariantAnimation* animation_ = nullptr;
};

}  // namespace player
