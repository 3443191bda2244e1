#pragma once

// Registers the catalogue's pages in the page registry.
void registerCataloguePages();
