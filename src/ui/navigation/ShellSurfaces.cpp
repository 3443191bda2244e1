/*
 * Holds one factory for the live search and one for the filter panel, each in a function-local
 * static that exists from its first use. Registering again replaces the factory, and creating
 * without one gives nullptr.
 */
#include "ui/navigation/ShellSurfaces.h"

namespace {
LiveSearchSurfaceFactory& liveSearchFactory() {
    static LiveSearchSurfaceFactory factory;
    return factory;
}
FilterPanelFactory& filterPanelFactory() {
    static FilterPanelFactory factory;
    return factory;
}
}  // namespace

void registerLiveSearchSurface(LiveSearchSurfaceFactory factory) { liveSearchFactory() = std::move(factory); }

LiveSearchSurface* createLiveSearchSurface() { return liveSearchFactory() ? liveSearchFactory()() : nullptr; }

void registerFilterPanel(FilterPanelFactory factory) { filterPanelFactory() = std::move(factory); }

QWidget* createFilterPanel(std::function<void()> onClose, std::function<void(const FilterQueryPairs&)> onApply) {
    // The callbacks are moved only when a factory exists to take them.
    return filterPanelFactory() ? filterPanelFactory()(std::move(onClose), std::move(onApply)) : nullptr;
}
