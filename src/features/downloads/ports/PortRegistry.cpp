/*
 * Keeps a process-wide table from names to send ports, guarded by one mutex, so threads can find
 * each other's ports.
 */
#include "features/downloads/ports/PortRegistry.h"

#include <map>
#include <mutex>

namespace downloads {

namespace {
std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}
std::map<QString, SendPort>& registry() {
    // Created on first use, so other static objects may call in during start-up.
    static std::map<QString, SendPort> r;
    return r;
}
}  // namespace

namespace PortRegistry {

bool registerPortWithName(const SendPort& port, const QString& name) {
    std::lock_guard lock(registryMutex());
    auto& r = registry();
    // The first registration stays; a name must be removed before it can point to another port.
    if (r.count(name)) return false;
    r.emplace(QString(name.unicode(), name.size()), port);
    return true;
}

bool removePortNameMapping(const QString& name) {
    std::lock_guard lock(registryMutex());
    return registry().erase(name) > 0;
}

std::optional<SendPort> lookupPortByName(const QString& name) {
    std::lock_guard lock(registryMutex());
    auto& r = registry();
    auto it = r.find(name);
    if (it == r.end()) return std::nullopt;
    // Returns a copy, which stays usable after the name is removed.
    return it->second;
}

}  // namespace PortRegistry

}  // namespace downloads
