/*
 * Builds and paints the sheet with two choices for a resolved link. It carries out neither choice:
 * each button closes the surrounding overlay with a text value, and whoever opened the sheet acts
 * on it. The child widgets are laid out once in the constructor, while the sheet's own background
 * is drawn in paintEvent.
 */
#include "features/player/links/DownloadActionsSheet.h"

#include "features/player/links/LinkViews.h"
#include "ui/foundation/OverlayLayer.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace player {

namespace {
// Makes one button of the sheet in the given normal and hover colours. The parent owns it and also
// supplies the pixel ratio at which the icon is rendered, so the icon stays sharp on scaled
// screens.
QPushButton* sheetButton(const QString& text, const QString& icon, const QString& colour, const QString& hover,
                         QWidget* parent) {
    auto* b = new QPushButton(parent);
    // The style sheet below selects by this object name; under another name the button loses its
    // colours and rounding.
    b->setObjectName(QStringLiteral("sheet-button"));
    b->setFixedHeight(50);
    b->setCursor(Qt::PointingHandCursor);
    b->setIcon(
        QIcon(tintedSvgPixmap(icon, QSize(20, 20), theme::color(theme::kOnSurface), parent->devicePixelRatioF())));
    b->setIconSize(QSize(20, 20));
    b->setText(text);
    // Centred text keeps icon and label together; without it a right-to-left button
    // leaves the icon near the middle and pushes the label to the left edge.
    b->setStyleSheet(
        theme::styleSheet(u"#sheet-button{background:%1;color:@onSurface;border:none;border-radius:12px;padding:0 10px;"
                          "text-align:center;}"
                          "#sheet-button:hover{background:%2;}")
            .arg(colour, hover));
    return b;
}
}  // namespace

DownloadActionsSheet::DownloadActionsSheet(const QString& downloaderName, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("download-actions-sheet"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 12, 24, 28);
    col->setSpacing(10);

    auto* handle = new QWidget(this);
    handle->setFixedSize(44, 5);
    // Asks Qt to paint the style sheet's background on this otherwise empty widget, which has no
    // content of its own to show.
    handle->setAttribute(Qt::WA_StyledBackground);
    handle->setStyleSheet(theme::styleSheet(u"background:@onSurface/60;border-radius:2px;"));
    col->addWidget(handle, 0, Qt::AlignHCenter);
    col->addSpacing(8);

    auto* title = new QLabel(QStringLiteral("لینک شما آماده شد!"), this);
    title->setFont(uiFont(17, 700));
    title->setStyleSheet(theme::styleSheet(u"color:@onSurface;"));
    title->setAlignment(Qt::AlignCenter);
    col->addWidget(title);
    auto* hint = new QLabel(QStringLiteral("عملیات مورد نظر را انتخاب کنید:"), this);
    hint->setFont(uiFont(13));
    hint->setStyleSheet(theme::styleSheet(u"color:@onSurface/170;"));
    hint->setAlignment(Qt::AlignCenter);
    col->addWidget(hint);
    col->addSpacing(10);

    auto* row = new QHBoxLayout;
    row->setSpacing(15);
    const QString downloadText = QStringLiteral("دانلود با ") + downloaderName;
    download_ = sheetButton(downloadText, QStringLiteral("assets/icons/downloads.svg"),
                            theme::color(theme::kAccent).name(), theme::color(theme::kAccentDark).name(), this);
    download_->setObjectName(QStringLiteral("sheet-button"));
    // The downloader's name varies in length, so the font size is fitted to the text; the copy
    // button's label is fixed and simply uses 14.
    download_->setFont(uiFont(fittedFontSize(downloadText, 150, 14, 9, 500), 500));
    copy_ = sheetButton(QStringLiteral("کپی لینک"), QStringLiteral("assets/icons/copy.svg"),
                        theme::styleSheet(u"@control"), theme::styleSheet(u"@controlActive"), this);
    copy_->setFont(uiFont(14, 500));
    // Equal stretch factors share the row's spare width evenly between the two buttons.
    row->addWidget(download_, 1);
    row->addWidget(copy_, 1);
    col->addLayout(row);

    // The opener should compare the result with downloadChoice() and copyChoice() rather than with
    // its own literals, since these functions define both values.
    connect(download_, &QPushButton::clicked, this, [this] { closeOverlayOf(this, downloadChoice()); });
    connect(copy_, &QPushButton::clicked, this, [this] { closeOverlayOf(this, copyChoice()); });
}

void DownloadActionsSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // QRectF gives the true outer edge: for a widget 400 wide right() is 400, where the integer
    // QRect would give 399 and leave a strip unpainted.
    const QRectF r = rect();
    const double radius = 24;
    QPainterPath path;
    // The outline runs from the bottom left upwards and rounds only the top corners; the bottom
    // ones stay square. With radius 24 the left curve goes from (0, 24) to (24, 0), with the
    // corner (0, 0) as its control point.
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.left(), r.top() + radius);
    path.quadTo(r.left(), r.top(), r.left() + radius, r.top());
    path.lineTo(r.right() - radius, r.top());
    path.quadTo(r.right(), r.top(), r.right(), r.top() + radius);
    path.lineTo(r.right(), r.bottom());
    path.closeSubpath();
    p.fillPath(path, theme::color(theme::kSurface));
}

}  // namespace player
