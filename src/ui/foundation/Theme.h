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

// Named colours, by the role they play. Every colour of the interface is one of
// these (some at an alpha of their own: color(kOnSurface, 40)); style sheets name
// them as @token (styleSheet()).

// Page (scaffold) background and the application colour.
constexpr QRgb kBackground = 0xFF151515;
// The accent red, its darker end of gradients and its states.
constexpr QRgb kAccent = 0xFFD32F2F;
constexpr QRgb kAccentDark = 0xFFB71C1C;
constexpr QRgb kAccentHover = 0xFFE53935;
constexpr QRgb kAccentLight = 0xFFEF5350;
constexpr QRgb kAccentBright = 0xFFFF3B44;
constexpr QRgb kAccentDisabled = 0xFF7A2323;
constexpr QRgb kAccentMuted = 0xFF5A2323;  // a disabled outline
constexpr QRgb kAccentDeep = 0xFF501515;  // the dark end of red chips
constexpr QRgb kAccentTint = 0xFF2A1A1A;  // a dark surface under a red outline, hovered
// Dark surfaces, from the deepest to the highest.
constexpr QRgb kSurfaceLowest = 0xFF121212;
constexpr QRgb kSurfaceFrosted = 0xFF141414;  // translucent boxes over pictures
constexpr QRgb kSurfaceDim = 0xFF181818;
constexpr QRgb kSurfaceLow = 0xFF1A1A1A;
constexpr QRgb kSurfaceNav = 0xFF1B1B1B;  // the desktop side navigation
constexpr QRgb kSurfaceSunken = 0xFF1C1C1C;
constexpr QRgb kSurfaceTinted = 0xFF1C1B22;  // the about page's cards
// Raised dark surfaces (dialogs, dropdown lists, panels).
constexpr QRgb kSurface = 0xFF1E1E1E;
constexpr QRgb kSurfaceSection = 0xFF1F1F1F;
constexpr QRgb kSurfaceContainer = 0xFF202020;
constexpr QRgb kSurfaceField = 0xFF222222;
constexpr QRgb kSurfaceInput = 0xFF232323;
constexpr QRgb kSurfaceEntry = 0xFF242424;
constexpr QRgb kSurfaceRaised = 0xFF252525;
constexpr QRgb kSurfacePanel = 0xFF262626;
constexpr QRgb kSurfaceHigh = 0xFF2A2A2A;
constexpr QRgb kSurfaceChrome = 0xFF2C2C2C;  // the desktop top bar's frosted controls
constexpr QRgb kSurfaceChip = 0xFF2E2E2E;
constexpr QRgb kSurfaceHigher = 0xFF303030;
constexpr QRgb kSurfaceHighest = 0xFF333333;
// Grey controls and the fills of pictures still loading.
constexpr QRgb kControlIdle = 0xFF353535;
constexpr QRgb kControl = 0xFF3A3A3A;
constexpr QRgb kControlActive = 0xFF464646;
constexpr QRgb kControlHover = 0xFF474747;
constexpr QRgb kPlaceholderDim = 0xFF212121;
constexpr QRgb kPlaceholder = 0xFF424242;
constexpr QRgb kAvatarFill = 0xFF555555;
// Ink on the dark surfaces: the light ink (lines and faint texts take it at a
// lower alpha), the muted text, the grey of secondary texts, and the shade of
// shadows, scrims and pictures' dark ends.
constexpr QRgb kOnSurface = 0xFFFFFFFF;
constexpr QRgb kOnSurfaceMuted = 0xB3FFFFFF;  // white at 70 %
constexpr QRgb kNeutral = 0xFF9E9E9E;
constexpr QRgb kNeutralLight = 0xFFBDBDBD;
constexpr QRgb kShade = 0xFF000000;
constexpr QRgb kTextPrimary = kOnSurface;
constexpr QRgb kTextSecondary = kOnSurfaceMuted;
// States and marks.
constexpr QRgb kDanger = 0xFFF44336;
constexpr QRgb kDangerBright = 0xFFFF5252;
constexpr QRgb kDangerSoft = 0xFFFF6B6B;
constexpr QRgb kDangerWarm = 0xFFE74C3C;
constexpr QRgb kDangerDark = 0xFFC62828;  // the error snackbar
constexpr QRgb kSuccess = 0xFF4CAF50;
constexpr QRgb kSuccessLight = 0xFF66BB6A;
constexpr QRgb kSuccessBright = 0xFF69F0AE;
constexpr QRgb kSuccessDark = 0xFF2E7D32;  // the success snackbar
constexpr QRgb kWarning = 0xFFFF9800;
constexpr QRgb kInfo = 0xFF2196F3;
constexpr QRgb kInfoDark = 0xFF1976D2;
constexpr QRgb kPremium = 0xFFFFC107;
constexpr QRgb kRatingGold = 0xFFD39700;
constexpr QRgb kRatingBlue = 0xFF3D5AFE;
constexpr QRgb kGold = 0xFFE6B450;
constexpr QRgb kLinkBlue = 0xFF229ED9;
constexpr QRgb kLinkViolet = 0xFF6C63FF;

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
// A token at an alpha of its own (0 to 255).
inline QColor color(QRgb rgb, int alpha) {
    QColor c = QColor::fromRgba(rgb);
    c.setAlpha(alpha);
    return c;
}
// The same at compile time, for constants.
constexpr QRgb withAlpha(QRgb rgb, int alpha) { return (rgb & 0x00FFFFFFu) | (QRgb(alpha) << 24); }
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

// A colour as a style sheet writes it: "#rrggbb" when opaque, else "rgba(r,g,b,a)".
QString css(const QColor& colour);
// A style sheet whose colours name tokens: "@accent" is kAccent, "@onSurface/40" kOnSurface at
// alpha 40 (of 255). An unknown name is a programming error (it asserts, and stays as written).
QString styleSheet(QStringView sheet);

}  // namespace theme
