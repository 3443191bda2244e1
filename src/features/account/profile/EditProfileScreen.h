#pragma once

#include "features/account/profile/EditProfileController.h"
#include "ui/navigation/TrackedScreenState.h"

#include <QList>

class AccountButton;
class CaptionCard;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
struct UserStats;

namespace account {

// The achievements of the account: four badges, grey until earned.
class BadgesSection : public QWidget {
    Q_OBJECT
public:
    explicit BadgesSection(const UserStats& stats, QWidget* parent = nullptr);
    // Per badge in display order: whether it shows as earned.
    QList<bool> earned() const { return earned_; }

private:
    QList<bool> earned_;
};

// The round profile picture: the uploaded one, else the default of the gender.
class AvatarView : public QWidget {
    Q_OBJECT
public:
    explicit AvatarView(QWidget* parent = nullptr);
    void setPicture(const QString& url, const QString& gender, int uploads = 0);
    void setUploading(bool uploading);
    const QString& shownAsset() const { return asset_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString url_;
    QString asset_;
    QPixmap picture_;
    bool uploading_ = false;
    QWidget* spinner_;
    int uploads_ = 0;
    QString refetchedUrl_;  // the remote picture this view fetched afresh
};

// The edit-profile page: the picture, the badges, the gender and the five
// fields; "ذخیره" saves, "بازگشت" goes back.
class EditProfileScreen : public TrackedScreenState {
    Q_OBJECT
public:
    // Builds its controller over `deps`, with a file dialog for the picture.
    explicit EditProfileScreen(EditProfileController::Dependencies deps, QWidget* parent = nullptr);
    // Shows `controller`, which it takes over.
    explicit EditProfileScreen(EditProfileController* controller, QWidget* parent = nullptr);
    ~EditProfileScreen() override;

    PageDescriptor pageDescriptor() const override;

    EditProfileController* controller() const { return controller_; }
    QLineEdit* firstNameField() const { return fields_.value(0); }
    QLineEdit* lastNameField() const { return fields_.value(1); }
    QLineEdit* phoneField() const { return fields_.value(2); }
    QLineEdit* emailField() const { return fields_.value(3); }
    QLineEdit* passwordField() const { return fields_.value(4); }
    AccountButton* saveButton() const { return save_; }
    AccountButton* backButton() const { return back_; }
    AccountButton* retryButton() const { return retry_; }
    QWidget* genderChip(const QString& gender) const;
    AvatarView* avatar() const { return avatar_; }
    QWidget* changePictureRow() const { return changePicture_; }
    BadgesSection* badges() const { return badges_; }
    // 0 loading, 1 failed, 2 the form.
    int shownState() const;
    bool fieldsFilled() const { return fieldsFilled_; }

    void fillProfileFields();
    void submitProfileForm();

protected:
    void initScreen() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildForm();
    void refresh();

    EditProfileController* controller_;
    EditProfileController::Dependencies deps_;
    QScrollArea* scroll_ = nullptr;
    QWidget* column_ = nullptr;
    CaptionCard* card_ = nullptr;
    QStackedWidget* states_ = nullptr;
    AccountButton* retry_ = nullptr;
    AvatarView* avatar_ = nullptr;
    QWidget* changePicture_ = nullptr;
    QVBoxLayout* badgesSlot_ = nullptr;
    BadgesSection* badges_ = nullptr;
    QWidget* male_ = nullptr;
    QWidget* female_ = nullptr;
    QList<QLineEdit*> fields_;
    AccountButton* save_ = nullptr;
    AccountButton* back_ = nullptr;
    bool fieldsFilled_ = false;
};

}  // namespace account
