#pragma once

#include "ui/components/CataloguePage.h"

class SlicedBuild;

namespace catalogue {

class HeroSlider;
class HomeController;
class HomeNewsRow;
class HomeService;
class HomeTitleRow;
class TopTenRow;

// Root tab 2, the first page after the splash: the hero slider, the
// continue-watching rail, the week's top ten, the newest movies, series and
// anime, and the latest news; or the loading or error state of the feed.
class HomeScreen : public CataloguePage {
    Q_OBJECT
public:
    explicit HomeScreen(HomeService* service, QWidget* parent = nullptr);
    ~HomeScreen() override;

    PageDescriptor pageDescriptor() const override;

    HomeController* controller() const { return controller_; }
    // The views of the data state (nullptr in the other states or when not shown).
    HeroSlider* slider() const { return slider_; }
    QWidget* continueWatching() const { return continueWatching_; }
    TopTenRow* topTen() const { return topTen_; }
    HomeTitleRow* movies() const { return movies_; }
    HomeTitleRow* series() const { return series_; }
    HomeTitleRow* anime() const { return anime_; }
    HomeNewsRow* news() const { return news_; }
    QWidget* errorView() const { return error_; }
    // Whether the feed's sections are all built (they follow the banner a turn at a time).
    bool feedBuilt() const;

protected:
    void initScreen() override;
    void rerender() override;

private:
    void render();
    QWidget* buildFeed();
    QWidget* buildError();

    HomeService* service_;
    SlicedBuild* sections_;
    bool wholeAtOnce_ = false;
    HomeController* controller_ = nullptr;
    HeroSlider* slider_ = nullptr;
    QWidget* continueWatching_ = nullptr;
    TopTenRow* topTen_ = nullptr;
    HomeTitleRow* movies_ = nullptr;
    HomeTitleRow* series_ = nullptr;
    HomeTitleRow* anime_ = nullptr;
    HomeNewsRow* news_ = nullptr;
    QWidget* error_ = nullptr;
};

}  // namespace catalogue
