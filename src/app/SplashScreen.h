#pragma once

#include "app/SplashBackdrop.h"
#include "app/StartupController.h"
#include "app/StartupTimings.h"

#include <functional>
#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;
class QVBoxLayout;
class QVariantAnimation;
class SplashErrorSnackbar;
class SplashSpinner;
class SplashTitle;
class UpdateDialog;

// The first page of the root navigator: the blurred, veiled, slowly pulsing
// background picture, the product name typed in, and below it the spinner with
// the version label or, when a newer release is announced, the mandatory
// update card (built only then). It owns the StartupController that runs the
// start-up sequence. Its first frame is the veiled page alone (the content
// fades in from nothing anyway): the content, and the fonts it is measured
// with, are shown once that frame is out.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("کاورو");
    static inline const QString kStartupFailedText = QStringLiteral(
        "راه‌اندازی برنامه ممکن نشد. لطفاً برنامه را دوباره اجرا کنید.");

    struct Options {
        StartupSteps steps = defaultStartupSteps();
        StartupTimings timings;
        // The hand-over; empty: the main shell on the root navigator (AppServices'
        // navigation service), only while this splash is on a navigator.
        std::function<void(SplashScreen*)> openMainShell;
    };

    explicit SplashScreen(QWidget* parent = nullptr);
    explicit SplashScreen(Options options, QWidget* parent = nullptr);
    ~SplashScreen() override;

    StartupController* controller() const { return controller_; }
    // The update card; null until a release is announced.
    UpdateDialog* updateDialog() const { return updateDialog_; }
    SplashSpinner* spinner() const { return spinner_; }
    SplashTitle* title() const { return title_; }
    QLabel* versionLabel() const { return version_; }
    QLabel* startupFailedLabel() const { return failed_; }
    SplashErrorSnackbar* errorSnackbar() const { return snackbar_; }

    QVariantAnimation* fadeAnimation() const { return fade_; }
    QVariantAnimation* pulseAnimation() const { return pulse_; }
    QVariantAnimation* typingAnimation() const { return typing_; }
    int visibleTitleCharacters() const { return visibleChars_; }
    double contentOpacity() const;
    double backgroundScale() const;
    // The background picture has been read and blurred (off the main thread, after the first frame).
    bool backgroundReady() const { return backdrop_.loaded(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildContent();
    void showContent();
    UpdateDialog* ensureUpdateDialog();
    void refresh();
    void refreshContent();
    void showPendingError();
    void setVisibleCharacters(int n);

    StartupTimings timings_;
    std::function<void(SplashScreen*)> openMainShell_;
    StartupController* controller_ = nullptr;
    SplashBackdrop backdrop_;
    bool backdropRequested_ = false;
    bool contentRequested_ = false;
    bool contentShown_ = false;

    QWidget* content_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QGraphicsOpacityEffect* contentOpacity_ = nullptr;
    SplashTitle* title_ = nullptr;
    QWidget* startingArea_ = nullptr;
    SplashSpinner* spinner_ = nullptr;
    QLabel* version_ = nullptr;
    QLabel* failed_ = nullptr;
    UpdateDialog* updateDialog_ = nullptr;
    SplashErrorSnackbar* snackbar_ = nullptr;

    QVariantAnimation* fade_ = nullptr;
    QVariantAnimation* pulse_ = nullptr;
    QVariantAnimation* typing_ = nullptr;
    double pulseValue_ = 1.0;
    int visibleChars_ = 0;
    bool cardShown_ = false;
};
