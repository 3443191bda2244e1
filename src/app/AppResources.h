#pragma once

// Makes the compiled-in assets (":/assets/...") available and registers the
// bundled font under the family name the whole interface asks for,
// "IRANSansX". Safe to call more than once.
void initAppResources();

// The same in steps, for the client's start: the assets alone before the
// first frame (which draws no text), the faces the splash's text draws with
// (regular and bold) when its content is shown, every other face after that.
// Each is safe to call more than once; together they do what initAppResources
// does.
void initFirstFrameResources();
void initSplashFonts();
void initRemainingFonts();
