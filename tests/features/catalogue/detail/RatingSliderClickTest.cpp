#include "core/MediaCard.h"
#include "features/catalogue/detail/DetailHeader.h"
#include "features/catalogue/detail/RatingSheet.h"
#include "features/catalogue/detail/TitleDetailScreen.h"
#include "support/SettledWindow.h"
#include "support/WaitsForAnswers.h"
#include "support/WholeClientFixture.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/PageRegistry.h"

#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

using namespace catalogue;

namespace {

// Where on `slider` a user clicks to point at `value`: the middle of the
// handle's place for that value, as the slider's own style lays it out.
QPoint pointFor(QSlider* slider, int value) {
    QStyleOptionSlider opt;
    opt.initFrom(slider);
    opt.orientation = slider->orientation();
    opt.minimum = slider->minimum();
    opt.maximum = slider->maximum();
    opt.sliderPosition = value;
    opt.sliderValue = value;
    opt.upsideDown = slider->invertedAppearance();
    opt.subControls = QStyle::SC_All;
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, slider);
    return handle.center();
}

// The title page's rating sheet, opened by its rate button in the whole
// client: a click on the slider puts it on the value under the pointer (not
// one step towards it), and that value is what the service receives.
class RatingSliderClickTest : public WholeClientTest {};

TEST_F(RatingSliderClickTest, AClickSetsTheValueUnderThePointer) {
    openClient(0.05);
    MediaCard card;
    card.id = 1001;
    card.title = QStringLiteral("آخرین بندر");
    AppServices::instance().navigationService->pushPage(createPage(routes::titleDetail, titleDetailArgs(card)));
    TitleDetailScreen* screen = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (screen = findShown<TitleDetailScreen>()) && screen->header(); }, 20000));
    ASSERT_TRUE(waitForQuietWindow(window.get()));
    for (int value : {8, 2, 10, 1}) {
        SCOPED_TRACE(value);
        QAbstractButton* rate = screen->header()->rateButton();
        QTest::mouseClick(rate, Qt::LeftButton, {}, rate->rect().center());
        RatingSheet* sheet = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (sheet = window->findChild<RatingSheet*>()) != nullptr; }));
        ASSERT_TRUE(waitForSettledWindow(window.get()));  // the sheet has slid in
        QSlider* slider = sheet->slider();
        ASSERT_EQ(slider->value(), 5);
        QTest::mouseClick(slider, Qt::LeftButton, {}, pointFor(slider, value));
        EXPECT_EQ(slider->value(), value);
        EXPECT_EQ(sheet->score(), value);
        const size_t before = service.requestsTo("/api/v2/api_rate.php").size();
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton, {}, sheet->submitButton()->rect().center());
        ASSERT_TRUE(waitUntil([&] { return window->findChild<RatingSheet*>() == nullptr; }));
        const auto sent = service.requestsTo("/api/v2/api_rate.php");
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back().form.at("rating"), std::to_string(value));
    }
}

}  // namespace
