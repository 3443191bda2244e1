#pragma once

#include "app/UpdateInfo.h"

#include <QPixmap>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVariantAnimation;
class UpdateProgressBar;

// The mandatory update card of the splash. It offers only the installer
// download and, once downloaded, the installer start; it has no close or
// cancel control and ignores Escape.
class UpdateDialog : public QWidget {
    Q_OBJECT
public:
    enum class Mode { offer, downloading, readyToInstall };

    explicit UpdateDialog(int introMs = 400, QWidget* parent = nullptr);
    ~UpdateDialog() override;

    // The card's inputs: downloading wins, then a downloaded installer, else the offer.
    void setState(const UpdateInfo& info, bool isDownloading, double progress, const QString& installerPath);
    Mode mode() const { return mode_; }

    // Plays the fade-and-grow entrance (85 % to full size).
    void playIntro();
    QVariantAnimation* introAnimation() const { return intro_; }

    QLabel* headingLabel() const { return heading_; }
    QLabel* messageLabel() const { return message_; }
    QLabel* percentLabel() const { return percent_; }
    QLabel* noteLabel() const { return note_; }
    QPushButton* downloadButton() const { return download_; }
    QPushButton* installButton() const { return install_; }
    double shownProgress() const;

Q_SIGNALS:
    void downloadRequested();
    void installRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onIntroStep(double t);

    QFrame* card_ = nullptr;
    QLabel* icon_ = nullptr;
    QLabel* heading_ = nullptr;
    QLabel* message_ = nullptr;
    QStackedWidget* actions_ = nullptr;
    QWidget* downloadingPage_ = nullptr;
    QLabel* percent_ = nullptr;
    UpdateProgressBar* bar_ = nullptr;
    QLabel* note_ = nullptr;
    QPushButton* install_ = nullptr;
    QPushButton* download_ = nullptr;
    Mode mode_ = Mode::offer;

    QVariantAnimation* intro_ = nullptr;
    double introT_ = 1.0;
    QPixmap introPixmap_;
};
