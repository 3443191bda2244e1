#pragma once

#include "features/player/builtin/PlaybackSettingsRows.h"

#include <QFont>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace player {

class PlayerController;

// One labelled row of choices: icon, title and trailing text, then a bar of
// chips sharing the width equally; the selected chip is filled with the accent.
class PlaybackOptionRow : public QWidget {
    Q_OBJECT
public:
    explicit PlaybackOptionRow(QWidget* parent = nullptr);
    void setModel(const PlaybackOptionRowModel& model);
    const PlaybackOptionRowModel& model() const { return model_; }
    // The chip rectangles (tests tap them).
    QRect chipRect(int index) const;
    // The font a chip's label is drawn in: the largest, from 13 px down to 8, at which the label takes
    // at most two lines of `area` with every word whole.
    static QFont chipFont(const QString& label, const QRect& area, bool selected);
    // Where the label is drawn inside the chip `chip`.
    static QRect chipTextArea(const QRect& chip) { return chip.adjusted(4, 2, -4, -2); }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    PlaybackOptionRowModel model_;
    int pressed_ = -1;
};

// The side panel of the player: audio and subtitle tracks, subtitle position,
// size, colours and sync, and the playback speed. Rebuilt in place on every
// notification of the controller.
class PlaybackSettingsPanel : public QWidget {
    Q_OBJECT
public:
    explicit PlaybackSettingsPanel(PlayerController* controller, QWidget* parent = nullptr);
    void refresh();
    PlaybackOptionRow* row(int index) const { return rows_.value(index); }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;  // taps inside the panel stay here

private:
    QPointer<PlayerController> controller_;
    QList<PlaybackOptionRow*> rows_;
};

}  // namespace player
