/*
 * Decides which video players the running system offers and starts a chosen one with a stream
 * address. A fixed table describes the players; the rows with something to start on this system
 * form the offered list, and label lookups, settings choices and launches all go through that
 * list. A launch turns the player's row into an ordered list of candidate programs and tries them
 * one after another until one starts. The stored choice is the label text itself, so changing a
 * label in the table makes an earlier choice fall back to the built-in player.
 */
#include "features/player/external/ExternalPlayerService.h"

#include "core/WebAddress.h"
#include "features/downloads/manager/DownloadSettings.h"

namespace player {

// Rows are filled by position in the field order of ExternalPlayer: id, label, name, Android
// package, Windows paths, Windows executables, Linux commands, Mac names, Mac paths. Neighbouring
// lists have the same type, so a value put in the wrong braces still compiles and changes where a
// player is offered. Row order is also the order of the settings choices.
const QList<ExternalPlayer>& externalPlayers() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const QList<ExternalPlayer> table = {
        {"mx", "پلیر MX", "MX Player", QStringLiteral("com.mxtech.videoplayer.ad"), {}, {}, {}, {}, {}},
        {"vlc",
         "پلیر VLC",
         "VLC",
         QStringLiteral("org.videolan.vlc"),
         {"C:\\Program Files\\VideoLAN\\VLC\\vlc.exe", "C:\\Program Files (x86)\\VideoLAN\\VLC\\vlc.exe"},
         {"vlc.exe"},
         {"vlc"},
         {"VLC"},
         {}},
        {"mpv",
         "پلیر MPV",
         "mpv",
         QStringLiteral("is.xyz.mpv"),
         {"C:\\Program Files\\mpv\\mpv.exe", "C:\\Program Files\\mpv-player\\mpv.exe"},
         {"mpv.exe"},
         {"mpv"},
         {"mpv"},
         {"/opt/homebrew/bin/mpv", "/usr/local/bin/mpv", "mpv"}},
        {"potplayer",
         "پلیر PotPlayer",
         "PotPlayer",
         std::nullopt,
         {"C:\\Program Files\\DAUM\\PotPlayer\\PotPlayerMini64.exe",
          "C:\\Program Files\\DAUM\\PotPlayer\\PotPlayerMini.exe",
          "C:\\Program Files (x86)\\DAUM\\PotPlayer\\PotPlayerMini.exe"},
         {},
         {},
         {},
         {}},
        {"kmplayer",
         "پلیر KMPlayer",
         "KMPlayer",
         std::nullopt,
         {"C:\\Program Files\\KMPlayer64\\KMPlayer64.exe", "C:\\Program Files (x86)\\The KMPlayer\\KMPlayer.exe",
          "C:\\Program Files\\The KMPlayer\\KMPlayer.exe"},
         {},
         {},
         {},
         {}},
        // Labelled MPC-HC; MPC-BE is tried as its last path.
        {"mpc",
         "پلیر MPC-HC",
         "MPC-HC",
         std::nullopt,
         {"C:\\Program Files\\MPC-HC\\mpc-hc64.exe", "C:\\Program Files (x86)\\MPC-HC\\mpc-hc.exe",
          "C:\\Program Files\\MPC-BE\\mpc-be64.exe"},
         {},
         {},
         {},
         {}},
        {"haruna", "پلیر Haruna", "Haruna", std::nullopt, {}, {}, {"haruna"}, {}, {}},
        {"celluloid", "پلیر Celluloid", "Celluloid", std::nullopt, {}, {}, {"celluloid"}, {}, {}},
        {"smplayer", "پلیر SMPlayer", "SMPlayer", std::nullopt, {}, {}, {"smplayer"}, {}, {}},
        {"iina", "پلیر IINA", "IINA", std::nullopt, {}, {}, {}, {"IINA"}, {}},
        {"quicktime", "پلیر QuickTime", "QuickTime Player", std::nullopt, {}, {}, {}, {"QuickTime Player"}, {}},
    };
    return table;
}

ExternalPlayerService::ExternalPlayerService(LaunchPlatform platform) : launcher_(std::move(platform)) {}

QList<ExternalPlayer> ExternalPlayerService::supportedPlayers() const {
    QList<ExternalPlayer> out;
    for (const auto& p : externalPlayers()) {
        // A row is offered for having an entry, not for being installed. Haruna has only a Linux
        // command, so it is offered on Linux and left out on Windows; PotPlayer, with Windows
        // paths only, is the reverse.
        const bool offered = launcher_.onWindows() ? !p.windowsPaths.isEmpty() || !p.windowsExecutables.isEmpty()
                                                   : !p.linuxCommands.isEmpty();
        if (offered) out.append(p);
    }
    return out;
}

std::optional<ExternalPlayer> ExternalPlayerService::findPlayerByLabel(const QString& label) const {
    // Searches the offered rows only, so a label from the table that this system does not offer is
    // treated as unknown.
    for (const auto& p : supportedPlayers())
        if (p.label == label) return p;
    return std::nullopt;
}

QString ExternalPlayerService::playerDisplayName(const QString& label) const {
    const auto p = findPlayerByLabel(label);
    return p ? p->name : label;
}

bool ExternalPlayerService::isBuiltInPlayerName(const QString& name) { return name == downloads::builtInChoiceLabel(); }

QFuture<bool> ExternalPlayerService::startFirst(QStringList programs, QString address) const {
    // An empty list ends the recursion: no candidate was left to start.
    if (programs.isEmpty()) return QtFuture::makeReadyFuture(false);
    // programs is this call's own copy, so taking the first entry leaves exactly the untried ones
    // for the next round.
    const QString program = programs.takeFirst();
    // The service is stateless and lives in the container; the launcher is copied
    // into the chain so that nothing here depends on the caller's lifetime.
    const ExternalPlayerService self = *this;
    // The next candidate is tried only after the previous one has answered false. With vlc.exe at
    // a known path and then by name, a successful first start returns true and the second is not
    // run. The continuation returns a future itself, and unwrap flattens the two into one.
    return launcher_.startExternalProcess(program, {address})
        .then([self, programs, address](bool started) {
            return started ? QtFuture::makeReadyFuture(true) : self.startFirst(programs, address);
        })
        .unwrap();
}

QFuture<ExternalLaunchResult> ExternalPlayerService::launchExternalPlayer(const QString& label,
                                                                          const QString& address) const {
    const auto player = findPlayerByLabel(label);
    // An unknown or unoffered label is unsupported, while a refused address below is notInstalled;
    // the label is tested first and decides when both are wrong.
    if (!player) return QtFuture::makeReadyFuture(ExternalLaunchResult::unsupported);
    const auto checked = checkedHttpAddress(address);
    if (!checked) return QtFuture::makeReadyFuture(ExternalLaunchResult::notInstalled);

    QStringList candidates;
    if (launcher_.onWindows()) {
        // At most one full path is added, the first that exists, followed by the bare executable
        // names. If only the second VLC path exists, the candidates are that path and then
        // vlc.exe. PotPlayer has no bare names, so with none of its paths present the list is
        // empty and the result is notInstalled.
        if (const auto path = launcher_.firstExistingPath(player->windowsPaths)) candidates.append(*path);
        candidates += player->windowsExecutables;
    } else {
        candidates = player->linuxCommands;
    }
    // The checked form of the address is passed on, not the caller's text.
    return startFirst(candidates, *checked).then([](bool started) {
        return started ? ExternalLaunchResult::launched : ExternalLaunchResult::notInstalled;
    });
}

QStringList ExternalPlayerService::playerOptions() const {
    QStringList options{downloads::builtInChoiceLabel()};
    for (const auto& p : supportedPlayers()) options.append(p.label);
    return options;
}

QString ExternalPlayerService::normalizePlayerChoice(const QString& label) const {
    // Maps a stored label that is no longer offered, for example one saved on another system, to
    // the built-in choice, so the result is one of the entries of playerOptions.
    return isBuiltInPlayerName(label) || findPlayerByLabel(label) ? label : downloads::builtInChoiceLabel();
}

QString ExternalPlayerService::playerInfoText(const QString& label) const {
    const auto p = findPlayerByLabel(label);
    if (!p) return {};
    return QStringLiteral("پخش به ") + p->name +
        QStringLiteral(
               " سپرده می‌شود. لازم است این برنامه روی سیستم شما نصب باشد، در غیر این صورت پیام خطا "
               "نمایش داده می‌شود.");
}

}  // namespace player
