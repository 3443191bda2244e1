/*
 * Builds the edit-profile page and keeps its widgets in step with an EditProfileController. The
 * constructor lays out a stack of loading, failure and form pages; initScreen then creates or
 * adopts the controller and connects its changed signal to fillProfileFields and refresh. Taps and
 * clicks go to the controller's methods, and their outcome comes back through changed. The form's
 * handlers use controller_ without a null check, so initScreen must run before the form is used.
 * The text fields are filled once, while picture, chips and buttons are set anew on each refresh.
 */
#include "features/account/profile/EditProfileScreen.h"

#include "features/account/profile/EditProfileController.h"
#include "features/account/settings/SettingsFolderPicker.h"
#include "ui/components/AccountViews.h"
#include "ui/components/LoadingViews.h"
#include "ui/components/NetworkImageLoader.h"
#include "ui/components/PageScaffold.h"
#include "ui/components/TapBox.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/Snackbar.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/ScrollController.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPromise>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace account {

namespace {
const QColor kMuted(theme::color(theme::kOnSurfaceMuted));

// Luminance greyscale of a picture (alpha kept).
QPixmap greyscale(const QPixmap& pm) {
    // The conversion makes each scan line an array of QRgb, which the cast below relies on, and
    // gives colours not multiplied by alpha. A null picture has height 0, so the loop is skipped
    // and a null pixmap comes back.
    QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = line[x];
            // The weights add up to 1, so the result stays within 0 to 255: white stays 255, while
            // pure red gives 0.2126 * 255 = 54.2, rounded to 54.
            const int l = qRound(0.2126 * qRed(c) + 0.7152 * qGreen(c) + 0.0722 * qBlue(c));
            line[x] = qRgba(l, l, l, qAlpha(c));
        }
    }
    return QPixmap::fromImage(img);
}

// The page's file dialog for one picture.
QFuture<std::optional<PickedImage>> pickImageWithDialog(QWidget* parent) {
    // exec() below blocks in its own event loop until the dialog closes, so the answer is known
    // when this function returns.
    QFileDialog* dialog =
        makeImagePickerDialog(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), parent);
    QString path;
    // Cancelling, or accepting with nothing selected, leaves the path empty, which becomes the
    // empty optional below.
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        path = dialog->selectedFiles().first();
    delete dialog;
    // ImagePicker is asynchronous by type, so the answer known here is wrapped in a future that
    // has already finished.
    return QtFuture::makeReadyFuture(path.isEmpty() ? std::optional<PickedImage>()
                                                    : std::optional<PickedImage>(PickedImage{path}));
}

// The look shared by all fields of the form; the caller gives each its object name and places it.
QLineEdit* profileField(QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setFont(uiFont(15, 500));
    field->setMinimumHeight(50);
    field->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);  // the right edge, not the trailing one
    field->setLayoutDirection(Qt::RightToLeft);
    field->setStyleSheet(theme::styleSheet(
        u"QLineEdit{color:@onSurface;background:@surfaceEntry;border:none;border-radius:12px;padding:0 14px;}"));
    // In a right-to-left field the trailing side is the left one, so the icon sits opposite the
    // text. Nothing is connected to the action here: it serves as decoration.
    field->addAction(QIcon(tintedSvgPixmap(QStringLiteral("assets/icons/edit.svg"), QSize(18, 18), kMuted)),
                     QLineEdit::TrailingPosition);
    return field;
}
}  // namespace

// ---- BadgesSection ----

BadgesSection::BadgesSection(const UserStats& stats, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("badges-section"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(20);
    auto* title = plainLabel(QStringLiteral("افتخارات شما"), 16, 700, theme::color(theme::kOnSurface), this);
    title->setAlignment(Qt::AlignHCenter);
    col->addWidget(title);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // One loop fills both the row and earned_, so an index in earned() matches the tile at that
    // position.
    for (const ProfileBadge& badge : profileBadges(stats)) {
        earned_.append(badge.earned);
        auto* tile = new QWidget(this);
        tile->setToolTip(badge.description);
        tile->setStyleSheet(theme::styleSheet(
            u"QToolTip{color:@onSurface;background:@surfaceHigh;border:none;border-radius:8px;padding:6px;}"));
        auto* tl = new QVBoxLayout(tile);
        tl->setContentsMargins(0, 0, 0, 0);
        tl->setSpacing(8);
        auto* image = new QLabel(tile);
        image->setFixedSize(60, 60);
        image->setScaledContents(true);
        // The ":/" prefix turns the asset path into a Qt resource path.
        const QPixmap pm(QStringLiteral(":/") + badge.image);
        image->setPixmap(badge.earned ? pm : greyscale(pm));
        tl->addWidget(image, 0, Qt::AlignHCenter);
        auto* name =
            plainLabel(badge.title, 12, 700,
                       badge.earned ? theme::color(theme::kOnSurface) : theme::color(theme::kOnSurface, 97), tile);
        name->setAlignment(Qt::AlignHCenter);
        name->setWordWrap(true);
        tl->addWidget(name);
        // Equal stretch gives the tiles equal shares of the row whatever the length of their
        // titles, which wrap inside their tile.
        row->addWidget(tile, 1);
    }
    col->addLayout(row);
}

// ---- AvatarView ----

AvatarView::AvatarView(QWidget* parent) : QWidget(parent) {
    setFixedSize(120, 120);
    spinner_ = new PageLoadingIndicator(theme::color(theme::kAccent), this);
    // Centred by hand, as no layout manages it: (120 - 48) / 2 = 36. A change of the fixed size
    // needs new numbers here.
    spinner_->setGeometry(36, 36, 48, 48);
    spinner_->hide();
}

// The screen calls this on every refresh, so repeated equal arguments must cost nothing. For one
// address with uploads 0, 0, 1: the first call asks the server, the second returns early, the
// third asks again because the count moved.
void AvatarView::setPicture(const QString& url, const QString& gender, int uploads) {
    // Without an address the gender picks the default; anything but "male", an empty value
    // included, gets the second picture.
    const QString asset = url.isEmpty()
        ? (gender == QLatin1String("male") ? QStringLiteral("assets/images/profileman.png")
                                           : QStringLiteral("assets/images/profilewoman.png"))
        : url;
    // A new upload may keep the address, and so may an avatar changed on another
    // device: each load of the profile, and each upload, asks the server about
    // the picture instead of trusting the kept one.
    const bool uploaded = uploads != uploads_;
    // Compared with the last address asked for, not with asset_, so switching between default
    // pictures does not count as a new remote one.
    const bool firstForThisProfile = !url.isEmpty() && url != refetchedUrl_;
    // Both remembered values are updated before the early return; otherwise an upload count that
    // came with an empty address would still look new on a later call.
    uploads_ = uploads;
    if (firstForThisProfile) refetchedUrl_ = url;
    const bool askServer = (uploaded || firstForThisProfile) && !url.isEmpty();
    if (asset == asset_ && !askServer) return;
    asset_ = asset;
    // While the server is asked, the kept picture stands in, but never the one an upload replaced.
    picture_ = askServer && !uploaded ? NetworkImageLoader::shared().cached(asset) : QPixmap();
    update();
    QPointer<AvatarView> self(this);
    const ImageRevalidation when = askServer ? ImageRevalidation::Now : ImageRevalidation::WhenStale;
    NetworkImageLoader::shared().load(asset, when).then(this, [self, asset](const QPixmap& pm) {
        // A slow answer may arrive after the view has moved on to another asset; comparing with
        // asset_ drops it, so it cannot replace the newer picture.
        if (!self || self->asset_ != asset) return;
        self->picture_ = pm;
        self->update();
    });
}

// The spinner is a child widget and paints above this view, while the dimming under it comes from
// paintEvent, hence the update.
void AvatarView::setUploading(bool uploading) {
    uploading_ = uploading;
    spinner_->setVisible(uploading);
    update();
}

void AvatarView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Inset by one pixel to x and y from 1 to 119, so the outline, centred on the circle's edge,
    // is not cut off by the widget's border.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath circle;
    circle.addEllipse(r);
    // This fill shows while there is no picture, and through the transparent parts of one.
    p.fillPath(circle, theme::color(theme::kSurfaceEntry));
    if (!picture_.isNull()) {
        // Save and restore confine the clip to the picture; the outline below must be drawn
        // unclipped or its outer half would be lost.
        p.save();
        p.setClipPath(circle);
        // Scales until the shorter side fills the circle, and centres the rest. A 400x200 picture
        // becomes 236x118 in the 118x118 square and starts at x = 60 - 118 = -58, so 59 pixels are
        // cut off at each side.
        const QSize scaled = picture_.size().scaled(r.size().toSize(), Qt::KeepAspectRatioByExpanding);
        p.drawPixmap(QRectF(r.center().x() - scaled.width() / 2.0, r.center().y() - scaled.height() / 2.0,
                            scaled.width(), scaled.height()),
                     picture_, picture_.rect());
        p.restore();
    }
    if (uploading_) p.fillPath(circle, theme::color(theme::kShade, 153));
    p.setPen(QPen(theme::color(theme::kOnSurface, 60), 1));
    p.drawEllipse(r);
}

// ---- EditProfileScreen ----

EditProfileScreen::EditProfileScreen(EditProfileController::Dependencies deps, QWidget* parent)
    : EditProfileScreen(static_cast<EditProfileController*>(nullptr), parent) {
    // The delegated constructor has left controller_ null, which tells initScreen to build a
    // controller from these dependencies.
    deps_ = std::move(deps);
}

// Only widgets are built here. The controller may still be null, so connections to it wait for
// initScreen.
EditProfileScreen::EditProfileScreen(EditProfileController* controller, QWidget* parent)
    : TrackedScreenState(parent), controller_(controller) {
    setObjectName(QStringLiteral("edit-profile-screen"));
    fillWithPageBackground(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = makePageScrollArea(this);
    outer->addWidget(scroll_);
    auto* content = new QWidget;
    auto* centre = new QHBoxLayout(content);
    centre->setContentsMargins(0, 150, 0, 220);
    // The stretches on both sides keep this column centred; its width is set in resizeEvent.
    column_ = new QWidget(content);
    centre->addStretch(1);
    centre->addWidget(column_);
    centre->addStretch(1);
    auto* colLayout = new QVBoxLayout(column_);
    colLayout->setContentsMargins(0, 0, 0, 0);
    card_ =
        new CaptionCard(QStringLiteral("ویرایش اطلاعات"), QStringLiteral("assets/icons/editinformation.svg"), column_);
    colLayout->addWidget(card_);
    // Takes up spare height, so the card keeps its natural height at the top of a tall window.
    colLayout->addStretch(1);
    setSeeThroughContent(scroll_, content);
    scroll_->setWidgetResizable(true);

    auto* cardLayout = new QVBoxLayout(card_->body());
    cardLayout->setContentsMargins(24, 10, 24, 28);
    states_ = new QStackedWidget(card_->body());
    cardLayout->addWidget(states_);

    auto* loadingBox = new QWidget(states_);
    loadingBox->setFixedHeight(750);
    auto* ll = new QVBoxLayout(loadingBox);
    ll->addWidget(new PageLoadingIndicator(theme::color(theme::kAccent), loadingBox));
    // The order of the addWidget calls on states_ is a contract: refresh and shownState use 0 for
    // loading, 1 for failed and 2 for the form.
    states_->addWidget(loadingBox);

    auto* failed = new QWidget(states_);
    auto* fl = new QVBoxLayout(failed);
    fl->setContentsMargins(0, 60, 0, 60);
    fl->setSpacing(14);
    auto* failedText = plainLabel(QStringLiteral("دریافت اطلاعات حساب انجام نشد."), 15, 500, kMuted, failed);
    failedText->setAlignment(Qt::AlignHCenter);
    fl->addWidget(failedText);
    retry_ = new AccountButton(QStringLiteral("تلاش دوباره"), AccountButton::Look::outlined, failed);
    retry_->setObjectName(QStringLiteral("edit-profile-retry"));
    retry_->setFixedSize(150, 42);
    fl->addWidget(retry_, 0, Qt::AlignHCenter);
    states_->addWidget(failed);

    states_->addWidget(buildForm());
}

EditProfileScreen::~EditProfileScreen() {
    // After initScreen the controller is a child and is destroyed only by the base class, when
    // this class's members are already gone. Cutting the connection here keeps a late changed
    // signal from reaching them.
    if (controller_) disconnect(controller_, nullptr, this, nullptr);
}

PageDescriptor EditProfileScreen::pageDescriptor() const { return pages::editInformation(); }

QWidget* EditProfileScreen::buildForm() {
    auto* form = new QWidget(states_);
    auto* l = new QVBoxLayout(form);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);

    avatar_ = new AvatarView(form);
    l->addWidget(avatar_, 0, Qt::AlignHCenter);
    l->addSpacing(15);
    // The lambda reads controller_ when tapped, not now, so the row can be built before a
    // controller exists.
    changePicture_ = new TapBox([this] { controller_->uploadAvatar(); }, form);
    changePicture_->setObjectName(QStringLiteral("change-picture"));
    changePicture_->setCursor(Qt::PointingHandCursor);
    auto* cl = new QHBoxLayout(changePicture_);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(6);
    cl->addWidget(accountIcon(QStringLiteral("assets/icons/editinformation.svg"), 18, theme::color(theme::kAccent),
                              changePicture_));
    cl->addWidget(plainLabel(QStringLiteral("تغییر عکس"), 14, 700, theme::color(theme::kAccent), changePicture_));
    l->addWidget(changePicture_, 0, Qt::AlignHCenter);
    l->addSpacing(25);
    // An empty slot that holds the badges' place until refresh has statistics to build them from.
    badgesSlot_ = new QVBoxLayout;
    badgesSlot_->setContentsMargins(0, 0, 0, 0);
    l->addLayout(badgesSlot_);
    l->addSpacing(30);

    auto* genders = new QHBoxLayout;
    genders->setSpacing(15);
    genders->addStretch(1);
    auto chip = [this, form](const QString& value, const QString& label, const QString& symbol) {
        auto* c = new TapBox([this, value] { controller_->chooseGender(value); }, form);
        // The object name is also the selector refresh uses in the chip's style sheet, so the two
        // must stay in step.
        c->setObjectName(QStringLiteral("gender-") + value);
        c->setCursor(Qt::PointingHandCursor);
        // Without this attribute a custom widget may not paint the background its style sheet
        // sets.
        c->setAttribute(Qt::WA_StyledBackground);
        // Half of this height is the 21px corner radius set in refresh, which gives the chip fully
        // round ends.
        c->setFixedHeight(42);
        auto* row = new QHBoxLayout(c);
        row->setContentsMargins(18, 0, 18, 0);
        row->setSpacing(8);
        auto* text = plainLabel(label, 14, 700, theme::color(theme::kOnSurface), c);
        text->setObjectName(QStringLiteral("chip-text"));
        auto* sign = plainLabel(symbol, 16, 700, theme::color(theme::kOnSurface), c);
        sign->setObjectName(QStringLiteral("chip-sign"));
        row->addWidget(text);
        row->addWidget(sign);
        return c;
    };
    male_ = chip(QStringLiteral("male"), QStringLiteral("مرد"), QStringLiteral("♂"));
    female_ = chip(QStringLiteral("female"), QStringLiteral("زن"), QStringLiteral("♀"));
    genders->addWidget(male_);
    genders->addWidget(female_);
    genders->addStretch(1);
    l->addLayout(genders);
    l->addSpacing(25);

    const QString labels[] = {QStringLiteral("نام"), QStringLiteral("نام خانوادگی"), QStringLiteral("شماره موبایل"),
                              QStringLiteral("ایمیل"), QStringLiteral("رمز عبور جدید (اختیاری)")};
    const QString names[] = {QStringLiteral("first-name"), QStringLiteral("last-name"), QStringLiteral("phone"),
                             QStringLiteral("email"), QStringLiteral("password")};
    // The loop index fixes each field's place in fields_: 0 first name, 1 last name, 2 phone, 3
    // email, 4 password. Filling, submitting and the header's accessors rely on these positions,
    // so reordering the arrays means changing them all.
    for (int i = 0; i < 5; ++i) {
        if (i > 0) l->addSpacing(20);
        l->addWidget(plainLabel(labels[i], 14, 500, kMuted, form));
        l->addSpacing(8);
        QLineEdit* field = profileField(form);
        field->setObjectName(names[i] + QStringLiteral("-field"));
        fields_.append(field);
        l->addWidget(field);
    }
    // Input hints steer an on-screen keyboard; they do not validate what is typed.
    fields_[2]->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    fields_[3]->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    fields_[4]->setEchoMode(QLineEdit::Password);
    // The placeholder tells the user to leave the field empty to keep the password;
    // fillProfileFields never writes to this field.
    fields_[4]->setPlaceholderText(QStringLiteral("در صورت عدم تغییر، خالی بگذارید"));
    l->addSpacing(40);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(15);
    save_ = new AccountButton(QStringLiteral("ذخیره"), AccountButton::Look::filled, form);
    save_->setObjectName(QStringLiteral("save-profile"));
    save_->setFixedHeight(48);
    connect(save_, &QPushButton::clicked, this, &EditProfileScreen::submitProfileForm);
    back_ = new AccountButton(QStringLiteral("بازگشت"), AccountButton::Look::grey, form);
    back_->setObjectName(QStringLiteral("back-profile"));
    back_->setFixedHeight(48);
    connect(back_, &QPushButton::clicked, this, [this] {
        // Outside a Navigator the click does nothing.
        if (Navigator* nav = Navigator::of(this)) nav->pop();
    });
    buttons->addWidget(save_, 1);
    buttons->addWidget(back_, 1);
    l->addLayout(buttons);
    return form;
}

void EditProfileScreen::initScreen() {
    scrollController()->attach(scroll_->verticalScrollBar());
    if (!controller_) {
        // The callbacks are handed to the controller and may be called when the screen is already
        // gone, so they hold a guarded pointer instead of this.
        QPointer<EditProfileScreen> self(this);
        auto onMessage = [self](const QString& text) {
            if (self) showSnack(self, text);
        };
        auto picker = [self]() -> QFuture<std::optional<PickedImage>> {
            // A vanished screen answers as if the user had picked nothing.
            if (!self) return QtFuture::makeReadyFuture(std::optional<PickedImage>());
            return pickImageWithDialog(self);
        };
        controller_ = new EditProfileController(deps_, onMessage, picker, this);
    }
    // Takes ownership of a controller passed in from outside; for one created above this changes
    // nothing.
    controller_->setParent(this);
    // Qt calls slots in the order they were connected, so the fields hold their text before
    // refresh brings the form to the front.
    connect(controller_, &EditProfileController::changed, this, &EditProfileScreen::fillProfileFields);
    connect(controller_, &EditProfileController::changed, this, &EditProfileScreen::refresh);
    connect(retry_, &QPushButton::clicked, controller_, &EditProfileController::loadEditProfile);
    // A controller passed in may have loaded before the connections existed, and that signal does
    // not come again, so both run once by hand.
    fillProfileFields();
    refresh();
}

void EditProfileScreen::fillProfileFields() {
    // changed also follows later actions, and filling again would wipe out what the user has
    // typed. A failed load returns here with the flag still false, so a successful retry can fill
    // the fields.
    if (fieldsFilled_ || controller_->loading() || controller_->error()) return;
    fieldsFilled_ = true;
    fields_[0]->setText(controller_->firstName());
    fields_[1]->setText(controller_->lastName());
    fields_[2]->setText(controller_->phone());
    fields_[3]->setText(controller_->email());
}

void EditProfileScreen::submitProfileForm() {
    // saveProfile takes email, first name, last name, password, phone, hence the indices 3, 0, 1,
    // 4, 2. All are strings, so the compiler would not notice a swap. Trimming applies to the
    // password too: one made only of spaces is sent as empty. The gender is absent because
    // chooseGender has already given it to the controller.
    controller_->saveProfile(fields_[3]->text().trimmed(), fields_[0]->text().trimmed(), fields_[1]->text().trimmed(),
                             fields_[4]->text().trimmed(), fields_[2]->text().trimmed());
}

QWidget* EditProfileScreen::genderChip(const QString& gender) const {
    // For any other value the result is null, which matches no chip in refresh, so both look
    // unselected.
    return gender == QLatin1String("male") ? male_ : gender == QLatin1String("female") ? female_ : nullptr;
}

int EditProfileScreen::shownState() const { return states_->currentIndex(); }

void EditProfileScreen::refresh() {
    const EditProfileController& c = *controller_;
    // Loading is tested first, so it hides an error that is set at the same time.
    states_->setCurrentIndex(c.loading() ? 0 : c.error() ? 1 : 2);
    avatar_->setPicture(c.avatarUrl(), c.gender(), c.avatarUploads());
    avatar_->setUploading(c.isUploading());
    changePicture_->setEnabled(!c.isUploading());
    // Built once, at the first refresh that has statistics; later statistics do not change the
    // badges.
    if (!badges_ && c.stats()) {
        badges_ = new BadgesSection(*c.stats(), states_->widget(2));
        badgesSlot_->addWidget(badges_);
    }
    for (QWidget* chip : {male_, female_}) {
        const bool selected = chip == genderChip(c.gender());
        const QString name = chip->objectName();
        // The "#name" rule limits background and border to the chip itself, while the QLabel rule
        // colours both its text and its sign.
        chip->setStyleSheet(selected ? theme::styleSheet(u"#%1{background:@accent/51;border:1.5px solid @accent;"
                                                         "border-radius:21px;}QLabel{color:@accent;}")
                                           .arg(name)
                                     : theme::styleSheet(u"#%1{background:@surfaceEntry;border:1.5px solid transparent;"
                                                         "border-radius:21px;}QLabel{color:@onSurface/178;}")
                                           .arg(name));
    }
    save_->setBusy(c.isSaving());
    // Keeps the user from leaving through this button while a save is running.
    back_->setEnabled(!c.isSaving());
}

void EditProfileScreen::resizeEvent(QResizeEvent* event) {
    TrackedScreenState::resizeEvent(event);
    const double pad = horizontalPaddingFor(this);
    // The lower bound of 0 covers a window narrower than its two paddings. With a padding of 40, a
    // width of 1000 leaves 920, capped at 700 unless the layout is mobile; a width of 600 leaves
    // 520, used as it is.
    const int available = qMax(0, int(width() - 2 * pad));
    column_->setFixedWidth(isMobile(this) ? available : qMin(700, available));
}

}  // namespace account
