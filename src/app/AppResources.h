#pragma once

// Makes the compiled-in assets (":/assets/...") available and registers the
// bundled font under the family name the whole interface asks for,
// "IRANSansX". Safe to call more than once.
void initAppResources();

// The same in two halves, for the client's start: the assets and the faces
// the splash draws with (regular and bold) before its first frame, every
// other face after it. Each is safe to call more than once; together they do
// what initAppResources does.
void initFirstFrameResources();
void initRemainingFonts();
