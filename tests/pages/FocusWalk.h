#pragma once

#include "pages/PageChecker.h"

#include <functional>
#include <QList>

class QWidget;
namespace shell {
class MainShell;
}

// The keyboard's and the mouse's walks over a shown page, as a user makes them.

// Presses Tab from the start of the window (or of its open layer) until the focus comes
// round. Faults: a stop that is hidden, of no size, covered, or a box of controls; a Tab
// that leaves the focus where it was; on a page with `layer` open, a stop outside it; and
// a control of the page the user sees and can use that the walk never reached.
QList<PageFault> walkByTab(const PageView& view, const QWidget* layer = nullptr);

// Clicks the page's controls that `clickable` accepts, one by one, calling `afterClick`
// after each (it settles the page and puts back what the click opened; false: the page
// is gone, the walk ends). Faults: a ring shows after a click; a click hands the focus to a
// control other than the one clicked (the page itself or nobody may take it).
QList<PageFault> clickThrough(const PageView& view, const std::function<bool(const QWidget*)>& clickable,
                              const std::function<bool()>& afterClick, int most);

// With `layer` open over the page: a press on any control of the page outside the layer
// must not reach it. The presses are swallowed on arrival, so the page stays as it was.
QList<PageFault> pressUnderLayer(const PageView& view, const QWidget* layer);

// The walks over a page shown in the client: Tab round it; clicks on its controls that
// keep to the page (what a click opens is closed again, a page it opens is left); then,
// over a page inside `shell` (nullptr: one over the whole shell), the same with the filter
// panel and the account menu open: Tab stays in them and the page under them takes no press.
QList<PageFault> walkShownPage(QWidget* window, QWidget* page, shell::MainShell* shell,
                               const std::function<bool(QWidget*)>& settle);
