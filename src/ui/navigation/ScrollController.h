#pragma once

#include <QObject>
#include <QPointer>

class QScrollBar;
class QVariantAnimation;

// The scroll position of one screen's main scroll view, independent of the
// widget that scrolls: the screen attaches its vertical scroll bar, and the
// navigation controller reads offset and extent and animates it.
class ScrollController : public QObject {
    Q_OBJECT
public:
    explicit ScrollController(QObject* parent = nullptr);
    ~ScrollController() override;

    // Attaches the scroll bar that drives the screen's main view (replacing any
    // earlier one); nullptr detaches.
    void attach(QScrollBar* bar);
    void detach() { attach(nullptr); }
    // A position without a scroll bar (a view that scrolls itself): marks the
    // controller attached with these values; jumpTo / animateTo then move it.
    void setPosition(double offset, double maxScrollExtent);
    // Whether a scroll position is attached.
    bool isAttached() const;

    // Current offset and maximum extent (0 when detached). The offset is not
    // clamped here.
    double offset() const;
    double maxScrollExtent() const;

    void jumpTo(double offset);
    // Animates to `offset` over `durationMs` with the ease-out curve.
    void animateTo(double offset, int durationMs);

Q_SIGNALS:
    // Every change of the offset or the extent, and attach / detach.
    void scrolled();

private:
    void setOffsetValue(double value);
    QPointer<QScrollBar> bar_;
    bool manual_ = false;
    double manualOffset_ = 0;
    double manualExtent_ = 0;
    QPointer<QVariantAnimation> animation_;
    QMetaObject::Connection valueConn_, rangeConn_, destroyedConn_;
};
