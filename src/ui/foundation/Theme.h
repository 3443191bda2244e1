#pragma once

#include <cmath>
#include <QColor>
#include <QFont>
#include <QFontInfo>
#include <QString>

// Colours, sizes and fonts shared by the whole interface. Screens that draw
// their own dark surfaces take their values from here.
namespace theme {

inline const QString kFontFamily = QStringLiteral("IRANSansX");
inline const QString kAppTitle = QStringLiteral("Kavoro");

// Page (scaffold) background and the application colour.
constexpr QRgb kBackground = 0xFF151515;
// The accent red and its darker end of gradients.
constexpr QRgb kAccent = 0xFFD32F2F;
constexpr QRgb kAccentDark = 0xFFB71C1C;
// Raised dark surfaces (dialogs, dropdown lists, panels).
constexpr QRgb kSurface = 0xFF1E1E1E;
constexpr QRgb kSurfaceRaised = 0xFF252525;
constexpr QRgb kTextPrimary = 0xFFFFFFFF;
constexpr QRgb kTextSecondary = 0xB3FFFFFF;  // white at 70 %

// The toolkit's default light scheme, used where a caller gives no colour:
// the bottom sheet surface and the snackbar.
constexpr QRgb kSheetDefaultBackground = 0xFFF7F2FA;
constexpr int kSheetTopRadius = 28;
constexpr int kSheetMaxWidth = 640;
constexpr QRgb kSheetBarrier = 0x8A000000;  // black at 54 %
constexpr QRgb kDialogBarrier = 0x8A000000;
constexpr QRgb kSnackBackground = 0xFF322F35;
constexpr QRgb kSnackText = 0xFFF5EFF7;
constexpr int kSnackMinHeight = 48;
constexpr int kSnackFontPx = 14;
constexpr int kSnackFloatingMargin = 16;
constexpr int kSnackFloatingRadius = 4;

// Page layout.
constexpr int kDesktopSideNavWidth = 260;
constexpr int kMaxContentWidth = 1400;
constexpr int kPaddingMobile = 20;
constexpr int kPaddingTablet = 32;
constexpr int kPaddingDesktop = 48;
constexpr int kWindowMinWidth = 1200;
constexpr int kWindowMinHeight = 600;

// Route transitions: the dark cover follows this first share of the animation.
constexpr double kRouteCoverInterval = 0.35;

inline QColor color(QRgb rgba) { return QColor::fromRgba(rgba); }
inline QColor accent() { return color(kAccent); }
// White at `opacity` (0 to 1), the light ink of the dark pages.
inline QColor whiteAt(double opacity) { return QColor(255, 255, 255, int(std::round(255 * opacity))); }

// The distance between the baselines of a paragraph's lines, in pixels, for a
// line height given as a multiple of the font size (1.6 on 13 px text: 20.8 px),
// not of the font's own line spacing, which is already half as much again.
inline double lineStepPx(double fontPx, double lineHeight) { return fontPx * lineHeight; }
inline double fontPx(const QFont& font) {
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}
inline double lineStepPx(const QFont& font, double lineHeight) { return lineStepPx(fontPx(font), lineHeight); }

}  // namespace theme
