/*
 * Shows the player choice as a dropdown with an info text and save and reset buttons. The
 * constructor sets up only the spinner and a hidden scroll area; initScreen makes the controller
 * if none was given, builds the form and connects it. User actions go to the controller, whose
 * changed() signal runs refresh, and that copies the controller's state back into the widgets.
 */
#include "features/account/settings/PlayerSettingsScreen.h"

#include "features/account/settings/PlayerSettingsController.h"
#include "features/account/settings/SettingsPageColumn.h"
#include "features/account/settings/SettingsViews.h"
#include "features/player/external/ExternalPlayerService.h"
#include "ui/components/LoadingViews.h"
#include "ui/components/PageScaffold.h"
#include "ui/components/TitledPanel.h"
#include "ui/foundation/Snackbar.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"
#include "ui/navigation/ScrollController.h"

#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace account {

namespace {
// A justified line gives all its spare width to the blanks of its Latin runs,
// so a Latin name in a Persian paragraph ("mpv") sat before a wide hole. An
// invisible Arabic letter mark after each Latin run makes the blank that
// follows it Persian again, and the spare width spreads over every blank.
QString withJustifiableLatinRuns(const QString& text) {
    // Matches a Latin letter and the blank right after it, so "mpv " becomes "mpv", the mark, then
    // the blank. A digit before a blank does not match, and a run at the very end of the text gets
    // no mark.
    static const QRegularExpression latinRunThenBlank(QStringLiteral("([A-Za-z]) "));
    QString out = text;
    out.replace(latinRunThenBlank, QStringLiteral("\\1\u061C "));
    return out;
}
}  // namespace

// The cast picks the controller overload, which leaves controller_ null; initScreen later builds
// one from these dependencies.
PlayerSettingsScreen::PlayerSettingsScreen(PlayerSettingsController::Dependencies deps, QWidget* parent)
    : PlayerSettingsScreen(static_cast<PlayerSettingsController*>(nullptr), parent) {
    deps_ = std::move(deps);
}

PlayerSettingsScreen::PlayerSettingsScreen(PlayerSettingsController* controller, QWidget* parent)
    : TrackedScreenState(parent), controller_(controller) {
    setObjectName(QStringLiteral("player-settings-screen"));
    fillWithPageBackground(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    loading_ = new PageLoadingIndicator(theme::color(theme::kAccent), this);
    outer->addWidget(loading_);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    scroll_->hide();
    outer->addWidget(scroll_);
}

PlayerSettingsScreen::~PlayerSettingsScreen() {
    // Pending continuations use the controller as their context, so deleting it also keeps them
    // from running on a dead object.
    delete controller_;
    controller_ = nullptr;
}

PageDescriptor PlayerSettingsScreen::pageDescriptor() const { return pages::playerSettings(); }

void PlayerSettingsScreen::initScreen() {
    scrollController()->attach(scroll_->verticalScrollBar());
    QPointer<PlayerSettingsScreen> self(this);
    // Only a controller built here gets this sink; one handed in keeps its own. The QPointer turns
    // the message into nothing once the screen is gone.
    auto onMessage = [self](const QString& text) {
        if (self) showSnack(self, text);
    };
    if (!controller_) controller_ = new PlayerSettingsController(deps_, onMessage);
    PlayerSettingsController* c = controller_;

    column_ = new SettingsPageColumn(scroll_, 150, 120);
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(18);
    dropdown_ = new SettingsDropdown(
        QStringLiteral("تغییر پیش‌فرض پخش کننده"), c->setting().label,
        c->players().playerOptions(), [c](const QString& label) { c->selectPlayer(label); }, 280, body);
    col->addWidget(dropdown_);
    info_ = new QLabel(body);
    info_->setObjectName(QStringLiteral("player-settings-info"));
    // Plain text keeps Qt from reading markup into the info text.
    info_->setTextFormat(Qt::PlainText);
    info_->setWordWrap(true);
    info_->setAlignment(Qt::AlignJustify);
    info_->setFont(uiFont(13));
    info_->setStyleSheet(theme::styleSheet(u"color:@onSurface/140;"));
    col->addWidget(info_);
    actions_ = new SettingsActionsRow([c] { c->submitPlayerSetting(); }, [c] { c->resetPlayerSetting(); },
                                      QStringLiteral("پاک کردن"), false, body);
    col->addWidget(actions_);

    auto* panel = new TitledPanel(QStringLiteral("تنظیمات پخش کننده"), QStringLiteral("assets/icons/setting.svg"), body,
                                  QMargins(24, 36, 24, 24), {}, column_->column());
    auto* ccol = new QVBoxLayout(column_->column());
    ccol->setContentsMargins(0, 0, 0, 0);
    ccol->addWidget(panel);
    // Resizes that came before the column existed were skipped by resizeEvent, so the width is set
    // once here.
    column_->applyWidth(this);

    // A load may have ended before this connection, and its signal would be missed, so the first
    // refresh is called by hand.
    connect(c, &PlayerSettingsController::changed, this, &PlayerSettingsScreen::refresh);
    refresh();
}

void PlayerSettingsScreen::refresh() {
    const PlayerSettingsController* c = controller_;
    loading_->setVisible(c->loading());
    scroll_->setVisible(!c->loading());
    dropdown_->setValue(c->setting().label);
    const QString info = c->players().playerInfoText(c->setting().label);
    info_->setText(withJustifiableLatinRuns(info));
    // A choice without an info text hides the label, so it leaves no gap between the dropdown and
    // the buttons.
    info_->setVisible(!info.isEmpty());
}

void PlayerSettingsScreen::resizeEvent(QResizeEvent* event) {
    TrackedScreenState::resizeEvent(event);
    if (column_) column_->applyWidth(this);
}

}  // namespace account
