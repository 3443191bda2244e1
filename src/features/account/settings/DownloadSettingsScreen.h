/*
 * Declares the download settings page, a view over one DownloadSettingsController. The content
 * widgets are created in initScreen and not in the constructors, so most of the pointers are null
 * until then. After that, state flows one way, from the controller through refresh into the
 * widgets.
 */
#pragma once

#include "features/account/settings/DownloadSettingsController.h"
#include "ui/components/ElidedLabel.h"
#include "ui/navigation/TrackedScreenState.h"

class PageLoadingIndicator;
class QLabel;
class QScrollArea;

namespace account {

class SettingsActionsRow;
class SettingsDropdown;
class SettingsSliderRow;

// The download settings page: preferred downloader, and for the built-in one
// the folder, downloads at once, parts per file and the speed limit.
class DownloadSettingsScreen : public TrackedScreenState {
    Q_OBJECT
public:
    // Builds its controller over `deps`.
    explicit DownloadSettingsScreen(DownloadSettingsController::Dependencies deps, QWidget* parent = nullptr);
    // Shows `controller`, which it takes over.
    explicit DownloadSettingsScreen(DownloadSettingsController* controller, QWidget* parent = nullptr);
    ~DownloadSettingsScreen() override;

    PageDescriptor pageDescriptor() const override;

    // Null before initScreen when the page was built from dependencies.
    DownloadSettingsController* controller() const { return controller_; }
    PageLoadingIndicator* loadingIndicator() const { return loading_; }
    // This and the accessors below return null until initScreen has built the content; the loading
    // indicator exists from construction.
    SettingsDropdown* downloaderDropdown() const { return dropdown_; }
    QWidget* builtInSection() const { return builtIn_; }
    ElidedLabel* folderLabel() const { return folder_; }
    QLabel* idmNotice() const { return idm_; }
    SettingsSliderRow* concurrentSlider() const { return concurrent_; }
    SettingsSliderRow* threadsSlider() const { return threads_; }
    SettingsSliderRow* speedSlider() const { return speed_; }
    SettingsActionsRow* actionsRow() const { return actions_; }

protected:
    // Has to run before refresh, which relies on the controller and the content widgets.
    void initScreen() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildContent();
    void refresh();
    void applyWidth();

    // Deleted in the destructor, whether it was passed in or created here.
    DownloadSettingsController* controller_;
    // Read only when no controller was passed in.
    DownloadSettingsController::Dependencies deps_;
    QScrollArea* scroll_ = nullptr;
    // The width-limited column; while it is null, applyWidth does nothing.
    QWidget* column_ = nullptr;
    PageLoadingIndicator* loading_ = nullptr;
    SettingsDropdown* dropdown_ = nullptr;
    QWidget* builtIn_ = nullptr;
    ElidedLabel* folder_ = nullptr;
    QLabel* idm_ = nullptr;
    SettingsSliderRow* concurrent_ = nullptr;
    SettingsSliderRow* threads_ = nullptr;
    SettingsSliderRow* speed_ = nullptr;
    SettingsActionsRow* actions_ = nullptr;
};

}  // namespace account
