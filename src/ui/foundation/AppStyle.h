#pragma once

#include <QProxyStyle>

class QWidget;

// The application's style: Fusion with the theme's thin dark scroll bars (no
// arrow buttons, a light handle on a clear track) and sliders that jump to
// the clicked value. Installed once on the application, so every screen gets
// it without styling its own scroll bars. The texts of the widgets it polishes
// take their side from TextSideAlignment.
class AppStyle : public QProxyStyle {
    Q_OBJECT
public:
    static constexpr int kScrollBarExtent = 8;
    static constexpr int kScrollBarHandleMin = 30;

    AppStyle();

    // Makes an AppStyle the application's style (again: no effect).
    static void install();
    // True when the last paint of `scrollBar` went through AppStyle.
    static bool drewScrollBar(const QWidget* scrollBar);

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    void polish(QWidget* widget) override;
    using QProxyStyle::polish;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
