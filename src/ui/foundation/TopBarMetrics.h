#pragma once

// The shell's top bar floats over the top of every page. Its height lives here,
// below the chrome, so that a page can start its content under the bar.

class QWidget;

// Top padding (16 desktop, 50 otherwise), rounded to whole physical pixels.
double topBarTopPadding(bool desktop, double devicePixelRatio);
// Top padding + 50 + bottom padding (12 desktop, 10 otherwise), each rounded to whole physical pixels.
double topBarHeight(bool desktop, double devicePixelRatio);
// The bar's height over `page`, for its layout class and screen.
double topBarHeightOver(const QWidget* page);
