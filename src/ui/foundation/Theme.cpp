/*
 * Turns style sheets that name colours as "@name" or "@name/alpha" into text Qt can parse. One
 * pass from left to right copies ordinary characters, looks each name up in a fixed table of the
 * theme's constants, and writes the colour found through css(). The table is built on first use
 * and not changed afterwards, so a new constant can be named in a sheet only once it has an entry
 * there.
 */
#include "ui/foundation/Theme.h"

#include <QHash>
#include <QtGlobal>

namespace theme {

namespace {

// The tokens a style sheet names, as "@name".
const QHash<QStringView, QRgb>& sheetTokens() {
    // The keys are views that own no text; they stay valid because they point at string literals.
    static const QHash<QStringView, QRgb> tokens{
        {u"background", kBackground},
        {u"accent", kAccent},
        {u"accentDark", kAccentDark},
        {u"accentHover", kAccentHover},
        {u"accentLight", kAccentLight},
        {u"accentBright", kAccentBright},
        {u"accentDisabled", kAccentDisabled},
        {u"accentMuted", kAccentMuted},
        {u"accentDeep", kAccentDeep},
        {u"accentTint", kAccentTint},
        {u"surfaceLowest", kSurfaceLowest},
        {u"surfaceFrosted", kSurfaceFrosted},
        {u"surfaceDim", kSurfaceDim},
        {u"surfaceLow", kSurfaceLow},
        {u"surfaceNav", kSurfaceNav},
        {u"surfaceSunken", kSurfaceSunken},
        {u"surfaceTinted", kSurfaceTinted},
        {u"surface", kSurface},
        {u"surfaceSection", kSurfaceSection},
        {u"surfaceContainer", kSurfaceContainer},
        {u"surfaceField", kSurfaceField},
        {u"surfaceInput", kSurfaceInput},
        {u"surfaceEntry", kSurfaceEntry},
        {u"surfaceRaised", kSurfaceRaised},
        {u"surfacePanel", kSurfacePanel},
        {u"surfaceHigh", kSurfaceHigh},
        {u"surfaceChrome", kSurfaceChrome},
        {u"surfaceChip", kSurfaceChip},
        {u"surfaceHigher", kSurfaceHigher},
        {u"surfaceHighest", kSurfaceHighest},
        {u"controlIdle", kControlIdle},
        {u"control", kControl},
        {u"controlActive", kControlActive},
        {u"controlHover", kControlHover},
        {u"placeholderDim", kPlaceholderDim},
        {u"placeholder", kPlaceholder},
        {u"avatarFill", kAvatarFill},
        {u"onSurface", kOnSurface},
        {u"onSurfaceMuted", kOnSurfaceMuted},
        {u"neutral", kNeutral},
        {u"neutralLight", kNeutralLight},
        {u"shade", kShade},
        {u"danger", kDanger},
        {u"dangerBright", kDangerBright},
        {u"dangerSoft", kDangerSoft},
        {u"dangerWarm", kDangerWarm},
        {u"dangerDark", kDangerDark},
        {u"success", kSuccess},
        {u"successLight", kSuccessLight},
        {u"successBright", kSuccessBright},
        {u"successDark", kSuccessDark},
        {u"warning", kWarning},
        {u"info", kInfo},
        {u"infoDark", kInfoDark},
        {u"premium", kPremium},
        {u"ratingGold", kRatingGold},
        {u"ratingBlue", kRatingBlue},
        {u"gold", kGold},
        {u"linkBlue", kLinkBlue},
        {u"linkViolet", kLinkViolet},
        {u"sheetDefaultBackground", kSheetDefaultBackground},
        {u"sheetBarrier", kSheetBarrier},
        {u"dialogBarrier", kDialogBarrier},
        {u"snackBackground", kSnackBackground},
        {u"snackText", kSnackText},
    };
    return tokens;
}

// Letters and digits continue a name and anything else ends it, so "@surfaceLow;" is looked up
// whole and not as "surface" followed by "Low".
bool isNameChar(QChar c) { return c.isLetterOrNumber(); }

}  // namespace

QString css(const QColor& colour) {
    // A colour with transparency needs the longer form, with alpha from 0 to 255: kOnSurfaceMuted
    // (0xB3FFFFFF) becomes "rgba(255,255,255,179)".
    if (colour.alpha() == 255) return colour.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

QString styleSheet(QStringView sheet) {
    QString out;
    out.reserve(sheet.size());
    qsizetype i = 0;
    while (i < sheet.size()) {
        if (sheet[i] != u'@') {
            out += sheet[i++];
            continue;
        }
        qsizetype end = i + 1;
        while (end < sheet.size() && isNameChar(sheet[end])) ++end;
        // The slice leaves out the "@": for "@accent;" at i = 0, end is 7 and the name is the 6
        // characters from index 1.
        const auto found = sheetTokens().constFind(sheet.sliced(i + 1, end - i - 1));
        Q_ASSERT_X(found != sheetTokens().constEnd(), "theme::styleSheet", "unknown colour token");
        // Reached where assertions are compiled out: the "@" and the name are copied unchanged and
        // the scan goes on after them.
        if (found == sheetTokens().constEnd()) {
            out += sheet.sliced(i, end - i);
            i = end;
            continue;
        }
        // The token's own alpha is kept unless a suffix follows, so "@sheetBarrier" stays
        // translucent.
        QColor colour = QColor::fromRgba(*found);
        if (end < sheet.size() && sheet[end] == u'/') {
            qsizetype digits = end + 1;
            while (digits < sheet.size() && sheet[digits].isDigit()) ++digits;
            // Without digits the "/" is no suffix: end stays on it, and the next rounds copy it as
            // ordinary text.
            if (digits > end + 1) {
                // The suffix replaces the token's alpha and does not multiply it: "@onSurface/40"
                // gives "rgba(255,255,255,40)".
                colour.setAlpha(sheet.sliced(end + 1, digits - end - 1).toInt());
                end = digits;
            }
        }
        out += css(colour);
        i = end;
    }
    return out;
}

}  // namespace theme
