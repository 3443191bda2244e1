/*
 * Builds the information tab of a title: fact rows first, then a rail of directors and one of
 * actors when there are any. TitleFactsCard takes its rows and wording from the TitleFacts
 * functions and passes the people's JSON to castRail, which creates the tiles in slices. Each tile
 * turns its entry into a person reference up front and opens the artist page with it on a tap. The
 * card is filled once, in its constructor, and does not follow later changes of the content.
 */
#include "features/catalogue/info/TitleFactsCard.h"

#include "core/TextUtils.h"
#include "features/catalogue/artists/OpenArtistPage.h"
#include "ui/components/CatalogueViews.h"
#include "ui/foundation/SlicedBuild.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <nlohmann/json.hpp>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace catalogue {

using nlohmann::json;

namespace {
// The 70 high portrait and the 8 spacing below it leave 32 of these 110 for the name and, when it
// is needed, the scroll bar.
constexpr int kRailHeight = 110;
constexpr int kPortrait = 70;
const QString kActorPlaceholder = QStringLiteral("assets/images/actor_placeholder.jpg");
}  // namespace

CastMemberTile::CastMemberTile(const json& entry, const QString& role, QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
    setFixedWidth(80);
    const QString image = jsonText(jsonMember(entry, "image"));
    // The JSON library makes an object of this list because each inner pair starts with a string;
    // a pair without one would turn the whole into an array. The role comes from the caller, not
    // from the entry.
    person_ = personRefFromJson(json{{"id", jsonMember(entry, "id")},
                                     {"name", jsonMember(entry, "name")},
                                     {"image", image.toStdString()},
                                     {"role", role.toStdString()}});
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    picture_ = new RemotePicture(this);
    picture_->setCircle(true);
    picture_->setFixedSize(kPortrait, kPortrait);
    picture_->setFillColour(theme::color(theme::kSurfaceHighest));
    // Just the picture falls back to the placeholder; person_ keeps the empty image.
    picture_->setAddress(image.isEmpty() ? kActorPlaceholder : image);
    col->addWidget(picture_, 0, Qt::AlignHCenter);
    const QString name = jsonText(jsonMember(entry, "name"));
    name_ = plainLabel(QString(), 11, 400, theme::color(theme::kOnSurfaceMuted), this);
    name_->setFixedWidth(80);
    name_->setAlignment(Qt::AlignCenter);
    name_->setLayoutDirection(textDirectionFor(name));
    // Measured with the label's own font, so the font has to be set before this. A name wider than
    // 80 ends in an ellipsis, and the tooltip holds it in full.
    name_->setText(QFontMetrics(name_->font()).elidedText(name, Qt::ElideRight, 80));
    name_->setToolTip(plainToolTip(name));
    col->addWidget(name_, 0, Qt::AlignHCenter);
    col->addStretch(1);
}

QString CastMemberTile::pictureAddress() const { return picture_->address(); }

void CastMemberTile::open() { openArtistPage(person_); }

// The release must still be inside the tile, so dragging off it before letting go opens nothing.
void CastMemberTile::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) open();
}

CastMemberTile* castMemberTile(const json& entry, const QString& role, QWidget* parent) {
    return new CastMemberTile(entry, role, parent);
}

// The returned scroll area is filled over time: tiles may still be missing when the caller gets
// it. A value that is not an array, or an empty one, leaves the rail without tiles.
QWidget* castRail(const json& cast, const QString& role, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("cast-rail"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFixedHeight(kRailHeight);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget {background:transparent;}"));
    scroll->viewport()->setAutoFillBackground(false);
    // Has no parent until setWidget() below hands it to the scroll area, which then owns it and,
    // through it, the tiles.
    auto* row = new QWidget;
    row->setAutoFillBackground(false);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(15);
    layout->addStretch(1);
    // A slice of tiles per turn, each before the stretch: a long cast shows at once and fills in.
    if (cast.is_array() && !cast.empty())
        (new SlicedBuild(row))->start(int(cast.size()), [cast, role, row, layout](int i) {
            // Tile i goes to index i, since tiles 0 to i - 1 already fill the places before it;
            // this pushes the stretch along to the end. The lambda holds its own copy of cast
            // because later slices run after the caller's JSON may be gone.
            layout->insertWidget(i, castMemberTile(cast[size_t(i)], role, row));
        });
    scroll->setWidget(row);
    return scroll;
}

QWidget* factInfoRow(const FactRow& fact, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("fact-row"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(8);
    layout->addWidget(new TintedIcon(fact.icon, 18, theme::color(theme::kAccent), row));
    auto* label = plainLabel(fact.label, 13, 500, theme::color(theme::kOnSurface), row);
    label->setObjectName(QStringLiteral("fact-label"));
    layout->addWidget(label);
    auto* value = plainLabel(fact.value, 13, 400, theme::color(theme::kOnSurfaceMuted), row);
    value->setObjectName(QStringLiteral("fact-value"));
    // The value sits beside its label whatever its script: a Latin value ("PG-13")
    // would otherwise take its own direction's start, the row's far side.
    // (The row takes the page's direction only once placed: the application's is the one to go by.)
    value->setAlignment(Qt::AlignAbsolute | (QGuiApplication::isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft) |
                        Qt::AlignVCenter);
    // A long value continues on further lines and makes the row higher instead of widening the
    // card.
    value->setWordWrap(true);
    layout->addWidget(value, 1);
    return row;
}

TitleFactsCard::TitleFactsCard(const QString& contentType, const ContentRef& content, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("media-facts"));
    const FactHeadings headings = factHeadingsFor(contentType);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 18, 20, 18);
    col->setSpacing(6);
    col->addWidget(plainLabel(headings.card, 16, 700, theme::color(theme::kOnSurface), this));
    col->addSpacing(6);
    for (const FactRow& r : titleFactRows(contentType, content)) {
        col->addWidget(factInfoRow(r, this));
        ++rows_;
    }
    // Null and an empty array both count as empty, which leaves out the heading along with the
    // rail. The flag is set in the same branch, so showsDirectors() agrees with what was built;
    // the actors below work alike.
    const json directors = content.titleFactDirectors();
    if (!directors.empty()) {
        directors_ = true;
        col->addSpacing(10);
        col->addWidget(plainLabel(QStringLiteral("کارگردان"), 14, 700, theme::color(theme::kOnSurface), this));
        col->addWidget(castRail(directors, headings.directorRole, this));
    }
    const json actors = content.titleFactActors();
    if (!actors.empty()) {
        actors_ = true;
        col->addSpacing(10);
        col->addWidget(plainLabel(headings.actors, 14, 700, theme::color(theme::kOnSurface), this));
        col->addWidget(castRail(actors, headings.actorRole, this));
    }
}

// A parent is painted before its children, so this rounded background lies under the labels and
// rails. The cast rails are made transparent to let it show through.
void TitleFactsCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(theme::kSurface));
    p.drawRoundedRect(QRectF(rect()), 16, 16);
}

}  // namespace catalogue
