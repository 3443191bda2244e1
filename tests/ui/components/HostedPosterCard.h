#pragma once

#include "ui/components/MediaPosterCard.h"

#include <QImage>
#include <QWidget>

// A card in a right-to-left window of the given width (the device type follows it).
struct HostedPosterCard {
    explicit HostedPosterCard(MediaPosterCardProps props, int windowWidth = 1280) {
        window.setLayoutDirection(Qt::RightToLeft);
        window.resize(windowWidth, 800);
        card = new MediaPosterCard(std::move(props), &window);
        card->setGeometry(10, 10, 184, qRound(184 * MediaPosterCard::kHeightRatio));
        window.show();
    }
    QImage shot() const { return card->grab().toImage(); }
    QWidget window;
    MediaPosterCard* card;
};
