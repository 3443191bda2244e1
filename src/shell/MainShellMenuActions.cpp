/*
 * Matches dashboard labels exactly to the entries that act instead of opening a page, and gives
 * each action a fixed name.
 */
#include "shell/MainShellMenuActions.h"

namespace shell {

QString menuActionName(MenuAction a) {
    return a == MenuAction::dashboard ? QStringLiteral("MenuAction.dashboard") : QStringLiteral("MenuAction.logout");
}

std::optional<MenuAction> menuActionFor(const QString& label) {
    if (label == QStringLiteral("داشبورد")) return MenuAction::dashboard;
    if (label == QStringLiteral("خروج")) return MenuAction::logout;
    return std::nullopt;
}

}  // namespace shell
