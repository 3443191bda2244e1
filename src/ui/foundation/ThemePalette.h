#pragma once

#include "ui/foundation/Theme.h"

#include <QPalette>

namespace theme {

// The palette of every surface Qt draws for the client itself (tooltips, context
// menus, message boxes, Qt's dialogs, focus and hover marks): the dark pages'
// tokens. Header-only, so the launcher, which links Qt alone, dresses its message the same.
inline QPalette palette() {
    QPalette p;
    const auto set = [&p](QPalette::ColorRole role, const QColor& c) { p.setColor(role, c); };
    set(QPalette::Window, color(kBackground));
    set(QPalette::WindowText, color(kOnSurface));
    set(QPalette::Base, color(kSurfaceInput));
    set(QPalette::AlternateBase, color(kSurfaceRaised));
    set(QPalette::Text, color(kOnSurface));
    set(QPalette::PlaceholderText, color(kOnSurfaceMuted));
    set(QPalette::Button, color(kSurfaceHigh));
    set(QPalette::ButtonText, color(kOnSurface));
    set(QPalette::BrightText, color(kOnSurface));
    set(QPalette::Light, color(kControlHover));
    set(QPalette::Midlight, color(kControl));
    set(QPalette::Mid, color(kSurfaceHighest));
    set(QPalette::Dark, color(kSurfaceLowest));
    set(QPalette::Shadow, color(kShade));
    set(QPalette::Highlight, color(kAccent));
    set(QPalette::HighlightedText, color(kOnSurface));
    set(QPalette::Link, color(kAccentLight));
    set(QPalette::LinkVisited, color(kAccentLight));
    set(QPalette::ToolTipBase, color(kSurfaceHighest));
    set(QPalette::ToolTipText, color(kOnSurface));
    // Disabled parts fade to the muted ink.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, color(kNeutral));
    p.setColor(QPalette::Disabled, QPalette::Highlight, color(kControlActive));
    return p;
}

}  // namespace theme
