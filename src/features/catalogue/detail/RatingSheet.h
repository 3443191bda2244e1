#pragma once

#include <functional>
#include <QWidget>

class ButtonBusyRing;
class QLabel;
class QPushButton;
class QSlider;

namespace catalogue {

// The bottom sheet in which a user picks a score from 1 to 10 for a title.
// It opens at 5 every time; "ثبت امتیاز" hands the whole-number score to the
// sender, which puts the sheet into its busy state and closes it or lets the
// user try again.
class RatingSheet : public QWidget {
    Q_OBJECT
public:
    using SubmitHandler = std::function<void(RatingSheet* sheet, int score)>;
    explicit RatingSheet(SubmitHandler onSubmit, QWidget* parent = nullptr);

    double rating() const { return rating_; }
    int score() const { return int(rating_); }
    void setRating(double value);
    bool submitting() const { return submitting_; }
    void setSubmitting(bool on);
    // Closes the sheet's overlay (nothing when it is not in one).
    void closeSheet();

    QSlider* slider() const { return slider_; }
    QPushButton* submitButton() const { return submit_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* scoreLabel() const { return scoreLabel_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void submit();
    SubmitHandler onSubmit_;
    double rating_ = 5.0;
    bool submitting_ = false;
    QSlider* slider_;
    QLabel* scoreLabel_;
    QPushButton* submit_;
    QPushButton* cancel_;
    ButtonBusyRing* spinner_;
};

// Opens the sheet over the window with a transparent sheet background (the
// sheet draws its own surface); answers the sheet, or nullptr when no window
// can hold it.
RatingSheet* showRatingSheet(RatingSheet::SubmitHandler onSubmit);

}  // namespace catalogue
