/*
 * Keeps one table from route name to page factory: registerPage fills it, and createPage looks a
 * route up and runs its factory with the caller's arguments.
 */
#include "ui/navigation/PageRegistry.h"

#include "core/ContentRef.h"
#include "core/Log.h"
#include "core/MediaCard.h"

#include <QHash>

namespace {
QHash<QString, PageFactory>& table() {
    static QHash<QString, PageFactory> factories;
    return factories;
}
}  // namespace

void registerPage(const QString& route, PageFactory factory) { table().insert(route, std::move(factory)); }

bool hasPage(const QString& route) { return table().contains(route); }

QStringList registeredRoutes() {
    QStringList routes = table().keys();
    // QHash gives its keys in no fixed order.
    routes.sort();
    return routes;
}

QWidget* createPage(const QString& route, const PageArgs& args) {
    auto it = table().constFind(route);
    // An empty std::function would throw when called, so it is treated like an unregistered route.
    if (it == table().constEnd() || !*it) {
        logLine(QStringLiteral("PAGE REGISTRY: no page for route ") + route);
        return nullptr;
    }
    return (*it)(args);
}

void clearPageRegistry() { table().clear(); }

PageArgs titleDetailArgs(const MediaCard& card) {
    PageArgs args;
    args.id = QString::number(card.id);
    args.data = contentRefFromCard(card).raw();
    return args;
}
