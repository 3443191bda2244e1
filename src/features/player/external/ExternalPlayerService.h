#pragma once

#include "features/player/external/ExternalLauncher.h"

#include <optional>
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

namespace player {

// One known video player program and where each system keeps it.
struct ExternalPlayer {
    QString id;
    QString label;  // stored as the player choice: "پلیر " and a short name
    QString name;  // as shown in messages
    std::optional<QString> androidPackage;
    QStringList windowsPaths;  // tried in order
    QStringList windowsExecutables;  // started by name through the program search
    QStringList linuxCommands;
    QStringList macAppNames;
    QStringList macPaths;
};

// The eleven known players, in their fixed order.
const QList<ExternalPlayer>& externalPlayers();

// The video players this system offers, their labels for the settings page and
// their launch. Stateless; the platform pieces are constructor arguments.
class ExternalPlayerService {
public:
    explicit ExternalPlayerService(LaunchPlatform platform = LaunchPlatform::native());

    // Windows: rows with a path or an executable name; Linux: rows with a command.
    QList<ExternalPlayer> supportedPlayers() const;
    std::optional<ExternalPlayer> findPlayerByLabel(const QString& label) const;
    // The player's name, or the label itself when no offered player has it.
    QString playerDisplayName(const QString& label) const;
    static bool isBuiltInPlayerName(const QString& name);

    // Starts the player with the address as its only argument. Only an absolute
    // http(s) address is handed over; anything else starts nothing (notInstalled).
    QFuture<ExternalLaunchResult> launchExternalPlayer(const QString& label, const QString& address) const;

    // The settings page's choices: the built-in label, then every offered player's label.
    QStringList playerOptions() const;
    // The label when it is built in or an offered player's, else the built-in label.
    QString normalizePlayerChoice(const QString& label) const;
    // The notice under the choice for an external player, else empty.
    QString playerInfoText(const QString& label) const;

    const ExternalLauncher& launcher() const { return launcher_; }

private:
    // Starts candidates one by one until one starts.
    QFuture<bool> startFirst(QStringList programs, QString address) const;

    ExternalLauncher launcher_;
};

}  // namespace player
