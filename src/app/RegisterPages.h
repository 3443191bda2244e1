#pragma once

// Registers every feature's screens in the page registry, over the placeholders of the
// pages that are not built yet. Called once at start-up, before the shell is built.
void registerAppPages();
