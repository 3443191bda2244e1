#pragma once

namespace catalogue {

// Registers the catalogue's pages in the page registry.
void registerCataloguePages();

}  // namespace catalogue
