#include "features/account/profile/ProfileTab.h"
#include "features/lists/help/AboutScreen.h"
#include "features/lists/help/AboutViews.h"
#include "features/lists/requests/MovieRequestTile.h"
#include "features/lists/requests/MyRequestsScreen.h"
#include "features/lists/support/NewTicketForm.h"
#include "features/lists/support/ProfileSupportCard.h"
#include "features/lists/watchlist/ProfileWatchlistRail.h"
#include "shell/DesktopTopBar.h"
#include "shell/MainShell.h"
#include "shell/RootTabShell.h"
#include "shell/ScrollToTopButton.h"
#include "support/SettledWindow.h"
#include "support/WaitsForAnswers.h"
#include "support/WholeClientFixture.h"
#include "ui/components/AccountViews.h"
#include "ui/components/MediaPosterCard.h"
#include "ui/components/NetworkImageLoader.h"
#include "ui/components/ParagraphView.h"
#include "ui/foundation/Snackbar.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/TopBarMetrics.h"
#include "ui/foundation/ViewPaint.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/PageRegistry.h"

#include <cmath>
#include <QAbstractButton>
#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextLayout>
#include <QWheelEvent>

using namespace lists;

namespace {

// The widget's rectangle in its window, and the part of it its ancestors let through.
QRect inWindow(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }
QRect letThrough(const QWidget* w) {
    QRect r = inWindow(w);
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) r &= inWindow(p);
    return r;
}

// Every card shows a rating; the sample watchlist's title without one ("Northbound") reads "N/A".
void expectEveryRatingShown(const QList<MediaPosterCard*>& cards) {
    bool sawMissingRating = false;
    for (MediaPosterCard* card : cards) {
        EXPECT_FALSE(card->props().rating.trimmed().isEmpty()) << card->props().title.toStdString();
        if (card->props().title == QLatin1String("Northbound")) {
            sawMissingRating = true;
            EXPECT_EQ(card->props().rating, QStringLiteral("N/A"));
        }
    }
    EXPECT_TRUE(sawMissingRating) << "the sample watchlist holds a title without a rating";
}

// The account and lists pages as the client shows them: the whole client over
// the local service with the sample VIP account, each page reached as a user
// reaches it.
class ListsInTheClientTest : public WholeClientTest {
protected:
    void SetUp() override {
        WholeClientTest::SetUp();
        openClient(0.05);
        ASSERT_NE(shell_ = waitForShell(), nullptr);
    }

    void resizeTo(QSize size) {
        window->resize(size);
        ASSERT_TRUE(waitUntil([&] { return shell_->size() == size; }));
        ASSERT_TRUE(waitForSettledWindow(window.get()));
    }

    account::ProfileTab* openProfileTab() {
        AppServices::instance().navigationService->switchRootTab(4);
        account::ProfileTab* tab = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (tab = findShown<account::ProfileTab>()) != nullptr; }, 20000));
        return tab;
    }

    // The profile tab and its support card.
    void openSupportCard(account::ProfileTab*& tab, ProfileSupportCard*& card) {
        tab = openProfileTab();
        ASSERT_NE(tab, nullptr);
        ASSERT_TRUE(waitUntil([&] { return (card = tab->findChild<ProfileSupportCard*>()) != nullptr; }, 10000));
    }

    shell::MainShell* shell_ = nullptr;
};

// Every card of the profile's watchlist rail shows whole, its title's lowest
// dots included, at the desktop width and after the window narrows to a
// phone's; a title without a rating says so instead of an empty badge.
TEST_F(ListsInTheClientTest, TheProfileWatchlistRailShowsWholeCards) {
    account::ProfileTab* tab = openProfileTab();
    ASSERT_NE(tab, nullptr);
    ProfileWatchlistRail* rail = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            rail = tab->findChild<ProfileWatchlistRail*>();
            return rail && !rail->loading() && rail->shownCardCount() == ProfileWatchlistRail::kMaxCards;
        },
        10000));
    for (QSize size : {QSize(1400, 900), QSize(420, 900), QSize(1400, 900)}) {
        SCOPED_TRACE(size.width());
        resizeTo(size);
        auto* scroll = tab->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        scroll->ensureWidgetVisible(rail, 0, 0);
        ASSERT_TRUE(waitForSettledWindow(window.get()));
        const QList<MediaPosterCard*> cards = rail->findChildren<MediaPosterCard*>();
        ASSERT_EQ(cards.size(), ProfileWatchlistRail::kMaxCards);
        expectEveryRatingShown(cards);
        for (MediaPosterCard* card : cards) {
            // Cards beyond the rail's end are scrolled to, not cut: only the height counts.
            const QRect whole = inWindow(card), shown = letThrough(card);
            if (shown.isEmpty()) continue;
            EXPECT_EQ(shown.top(), whole.top()) << card->props().title.toStdString();
            EXPECT_EQ(shown.bottom(), whole.bottom()) << card->props().title.toStdString();
        }
        window->grab().save(testPicturePath(QStringLiteral("profile-watchlist-rail-%1.png").arg(size.width())));
    }
}

// The watchlist page's grid shows no empty rating badge: a title without a
// rating reads "N/A", as the profile's rail and the other grids do.
TEST_F(ListsInTheClientTest, TheWatchlistGridShowsNoEmptyRatingBadge) {
    resizeTo(QSize(1400, 900));
    AppServices::instance().navigationService->pushPage(createPage(routes::watchlist));
    QList<MediaPosterCard*> cards;
    ASSERT_TRUE(waitUntil(
        [&] {
            cards.clear();
            for (MediaPosterCard* c : window->findChildren<MediaPosterCard*>(QStringLiteral("playlist-card")))
                if (c->isVisible()) cards.append(c);
            return !cards.isEmpty();
        },
        20000));
    // The grid makes its cells a few per turn: every one is there once the window has settled.
    ASSERT_TRUE(waitForSettledWindow(window.get()));
    cards.clear();
    for (MediaPosterCard* c : window->findChildren<MediaPosterCard*>(QStringLiteral("playlist-card")))
        if (c->isVisible()) cards.append(c);
    expectEveryRatingShown(cards);
    window->grab().save(testPicturePath(QStringLiteral("watchlist-grid.png")));
}

// The new-ticket form, opened from the profile's support card, starts below
// the shell's top bar: its own back arrow lies clear of the bar's buttons and
// none of its fields shows faintly through the bar.
TEST_F(ListsInTheClientTest, TheNewTicketFormStartsBelowTheTopBar) {
    for (QSize size : {QSize(1400, 900), QSize(800, 900), QSize(420, 900)}) {
        SCOPED_TRACE(size.width());
        resizeTo(size);
        account::ProfileTab* tab = nullptr;
        ProfileSupportCard* card = nullptr;
        ASSERT_NO_FATAL_FAILURE(openSupportCard(tab, card));
        auto* scroll = tab->findChild<QScrollArea*>();
        scroll->ensureWidgetVisible(card->newTicketButton());
        ASSERT_TRUE(waitForSettledWindow(window.get()));
        QTest::mouseClick(card->newTicketButton(), Qt::LeftButton, {}, card->newTicketButton()->rect().center());
        NewTicketForm* form = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            form = findShown<NewTicketForm>();
            return form && !shell_->nestedNavigator()->isTransitioning();
        }));
        ASSERT_TRUE(waitForSettledWindow(window.get()));
        shell::DesktopTopBar* bar = shell_->topBar();
        ASSERT_TRUE(bar && bar->isVisible());
        const QRect barRect = inWindow(bar);
        QWidget* back = form->findChild<QPushButton*>(QStringLiteral("back"));
        ASSERT_NE(back, nullptr);
        EXPECT_FALSE(inWindow(back).intersects(barRect))
            << "back arrow at " << inWindow(back).y() << ", bar to " << barRect.bottom();
        for (QWidget* control : bar->findChildren<QAbstractButton*>()) {
            if (control->isVisible()) {
                EXPECT_FALSE(inWindow(control).intersects(inWindow(back)));
            }
        }
        // Nothing of the form (its fields' faint hints included) lies under the see-through bar.
        for (QWidget* part :
             {static_cast<QWidget*>(form->subjectController()), static_cast<QWidget*>(form->messageController()),
              static_cast<QWidget*>(form->sendButton())})
            EXPECT_FALSE(inWindow(part).intersects(barRect)) << part->objectName().toStdString();
        window->grab().save(testPicturePath(QStringLiteral("new-ticket-form-%1.png").arg(size.width())));
        AppServices::instance().navigationService->popPage();
        ASSERT_TRUE(waitUntil([&] { return findShown<NewTicketForm>() == nullptr; }));
    }
}

// The bar's strips above and below its row of buttons, in the window.
QList<QRect> barStrips(const shell::DesktopTopBar* bar, bool desktop) {
    const QRect r = inWindow(bar);
    const int top = qRound(topBarTopPadding(desktop, bar->devicePixelRatioF()));
    return {QRect(r.left(), r.top(), r.width(), top),
            QRect(r.left(), r.top() + top + 50, r.width(), r.height() - top - 50)};
}

// The pixels of `picture` in `strips` further than `slack` from the page's own background.
int pixelsOffBackground(const QImage& picture, const QList<QRect>& strips, int slack) {
    const QColor page = theme::color(theme::kBackground);
    int n = 0;
    for (const QRect& strip : strips)
        for (int y = strip.top(); y <= strip.bottom(); ++y)
            for (int x = strip.left(); x <= strip.right(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (std::abs(c.red() - page.red()) > slack || std::abs(c.green() - page.green()) > slack ||
                    std::abs(c.blue() - page.blue()) > slack)
                    ++n;
            }
    return n;
}

// The new-ticket form opened over the profile scrolled down to its support card: the top bar over the
// form shows the form (its plain background where the bar stands), none of the profile it covered.
TEST_F(ListsInTheClientTest, TheTopBarOverTheNewTicketFormShowsNothingOfTheProfile) {
    for (QSize size : {QSize(1400, 900), QSize(800, 900)}) {
        SCOPED_TRACE(size.width());
        resizeTo(size);
        account::ProfileTab* tab = nullptr;
        ProfileSupportCard* card = nullptr;
        ASSERT_NO_FATAL_FAILURE(openSupportCard(tab, card));
        // The profile whole, its watchlist rail and its pictures in: the bar's backdrop is taken as the page
        // scrolls, so what lies under the bar at the end is what the page shows for good.
        ASSERT_TRUE(waitUntil(
            [&] {
                const auto* rail = tab->findChild<ProfileWatchlistRail*>();
                return rail && !rail->loading() && rail->shownCardCount() == ProfileWatchlistRail::kMaxCards;
            },
            10000));
        ASSERT_TRUE(waitForAnswersHandled(NetworkImageLoader::shared().findChild<QNetworkAccessManager*>()));
        ASSERT_TRUE(waitForQuietWindow(window.get()));
        // The wheel takes the profile down to its end, the support card's buttons in view.
        QScrollBar* scrolled = tab->findChild<QScrollArea*>()->verticalScrollBar();
        for (int turn = 0; turn < 80 && scrolled->value() < scrolled->maximum(); ++turn)
            wheelAt(window.get(), QPoint(window->width() / 2, window->height() / 2), -120);
        ASSERT_EQ(scrolled->value(), scrolled->maximum());
        ASSERT_GT(scrolled->value(), 100);
        tab->findChild<QScrollArea*>()->ensureWidgetVisible(card->newTicketButton());
        shell::DesktopTopBar* bar = shell_->topBar();
        ASSERT_TRUE(waitUntil([&] { return bar->backgroundValue() == 1.0; }));
        ASSERT_TRUE(waitForSettledWindow(window.get()));
        const QList<QRect> strips = barStrips(bar, shell_->isDesktopLayout());
        const QImage profile = window->grab().toImage();
        const int all = strips[0].width() * strips[0].height() + strips[1].width() * strips[1].height();
        EXPECT_GT(pixelsOffBackground(profile, strips, 6), all / 20) << "the profile shows too little under the bar";

        QTest::mouseClick(card->newTicketButton(), Qt::LeftButton, {}, card->newTicketButton()->rect().center());
        ASSERT_TRUE(waitUntil([&] { return findShown<NewTicketForm>() != nullptr; }));
        ASSERT_TRUE(waitForSettledWindow(window.get()));
        const QImage seen = window->grab().toImage();
        seen.save(testPicturePath(QStringLiteral("new-ticket-form-bar-%1.png").arg(size.width())));
        EXPECT_EQ(pixelsOffBackground(seen, strips, 6), 0) << "the profile shows through the bar over the form";
        AppServices::instance().navigationService->popPage();
        ASSERT_TRUE(waitUntil([&] { return findShown<NewTicketForm>() == nullptr; }));
    }
}

// A request's status label stays inside its circle: nothing of it is drawn
// beyond the circle's edge, and its letters lie in the square the circle holds.
TEST_F(ListsInTheClientTest, RequestStatusLabelsStayInsideTheirCircles) {
    AppServices::instance().navigationService->pushPage(createPage(routes::myRequests));
    MyRequestsScreen* screen = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (screen = findShown<MyRequestsScreen>()) && !screen->tiles().isEmpty(); }, 10000));
    ASSERT_TRUE(waitForSettledWindow(window.get()));
    QStringList seen;
    for (MovieRequestTile* tile : screen->tiles()) {
        auto* badge = tile->findChild<QLabel*>(QStringLiteral("request-status"));
        ASSERT_NE(badge, nullptr);
        seen.append(badge->text());
        QImage picture(badge->size() * 2, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(2);
        picture.fill(Qt::transparent);
        badge->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        const QPointF centre(badge->width() / 2.0, badge->height() / 2.0);
        const double radius = badge->width() / 2.0;
        const double inner = radius - 3;  // inside the outline
        int outside = 0, text = 0;
        QRectF ink;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QPointF at((x + 0.5) / 2, (y + 0.5) / 2);
                const double d = std::hypot(at.x() - centre.x(), at.y() - centre.y());
                const int alpha = qAlpha(picture.pixel(x, y));
                if (d > radius + 0.5 && alpha > 16) ++outside;
                // The label's letters: strongly drawn pixels well inside the outline.
                if (d < inner && alpha > 200) {
                    ++text;
                    ink |= QRectF(at, QSizeF(0.5, 0.5));
                }
            }
        EXPECT_EQ(outside, 0) << badge->text().toStdString();
        EXPECT_GT(text, 20) << badge->text().toStdString();
        const double side = (badge->width() - 2) / std::sqrt(2.0);
        const QRectF square(centre.x() - side / 2, centre.y() - side / 2, side, side);
        EXPECT_TRUE(square.adjusted(-1, -1, 1, 1).contains(ink))
            << badge->text().toStdString() << " ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x"
            << ink.height();
    }
    EXPECT_TRUE(seen.contains(QStringLiteral("تایید/قرار گرفت")));
    window->grab().save(testPicturePath(QStringLiteral("my-requests-status.png")));
}

// A snackbar belongs to the page it was shown on: the user's tap on the
// form's back arrow takes the form's "fill in every field" message away with it.
TEST_F(ListsInTheClientTest, LeavingAPageTakesItsSnackbarAway) {
    account::ProfileTab* tab = openProfileTab();
    ASSERT_NE(tab, nullptr);
    ProfileSupportCard* card = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (card = tab->findChild<ProfileSupportCard*>()) != nullptr; }, 10000));
    tab->findChild<QScrollArea*>()->ensureWidgetVisible(card->newTicketButton());
    ASSERT_TRUE(waitForSettledWindow(window.get()));
    QTest::mouseClick(card->newTicketButton(), Qt::LeftButton, {}, card->newTicketButton()->rect().center());
    NewTicketForm* form = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] { return (form = findShown<NewTicketForm>()) && !shell_->nestedNavigator()->isTransitioning(); }));
    QTest::mouseClick(form->sendButton(), Qt::LeftButton, {}, form->sendButton()->rect().center());
    SnackbarHost* host = SnackbarHost::of(window.get());
    ASSERT_TRUE(waitUntil([&] { return host->currentSnack() != nullptr; }));
    EXPECT_EQ(host->currentText(), QStringLiteral("لطفاً همه فیلدها را پر کنید."));
    QWidget* back = form->findChild<QPushButton*>(QStringLiteral("back"));
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
    ASSERT_TRUE(waitUntil([&] { return findShown<NewTicketForm>() == nullptr; }));
    EXPECT_EQ(host->currentSnack(), nullptr) << host->currentText().toStdString();
}

// Scrolled with the wheel from the top of My requests to its end, the
// scroll-to-top button never lies over one of the page's buttons: it is shown
// only where it covers none (below the last request), and it is shown there.
TEST_F(ListsInTheClientTest, TheScrollToTopButtonNeverCoversAControl) {
    resizeTo(QSize(420, 620));
    AppServices::instance().navigationService->pushPage(createPage(routes::myRequests));
    MyRequestsScreen* screen = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (screen = findShown<MyRequestsScreen>()) && !screen->tiles().isEmpty(); }, 20000));
    ASSERT_TRUE(waitForSettledWindow(window.get()));
    shell::ScrollToTopButton* toTop = shell_->scrollToTopButton();
    auto* scroll = screen->findChild<QScrollArea*>();
    ASSERT_TRUE(toTop && scroll);
    QWidget* viewport = scroll->viewport();
    int shownSteps = 0, steps = 0;
    int last = -1;
    while (scroll->verticalScrollBar()->value() != last && steps < 200) {
        last = scroll->verticalScrollBar()->value();
        const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -40), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        ASSERT_TRUE(waitForSettledWindow(window.get()));
        ++steps;
        if (!toTop->isShown()) continue;
        ++shownSteps;
        const QRect square = inWindow(toTop);  // the widget is the square; its glow is an underlay
        for (QAbstractButton* b : screen->findChildren<QAbstractButton*>()) {
            if (b->isVisible() && !letThrough(b).isEmpty()) {
                EXPECT_FALSE(letThrough(b).intersects(square))
                    << b->objectName().toStdString() << " under the button at offset " << last;
            }
        }
    }
    EXPECT_GT(scroll->verticalScrollBar()->value(), 300) << "the page did not scroll";
    EXPECT_GT(shownSteps, 0) << "the button never showed";
    window->grab().save(testPicturePath(QStringLiteral("scroll-to-top-clear.png")));
}

// The words of one line of a picture, left to right: [start, end) columns of
// ink separated by at least `space` blank columns (narrower gaps lie inside a
// word, after a letter that does not join the next).
QList<QPair<int, int>> inkWords(const QImage& picture, int top, int bottom, int space) {
    QList<QPair<int, int>> words;
    int start = -1;
    for (int x = 0; x <= picture.width(); ++x) {
        bool ink = false;
        for (int y = top; x < picture.width() && y < bottom && !ink; ++y) ink = qGray(picture.pixel(x, y)) > 90;
        if (ink && start < 0) start = x;
        if (!ink && start >= 0) {
            if (!words.isEmpty() && start - words.back().second < space)
                words.back().second = x;
            else
                words.append({start, x});
            start = -1;
        }
    }
    return words;
}

// The About page's second feature card justifies its Persian lines by
// widening the spaces between words only: each full line spans the card's
// text width, and its ink falls into exactly its words, each as wide as the
// word set on its own (letters spread apart would widen or split it).
TEST_F(ListsInTheClientTest, TheAboutPageJustifiesPersianBySpacesOnly) {
    resizeTo(QSize(1400, 900));
    AppServices::instance().navigationService->pushPage(createPage(routes::aboutUs));
    AboutScreen* about = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (about = findShown<AboutScreen>()) && about->featureCards().size() >= 2; }));
    ASSERT_TRUE(waitForSettledWindow(window.get()));
    ParagraphView* text = about->featureCards()[1]->findChild<ParagraphView*>();
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->text().contains(QStringLiteral("از عاشقان هیجان و وحشت تا")));
    ASSERT_GT(text->width(), 100);
    window->grab().save(testPicturePath(QStringLiteral("about-page.png")));
    auto drawn = [&] {
        QImage picture(text->size(), QImage::Format_RGB32);
        picture.fill(Qt::black);
        text->render(&picture);
        return picture;
    };
    const QImage justified = drawn();
    justified.save(testPicturePath(QStringLiteral("about-feature-justified.png")));

    // The paragraph's lines as the font breaks them at this width.
    const QFont font = uiFont(13.5, 400);  // the feature cards' text
    QTextLayout layout(text->text(), font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    QStringList lineTexts;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(text->width());
        lineTexts.append(text->text().mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    const QFontMetricsF metrics(font);
    const int space = int(metrics.horizontalAdvance(QLatin1Char(' ')));
    const int step = int(theme::lineStepPx(font, 1.85));
    ASSERT_GE(lineTexts.size(), 3);
    for (qsizetype i = 0; i + 1 < lineTexts.size(); ++i) {  // every line but the last, which is not justified
        SCOPED_TRACE(lineTexts[i].toStdString());
        const QStringList words = lineTexts[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Justified, the spaces are wider than two plain ones; nothing inside a word is.
        const auto inked = inkWords(justified, int(i) * step, int(i + 1) * step, 2 * space);
        ASSERT_EQ(inked.size(), words.size()) << "the line's words are not the ink's";
        EXPECT_GE(inked.back().second - inked.front().first, text->width() - 6) << "the line does not span the width";
        // Right to left: the first word is the rightmost ink.
        for (qsizetype k = 0; k < words.size(); ++k) {
            const auto& ink = inked[inked.size() - 1 - k];
            EXPECT_NEAR(ink.second - ink.first, metrics.horizontalAdvance(words[k]), 3)
                << "\"" << words[k].toStdString() << "\" is spread";
        }
    }
}

}  // namespace
