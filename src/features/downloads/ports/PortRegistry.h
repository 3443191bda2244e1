#pragma once

// The process-wide registry of named ports: any thread can register the send
// side of a port under a name and any other thread can look it up. In-process only.

#include "features/downloads/ports/MessagePort.h"

#include <QString>

#include <optional>

namespace downloads {

namespace PortRegistry {
// false when the name is already taken (the older registration stays).
bool registerPortWithName(const SendPort& port, const QString& name);
// false when no port was registered under the name.
bool removePortNameMapping(const QString& name);
std::optional<SendPort> lookupPortByName(const QString& name);
}  // namespace PortRegistry

}  // namespace downloads
