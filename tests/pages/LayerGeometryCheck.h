#pragma once

#include "pages/PageChecker.h"

#include <functional>
#include <QList>
#include <QRect>
#include <QString>

class QWidget;
namespace shell {
class MainShell;
}

// The layers a page opens (dialogs, sheets, dropdowns, the shell's panels and
// popups) lie wholly in their window; the shell's floating controls never lie
// over a control of the page under them.

// The open layers of the window: their root widgets (an overlay entry's
// surface, a panel of the shell, a popup window).
QList<QWidget*> openLayers(QWidget* window, const shell::MainShell* shell);

// Every shown part of an open layer that lies outside the window (a part a
// scroll view of the layer hides is not shown).
QList<PageFault> checkLayersInside(QWidget* window, const shell::MainShell* shell);

// The controls on a shown page that open a layer of their own: dropdowns,
// the sort button, settings pickers, and the buttons that ask a question.
QList<QWidget*> layerOpeners(QWidget* page);

// A control that floats over the page: the part of the window it covers.
struct FloatingControl {
    const QWidget* widget;
    QString name;
    QRect rect;  // window coordinates
};

// The shell's floating controls shown now: the scroll-to-top button, the
// snackbar, and the top bar while it lets the page under it show through.
QList<FloatingControl> floatingControls(const shell::MainShell* shell);

// Every control of `page` a floating control covers a part of.
QList<PageFault> checkFloatingControls(const QWidget* page, const QList<FloatingControl>& floating);

// What the passes need of the run that drives them.
struct LayerPassRun {
    QWidget* window = nullptr;
    shell::MainShell* shell = nullptr;
    std::function<bool()> settle;  // waits until nothing moves or loads
    QString picturePrefix;  // the pictures of the opened layers are named after it
    int scrollStep = 0;  // pixels a step scrolls; 0: a third of the window
};

// Opens each layer the page's openers open, one at a time: each is checked
// inside the window, its picture saved, and closed again.
QList<PageFault> openEachLayer(const LayerPassRun& run, QWidget* page);

// Scrolls the page from its top to its end in steps (a third of the window unless the run says),
// checking the floating controls at each step, and back to its top.
QList<PageFault> scrollThroughPage(const LayerPassRun& run, const QWidget* page);
