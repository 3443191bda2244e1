#pragma once

#include <optional>
#include <QString>

namespace shell {

// The two user-dashboard entries that are not pages.
enum class MenuAction { dashboard, logout };

// "MenuAction.dashboard", "MenuAction.logout".
QString menuActionName(MenuAction a);

// "داشبورد" -> dashboard, "خروج" -> logout, anything else none.
std::optional<MenuAction> menuActionFor(const QString& label);

}  // namespace shell
