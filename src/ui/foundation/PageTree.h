#pragma once

class QWidget;

// Whether a widget still belongs to the page tree. A page whose route is being
// removed from its navigator (popped, replaced, or dropped with the routes
// above the first) is marked as leaving at that moment, although it stays on
// screen for its closing transition; what runs late for it then shows nothing.
void markLeavingPageTree(QWidget* page);
// True when `widget` or one of its ancestors is a page marked as leaving.
bool isLeavingPageTree(const QWidget* widget);
