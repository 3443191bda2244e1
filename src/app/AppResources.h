#pragma once

// Makes the compiled-in assets (":/assets/...") available and registers the
// bundled font under the family name the whole interface asks for,
// "IRANSansX". Safe to call more than once.
void initAppResources();
